#include "effects/noise/Cluster.h"

#include <cmath>
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/params.h"
#include "framework/random.h"
#include "framework/vector_path.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace morvane {

struct CCluster::Scratch {
    std::vector<int32_t> sx;     // round(W dx^2), one padded row per centre
    std::vector<int32_t> table;  // see KeyRow
    std::vector<int32_t> coef01, coef2, rowKeys, squares;
    std::vector<uint32_t> colours;  // per centre: its colour bytes as a pixel word, alpha 0
    std::vector<int32_t> p01, p2, best;
    std::vector<uint8_t> close;
};

namespace {

// The largest colour distance, sqrt(3) x 255, as the single-precision constant.
constexpr float kColourScale = 441.67294f;

using Centre = CCluster::Centre;

void drawCentres(Centre* centres, int w, int h) {
    for (int k = 0; k < CCluster::kCentres; ++k) {
        Centre& c = centres[k];
        c.x = nextRandom() % w;
        c.y = nextRandom() % h;
        for (int i = 0; i < 3; ++i) c.colour[i] = static_cast<unsigned char>(nextRandom() % 255);
    }
}

float distanceTo(const unsigned char* p, int x, int y, const Centre& c, float diag, float dist) {
    return CCluster::FindDist(p[0], p[1], p[2], x, y, c.colour[0], c.colour[1], c.colour[2], c.x,
                              c.y, diag, dist);
}

void writePixel(const unsigned char* in, unsigned char* out, const Centre& c) {
    out[0] = c.colour[0];
    out[1] = c.colour[1];
    out[2] = c.colour[2];
    out[3] = in[3];
}

// Nearest of the first count centres for each pixel of row y, one pixel at a time.
void clusterRowPlain(const unsigned char* in, unsigned char* out, int w, int y,
                     const Centre* centres, int count, float diag, float dist) {
    for (int x = 0; x < w; ++x) {
        const unsigned char* p = in + 4 * static_cast<std::size_t>(x);
        float best = distanceTo(p, x, y, centres[0], diag, dist);
        int winner = 0;
        for (int k = 1; k < count; ++k) {
            const float d = distanceTo(p, x, y, centres[k], diag, dist);
            if (d < best) {
                best = d;
                winner = k;
            }
        }
        writePixel(p, out + 4 * static_cast<std::size_t>(x), centres[winner]);
    }
}

#if defined(__SSE2__)
// The rows of one centre's competition, laid out for the vector loops: the pixel's colour
// bytes as floats, (x - centre x)^2, and per pixel the best distance so far and its centre.
struct CentreRow {
    const int32_t* dx2;
    const float* p0;
    const float* p1;
    const float* p2;
    float* best;     // distance of the winner so far
    float* bestArg;  // its square before the root
    int32_t* winner;
    int32_t dy2;
    float c0, c1, c2;
    int32_t k;
    float diag, dist;
    // Which term to compute first, so that lanes that cannot win skip the other: only
    // sound when both terms are non-negative (dist within 0..1), else never skipped.
    bool colourFirst;
    bool canSkip;
};

// dist x spatial^2 and (1 - dist) x colour^2, the two terms under the root.
inline __m128 spatialTermSse2(__m128i s2, __m128 diag, __m128 dist) {
    const __m128 spatial = _mm_div_ps(_mm_sqrt_ps(_mm_cvtepi32_ps(s2)), diag);
    return _mm_mul_ps(dist, _mm_mul_ps(spatial, spatial));
}

inline __m128 colourTermSse2(__m128 d0, __m128 d1, __m128 d2, __m128 scale, __m128 rest) {
    const __m128 sum =
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(d0, d0), _mm_mul_ps(d1, d1)), _mm_mul_ps(d2, d2));
    const __m128 colour = _mm_div_ps(_mm_sqrt_ps(sum), scale);
    return _mm_mul_ps(rest, _mm_mul_ps(colour, colour));
}

// Whether no lane's term is below the winner's argument: with both terms non-negative the
// sum cannot be below it either, so no lane can win.
inline bool noneBelowSse2(__m128 term, const float* bestArg) {
    return _mm_movemask_ps(_mm_cmplt_ps(term, _mm_loadu_ps(bestArg))) == 0;
}

