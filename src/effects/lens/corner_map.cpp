// Corner-pin coordinate maps: for each destination pixel, the source position that a
// four-corner quadrilateral (the source's corners pinned to four points) shows there.
// Pixels outside the quadrilateral get (-1, -1), which remap32 fills with its background.
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <limits>

#include "framework/vector_path.h"
#include "morvane/geometry.h"
#include "primitives/ieee.h"

#if defined(MORVANE_AVX2_PATH)
#include <immintrin.h>
#endif

namespace morvane {
namespace {

constexpr double kFar = 1e9;

bool samePoint(tocka2 a, tocka2 b) { return a.x == b.x && a.y == b.y; }

// Extended-precision stretch constant |s - 0.5| * 8 + 5e-5, stored as float.
float stretchConstant(float s) {
    const long double k =
        std::fabs(static_cast<long double>(s) - 0.5L) * 8.0L + static_cast<long double>(5e-5);
    if (k > static_cast<long double>(std::numeric_limits<float>::max())) {
        return k == std::numeric_limits<long double>::infinity()
                   ? std::numeric_limits<float>::infinity()
                   : std::numeric_limits<float>::max();
    }
    return static_cast<float>(k);
}

// Stretch constants of one axis: k and n = 1 - 1 / (k + 1).
struct Stretch {
    float k;
    float n;
    float s;
};

Stretch makeStretch(float s) {
    const float k = stretchConstant(s);
    return {k, 1.0f - ieeeDivide(1.0f, k + 1.0f), s};
}

// The stretched coordinate: compresses towards one side of the unit interval.
double stretched(double u, const Stretch& st) {
    if (st.s > 0.5f) {
        return ieeeDivide(1.0 - ieeeDivide(1.0, u * st.k + 1.0), static_cast<double>(st.n));
    }
    return 1.0 -
           ieeeDivide(1.0 - ieeeDivide(1.0, (1.0 - u) * st.k + 1.0), static_cast<double>(st.n));
}

// Writes the map pair of a unit-square position, or (-1, -1) outside the square.
void writePair(float* pair, double u, double v, int wi, int hi) {
    if (u >= 0.0 && u <= 1.0 && v >= 0.0 && v <= 1.0) {
        pair[0] = static_cast<float>(u * (wi - 1));
        pair[1] = static_cast<float>(v * (hi - 1));
    } else {
        pair[0] = -1.0f;
        pair[1] = -1.0f;
    }
}

// Whether point p lies strictly between the ends of side e1-e2, measured along the axis the
// side spans more.
bool insideSide(tocka2 p, tocka2 e1, tocka2 e2) {
    if (std::fabs(e2.x - e1.x) >= std::fabs(e2.y - e1.y)) {
        return (p.x > e1.x && p.x < e2.x) || (p.x > e2.x && p.x < e1.x);
    }
    return (p.y > e1.y && p.y < e2.y) || (p.y > e2.y && p.y < e1.y);
}

// The point of line l (through e1 and e2) at coordinate 1e9 along the axis its direction
// is larger on: stands for the intersection of parallel lines.
tocka2 farPoint(const premica2& l, tocka2 e1, tocka2 e2) {
    if (std::fabs(e2.x - e1.x) >= std::fabs(e2.y - e1.y)) {
        return {static_cast<float>(kFar), narrowToFloat(ieeeDivide(-(l.a * kFar + l.c), l.b))};
    }
    return {narrowToFloat(ieeeDivide(-(l.b * kFar + l.c), l.a)), static_cast<float>(kFar)};
}

bool beyond(tocka2 p) { return std::fabs(p.x) > 1e6f || std::fabs(p.y) > 1e6f; }

// Classification of the quadrilateral, written to nots (four ints): 1 a collapsed side,
// 2 both pairs of opposite sides (nearly) parallel, 3 a plain quadrilateral, 4 sides that
// cross, 5 concave. Only nots carries it; the map is built the same way for every class.
void classify(tocka2 p1, tocka2 p2, tocka2 p3, tocka2 p4, const premica2* lines, const int* types,
              int* nots) {
    for (int i = 0; i < 4; ++i) nots[i] = 0;
    const premica2& l12 = lines[0];
    const premica2& l34 = lines[1];
    const premica2& l41 = lines[2];
    const premica2& l23 = lines[3];
    for (int i = 0; i < 4; ++i) {
        if (types[i] == -10) return;  // class 1
    }
    tocka2 first, second;
    if (presecisce2(l12, l34, &first) != 0) first = farPoint(l12, p1, p2);
    if (presecisce2(l41, l23, &second) != 0) second = farPoint(l41, p4, p1);
    if (beyond(first) && beyond(second)) return;  // class 2
    const bool in12 = insideSide(first, p1, p2);
    const bool in34 = insideSide(first, p3, p4);
    const bool in41 = insideSide(second, p4, p1);
    const bool in23 = insideSide(second, p2, p3);
    if ((in12 && in34) || (in41 && in23)) {  // class 4
        nots[0] = in12;
        nots[1] = in23;
        nots[2] = in34;
        nots[3] = in41;
    } else if (in12 || in34 || in41 || in23) {  // class 5
        nots[0] = in34;
        nots[1] = in41;
        nots[2] = in12;
        nots[3] = in23;
    }
}

// The bilinear quadrilateral p1 p2 p3 p4: P(u, v) = p1 + u (p2 - p1) + v (p4 - p1) + u v d.
struct Quad {
    int wi, hi;
    Stretch stX, stY;
    double t1, t2;
    double p1x, p1y, bx, by, cx, cy, dx, dy, qa;
};

Quad makeQuad(int wi, int hi, const tocka2* corners, float sx, float sy) {
    Quad q;
    q.wi = wi;
    q.hi = hi;
    q.stX = makeStretch(sx);
    q.stY = makeStretch(sy);
    q.t1 = ieeeDivide(0.1, static_cast<double>(wi));
    q.t2 = 1.0;
    q.p1x = corners[0].x;
    q.p1y = corners[0].y;
    const double p2x = corners[1].x, p2y = corners[1].y;
    const double p3x = corners[2].x, p3y = corners[2].y;
    const double p4x = corners[3].x, p4y = corners[3].y;
    q.bx = p2x - q.p1x;
    q.by = p2y - q.p1y;
    q.cx = p4x - q.p1x;
    q.cy = p4y - q.p1y;
    q.dx = (p3x - p2x) - (p4x - q.p1x);
    q.dy = (p3y - p2y) - (p4y - q.p1y);
    q.qa = q.dx * q.cy - q.cx * q.dy;
    return q;
}

// The map pair of destination pixel (i, j): the (u, v) whose P is the pixel's centre.
void quadPixel(const Quad& q, int stretch, int i, int j, float* pair) {
    const double bx = q.bx, by = q.by, cx = q.cx, cy = q.cy, dx = q.dx, dy = q.dy, qa = q.qa;
    const double py = j + 0.5;
    const double ay = q.p1y - py;
    const double px = i + 0.5;
    const double ax = q.p1x - px;
    const double qb = bx * cy + ay * dx - cx * by - ax * dy;
    const double qc = bx * ay - ax * by;

    // Roots of qa v^2 + qb v + qc = 0, taken as linear when the quadratic term is
    // negligible. Where qb^3 is 0 the ratio test fails, as its infinite or NaN
    // quotient would.
    double plus, minus;
    const double qb3 = qb * qb * qb;
    const bool linear = qb3 != 0.0 && std::fabs(qc * qa * qc / qb3) < q.t1 && std::fabs(qa) < q.t2;
    if (linear) {
        plus = -qc / qb;
        minus = 1000.0;
    } else {
        const double disc = qb * qb - 4.0 * qa * qc;
        if (disc < 0.0) {
            plus = minus = 1001.0;
        } else {
            const double root = std::sqrt(disc);
            minus = ieeeDivide(-qb - root, 2.0 * qa);
            plus = ieeeDivide(-qb + root, 2.0 * qa);
        }
    }

    // u for a root v, from the coordinate whose divisor is larger.
    auto uFor = [&](double v) {
        const double ex = bx + dx * v;
        const double ey = by + dy * v;
        const bool useX = std::fabs(narrowToFloat(ex)) > std::fabs(narrowToFloat(ey));
        const double divisor = useX ? ex : ey;
        if (divisor == 0.0) return 1000.0;
        return -(useX ? ax + cx * v : ay + cy * v) / divisor;
    };

    double u = 1002.0, v = 1002.0;
    const double uPlus = uFor(plus);
    if (plus > 0.0 && plus < 1.0 && uPlus > 0.0 && uPlus < 1.0) {
        u = uPlus;
        v = plus;
    } else {
        const double uMinus = uFor(minus);
        if (minus > 0.0 && minus < 1.0 && uMinus > 0.0 && uMinus < 1.0) {
            u = uMinus;
            v = minus;
        }
    }
    if (stretch != 0) {
        u = stretched(u, q.stX);
        v = stretched(v, q.stY);
    }
    writePair(pair, u, v, q.wi, q.hi);
}

#if defined(MORVANE_AVX2_PATH)
// quadPixel without the stretch, four pixels of a row at a time: every lane takes the same
// double operations in the same order, both roots and both u are computed and the branches
// become selects, and the divisions by zero the scalar form avoids give the same infinities
// (or NaNs, which every comparison then rejects, as it does the scalar's). The float test of
// the larger divisor narrows as narrowToFloat does: finite values beyond the float range to
// +-FLT_MAX. Returns the pixels done (a multiple of four).
__attribute__((target("avx2"), always_inline)) inline __m256d select(__m256d mask, __m256d yes,
                                                                     __m256d no) {
    return _mm256_blendv_pd(no, yes, mask);
}

// |narrowToFloat(v)| of four doubles.
__attribute__((target("avx2"), always_inline)) inline __m128 narrowAbs(__m256d v) {
    const __m256d sign = _mm256_set1_pd(-0.0);
    const __m256d floatMax = _mm256_set1_pd(static_cast<double>(FLT_MAX));
    const __m256d a = _mm256_andnot_pd(sign, v);
    const __m256d big = _mm256_and_pd(
        _mm256_cmp_pd(a, floatMax, _CMP_GT_OQ),
        _mm256_cmp_pd(a, _mm256_set1_pd(std::numeric_limits<double>::infinity()), _CMP_NEQ_OQ));
    const __m256d held = _mm256_or_pd(floatMax, _mm256_and_pd(sign, v));
    return _mm_and_ps(_mm256_cvtpd_ps(select(big, held, v)),
                      _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF)));
}

