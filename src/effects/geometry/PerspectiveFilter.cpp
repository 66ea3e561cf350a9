// The perspective effect: a forward map. Source pixel (x, y) goes to the point
// (x / w, y / h) of the bilinear patch spanned by the four points, rounded to the nearest
// pixel; the frame is copied first, so places no source pixel reaches keep the source, and
// where several land on one place the last in row order wins.
#include "effects/geometry/PerspectiveFilter.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "framework/params.h"

namespace morvane {

void sub_vec2(_tagEffectParamPoint* out, const _tagEffectParamPoint* a,
              const _tagEffectParamPoint* b) {
    out->x = a->x - b->x;
    out->y = a->y - b->y;
}

void add_vec2(_tagEffectParamPoint* out, const _tagEffectParamPoint* a,
              const _tagEffectParamPoint* b) {
    out->x = a->x + b->x;
    out->y = a->y + b->y;
}

void mul_vec2(_tagEffectParamPoint* out, const _tagEffectParamPoint* a, double s) {
    out->x = s * a->x;
    out->y = s * a->y;
}

void get_pixel_position(_tagEffectParamPoint* out, const _tagEffectParamPoint* a,
                        const _tagEffectParamPoint* b, const _tagEffectParamPoint* c,
                        const _tagEffectParamPoint* d, const _tagEffectParamPoint* uv) {
    _tagEffectParamPoint t, pa, pb, diff;
    mul_vec2(&t, a, uv->x);
    add_vec2(&pa, c, &t);
    mul_vec2(&t, b, uv->x);
    add_vec2(&pb, d, &t);
    sub_vec2(&diff, &pb, &pa);
    mul_vec2(&t, &diff, uv->y);
    add_vec2(out, &pa, &t);
}

namespace {

constexpr int kPointValues = 8;

// Presets, in the order of the parameters: the unit square's corners.
const double kPresetPoints[kPointValues] = {0, 0, 1, 0, 0, 1, 1, 1};

// Rounds the places of source pixels 0..count - 1 of one row, lrint-style (the current
// rounding mode, ties to even by default), into X and Y. A place far outside the frame, or
// NaN, gives a value outside it, never an out-of-range conversion.
void roundPlaces(const double* ax, const double* ay, const double* dx, const double* dy, double v,
                 double dw, double dh, int count, int* X, int* Y) {
    int x = 0;
#if defined(__SSE2__)
    // cvtpd2dq rounds as lrint does and turns NaN and out-of-range values into INT_MIN.
    const __m128d vv = _mm_set1_pd(v), vw = _mm_set1_pd(dw), vh = _mm_set1_pd(dh);
    for (; x + 2 <= count; x += 2) {
        const __m128d qx =
            _mm_mul_pd(_mm_add_pd(_mm_loadu_pd(ax + x), _mm_mul_pd(vv, _mm_loadu_pd(dx + x))), vw);
        const __m128d qy =
            _mm_mul_pd(_mm_add_pd(_mm_loadu_pd(ay + x), _mm_mul_pd(vv, _mm_loadu_pd(dy + x))), vh);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(X + x), _mm_cvtpd_epi32(qx));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(Y + x), _mm_cvtpd_epi32(qy));
    }
#endif
    for (; x < count; ++x) {
        const double qx = (ax[x] + v * dx[x]) * dw;
        const double qy = (ay[x] + v * dy[x]) * dh;
        // Only values near the frame are rounded (NaN fails the test too).
        X[x] = qx > -1.0 && qx < dw + 1.0 ? static_cast<int>(std::lrint(qx)) : -1;
        Y[x] = qy > -1.0 && qy < dh + 1.0 ? static_cast<int>(std::lrint(qy)) : -1;
    }
}

}  // namespace

CPerspectiveFilter::CPerspectiveFilter(int width, int height)
    : Effect(width, height, {48, WithoutBlock::Skip}) {
    Init();
}

CPerspectiveFilter::~CPerspectiveFilter() = default;