// Pixels 0 .. w & ~3, four at a time. Every operation is one correctly rounded
// single-precision step of the plain form (the colour sums are small integers, exact in
// float either way), so the result is the plain form's to the bit.
int centreRowSse2(const CentreRow& r, int w) {
    const __m128 diagv = _mm_set1_ps(r.diag);
    const __m128 scalev = _mm_set1_ps(kColourScale);
    const __m128 distv = _mm_set1_ps(r.dist);
    const __m128 restv = _mm_set1_ps(1.0f - r.dist);
    const __m128i dy2 = _mm_set1_epi32(r.dy2);
    const __m128 c0 = _mm_set1_ps(r.c0), c1 = _mm_set1_ps(r.c1), c2 = _mm_set1_ps(r.c2);
    const __m128i kv = _mm_set1_epi32(r.k);
    const int end = w & ~3;
    for (int x = 0; x < end; x += 4) {
        const __m128i s2 =
            _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r.dx2 + x)), dy2);
        const __m128 d0 = _mm_sub_ps(_mm_loadu_ps(r.p0 + x), c0);
        const __m128 d1 = _mm_sub_ps(_mm_loadu_ps(r.p1 + x), c1);
        const __m128 d2 = _mm_sub_ps(_mm_loadu_ps(r.p2 + x), c2);
        __m128 spatialTerm, colourTerm;
        if (r.colourFirst) {
            colourTerm = colourTermSse2(d0, d1, d2, scalev, restv);
            if (r.canSkip && noneBelowSse2(colourTerm, r.bestArg + x)) continue;
            spatialTerm = spatialTermSse2(s2, diagv, distv);
        } else {
            spatialTerm = spatialTermSse2(s2, diagv, distv);
            if (r.canSkip && noneBelowSse2(spatialTerm, r.bestArg + x)) continue;
            colourTerm = colourTermSse2(d0, d1, d2, scalev, restv);
        }
        const __m128 arg = _mm_add_ps(spatialTerm, colourTerm);
        if (r.k == 0) {
            _mm_storeu_ps(r.bestArg + x, arg);
            _mm_storeu_ps(r.best + x, _mm_sqrt_ps(arg));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(r.winner + x), kv);
            continue;
        }
        // The square root is monotone, so only a smaller argument can give a smaller
        // distance; the distances themselves decide (equal roots keep the earlier centre).
        const __m128 bestArg = _mm_loadu_ps(r.bestArg + x);
        if (_mm_movemask_ps(_mm_cmplt_ps(arg, bestArg)) == 0) continue;
        const __m128 d = _mm_sqrt_ps(arg);
        const __m128 best = _mm_loadu_ps(r.best + x);
        const __m128 closer = _mm_cmplt_ps(d, best);  // false for NaN, as in the plain form
        _mm_storeu_ps(r.best + x, _mm_or_ps(_mm_and_ps(closer, d), _mm_andnot_ps(closer, best)));
        _mm_storeu_ps(r.bestArg + x,
                      _mm_or_ps(_mm_and_ps(closer, arg), _mm_andnot_ps(closer, bestArg)));
        const __m128i mask = _mm_castps_si128(closer);
        const __m128i winner = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r.winner + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(r.winner + x),
                         _mm_or_si128(_mm_and_si128(mask, kv), _mm_andnot_si128(mask, winner)));
    }
    return end;
}

#if defined(MORVANE_AVX2_PATH)
__attribute__((target("avx2"))) inline __m256 spatialTermAvx2(__m256i s2, __m256 diag,
                                                              __m256 dist) {
    const __m256 spatial = _mm256_div_ps(_mm256_sqrt_ps(_mm256_cvtepi32_ps(s2)), diag);
    return _mm256_mul_ps(dist, _mm256_mul_ps(spatial, spatial));
}

__attribute__((target("avx2"))) inline __m256 colourTermAvx2(__m256 d0, __m256 d1, __m256 d2,
                                                             __m256 scale, __m256 rest) {
    const __m256 sum = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(d0, d0), _mm256_mul_ps(d1, d1)),
                                     _mm256_mul_ps(d2, d2));
    const __m256 colour = _mm256_div_ps(_mm256_sqrt_ps(sum), scale);
    return _mm256_mul_ps(rest, _mm256_mul_ps(colour, colour));
}