// 0 < v < 1.
__attribute__((target("avx2"), always_inline)) inline __m256d within(__m256d v) {
    return _mm256_and_pd(_mm256_cmp_pd(v, _mm256_setzero_pd(), _CMP_GT_OQ),
                         _mm256_cmp_pd(v, _mm256_set1_pd(1.0), _CMP_LT_OQ));
}

// quadPixel's uFor: u for the root v, from the coordinate whose divisor is larger.
__attribute__((target("avx2"), always_inline)) inline __m256d uForLanes(const Quad& q, __m256d v,
                                                                        __m256d ax, __m256d ay) {
    const __m256d ex = _mm256_add_pd(_mm256_set1_pd(q.bx), _mm256_mul_pd(_mm256_set1_pd(q.dx), v));
    const __m256d ey = _mm256_add_pd(_mm256_set1_pd(q.by), _mm256_mul_pd(_mm256_set1_pd(q.dy), v));
    const __m128 useX32 = _mm_cmp_ps(narrowAbs(ex), narrowAbs(ey), _CMP_GT_OQ);
    const __m256d useX = _mm256_castsi256_pd(_mm256_cvtepi32_epi64(_mm_castps_si128(useX32)));
    const __m256d divisor = select(useX, ex, ey);
    const __m256d num = select(useX, _mm256_add_pd(ax, _mm256_mul_pd(_mm256_set1_pd(q.cx), v)),
                               _mm256_add_pd(ay, _mm256_mul_pd(_mm256_set1_pd(q.cy), v)));
    const __m256d u = _mm256_div_pd(_mm256_xor_pd(num, _mm256_set1_pd(-0.0)), divisor);
    return select(_mm256_cmp_pd(divisor, _mm256_setzero_pd(), _CMP_EQ_OQ), _mm256_set1_pd(1000.0),
                  u);
}

