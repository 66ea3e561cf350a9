/*
 * Repaints the frame in flat patches: each pixel takes the colour of the nearest of up to 40
 * random centres, where nearness mixes position and colour, and keeps its own alpha. DoEffect
 * draws the centres, stores the parameters and picks a frame loop. FindDist defines the distance;
 * clusterRowPlain calls it per pixel, while ClusterRows computes the same value in SSE2 or AVX2
 * lanes and leaves leftover columns to FindDist. The loops must agree to the bit, so a change to
 * the formula has to be made in each of them.
 */
#include "effects/color/Cluster.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/params.h"
#include "framework/random.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace morvane {
namespace {

const wchar_t kNumName[] = L"Num";
const wchar_t kDistName[] = L"Dist";

// The largest colour distance, sqrt(3) x 255, as the single-precision constant.
constexpr float kColourScale = 441.67294f;

// The frame loop in use; unset (the default) means the best the processor has.
bool g_loopPinned = false;
// Read only while g_loopPinned is true, so the initial value never selects a loop.
ClusterLoop g_pinnedLoop = ClusterLoop::Plain;

using Centre = CCluster::Centre;

// Draws all 40 centres even when Num uses fewer, so a frame takes 200 random numbers whatever its
// parameters, and the first centres do not depend on Num. The order x, y, then three colour bytes
// fixes which number lands where. The remainder by 255 keeps colour bytes at 254 or less. Both w
// and h must be at least 1.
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

// Each output pixel depends on no input pixel but its own, so the frame can be processed in place.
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
        // Centre 0 is the first winner without a comparison, so count must be at least 1.
        float best = distanceTo(p, x, y, centres[0], diag, dist);
        int winner = 0;
        for (int k = 1; k < count; ++k) {
            const float d = distanceTo(p, x, y, centres[k], diag, dist);
            // The strict comparison keeps the lower-numbered centre on a tie. A NaN distance,
            // possible when a weight is negative, never wins, and if centre 0 itself gives NaN it
            // stays the winner.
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
    // Computed once per frame, because the horizontal offsets are the same in every row.
    const int32_t* dx2;
    const float* p0;
    const float* p1;
    const float* p2;
    float* best;     // distance of the winner so far
    // Kept beside best so that lanes can be rejected before paying for a square root.
    float* bestArg;  // its square before the root
    int32_t* winner;
    // (y - centre y)^2, one value for the whole row.
    int32_t dy2;
    float c0, c1, c2;
    int32_t k;
    float diag, dist;
    // Which term to compute first, so that lanes that cannot win skip the other: only
    // sound when both terms are non-negative (dist within 0..1), else never skipped.
    bool colourFirst;
    // False for centre 0, when bestArg still holds the previous row's values and there is nothing
    // valid to compare with.
    bool canSkip;
};

// dist x spatial^2 and (1 - dist) x colour^2, the two terms under the root.
inline __m128 spatialTermSse2(__m128i s2, __m128 diag, __m128 dist) {
    // The integer sum is rounded once on its way to float, just as FindDist rounds its 64-bit sum,
    // so both start from the same value.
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
    // Rounds down to a multiple of four: a width of 10 gives 8, and the caller finishes columns 8
    // and 9.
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
            // Skipping leaves best, bestArg and winner as they were, which is what losing in all
            // four lanes would do.
            if (r.canSkip && noneBelowSse2(colourTerm, r.bestArg + x)) continue;
            spatialTerm = spatialTermSse2(s2, diagv, distv);
        } else {
            spatialTerm = spatialTermSse2(s2, diagv, distv);
            if (r.canSkip && noneBelowSse2(spatialTerm, r.bestArg + x)) continue;
            colourTerm = colourTermSse2(d0, d1, d2, scalev, restv);
        }
        const __m128 arg = _mm_add_ps(spatialTerm, colourTerm);
        // The first centre overwrites all three buffers without a comparison, which clears out the
        // results of the previous row.
        if (r.k == 0) {
            _mm_storeu_ps(r.bestArg + x, arg);
            _mm_storeu_ps(r.best + x, _mm_sqrt_ps(arg));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(r.winner + x), kv);
            continue;
        }
        // The square root is monotone, so only a smaller argument can give a smaller
        // distance; the distances themselves decide (equal roots keep the earlier centre).
        const __m128 bestArg = _mm_loadu_ps(r.bestArg + x);
        // Most useful once a close centre has been found: the root and the three stores are
        // skipped when no lane can improve.
        if (_mm_movemask_ps(_mm_cmplt_ps(arg, bestArg)) == 0) continue;
        const __m128 d = _mm_sqrt_ps(arg);
        const __m128 best = _mm_loadu_ps(r.best + x);
        const __m128 closer = _mm_cmplt_ps(d, best);  // false for NaN, as in the plain form
        // Picks d where the mask is set and the old value elsewhere; SSE2 has no blend
        // instruction, so it is built from and, andnot and or. The argument and the winner below
        // use the same mask, so the three buffers stay in step.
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

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define MORVANE_CLUSTER_AVX2 1
// The target attribute lets this function use AVX2 while the rest of the file is built for the
// baseline processor. It may run only after haveAvx2 has returned true.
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
    // The ordered comparison is false for NaN, matching the SSE2 and plain forms.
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
    // Up to seven columns remain for the caller: a width of 30 gives 24 and leaves six.
    const int end = w & ~7;
    for (int x = 0; x < end; x += 8) {
        const __m256i s2 = _mm256_add_epi32(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r.dx2 + x)), dy2);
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
        // As in the SSE2 form, centre 0 fills the buffers and later centres compete against them.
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
        // The blend takes d in lanes whose mask is set. The byte blend for the winner works
        // because each mask lane is all ones or all zeros.
        _mm256_storeu_ps(r.best + x, _mm256_blendv_ps(best, d, closer));
        _mm256_storeu_ps(r.bestArg + x, _mm256_blendv_ps(bestArg, arg, closer));
        const __m256i winner = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r.winner + x));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(r.winner + x),
                            _mm256_blendv_epi8(winner, kv, _mm256_castps_si256(closer)));
    }
    return end;
}