__attribute__((target("avx2"))) inline bool noneBelowAvx2(__m256 term, const float* bestArg) {
    return _mm256_movemask_ps(_mm256_cmp_ps(term, _mm256_loadu_ps(bestArg), _CMP_LT_OQ)) == 0;
}

// The same, eight at a time, for processors with AVX2; chosen at run time.
__attribute__((target("avx2"))) int centreRowAvx2(const CentreRow& r, int w) {
    const __m256 diagv = _mm256_set1_ps(r.diag);
    const __m256 scalev = _mm256_set1_ps(kColourScale);
    const __m256 distv = _mm256_set1_ps(r.dist);
    const __m256 restv = _mm256_set1_ps(1.0f - r.dist);
    const __m256i dy2 = _mm256_set1_epi32(r.dy2);
    const __m256 c0 = _mm256_set1_ps(r.c0), c1 = _mm256_set1_ps(r.c1), c2 = _mm256_set1_ps(r.c2);
    const __m256i kv = _mm256_set1_epi32(r.k);
    const int end = w & ~7;
    for (int x = 0; x < end; x += 8) {
        const __m256i s2 =
            _mm256_add_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(r.dx2 + x)), dy2);
        const __m256 d0 = _mm256_sub_ps(_mm256_loadu_ps(r.p0 + x), c0);
        const __m256 d1 = _mm256_sub_ps(_mm256_loadu_ps(r.p1 + x), c1);
        const __m256 d2 = _mm256_sub_ps(_mm256_loadu_ps(r.p2 + x), c2);
        __m256 spatialTerm, colourTerm;
        if (r.colourFirst) {
            colourTerm = colourTermAvx2(d0, d1, d2, scalev, restv);
            if (r.canSkip && noneBelowAvx2(colourTerm, r.bestArg + x)) continue;
            spatialTerm = spatialTermAvx2(s2, diagv, distv);
        } else {
            spatialTerm = spatialTermAvx2(s2, diagv, distv);
            if (r.canSkip && noneBelowAvx2(spatialTerm, r.bestArg + x)) continue;
            colourTerm = colourTermAvx2(d0, d1, d2, scalev, restv);
        }
        const __m256 arg = _mm256_add_ps(spatialTerm, colourTerm);
        if (r.k == 0) {
            _mm256_storeu_ps(r.bestArg + x, arg);
            _mm256_storeu_ps(r.best + x, _mm256_sqrt_ps(arg));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(r.winner + x), kv);
            continue;
        }
        const __m256 bestArg = _mm256_loadu_ps(r.bestArg + x);
        if (_mm256_movemask_ps(_mm256_cmp_ps(arg, bestArg, _CMP_LT_OQ)) == 0) continue;
        const __m256 d = _mm256_sqrt_ps(arg);
        const __m256 best = _mm256_loadu_ps(r.best + x);
        const __m256 closer = _mm256_cmp_ps(d, best, _CMP_LT_OQ);
        _mm256_storeu_ps(r.best + x, _mm256_blendv_ps(best, d, closer));
        _mm256_storeu_ps(r.bestArg + x, _mm256_blendv_ps(bestArg, arg, closer));
        const __m256i winner = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r.winner + x));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(r.winner + x),
                            _mm256_blendv_epi8(winner, kv, _mm256_castps_si256(closer)));
    }
    return end;
}
#endif

// The vector frame loop, for frames whose squared spatial distances fit 32 bits.
class ClusterRows {
public:
    ClusterRows(int w, const Centre* centres, int count, VectorPath loop)
        : m_w(w),
          m_centres(centres),
          m_count(count),
          m_loop(loop),
          m_dx2(static_cast<std::size_t>(w) * static_cast<std::size_t>(count)),
          m_p0(static_cast<std::size_t>(w)),
          m_p1(m_p0.size()),
          m_p2(m_p0.size()),
          m_best(m_p0.size()),
          m_bestArg(m_p0.size()),
          m_winner(m_p0.size()) {
        for (int k = 0; k < count; ++k) {
            int32_t* row = m_dx2.data() + static_cast<std::size_t>(k) * static_cast<std::size_t>(w);
            for (int x = 0; x < w; ++x) row[x] = (x - centres[k].x) * (x - centres[k].x);
        }
    }

