#include "effects/edges/EdgeglowFilter.h"

#include <algorithm>
#include <cstring>

#include "effects/edges/edge_kernels.h"
#include "framework/params.h"
#include "framework/vector_path.h"
#include "primitives/simd_lanes.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define MORVANE_EDGEGLOW_SIMD 1
#include <immintrin.h>
#endif

namespace morvane {
namespace {

// The hue curve of one channel at a whole hue: channel(t) is q on the plateau
// t in [1/6, 1/2), else p + (q - p) x k with k = 6t on the rise, (2/3 - t) x 6 on the fall
// and 0 beyond (p itself). t is the hue over 360, plus 1/3 for byte 0 and minus 1/3 for
// byte 2, wrapped into 0..1.
struct HueSegment {
    double k;
    bool plateau;
};
HueSegment hueSegment(int hue, int channel) {
    const double h = hue / 360.0;
    double t[3] = {h + 1.0 / 3.0, h, h - 1.0 / 3.0};
    if (t[0] > 1.0) t[0] -= 1.0;
    if (t[2] < 0.0) t[2] += 1.0;
    const double tc = t[channel];
    if (tc < 1.0 / 6.0) return {6.0 * tc, false};
    if (tc < 0.5) return {0.0, true};
    if (tc < 2.0 / 3.0) return {(2.0 / 3.0 - tc) * 6.0, false};
    return {0.0, false};
}

// The same curve by sixths of the circle, as the vector loops use it. With sixth s = 0 for
// hues 0..59, 1 for 60..119 and so on (360 counts with 300..359): the plateau channel is
// byte 0 in sixths 0 and 5, byte 1 in 1 and 2, byte 2 in 3 and 4; one other channel is on
// a slope, byte 1 in sixths 0 and 3, byte 0 in 1 and 4, byte 2 in 2 and 5, except at hues
// 0, 120, 240 and 360, where both other channels sit at p. The slope rises in the even
// sixths and falls in the odd ones, at t = h (+ 1/3, then - 1 in sixth 4, for byte 0;
// - 1/3 for byte 2).
struct Sixths {
    int plateau;  // channel 0..2
    int slope;    // channel 0..2, or -1
    double k;     // the slope's factor
};
Sixths sixthsOf(int hue) {
    const int s = hue >= 360 ? 5 : hue / 60;
    static const int kPlateau[6] = {0, 1, 1, 2, 2, 0};
    static const int kSlope[6] = {1, 0, 2, 1, 0, 2};
    Sixths out{kPlateau[s], hue % 120 == 0 ? -1 : kSlope[s], 0.0};
    const double h = hue / 360.0;
    double t = h;
    if (kSlope[s] == 0) t = h + 1.0 / 3.0;
    if (kSlope[s] == 2) t = h - 1.0 / 3.0;
    if (s == 4) t = t - 1.0;
    out.k = s % 2 == 0 ? 6.0 * t : (2.0 / 3.0 - t) * 6.0;
    return out;
}

// n / 255.0 (n in 0..255) without a division, as the vector loops compute it. n / 255 is
// the 8-bit pattern of n repeated: (P + P / 2^64 + ...) / 2^64 with P = n x 0x0101...01
// (64 bits), which lies strictly between P and P + 1 in units of 2^-64 (n > 0). Every
// double from 2^-8 to 1, and every point between two of them where rounding turns, is a
// whole number of those units (a multiple of 8), so P + 1/2 rounds as n / 255 does. With
// hi = n x 0x01010101 / 2^32, exact, that is hi + (hi / 2^32 + 2^-65), the inner sum exact
// too, so the one rounding is that of the last addition; min(hi, 2^-65) keeps 0 for n = 0.
// (The table build checks all 256 values.)
inline double fractionByPattern(double n) {
    const double hi = n * (16843009.0 / 4294967296.0);
    return hi + (hi * (1.0 / 4294967296.0) + std::min(hi, 1.0 / 36893488147419103232.0));
}

// Constants of the rebuild, built once: the byte fractions n / 255 and, per whole hue
// 0..360, each channel's segment of the hue curve and the factor of the channel on the
// slope. Tables hold the same quotients and products the formulas give, so the pixel loops
// have no division by 255 or 360 and no branch on the segment.
struct RebuildTables {
    double fraction[256];
    // (a x inverse[d]) >> 24 is a / d for 0 <= a < 15700 and 1 <= d <= 255: exact for every
    // numerator a hue can have.
    uint64_t inverse[256];
    double k[3][361];
    bool plateau[3][361];
    // The factor of the channel on the slope (0 where none is).
    double slopeK[361];
    // Whether the sixths give every hue's segments exactly (the vector loops rely on them);
    // they do, and a test holds it.
    bool sixthsAgree = true;
    // Whether fractionByPattern gives every fraction (it does).
    bool patternFractions = true;
    RebuildTables() {
        for (int n = 0; n < 256; ++n) {
            fraction[n] = n / 255.0;
            patternFractions = patternFractions && fractionByPattern(n) == fraction[n];
        }
        inverse[0] = 0;
        for (int d = 1; d < 256; ++d)
            inverse[d] = (uint64_t{1} << 24) / static_cast<uint64_t>(d) + 1;
        for (int hue = 0; hue <= 360; ++hue) {
            const Sixths six = sixthsOf(hue);
            slopeK[hue] = six.slope >= 0 ? six.k : 0.0;
            for (int c = 0; c < 3; ++c) {
                const HueSegment seg = hueSegment(hue, c);
                k[c][hue] = seg.k;
                plateau[c][hue] = seg.plateau;
                bool agrees;
                if (c == six.plateau) {
                    agrees = seg.plateau;
                } else if (c == six.slope) {
                    agrees = !seg.plateau && seg.k == six.k;
                } else {
                    agrees = !seg.plateau && seg.k == 0.0;
                }
                sixthsAgree = sixthsAgree && agrees;
            }
        }
    }
};
const RebuildTables& rebuildTables() {
    static const RebuildTables tables;
    return tables;
}

// Truncation of v limited to 0..255; v outside -1..256 (or NaN) clamps like the value it
// stands for, so the conversion is always defined.
inline int clampTrunc(double v) {
    const double c = !(v > -1.0) ? 0.0 : (v >= 256.0 ? 255.0 : v);
    return CLAMP0255(static_cast<int>(c));
}

// Truncation toward zero, saturating at the int range (v is never NaN here).
inline int truncSaturated(double v) {
    return v >= 2147483647.0 ? 2147483647
                             : (v <= -2147483648.0 ? -2147483647 - 1 : static_cast<int>(v));
}

// The rebuild of one pixel, written as selects over values that are always computed (a
// divisor of 0 is replaced by 1 and its quotient discarded), so it has no data-dependent
// branch.
inline void rebuildPixel(const RebuildTables& tab, int s0, int s1, int s2, int l8, uint8_t* out) {
    const int smax = std::max(s0, std::max(s1, s2));
    const int smin = std::min(s0, std::min(s1, s2));
    const int d = smax - smin;
    const bool redMax = s0 == smax;
    const bool greenMax = !redMax && s1 == smax;
    const int n = redMax ? s1 - s2 : (greenMax ? s2 - s0 : s0 - s1);
    // The hue in whole degrees, trunc(n x 60 / d) (+ 360 below 0) for a red maximum and
    // trunc(n x 60 / d + 120 or 240) otherwise, which is floor(n x 60 / d) + 120 or 240.
    // Exact in integers: the quotient is never so near a whole number that the real
    // division could round across it.
    const uint32_t a = static_cast<uint32_t>(n < 0 ? -n : n) * 60u;
    const int dd = d > 0 ? d : 1;
    const uint64_t inv = tab.inverse[dd];
    const int down = static_cast<int>((a * inv) >> 24);                                   // |a| / d
    const int up = static_cast<int>(((a + static_cast<uint32_t>(dd) - 1u) * inv) >> 24);  // ceil
    const int hueRed = n < 0 ? 360 - down : down;
    const int hueOther = (n < 0 ? -up : down) + (greenMax ? 120 : 240);
    const int hue = d > 0 ? (redMax ? hueRed : hueOther) : 0;

    const double l = tab.fraction[l8];
    const double mx = tab.fraction[smax], mn = tab.fraction[smin];
    const bool light = l > 0.5;
    const double den = light ? 2.0 - mx - mn : mx + mn;
    const double quotient = (mx - mn) / (d > 0 ? den : 1.0);
    const double sat = d > 0 ? quotient : 0.0;
    const double q = light ? l + sat - l * sat : l * (1.0 + sat);
    const double p = 2.0 * l - q;
    for (int c = 0; c < 3; ++c) {
        const double v = tab.plateau[c][hue] ? q : p + (q - p) * tab.k[c][hue];
        // p and q lie in 0..1 (up to rounding), and so does v: the conversion is defined.
        out[c] = static_cast<uint8_t>(CLAMP0255(static_cast<int>(v * 255.0)));
    }
}

// The frame's parameters in the forms the pixel loops use.
struct Glow {
    float threshold;
    double upscale;
    double redscale;
    // le > threshold exactly when le >= passFrom; a lightness L <= threshold exactly when
    // L < keepBelow (the comparisons are monotone in the integer).
    int passFrom;
    int keepBelow;
};

Glow glowOf(double thresh, double upscale, double redscale) {
    Glow g{toFloat(thresh * 255.0), upscale, redscale, 0, 0};
    while (g.passFrom < 256 && !(g.passFrom > g.threshold)) ++g.passFrom;
    while (g.keepBelow < 256 && g.keepBelow <= g.threshold) ++g.keepBelow;
    return g;
}

// One interior pixel: e its edge bytes, s its source bytes, out its destination (holding
// the source already).
inline void glowPixel(const RebuildTables& tab, const Glow& g, const uint8_t* e, const uint8_t* s,
                      uint8_t* out) {
    const int emax = std::max(e[0], std::max(e[1], e[2]));
    const int emin = std::min(e[0], std::min(e[1], e[2]));
    const int le = (emin + emax) / 2;
    const int s0 = s[0], s1 = s[1], s2 = s[2];
    const int smax = std::max(s0, std::max(s1, s2));
    const int smin = std::min(s0, std::min(s1, s2));
    const double ls = (smin + smax) / 2.0;
    const int raised = clampTrunc(ls + le * g.upscale);
    // Above 100 percent the darkened lightness is negative; its low 8 bits are kept.
    const int darkened = static_cast<uint8_t>(truncSaturated((1.0 - g.redscale) * ls));
    const int lightness = le > g.threshold ? raised : (g.redscale > 0 ? darkened : le);
    // Without Redscale a lightness up to the threshold keeps the source colour.
    if (g.redscale <= 0 && lightness <= g.threshold) return;
    rebuildPixel(tab, s0, s1, s2, lightness, out);
}

#if defined(MORVANE_EDGEGLOW_SIMD)
// The lanes of the vector loop (simd_lanes.h), with the steps of the glow's own layout: I
// holds one pixel per 32-bit lane, D the doubles of half of them (lo: the first half of the
// lanes, hi: the second).
struct GlowSse2 : simd::Sse2 {
    // Lanes within -32768..32767 limited to 0..255: the 16-bit halves do it (the upper
    // half of such a lane is 0 or -1, and goes to 0).
    static I clampByte(I a) { return min16(max16(a, zero()), set1_16(255)); }
    static D lo(I a) { return _mm_cvtepi32_pd(a); }
    static D hi(I a) { return _mm_cvtepi32_pd(_mm_shuffle_epi32(a, _MM_SHUFFLE(3, 2, 3, 2))); }
    // trunc of both halves, back in lane order (every value within the int range).
    static I truncJoin(D l, D h) {
        return _mm_unpacklo_epi64(_mm_cvttpd_epi32(l), _mm_cvttpd_epi32(h));
    }
    // Two int32 from memory as doubles; trunc of two doubles stored as int32.
    static D loadInts(const int32_t* p) {
        return _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
    }
    static void storeTrunc(int32_t* p, D v) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_cvttpd_epi32(v));
    }
    // table[idx[i]] for the lanes i.
    static D lookup(const double* table, const int32_t* idx) {
        return _mm_loadh_pd(_mm_load_sd(table + idx[0]), table + idx[1]);
    }
};