__attribute__((target("avx2"))) int quadRowAvx2(const Quad& q, int j, int wo, float* pair) {
    const int n = wo / 4 * 4;
    const __m256d by = _mm256_set1_pd(q.by), dy = _mm256_set1_pd(q.dy);
    const __m256d qa = _mm256_set1_pd(q.qa);
    const double ayScalar = q.p1y - (j + 0.5);
    const __m256d ay = _mm256_set1_pd(ayScalar);
    const __m256d p1x = _mm256_set1_pd(q.p1x);
    const __m256d half = _mm256_set1_pd(0.5);
    const __m256d zero = _mm256_setzero_pd(), one = _mm256_set1_pd(1.0);
    const __m256d sign = _mm256_set1_pd(-0.0);
    const __m256d t1 = _mm256_set1_pd(q.t1);
    const __m256d fourQa = _mm256_set1_pd(4.0 * q.qa), twoQa = _mm256_set1_pd(2.0 * q.qa);
    const __m256d c1000 = _mm256_set1_pd(1000.0), c1001 = _mm256_set1_pd(1001.0);
    const __m256d c1002 = _mm256_set1_pd(1002.0);
    const __m256d lastX = _mm256_set1_pd(static_cast<double>(q.wi - 1));
    const __m256d lastY = _mm256_set1_pd(static_cast<double>(q.hi - 1));
    const __m128 outside = _mm_set1_ps(-1.0f);
    const __m256i lowHalves = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
    // The quadratic term test is the same for every pixel.
    const bool smallQa = std::fabs(q.qa) < q.t2;
    // (bx cy + ay dx) - cx by, the part of qb that is the same along the row; bx ay likewise.
    const __m256d qbRow = _mm256_set1_pd(q.bx * q.cy + ayScalar * q.dx - q.cx * q.by);
    const __m256d bxay = _mm256_set1_pd(q.bx * ayScalar);

    for (int i = 0; i < n; i += 4) {
        const __m256d px =
            _mm256_add_pd(_mm256_cvtepi32_pd(_mm_setr_epi32(i, i + 1, i + 2, i + 3)), half);
        const __m256d ax = _mm256_sub_pd(p1x, px);
        const __m256d qb = _mm256_sub_pd(qbRow, _mm256_mul_pd(ax, dy));
        const __m256d qc = _mm256_sub_pd(bxay, _mm256_mul_pd(ax, by));
        const __m256d qb3 = _mm256_mul_pd(_mm256_mul_pd(qb, qb), qb);
        // The linear case needs |qa| < t2; without it its two divisions are skipped.
        __m256d linear = zero, linearPlus = zero;
        if (smallQa) {
            const __m256d ratio = _mm256_div_pd(_mm256_mul_pd(_mm256_mul_pd(qc, qa), qc), qb3);
            linear = _mm256_and_pd(_mm256_cmp_pd(qb3, zero, _CMP_NEQ_UQ),
                                   _mm256_cmp_pd(_mm256_andnot_pd(sign, ratio), t1, _CMP_LT_OQ));
            linearPlus = _mm256_div_pd(_mm256_xor_pd(qc, sign), qb);
        }
        const __m256d disc = _mm256_sub_pd(_mm256_mul_pd(qb, qb), _mm256_mul_pd(fourQa, qc));
        const __m256d negative = _mm256_cmp_pd(disc, zero, _CMP_LT_OQ);
        const __m256d root = _mm256_sqrt_pd(disc);
        const __m256d negQb = _mm256_xor_pd(qb, sign);
        const __m256d rootMinus = _mm256_div_pd(_mm256_sub_pd(negQb, root), twoQa);
        const __m256d rootPlus = _mm256_div_pd(_mm256_add_pd(negQb, root), twoQa);
        const __m256d plus = select(linear, linearPlus, select(negative, c1001, rootPlus));
        const __m256d minus = select(linear, c1000, select(negative, c1001, rootMinus));

        const __m256d uPlus = uForLanes(q, plus, ax, ay);
        const __m256d uMinus = uForLanes(q, minus, ax, ay);
        const __m256d takePlus = _mm256_and_pd(within(plus), within(uPlus));
        const __m256d takeMinus = _mm256_and_pd(within(minus), within(uMinus));
        const __m256d u = select(takePlus, uPlus, select(takeMinus, uMinus, c1002));
        const __m256d v = select(takePlus, plus, select(takeMinus, minus, c1002));

        // writePair: inside the unit square, the source position; else (-1, -1).
        const __m256d inU =
            _mm256_and_pd(_mm256_cmp_pd(u, zero, _CMP_GE_OQ), _mm256_cmp_pd(u, one, _CMP_LE_OQ));
        const __m256d inV =
            _mm256_and_pd(_mm256_cmp_pd(v, zero, _CMP_GE_OQ), _mm256_cmp_pd(v, one, _CMP_LE_OQ));
        const __m128 inside = _mm_castsi128_ps(_mm256_castsi256_si128(
            _mm256_permutevar8x32_epi32(_mm256_castpd_si256(_mm256_and_pd(inU, inV)), lowHalves)));
        const __m128 xs = _mm_blendv_ps(outside, _mm256_cvtpd_ps(_mm256_mul_pd(u, lastX)), inside);
        const __m128 ys = _mm_blendv_ps(outside, _mm256_cvtpd_ps(_mm256_mul_pd(v, lastY)), inside);
        _mm_storeu_ps(pair + 2 * i, _mm_unpacklo_ps(xs, ys));
        _mm_storeu_ps(pair + 2 * i + 4, _mm_unpackhi_ps(xs, ys));
    }
    return n;
}
#endif

}  // namespace
}  // namespace morvane