    void run(const unsigned char* in, unsigned char* out, int y, float diag, float dist) {
        const int w = m_w;
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = in + 4 * static_cast<std::size_t>(x);
            m_p0[x] = p[0];
            m_p1[x] = p[1];
            m_p2[x] = p[2];
        }
        for (int k = 0; k < m_count; ++k) {
            const Centre& c = m_centres[k];
            const CentreRow r{
                m_dx2.data() + static_cast<std::size_t>(k) * static_cast<std::size_t>(w),
                m_p0.data(),
                m_p1.data(),
                m_p2.data(),
                m_best.data(),
                m_bestArg.data(),
                m_winner.data(),
                (y - c.y) * (y - c.y),
                static_cast<float>(c.colour[0]),
                static_cast<float>(c.colour[1]),
                static_cast<float>(c.colour[2]),
                k,
                diag,
                dist,
                dist < 0.5f,
                k != 0 && dist >= 0.0f && dist <= 1.0f};
            int done;
#if defined(MORVANE_AVX2_PATH)
            if (m_loop == VectorPath::Avx2)
                done = centreRowAvx2(r, w);
            else
#endif
                done = centreRowSse2(r, w);
            for (int x = done; x < w; ++x) {
                const float d =
                    distanceTo(in + 4 * static_cast<std::size_t>(x), x, y, c, diag, dist);
                if (k == 0 || d < m_best[x]) {
                    m_best[x] = d;
                    m_winner[x] = k;
                }
            }
        }
        for (int x = 0; x < w; ++x) {
            writePixel(in + 4 * static_cast<std::size_t>(x), out + 4 * static_cast<std::size_t>(x),
                       m_centres[m_winner[x]]);
        }
    }

private:
    int m_w;
    const Centre* m_centres;
    int m_count;
    VectorPath m_loop;
    std::vector<int32_t> m_dx2;  // (x - centre x)^2, one row of the frame per centre
    std::vector<float> m_p0, m_p1, m_p2;
    std::vector<float> m_best, m_bestArg;
    std::vector<int32_t> m_winner;
};

// ---- The integer-key frame loop ----
//
// Each pixel's winner is the first centre k whose distance d_k = sqrt(arg_k) is smallest,
// arg_k = dist x spatial^2 + (1 - dist) x colour^2 in single precision as FindDist has it.
// Up to its rounding, arg_k is b (c2 + W s2), with c2 and s2 the exact integer squared
// colour and spatial distances, b = (1 - dist) / 441.67294^2 and W = (dist / diag^2) / b.
// The loop ranks the centres by the integer key K_k = c2 + round(W dx^2) + round(W dy^2),
// within E = 1.01 of c2 + W s2. Where the smallest key lies more than a margin M below
// every other, its centre's arg is smaller than every other's by more than the rounding of
// arg and of the square root can hide, so that centre wins. Only pixels whose two smallest
// keys come within M are measured exactly: FindDist over the centres whose key is within M
// of the smallest, which are the only ones that can reach the smallest distance.
//
// The bound: FindDist takes at most 8 correctly rounded float steps on either
// (non-negative) term, so arg_k is within a factor 1 +- 2^-20 of b (c2 + W s2) as long as
// its values are normal (dist 0 or from 2^-60, and 1 - dist at least 0.02). With X the
// largest key, keys M apart give args apart by a factor above 1 + 2^-21, and so distinct
// square roots, once M > 2.1 E + X 2^-18; the margin is the next whole number, plus one.
//
// In the lanes each key drops |p|^2, the same for every centre of a pixel, and carries its
// centre: 64 (|c_k|^2 - 2 p.c_k + round(W dx^2) + round(W dy^2)) + k, with -128 p.c_k from
// two 16-bit multiply-adds. The signed minimum then gives the smallest key and its centre
// (ties to the earlier one), and the second smallest rides along for the margin.
struct KeyPlan {
    bool usable = false;
    bool floatKeys = false;  // every key below 2^24 in size
    double w = 0.0;
    int32_t margin = 0;
};