// The static keeps the answer, so the processor is queried once rather than every frame.
bool haveAvx2() {
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}
#endif

// Within an SSE2 build the fallback needs no check, since the build already requires that
// instruction set.
ClusterLoop bestLoop() {
#if defined(MORVANE_CLUSTER_AVX2)
    if (haveAvx2()) return ClusterLoop::Avx2;
#endif
    return ClusterLoop::Sse2;
}

// The vector frame loop, for frames whose squared spatial distances fit 32 bits.
class ClusterRows {
public:
    // Allocates every buffer and tabulates the squared horizontal offsets, one row of w values per
    // centre; 40 centres at width 1920 take 307200 bytes. The int products fit because DoEffect
    // checks the largest squared distance first. The centres are not copied and must outlive this
    // object.
    ClusterRows(int w, const Centre* centres, int count, ClusterLoop loop)
        : m_w(w), m_centres(centres), m_count(count), m_loop(loop),
          m_dx2(static_cast<std::size_t>(w) * static_cast<std::size_t>(count)),
          m_p0(static_cast<std::size_t>(w)), m_p1(m_p0.size()), m_p2(m_p0.size()),
          m_best(m_p0.size()), m_bestArg(m_p0.size()), m_winner(m_p0.size()) {
        for (int k = 0; k < count; ++k) {
            int32_t* row = m_dx2.data() + static_cast<std::size_t>(k) * static_cast<std::size_t>(w);
            for (int x = 0; x < w; ++x) row[x] = (x - centres[k].x) * (x - centres[k].x);
        }
    }

    // Finds the winners of one row. It goes centre by centre over the whole row, not pixel by
    // pixel, so the vector loops read consecutive columns. The output is written only after the
    // last centre, since the leftover columns read the input again for each one.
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
            // The values follow the field order of CentreRow. The term with the larger weight goes
            // first because it is likelier to rule a centre out alone: at dist 0.25 the colour
            // term weighs 0.75, so colourFirst is true.
            const CentreRow r{m_dx2.data() + static_cast<std::size_t>(k) * static_cast<std::size_t>(w),
                              m_p0.data(), m_p1.data(), m_p2.data(), m_best.data(), m_bestArg.data(),
                              m_winner.data(),
                              (y - c.y) * (y - c.y), static_cast<float>(c.colour[0]),
                              static_cast<float>(c.colour[1]), static_cast<float>(c.colour[2]), k,
                              diag, dist, dist < 0.5f, k != 0 && dist >= 0.0f && dist <= 1.0f};
            int done;
#if defined(MORVANE_CLUSTER_AVX2)
            if (m_loop == ClusterLoop::Avx2)
                done = centreRowAvx2(r, w);
            else
#endif
                done = centreRowSse2(r, w);
            // Columns past the last full vector use the plain distance. They leave m_bestArg
            // alone, which is harmless because the vector loops stop at the same column for every
            // centre and never read it there.
            for (int x = done; x < w; ++x) {
                const float d = distanceTo(in + 4 * static_cast<std::size_t>(x), x, y, c, diag, dist);
                // Centre 0 is taken unconditionally, as m_best still holds the previous row.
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
    ClusterLoop m_loop;
    std::vector<int32_t> m_dx2;  // (x - centre x)^2, one row of the frame per centre
    // m_p0 must stay declared before the vectors that follow, because the constructor sizes them
    // from m_p0.size() and members are initialised in declaration order.
    std::vector<float> m_p0, m_p1, m_p2;
    std::vector<float> m_best, m_bestArg;
    std::vector<int32_t> m_winner;
};
#else
ClusterLoop bestLoop() { return ClusterLoop::Plain; }
#endif

}  // namespace