MORVANE_AVX2_BEGIN
struct GlowAvx2 : simd::Avx2 {
    static I clampByte(I a) { return minSmall32(maxSmall32(a, zero()), set1_32(255)); }
    static D lo(I a) { return _mm256_cvtepi32_pd(_mm256_castsi256_si128(a)); }
    static D hi(I a) { return _mm256_cvtepi32_pd(_mm256_extracti128_si256(a, 1)); }
    static I truncJoin(D l, D h) {
        return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm256_cvttpd_epi32(l)),
                                       _mm256_cvttpd_epi32(h), 1);
    }
    static D loadInts(const int32_t* p) {
        return _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    }
    static void storeTrunc(int32_t* p, D v) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_cvttpd_epi32(v));
    }
    static D lookup(const double* table, const int32_t* idx) {
        const __m128d l = _mm_loadh_pd(_mm_load_sd(table + idx[0]), table + idx[1]);
        const __m128d h = _mm_loadh_pd(_mm_load_sd(table + idx[2]), table + idx[3]);
        return _mm256_insertf128_pd(_mm256_castpd128_pd256(l), h, 1);
    }
};
MORVANE_AVX2_END

// Pixels 1, 2, ... of a row in groups of V::kLanes while a group ends before pixel
// width - 1; returns the first pixel left. Each lane does what glowPixel does, as selects
// over values that are always computed, with the same double operations in the same
// order; integer steps replace the comparisons with the threshold (Glow) and the hue's
// division (trunc of a single-precision quotient: a <= 15300 and d <= 255, so the float
// error stays below 1/d and cannot cross a whole number), and the hue curve's segments
// come by sixths (Sixths). The pixels go in runs of up to kRun through three passes: the
// lightness and the hue in integer lanes, the rebuild's doubles, and the new pixels; groups
// whose pixels all keep their colour skip the last two.
constexpr int kRun = 64;