KeyPlan keyPlan(float dist, float diag, int width, int height) {
    KeyPlan plan;
    if (!(dist == 0.0f || (dist >= 0x1p-60f && dist <= 0.98f))) return plan;
    const double rest = static_cast<double>(1.0f - dist);
    const double scale = static_cast<double>(kColourScale);
    const double d = static_cast<double>(diag);
    plan.w = (static_cast<double>(dist) / (d * d)) / (rest / (scale * scale));
    const double w1 = width - 1.0, h1 = height - 1.0;
    const double largest = 195075.0 + plan.w * (w1 * w1 + h1 * h1) + 1.0;
    const double margin = std::ceil(2.1 * 1.01 + largest * 0x1p-18) + 1.0;
    // Keys run from 64 x -195075 to 64 (largest) + 63, below the starting minimum.
    if (64.0 * (largest + margin + 1.0) >= 2147483647.0) return plan;
    plan.margin = static_cast<int32_t>(margin);
    plan.usable = true;
    plan.floatKeys = 64.0 * (largest + margin + 1.0) < 16777216.0;
    return plan;
}

inline int32_t roundedSpatial(double w, int64_t offset) {
    return static_cast<int32_t>(std::floor(w * static_cast<double>(offset * offset) + 0.5));
}

// Smallest keys of every lane group of one row: best gets the smallest packed key of each
// pixel, close one bit per lane whose second smallest key lies within the margin.
struct KeyRow {
    const int32_t* p01;      // per pixel: byte 0 | byte 1 << 16
    const int32_t* p2;       // per pixel: byte 2
    const int32_t* table;    // per lane group, per centre, per lane: 64 (|c|^2 + sx) + k
    const int32_t* coef01;   // per centre: -128 c0 | -128 c1 << 16 (16-bit halves)
    const int32_t* coef2;    // per centre: -128 c2 (low half)
    const int32_t* rowKeys;  // per centre: 64 round(W dy^2) of this row
    int count;
    int groups;
    int32_t margin;
    int32_t* best;
    uint8_t* close;
    // The AVX2 loop also writes each pixel: the colour word of its best key's centre
    // (colours holds 40, the unused ones 0) and the source's alpha.
    const unsigned char* in;
    unsigned char* out;
    const uint32_t* colours;
    int width;
};

// With SSE2 the signed 32-bit minimum takes a comparison and three bit operations; keys
// whose size stays below 2^24 are exact in single precision, whose minimum and maximum are
// single instructions, and rank the same there.
void keyRowSse2Float(const KeyRow& r) {
    const __m128i limit = _mm_set1_epi32(r.margin + 1);
    for (int g = 0; g < r.groups; ++g) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r.p01 + 4 * g));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r.p2 + 4 * g));
        const int32_t* t = r.table + static_cast<std::size_t>(g) * r.count * 4;
        __m128 m1 = _mm_set1_ps(3.0e38f), m2 = m1;
        for (int k = 0; k < r.count; ++k) {
            __m128i key = _mm_add_epi32(_mm_madd_epi16(a, _mm_set1_epi32(r.coef01[k])),
                                        _mm_madd_epi16(b, _mm_set1_epi32(r.coef2[k])));
            const __m128i spatial = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + 4 * k));
            key = _mm_add_epi32(key, _mm_add_epi32(spatial, _mm_set1_epi32(r.rowKeys[k])));
            const __m128 f = _mm_cvtepi32_ps(key);
            m2 = _mm_min_ps(m2, _mm_max_ps(m1, f));
            m1 = _mm_min_ps(m1, f);
        }
        const __m128i best = _mm_cvtps_epi32(m1);
        // A single centre leaves the second key at its start: far beyond the margin.
        const __m128i second = _mm_cvtps_epi32(_mm_min_ps(m2, _mm_set1_ps(1.0e9f)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(r.best + 4 * g), best);
        const __m128i gap = _mm_sub_epi32(_mm_srai_epi32(second, 6), _mm_srai_epi32(best, 6));
        r.close[g] =
            static_cast<uint8_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(limit, gap))));
    }
}