using namespace morvane;

extern "C" {

MORVANE_EXPORT int premica2d(tocka2 a, tocka2 b, premica2* out) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    if (dx == 0.0f && dy == 0.0f) return -10;
    premica2 l;
    int type;
    if (dx == 0.0f) {
        l.a = 1.0;
        l.b = 0.0;
        l.c = -static_cast<double>(a.x);
        l.na = a.x <= 0.0f ? -1.0 : 1.0;
        l.nb = 0.0;
        l.nc = l.c * l.na;
        type = 1;
    } else if (dy == 0.0f) {
        l.a = 0.0;
        l.b = 1.0;
        l.c = -static_cast<double>(a.y);
        l.na = 0.0;
        l.nb = a.y <= 0.0f ? -1.0 : 1.0;
        l.nc = l.c * l.nb;
        type = 2;
    } else {
        l.a = 1.0 / dx;
        l.b = -1.0 / dy;
        l.c = static_cast<double>(a.y) / dy - static_cast<double>(a.x) / dx;
        const float length = std::sqrt(narrowToFloat(l.a * l.a + l.b * l.b));
        const float k = ieeeDivide(1.0f, length);
        const double s = l.c >= 0.0 ? -k : k;
        l.na = s * l.a;
        l.nb = s * l.b;
        l.nc = s * l.c;
        type = 0;
    }
    if (out != nullptr) *out = l;
    return type;
}