void CPerspectiveFilter::Init() {
    if (m_points) return;
    m_points.reset(new (std::nothrow) double[kPointValues]);
    if (m_points) std::memcpy(m_points.get(), kPresetPoints, sizeof kPresetPoints);
}

void CPerspectiveFilter::Uninit() { m_points.reset(); }

bool CPerspectiveFilter::makeState() {
    Init();
    return m_points != nullptr;  // none: no memory for them, the frame passes through
}

// The point value i of the block as a fraction. Non-finite values would make the points
// meaningless: NaN counts as 0, infinities as the largest finite value (and then land
// nowhere). Each is reported back in percent.
template <int i>
Param<CPerspectiveFilter> CPerspectiveFilter::pointRow(const wchar_t* name, double preset) {
    return {{name, MORVANE_PARAM_INT, 0, preset, 100},
            [](CPerspectiveFilter& c, double v) { c.m_points[i] = toFinite(v) / 100.0; },
            [](const CPerspectiveFilter& c) { return c.m_points[i] * 100.0; }};
}

const ParamTable<CPerspectiveFilter>& CPerspectiveFilter::parameters() {
    static const ParamTable<CPerspectiveFilter> table = {
        pointRow<0>(L"BottomLeftX", 0),    pointRow<1>(L"BottomLeftY", 0),
        pointRow<2>(L"BottomRightX", 100), pointRow<3>(L"BottomRightY", 0),
        pointRow<4>(L"CenterX", 0),        pointRow<5>(L"CenterY", 100),
        pointRow<6>(L"TopX", 100),         pointRow<7>(L"TopY", 100),
    };
    return table;
}

void CPerspectiveFilter::render(const unsigned char* src, unsigned char* dst) {
    const int w = m_nWidth, h = m_nHeight;
    const double* pts = m_points.get();
    copyFrameBytes(src, dst, frameByteCount(w, h));

    const _tagEffectParamPoint p0 = {pts[0], pts[1]}, p1 = {pts[2], pts[3]};
    const _tagEffectParamPoint p2 = {pts[4], pts[5]}, p3 = {pts[6], pts[7]};
    _tagEffectParamPoint edgeA, edgeB;
    sub_vec2(&edgeA, &p1, &p0);
    sub_vec2(&edgeB, &p3, &p2);

    // Along a column only v changes: A and B - A are computed once per column, with the
    // same operations the per-pixel form does, so every point is the same to the bit.
    if (!m_columns) m_columns = allocateZeroed<double>(4 * static_cast<std::size_t>(w));
    if (!m_targets) m_targets = allocateZeroed<int>(2 * static_cast<std::size_t>(w));
    if (!m_columns || !m_targets) return;  // no memory: the copied source stays
    double* ax = m_columns.get();
    double* ay = ax + w;
    double* dx = ay + w;
    double* dy = dx + w;
    for (int x = 0; x < w; ++x) {
        const double u = static_cast<double>(x) / static_cast<double>(w);
        _tagEffectParamPoint t, a, b, diff;
        mul_vec2(&t, &edgeA, u);
        add_vec2(&a, &p0, &t);
        mul_vec2(&t, &edgeB, u);
        add_vec2(&b, &p2, &t);
        sub_vec2(&diff, &b, &a);
        ax[x] = a.x;
        ay[x] = a.y;
        dx[x] = diff.x;
        dy[x] = diff.y;
    }

    const double dw = static_cast<double>(w), dh = static_cast<double>(h);
    int* placeX = m_targets.get();
    int* placeY = placeX + w;
    for (int y = 0; y < h; ++y) {
        const double v = static_cast<double>(y) / dh;
        roundPlaces(ax, ay, dx, dy, v, dw, dh, w, placeX, placeY);
        const unsigned char* srcRow = src + 4 * static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            const int X = placeX[x], Y = placeY[x];
            if (X < 0 || X >= w || Y < 0 || Y >= h) continue;
            std::memcpy(dst + 4 * (static_cast<std::size_t>(Y) * w + static_cast<std::size_t>(X)),
                        srcRow + 4 * static_cast<std::size_t>(x), 4);
        }
    }
}

}  // namespace morvane