void keyRowSse2(const KeyRow& r) {
    const __m128i limit = _mm_set1_epi32(r.margin + 1);
    for (int g = 0; g < r.groups; ++g) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r.p01 + 4 * g));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r.p2 + 4 * g));
        const int32_t* t = r.table + static_cast<std::size_t>(g) * r.count * 4;
        __m128i m1 = _mm_set1_epi32(INT32_MAX), m2 = m1;
        for (int k = 0; k < r.count; ++k) {
            __m128i key = _mm_add_epi32(_mm_madd_epi16(a, _mm_set1_epi32(r.coef01[k])),
                                        _mm_madd_epi16(b, _mm_set1_epi32(r.coef2[k])));
            const __m128i spatial = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + 4 * k));
            key = _mm_add_epi32(key, _mm_add_epi32(spatial, _mm_set1_epi32(r.rowKeys[k])));
            // m1, hi = min and max of (m1, key); m2 = min(m2, hi), by exchanging bits.
            const __m128i swap = _mm_and_si128(_mm_xor_si128(key, m1), _mm_cmpgt_epi32(m1, key));
            const __m128i hi = _mm_xor_si128(key, swap);
            m1 = _mm_xor_si128(m1, swap);
            m2 = _mm_xor_si128(m2, _mm_and_si128(_mm_xor_si128(hi, m2), _mm_cmpgt_epi32(m2, hi)));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(r.best + 4 * g), m1);
        const __m128i gap = _mm_sub_epi32(_mm_srai_epi32(m2, 6), _mm_srai_epi32(m1, 6));
        r.close[g] =
            static_cast<uint8_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(limit, gap))));
    }
}

#if defined(MORVANE_AVX2_PATH)
__attribute__((target("avx2"))) void keyRowAvx2(const KeyRow& r) {
    const __m256i limit = _mm256_set1_epi32(r.margin + 1);
    const int blocks = (r.count + 7) / 8;
    __m256i palette[CCluster::kCentres / 8];
    for (int b = 0; b < blocks; ++b)
        palette[b] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r.colours + 8 * b));
    for (int g = 0; g < r.groups; ++g) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r.p01 + 8 * g));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r.p2 + 8 * g));
        const int32_t* t = r.table + static_cast<std::size_t>(g) * r.count * 8;
        __m256i m1 = _mm256_set1_epi32(INT32_MAX), m2 = m1;
        for (int k = 0; k < r.count; ++k) {
            __m256i key = _mm256_add_epi32(_mm256_madd_epi16(a, _mm256_set1_epi32(r.coef01[k])),
                                           _mm256_madd_epi16(b, _mm256_set1_epi32(r.coef2[k])));
            const __m256i spatial = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + 8 * k));
            key = _mm256_add_epi32(key, _mm256_add_epi32(spatial, _mm256_set1_epi32(r.rowKeys[k])));
            m2 = _mm256_min_epi32(m2, _mm256_max_epi32(m1, key));
            m1 = _mm256_min_epi32(m1, key);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(r.best + 8 * g), m1);
        const __m256i gap = _mm256_sub_epi32(_mm256_srai_epi32(m2, 6), _mm256_srai_epi32(m1, 6));
        r.close[g] = static_cast<uint8_t>(
            _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(limit, gap))));
        if (8 * g + 8 > r.width) break;  // the last, partial group is written by the caller
        // The winners' colours, eight centres at a time by permutes.
        const __m256i k = _mm256_and_si256(m1, _mm256_set1_epi32(63));
        const __m256i low = _mm256_and_si256(k, _mm256_set1_epi32(7));
        const __m256i block = _mm256_srli_epi32(k, 3);
        __m256i colour = _mm256_permutevar8x32_epi32(palette[0], low);
        for (int b = 1; b < blocks; ++b)
            colour = _mm256_blendv_epi8(colour, _mm256_permutevar8x32_epi32(palette[b], low),
                                        _mm256_cmpeq_epi32(block, _mm256_set1_epi32(b)));
        const std::size_t at = 32 * static_cast<std::size_t>(g);
        const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r.in + at));
        const __m256i alpha = _mm256_and_si256(px, _mm256_set1_epi32(int32_t(0xFF000000u)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(r.out + at), _mm256_or_si256(colour, alpha));
    }
}
#endif

// Whole pixel words: the colour of each pixel's winner (the low 6 bits of best) and the
// source's alpha.
void writeWinners(const unsigned char* in, unsigned char* out, int w, const int32_t* best,
                  const uint32_t* colours) {
    for (int x = 0; x < w; ++x) {
        uint32_t v;
        std::memcpy(&v, in + 4 * static_cast<std::size_t>(x), 4);
        v = (v & 0xFF000000u) | colours[best[x] & 63];
        std::memcpy(out + 4 * static_cast<std::size_t>(x), &v, 4);
    }
}