MORVANE_EXPORT int presecisce2(premica2 p, premica2 q, tocka2* out) {
    const double det = p.a * q.b - q.a * p.b;
    if (det == 0.0) return -1;
    const double x = (p.b * q.c - q.b * p.c) / det;
    const double y = (q.a * p.c - p.a * q.c) / det;
    if (out != nullptr) {
        out->x = narrowToFloat(x);
        out->y = narrowToFloat(y);
    }
    return 0;
}

MORVANE_EXPORT float razd_t_p(tocka2 t, premica2 p) {
    return narrowToFloat(p.na * t.x + p.nb * t.y + p.nc);
}

MORVANE_EXPORT void cetverokotnik4(int wi, int hi, int wo, int ho, tocka2* corners, int stretch,
                                   float sx, float sy, float* map) {
    if (ho < 1 || wo < 1 || corners == nullptr || map == nullptr) return;
    const Quad q = makeQuad(wi, hi, corners, sx, sy);
#if defined(MORVANE_AVX2_PATH)
    const bool lanes = stretch == 0 && vectorPath() == VectorPath::Avx2;
#endif
    for (int j = 0; j < ho; ++j) {
        float* pair = map + 2 * static_cast<std::size_t>(j) * static_cast<std::size_t>(wo);
        int i = 0;
#if defined(MORVANE_AVX2_PATH)
        if (lanes) i = quadRowAvx2(q, j, wo, pair);
#endif
        for (; i < wo; ++i) quadPixel(q, stretch, i, j, pair + 2 * i);
    }
}

