// The perspective effect: a forward map. Source pixel (x, y) goes to the point
// (x / w, y / h) of the bilinear patch spanned by the four points, rounded to the nearest
// pixel; the frame is copied first, so places no source pixel reaches keep the source, and
// where several land on one place the last in row order wins.
#include "effects/geometry/PerspectiveFilter.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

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

constexpr int kEffectId = 48;
constexpr int kPointValues = 8;

const ParamDesc kParams[kPointValues] = {
    {L"BottomLeftX", MORVANE_PARAM_INT, 0, 0, 100},
    {L"BottomLeftY", MORVANE_PARAM_INT, 0, 0, 100},
    {L"BottomRightX", MORVANE_PARAM_INT, 0, 100, 100},
    {L"BottomRightY", MORVANE_PARAM_INT, 0, 0, 100},
    {L"CenterX", MORVANE_PARAM_INT, 0, 0, 100},
    {L"CenterY", MORVANE_PARAM_INT, 0, 100, 100},
    {L"TopX", MORVANE_PARAM_INT, 0, 100, 100},
    {L"TopY", MORVANE_PARAM_INT, 0, 100, 100},
};

// Presets, in the order of the parameters: the unit square's corners.
const double kPresetPoints[kPointValues] = {0, 0, 1, 0, 0, 1, 1, 1};

}  // namespace

CPerspectiveFilter::CPerspectiveFilter(int width, int height) : CBaseFilterProc(width, height) {
    Init();
}

CPerspectiveFilter::~CPerspectiveFilter() = default;

void CPerspectiveFilter::Init() {
    if (m_points) return;
    m_points.reset(new (std::nothrow) double[kPointValues]);
    if (m_points) std::memcpy(m_points.get(), kPresetPoints, sizeof kPresetPoints);
}

void CPerspectiveFilter::Uninit() { m_points.reset(); }

void CPerspectiveFilter::GetParamsInfo(_tagEffectParamsInfo* info, int index) {
    if (!m_points) return;
    double current[kPointValues];
    for (int i = 0; i < kPointValues; ++i) current[i] = m_points[i] * 100.0;
    writeParamInfo(info, index, kParams, current);
}

void CPerspectiveFilter::DoEffect(unsigned char* src, unsigned char* dst,
                                  _tagEffectParams* params) {
    if (src == nullptr || dst == nullptr || params == nullptr) return;
    if (params->effectId != kEffectId) return;
    Init();
    if (!m_points) {
        // No memory for the points: the frame passes through unchanged.
        copyFrameBytes(src, dst, frameByteCount(m_nWidth, m_nHeight));
        return;
    }
    render(src, dst, *params);
}

void CPerspectiveFilter::render(const unsigned char* src, unsigned char* dst,
                                const _tagEffectParams& params) {
    const int w = m_nWidth, h = m_nHeight;
    double* pts = m_points.get();
    // Non-finite values would make the points meaningless: NaN counts as 0, infinities as
    // the largest finite value (and then land nowhere).
    for (int i = 0; i < kPointValues; ++i) pts[i] = toFinite(params.values[i]) / 100.0;
    copyFrameBytes(src, dst, frameByteCount(w, h));

    const _tagEffectParamPoint p0 = {pts[0], pts[1]}, p1 = {pts[2], pts[3]};
    const _tagEffectParamPoint p2 = {pts[4], pts[5]}, p3 = {pts[6], pts[7]};
    _tagEffectParamPoint edgeA, edgeB;
    sub_vec2(&edgeA, &p1, &p0);
    sub_vec2(&edgeB, &p3, &p2);

    // Along a column only v changes: A and B - A are computed once per column, with the
    // same operations the per-pixel form would do, so the points are the same to the bit.
    auto column = [&](int x, double* out) {
        const double u = static_cast<double>(x) / static_cast<double>(w);
        _tagEffectParamPoint t, a, b, diff;
        mul_vec2(&t, &edgeA, u);
        add_vec2(&a, &p0, &t);
        mul_vec2(&t, &edgeB, u);
        add_vec2(&b, &p2, &t);
        sub_vec2(&diff, &b, &a);
        out[0] = a.x;
        out[1] = a.y;
        out[2] = diff.x;
        out[3] = diff.y;
    };
    if (!m_columns) m_columns = allocateZeroed<double>(4 * static_cast<std::size_t>(w));
    double* columns = m_columns.get();
    if (columns != nullptr) {
        for (int x = 0; x < w; ++x) column(x, columns + 4 * static_cast<std::size_t>(x));
    }

    const double dw = static_cast<double>(w), dh = static_cast<double>(h);
    for (int y = 0; y < h; ++y) {
        const double v = static_cast<double>(y) / dh;
        const unsigned char* srcRow = src + 4 * static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            double own[4];
            const double* c = own;
            if (columns != nullptr) {
                c = columns + 4 * static_cast<std::size_t>(x);
            } else {
                column(x, own);
            }
            const double qx = (c[0] + v * c[2]) * dw;
            const double qy = (c[1] + v * c[3]) * dh;
            // Only values near the frame are rounded to integers (NaN fails here too).
            if (!(qx > -1.0 && qx < dw + 1.0 && qy > -1.0 && qy < dh + 1.0)) continue;
            const long X = std::lrint(qx), Y = std::lrint(qy);
            if (X < 0 || X >= w || Y < 0 || Y >= h) continue;
            std::memcpy(dst + 4 * (static_cast<std::size_t>(Y) * w + static_cast<std::size_t>(X)),
                        srcRow + 4 * static_cast<std::size_t>(x), 4);
        }
    }
}

}  // namespace morvane