// The frame through the integer keys; lanes is 4 (SSE2) or 8 (AVX2).
void clusterByKeys(CCluster::Scratch& sc, const KeyPlan& plan, const unsigned char* src,
                   unsigned char* dst, int w, int h, const Centre* centres, int count, float diag,
                   float dist, VectorPath loop) {
    const int lanes = loop == VectorPath::Avx2 ? 8 : 4;
    const int groups = (w + lanes - 1) / lanes;
    const int padded = groups * lanes;
    sc.sx.resize(static_cast<std::size_t>(count) * padded);
    sc.table.resize(static_cast<std::size_t>(count) * padded);
    sc.coef01.resize(count);
    sc.coef2.resize(count);
    sc.rowKeys.resize(count);
    sc.squares.resize(count);
    sc.colours.assign(CCluster::kCentres, 0);
    sc.p01.assign(padded, 0);
    sc.p2.assign(padded, 0);
    sc.best.resize(padded);
    sc.close.resize(groups);
    for (int k = 0; k < count; ++k) {
        const Centre& c = centres[k];
        const int c0 = c.colour[0], c1 = c.colour[1], c2 = c.colour[2];
        sc.squares[k] = c0 * c0 + c1 * c1 + c2 * c2;
        sc.colours[k] = static_cast<uint32_t>(c0) | static_cast<uint32_t>(c1) << 8 |
                        static_cast<uint32_t>(c2) << 16;
        auto half = [](int v) { return static_cast<uint32_t>(static_cast<uint16_t>(-128 * v)); };
        sc.coef01[k] = static_cast<int32_t>(half(c0) | half(c1) << 16);
        sc.coef2[k] = static_cast<int32_t>(half(c2));
        int32_t* sx = sc.sx.data() + static_cast<std::size_t>(k) * padded;
        for (int x = 0; x < padded; ++x) {
            // Columns past the frame repeat the last one; their keys are never used.
            sx[x] = roundedSpatial(plan.w, static_cast<int64_t>(std::min(x, w - 1)) - c.x);
            sc.table[(static_cast<std::size_t>(x / lanes) * count + k) * lanes + x % lanes] =
                64 * (sc.squares[k] + sx[x]) + k;
        }
    }
    const std::size_t stride = 4u * static_cast<std::size_t>(w);
    KeyRow row{sc.p01.data(),     sc.p2.data(), sc.table.data(), sc.coef01.data(),  sc.coef2.data(),
               sc.rowKeys.data(), count,        groups,          plan.margin,       sc.best.data(),
               sc.close.data(),   nullptr,      nullptr,         sc.colours.data(), w};
    for (int y = 0; y < h; ++y) {
        const unsigned char* in = src + stride * static_cast<std::size_t>(y);
        unsigned char* out = dst + stride * static_cast<std::size_t>(y);
        for (int k = 0; k < count; ++k)
            sc.rowKeys[k] = 64 * roundedSpatial(plan.w, static_cast<int64_t>(y) - centres[k].y);
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = in + 4 * static_cast<std::size_t>(x);
            sc.p01[x] = p[0] | (p[1] << 16);
            sc.p2[x] = p[2];
        }
        row.in = in;
        row.out = out;
        int written = 0;  // pixels the loop wrote itself
#if defined(MORVANE_AVX2_PATH)
        if (lanes == 8) {
            keyRowAvx2(row);
            written = w & ~7;
        } else
#endif
            (plan.floatKeys ? keyRowSse2Float : keyRowSse2)(row);
        const std::size_t done = 4 * static_cast<std::size_t>(written);
        writeWinners(in + done, out + done, w - written, sc.best.data() + written,
                     sc.colours.data());
        for (int g = 0; g < groups; ++g) {
            for (unsigned bits = sc.close[g]; bits != 0; bits &= bits - 1) {
                const int x = g * lanes + __builtin_ctz(bits);
                if (x >= w) break;
                // Two keys within the margin: the exact distances of the centres that can
                // reach the smallest decide, in order, the first smallest winning.
                const unsigned char* p = in + 4 * static_cast<std::size_t>(x);
                int32_t keys[CCluster::kCentres];
                int32_t low = INT32_MAX;
                for (int k = 0; k < count; ++k) {
                    const Centre& c = centres[k];
                    const int dot = p[0] * c.colour[0] + p[1] * c.colour[1] + p[2] * c.colour[2];
                    keys[k] = sc.squares[k] - 2 * dot +
                              sc.sx[static_cast<std::size_t>(k) * padded + x] + sc.rowKeys[k] / 64;
                    low = std::min(low, keys[k]);
                }
                int winner = -1;
                float best = 0.0f;
                for (int k = 0; k < count; ++k) {
                    if (keys[k] > low + plan.margin) continue;
                    const float d = distanceTo(p, x, y, centres[k], diag, dist);
                    if (winner < 0 || d < best) {
                        best = d;
                        winner = k;
                    }
                }
                writeWinners(p, out + 4 * static_cast<std::size_t>(x), 1, &winner,
                             sc.colours.data());
            }
        }
    }
}
#endif

}  // namespace