MORVANE_EXPORT int geom4c_b(int wi, int hi, int wo, int ho, tocka2* corners, int stretch, float sx,
                            float sy, float* map, int* nots) {
    if (corners == nullptr) return 0;
    // Corners are taken at pixel centres.
    for (int i = 0; i < 4; ++i) {
        corners[i].x += 0.5f;
        corners[i].y += 0.5f;
    }
    const tocka2 p1 = corners[0], p2 = corners[1], p3 = corners[2], p4 = corners[3];
    premica2 lines[4] = {};
    int types[4];
    types[0] = premica2d(p1, p2, &lines[0]);
    types[1] = premica2d(p3, p4, &lines[1]);
    types[2] = premica2d(p4, p1, &lines[2]);
    types[3] = premica2d(p2, p3, &lines[3]);
    int collapsed = 0;
    for (int t : types) collapsed += t == -10;
    if (collapsed >= 2 || samePoint(p1, p3) || samePoint(p2, p4)) return 0;
    if (nots != nullptr) classify(p1, p2, p3, p4, lines, types, nots);
    cetverokotnik4(wi, hi, wo, ho, corners, stretch, sx, sy, map);
    return 0;
}

MORVANE_EXPORT void trikotnik1(int wi, int hi, int wo, int ho, tocka2* corners, tocka2 t1,
                               tocka2 t2, premica2 l1, premica2 l2, premica2 l3, premica2 l4,
                               int type1, int type2, int stretch, float sx, float sy, float* map) {
    if (ho < 1 || wo < 1 || corners == nullptr || map == nullptr) return;
    const Stretch stX = makeStretch(sx);
    const Stretch stY = makeStretch(sy);
    // u runs along p1-p2 (p3-p4 when the first side collapsed), v along p2-p3 (p1-p4).
    const premica2 sideU = type1 == -10 ? l2 : l1;
    const tocka2 u1 = type1 == -10 ? corners[2] : corners[0];
    const tocka2 u2 = type1 == -10 ? corners[3] : corners[1];
    const premica2 sideV = type2 == -10 ? l4 : l3;
    const tocka2 v1 = type2 == -10 ? corners[0] : corners[1];
    const tocka2 v2 = type2 == -10 ? corners[3] : corners[2];

    // Fraction of the way from e1 to e2 of point p, on the axis the side spans more; NaN
    // when the pencil line misses the side or the side has no length.
    auto fraction = [](tocka2 centre, tocka2 apex, const premica2& side, tocka2 e1, tocka2 e2) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        premica2 pencil;
        if (premica2d(centre, apex, &pencil) == -10) return nan;
        tocka2 hit;
        if (presecisce2(pencil, side, &hit) != 0) return nan;
        const double sx = static_cast<double>(e2.x) - e1.x;
        const double sy = static_cast<double>(e2.y) - e1.y;
        if (std::fabs(sx) >= std::fabs(sy)) {
            return sx == 0.0 ? nan : (hit.x - static_cast<double>(e1.x)) / sx;
        }
        return (hit.y - static_cast<double>(e1.y)) / sy;
    };

    for (int j = 0; j < ho; ++j) {
        float* pair = map + 2 * static_cast<std::size_t>(j) * static_cast<std::size_t>(wo);
        for (int i = 0; i < wo; ++i, pair += 2) {
            const tocka2 centre = {static_cast<float>(i + 0.5), static_cast<float>(j + 0.5)};
            double u = fraction(centre, t1, sideU, u1, u2);
            double v = fraction(centre, t2, sideV, v1, v2);
            if (stretch != 0) {
                u = stretched(u, stX);
                v = stretched(v, stY);
            }
            writePair(pair, u, v, wi, hi);
        }
    }
}

}  // extern "C"