namespace sse2 {
#include "effects/edges/edgeglow_rows.inc"
}  // namespace sse2

MORVANE_AVX2_BEGIN
namespace avx2 {
#include "effects/edges/edgeglow_rows.inc"
}  // namespace avx2
MORVANE_AVX2_END

__attribute__((flatten)) int glowRowSse2(const uint8_t* mid, const uint8_t* edges, uint8_t* out,
                                         int width, const Glow& g, const RebuildTables& tab) {
    return sse2::glowRow<GlowSse2>(mid, edges, out, width, g, tab);
}

__attribute__((target("avx2"), flatten)) int glowRowAvx2(const uint8_t* mid, const uint8_t* edges,
                                                         uint8_t* out, int width, const Glow& g,
                                                         const RebuildTables& tab) {
    return avx2::glowRow<GlowAvx2>(mid, edges, out, width, g, tab);
}
#endif

// A value kept as host value / 100 and reported back on the host's scale.
template <double CEdgeglowFilter::*Member>
Param<CEdgeglowFilter> percentRow(const wchar_t* name, double minimum, double maximum) {
    return {{name, MORVANE_PARAM_INT, minimum, 0, maximum},
            [](CEdgeglowFilter& c, double v) { c.*Member = toFinite(v) / 100.0; },
            [](const CEdgeglowFilter& c) { return c.*Member * 100; }};
}

}  // namespace