float CCluster::FindDist(int p0, int p1, int p2, int px, int py, int c0, int c1, int c2, int cx,
                         int cy, float diag, float dist) {
    // The squared offsets in 64 bits: a frame side beyond 46340 would overflow 32.
    const int64_t dx = static_cast<int64_t>(px) - cx;
    const int64_t dy = static_cast<int64_t>(py) - cy;
    const float spatial = std::sqrt(static_cast<float>(dx * dx + dy * dy)) / diag;
    const int d0 = p0 - c0, d1 = p1 - c1, d2 = p2 - c2;
    const float colour = std::sqrt(static_cast<float>(d0 * d0 + d1 * d1 + d2 * d2)) / kColourScale;
    return std::sqrt(dist * (spatial * spatial) + (1.0f - dist) * (colour * colour));
}

CCluster::CCluster(int width, int height) : Effect(width, height, {0, WithoutBlock::Skip}) {}

CCluster::~CCluster() = default;

int CCluster::centreCount(double num) {
    // "Every centre k < Num", held to the 40 centres there are.
    int count = 0;
    while (count < kCentres && count < num) ++count;
    return count > 0 ? count : 1;
}

const ParamTable<CCluster>& CCluster::parameters() {
    static const ParamTable<CCluster> table = {
        param<&CCluster::m_dNum>(L"Num", MORVANE_PARAM_INT, 0, 20, 40, Reports::Current),
        {{L"Dist", MORVANE_PARAM_INT, 0, 10, 100},
         [](CCluster& c, double v) { c.m_dDist = toFinite(v) / 100.0; },
         [](const CCluster& c) { return c.m_dDist * 100.0; }},
    };
    return table;
}

void CCluster::render(const unsigned char* src, unsigned char* dst) {
    const int w = m_nWidth, h = m_nHeight;
    Centre centres[kCentres];
    drawCentres(centres, w, h);

    const int count = centreCount(m_dNum);
    const float dist = toFloat(m_dDist);
    const int64_t w1 = w - 1, h1 = h - 1;
    const float diag =
        std::sqrt(static_cast<float>(static_cast<int64_t>(w) * w + static_cast<int64_t>(h) * h));
    const std::size_t stride = 4u * static_cast<std::size_t>(w);

    const VectorPath loop = vectorPath();
#if defined(__SSE2__)
    const KeyPlan plan = keyPlan(dist, diag, w, h);
    if (loop != VectorPath::Plain && plan.usable) {
        const bool done = hostCall([&] {
            if (!m_scratch) m_scratch = std::make_unique<Scratch>();
            clusterByKeys(*m_scratch, plan, src, dst, w, h, centres, count, diag, dist, loop);
        });
        if (done) return;
    }
    if (loop != VectorPath::Plain && w1 * w1 + h1 * h1 <= INT32_MAX) {
        // Distances outside the keys' range (Dist below 0 or near 100 percent), computed
        // for every centre.
        const bool done = hostCall([&] {
            ClusterRows rows(w, centres, count, loop);
            for (int y = 0; y < h; ++y)
                rows.run(src + stride * static_cast<std::size_t>(y),
                         dst + stride * static_cast<std::size_t>(y), y, diag, dist);
        });
        if (done) return;
        // Short of memory for the row buffers: the plain form needs none.
    }
#else
    (void)loop;
    (void)w1;
    (void)h1;
#endif
    for (int y = 0; y < h; ++y)
        clusterRowPlain(src + stride * static_cast<std::size_t>(y),
                        dst + stride * static_cast<std::size_t>(y), w, y, centres, count, diag,
                        dist);
}

}  // namespace morvane