void pinClusterLoopForTests(ClusterLoop loop) {
    g_loopPinned = true;
    g_pinnedLoop = loop;
}

void unpinClusterLoopForTests() { g_loopPinned = false; }

// Tells whether a loop is both compiled in and supported by the processor. DoEffect relies on it
// to keep a pinned loop from executing instructions the machine lacks.
bool clusterLoopAvailable(ClusterLoop loop) {
    switch (loop) {
    case ClusterLoop::Plain:
        return true;
    case ClusterLoop::Sse2:
#if defined(__SSE2__)
        return true;
#else
        return false;
#endif
    case ClusterLoop::Avx2:
#if defined(MORVANE_CLUSTER_AVX2)
        return haveAvx2();
#else
        return false;
#endif
    }
    return false;
}

// Distance of a pixel to a centre as a weighted root of two squares, each scaled to about 0..1:
// position by the frame diagonal, colour by the largest colour distance. In a 300 x 400 frame diag
// is 500, so an offset of (30, 40) gives 50 / 500 = 0.1; with equal colours and dist 0.5 the
// result is sqrt(0.5 x 0.01), about 0.071. A larger dist makes position count more.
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

// Counts up against the double itself, so a fraction rounds up: 2.5 gives 3 centres. Zero or
// negative values give 1, because the loops always read centre 0, and 100 gives 40.
int CCluster::centreCount(double num) {
    // "Every centre k < Num", held to the 40 centres there are.
    int count = 0;
    while (count < kCentres && count < num) ++count;
    return count > 0 ? count : 1;
}

// Reports the values of the last rendered frame as the defaults. Dist is stored as a fraction and
// goes back to percent here.
void CCluster::GetParamsInfo(_tagEffectParamsInfo* info, int index) {
    const ParamDesc rows[] = {
        {kNumName, MORVANE_PARAM_INT, 0, m_dNum, 40},
        {kDistName, MORVANE_PARAM_INT, 0, m_dDist * 100.0, 100},
    };
    writeParamInfo(info, index, rows);
}

void CCluster::DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) {
    const int w = m_nWidth, h = m_nHeight;
    if (src == nullptr || dst == nullptr || params == nullptr || w < 1 || h < 1) return;
    Centre centres[kCentres];
    // The generator is not seeded here, so each frame continues its sequence and gets new centres.
    drawCentres(centres, w, h);
    m_dNum = toFinite(params->values[0]);
    // Percent to weight: 30 becomes 0.3. Values outside 0..100 are not limited, so one of the two
    // weights can turn negative; canSkip tests the range for that reason.
    m_dDist = toFinite(params->values[1]) / 100.0;

    const int count = centreCount(m_dNum);
    const float dist = toFloat(m_dDist);
    // The largest offsets a pixel can have from a centre, since both lie inside the frame.
    const int64_t w1 = w - 1, h1 = h - 1;
    const float diag = std::sqrt(static_cast<float>(static_cast<int64_t>(w) * w +
                                                     static_cast<int64_t>(h) * h));
    const std::size_t stride = 4u * static_cast<std::size_t>(w);

    ClusterLoop loop = g_loopPinned ? g_pinnedLoop : bestLoop();
    // A pinned loop that cannot run here falls back to the plain one.
    if (!clusterLoopAvailable(loop)) loop = ClusterLoop::Plain;
#if defined(__SSE2__)
    // The vector loops hold squared distances in 32 bits. A 1920 x 1080 frame reaches 4846802 and
    // qualifies; one of 40000 x 30000 reaches about 2.5 billion and takes the plain loop.
    if (loop != ClusterLoop::Plain && w1 * w1 + h1 * h1 <= INT32_MAX) {
        // The buffers are allocated in the constructor, before any row is written, so when memory
        // runs out the plain loop still starts from untouched pixels, even in place.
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
    (void)w1;
    (void)h1;
#endif
    // Reached when the plain loop was chosen, the frame is too large for 32-bit distances or the
    // buffers could not be had; it works from the same centres, so the picture is the same.
    for (int y = 0; y < h; ++y)
        clusterRowPlain(src + stride * static_cast<std::size_t>(y),
                        dst + stride * static_cast<std::size_t>(y), w, y, centres, count, diag, dist);
}

}  // namespace morvane