const ParamTable<CEdgeglowFilter>& CEdgeglowFilter::parameters() {
    static const ParamTable<CEdgeglowFilter> table = {
        percentRow<&CEdgeglowFilter::m_dThresh>(L"Thresh", 1, 400),
        percentRow<&CEdgeglowFilter::m_dUpscale>(L"Upscale", 0, 500),
        percentRow<&CEdgeglowFilter::m_dRedscale>(L"Redscale", 0, 100),
    };
    return table;
}

void CEdgeglowFilter::rebuild(const uint8_t* s, int l, uint8_t* out) {
    rebuildPixel(rebuildTables(), s[0], s[1], s[2], l & 255, out);
}

bool CEdgeglowFilter::vectorFormsAgreeForTests() {
    return rebuildTables().sixthsAgree && rebuildTables().patternFractions;
}

bool CEdgeglowFilter::render(const unsigned char* src, unsigned char* dst) {
    const int w = m_nWidth, h = m_nHeight;
    const std::size_t stride = 4u * static_cast<std::size_t>(w);
    if (w >= 3 && h >= 3 && !m_edges) m_edges = allocateZeroed<uint8_t>(stride);
    if (w < 3 || h < 3 || !m_edges) return false;
    const Glow g = glowOf(m_dThresh, m_dUpscale, m_dRedscale);
    const RebuildTables& tab = rebuildTables();
    uint8_t* edges = m_edges.get();
#if defined(MORVANE_EDGEGLOW_SIMD)
    const bool vectors = tab.sixthsAgree && tab.patternFractions;
    const bool avx2 = vectorPath() == VectorPath::Avx2;
#endif
    std::memcpy(dst, src, stride);
    for (int y = 1; y < h - 1; ++y) {
        const uint8_t* mid = src + stride * y;
        uint8_t* out = dst + stride * y;
        // Each row starts as the source; the interior pixels that change are then written.
        std::memcpy(out, mid, stride);
        sobelEdgeRow(mid - stride, mid, mid + stride, w, edges);
        int x = 1;
#if defined(MORVANE_EDGEGLOW_SIMD)
        if (vectors) {
            x = avx2 ? glowRowAvx2(mid, edges, out, w, g, tab)
                     : glowRowSse2(mid, edges, out, w, g, tab);
        }
#endif
        for (; x < w - 1; ++x) glowPixel(tab, g, edges + 4 * x, mid + 4 * x, out + 4 * x);
    }
    std::memcpy(dst + stride * (h - 1), src + stride * (h - 1), stride);
    return true;
}

}  // namespace morvane
