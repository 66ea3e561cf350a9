#include "effects/color/Cluster.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/params.h"
#include "framework/random.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace morvane {
namespace {

const wchar_t kNumName[] = L"Num";
const wchar_t kDistName[] = L"Dist";

// The largest colour distance, sqrt(3) x 255, as the single-precision constant.
constexpr float kColourScale = 441.67294f;

bool g_vectorPath = true;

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
// The same, four pixels at a time, for frames whose squared spatial distances fit 32 bits.
// Every operation is one correctly rounded single-precision step of the plain form (the
// colour sums are small integers, exact in float either way), so the bytes are identical.
class ClusterRows {
public:
    ClusterRows(int w, const Centre* centres, int count)
        : m_w(w), m_centres(centres), m_count(count),
          m_dx2(static_cast<std::size_t>(w) * static_cast<std::size_t>(count)),
          m_p0(static_cast<std::size_t>(w)), m_p1(m_p0.size()), m_p2(m_p0.size()),
          m_best(m_p0.size()), m_winner(m_p0.size()) {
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
        const __m128 diagv = _mm_set1_ps(diag);
        const __m128 scalev = _mm_set1_ps(kColourScale);
        const __m128 distv = _mm_set1_ps(dist);
        const __m128 restv = _mm_set1_ps(1.0f - dist);
        const int vectorEnd = w & ~3;
        for (int k = 0; k < m_count; ++k) {
            const Centre& c = m_centres[k];
            const int32_t* dx2 = m_dx2.data() + static_cast<std::size_t>(k) * static_cast<std::size_t>(w);
            const __m128i dy2 = _mm_set1_epi32((y - c.y) * (y - c.y));
            const __m128 c0 = _mm_set1_ps(c.colour[0]);
            const __m128 c1 = _mm_set1_ps(c.colour[1]);
            const __m128 c2 = _mm_set1_ps(c.colour[2]);
            const __m128i kv = _mm_set1_epi32(k);
            for (int x = 0; x < vectorEnd; x += 4) {
                const __m128i s2 =
                    _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(dx2 + x)), dy2);
                const __m128 spatial = _mm_div_ps(_mm_sqrt_ps(_mm_cvtepi32_ps(s2)), diagv);
                const __m128 d0 = _mm_sub_ps(_mm_loadu_ps(&m_p0[x]), c0);
                const __m128 d1 = _mm_sub_ps(_mm_loadu_ps(&m_p1[x]), c1);
                const __m128 d2 = _mm_sub_ps(_mm_loadu_ps(&m_p2[x]), c2);
                const __m128 c2sum = _mm_add_ps(_mm_add_ps(_mm_mul_ps(d0, d0), _mm_mul_ps(d1, d1)),
                                                _mm_mul_ps(d2, d2));
                const __m128 colour = _mm_div_ps(_mm_sqrt_ps(c2sum), scalev);
                const __m128 d = _mm_sqrt_ps(
                    _mm_add_ps(_mm_mul_ps(distv, _mm_mul_ps(spatial, spatial)),
                               _mm_mul_ps(restv, _mm_mul_ps(colour, colour))));
                if (k == 0) {
                    _mm_storeu_ps(&m_best[x], d);
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(&m_winner[x]), kv);
                    continue;
                }
                const __m128 best = _mm_loadu_ps(&m_best[x]);
                const __m128 closer = _mm_cmplt_ps(d, best);
                _mm_storeu_ps(&m_best[x], _mm_or_ps(_mm_and_ps(closer, d), _mm_andnot_ps(closer, best)));
                const __m128i mask = _mm_castps_si128(closer);
                const __m128i winner = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&m_winner[x]));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(&m_winner[x]),
                                 _mm_or_si128(_mm_and_si128(mask, kv), _mm_andnot_si128(mask, winner)));
            }
            for (int x = vectorEnd; x < w; ++x) {
                const float d = distanceTo(in + 4 * static_cast<std::size_t>(x), x, y, c, diag, dist);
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
    std::vector<int32_t> m_dx2;  // (x - centre x)^2, one row of the frame per centre
    std::vector<float> m_p0, m_p1, m_p2;
    std::vector<float> m_best;
    std::vector<int32_t> m_winner;
};
#endif

}  // namespace

void setClusterVectorPathForTests(bool enabled) { g_vectorPath = enabled; }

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

int CCluster::centreCount(double num) {
    // "Every centre k < Num", held to the 40 centres there are.
    int count = 0;
    while (count < kCentres && count < num) ++count;
    return count > 0 ? count : 1;
}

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
    drawCentres(centres, w, h);
    m_dNum = toFinite(params->values[0]);
    m_dDist = toFinite(params->values[1]) / 100.0;

    const int count = centreCount(m_dNum);
    const float dist = toFloat(m_dDist);
    const int64_t w1 = w - 1, h1 = h - 1;
    const float diag = std::sqrt(static_cast<float>(static_cast<int64_t>(w) * w +
                                                     static_cast<int64_t>(h) * h));
    const std::size_t stride = 4u * static_cast<std::size_t>(w);

#if defined(__SSE2__)
    if (g_vectorPath && w1 * w1 + h1 * h1 <= INT32_MAX) {
        const bool done = hostCall([&] {
            ClusterRows rows(w, centres, count);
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
    for (int y = 0; y < h; ++y)
        clusterRowPlain(src + stride * static_cast<std::size_t>(y),
                        dst + stride * static_cast<std::size_t>(y), w, y, centres, count, diag, dist);
}

}  // namespace morvane
