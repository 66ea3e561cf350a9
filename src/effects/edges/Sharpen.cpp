#include "effects/edges/Sharpen.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "effects/edges/edge_kernels.h"
#include "framework/params.h"
#include "primitives/simd_lanes.h"
#include "framework/vector_path.h"

namespace morvane {
namespace {

// The byte of one colour lane: trunc of f x g + P limited to 0..255 (double). f is finite,
// so f x g is finite or infinite but never NaN, and the limit makes the conversion defined.
inline uint8_t sharpenByte(double f, int g, int p) {
    double v = f * g + p;
    v = v < 0.0 ? 0.0 : v;
    v = v > 255.0 ? 255.0 : v;
    return static_cast<uint8_t>(static_cast<int>(v));
}

// Sharpens the bytes [begin, end) of row against next (the row below), byte by byte.
void sharpenBytesPlain(const uint8_t* row, const uint8_t* next, std::size_t begin, std::size_t end,
                       double f, uint8_t* out) {
    for (std::size_t j = begin; j < end; ++j)
        out[j] = sharpenByte(f, row[j] + row[j + 4] - next[j] - next[j + 4], row[j]);
}

#if defined(__SSE2__)
namespace sse2 {
using V = simd::Sse2;
#include "effects/edges/sharpen_lines.inc"
}  // namespace sse2
#endif

#if defined(MORVANE_AVX2_PATH)
MORVANE_AVX2_BEGIN
namespace avx2 {
using V = simd::Avx2;
#include "effects/edges/sharpen_lines.inc"
}  // namespace avx2
MORVANE_AVX2_END
#endif

}  // namespace

// For a strength f, the byte of a lane depends only on g (-510..510) and P (0..255). The
// rows run in integer lanes when every such byte is limit(P + N(g)), limit to 0..255, with
// N(g) = (g x mul + add) >> shift for 16-bit mul and add. The plan takes, for each g, the
// range of N that gives its 256 bytes (exactly N = byte - P where the byte is inside
// 0..255, at most -P where it is 0, at least 255 - P where it is 255), then the finest
// shift with a mul and an add that land every g in its range. Each byte then equals the
// double formula's by construction; strengths with no such mul and add (about one whole
// percent in twenty) run the double formula itself.
CSharpen::Plan CSharpen::planFor(double f) {
    Plan plan;
    plan.f = f;
    constexpr int kSpan = 510;
    constexpr int64_t kOpen = INT64_C(1) << 40;  // no bound
    int64_t low[2 * kSpan + 1], high[2 * kSpan + 1];
    for (int g = -kSpan; g <= kSpan; ++g) {
        int64_t lo = -kOpen, hi = kOpen;
        for (int p = 0; p < 256; ++p) {
            const int b = sharpenByte(f, g, p);
            if (b == 0) {
                hi = std::min<int64_t>(hi, -p);
            } else if (b == 255) {
                lo = std::max<int64_t>(lo, 255 - p);
            } else {
                lo = std::max<int64_t>(lo, b - p);
                hi = std::min<int64_t>(hi, b - p);
            }
        }
        if (lo > hi) return plan;  // no N gives this g's bytes
        low[g + kSpan] = lo;
        high[g + kSpan] = hi;
    }
    for (int shift = 15; shift >= 0; --shift) {
        const double base = std::floor(f * static_cast<double>(1 << shift));
        if (!(std::fabs(base) < 32000.0)) continue;
        for (int step = -1; step <= 2; ++step) {
            const int64_t mul = static_cast<int64_t>(base) + step;
            // add within [N_lo 2^s - g mul, (N_hi + 1) 2^s - g mul - 1] for every g.
            int64_t addLo = -32768, addHi = 32767;
            for (int g = -kSpan; g <= kSpan && addLo <= addHi; ++g) {
                const int64_t lo = low[g + kSpan], hi = high[g + kSpan];
                if (lo > -kOpen) addLo = std::max(addLo, lo * (INT64_C(1) << shift) - g * mul);
                if (hi < kOpen)
                    addHi = std::min(addHi, (hi + 1) * (INT64_C(1) << shift) - g * mul - 1);
            }
            if (addLo > addHi) continue;
            plan.mul = static_cast<int16_t>(mul);
            plan.add = static_cast<int16_t>(addLo);
            plan.shift = shift;
            plan.integer = true;
            return plan;
        }
    }
    return plan;
}

// The strength reaches the frame but not the description: its default always reads 128.
const ParamTable<CSharpen>& CSharpen::parameters() {
    static const ParamTable<CSharpen> table = {
        {{L"Lowest", MORVANE_PARAM_INT, 0, 128, 1000},
         [](CSharpen& c, double v) { c.m_strength = toFinite(v) / 100.0; }},
    };
    return table;
}

void CSharpen::render(const unsigned char* src, unsigned char* dst) {
    const int w = m_nWidth, h = m_nHeight;
    const double f = m_strength;
    // The plan follows the strength; the same value (to the bit) keeps it.
    if (!m_planned || std::memcmp(&m_plan.f, &f, sizeof f) != 0) {
        m_plan = planFor(f);
        m_planned = true;
    }
    const std::size_t stride = 4u * static_cast<std::size_t>(w);
    const std::size_t end = stride - 4;  // bytes of pixels 0 .. width - 2
    const uint32_t mul = static_cast<uint16_t>(m_plan.mul), add = static_cast<uint16_t>(m_plan.add);
    const int32_t coef = static_cast<int32_t>(mul | add << 16);
    const bool avx2 = vectorPath() == VectorPath::Avx2;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = src + stride * y;
        uint8_t* out = dst + stride * y;
        if (y == h - 1) {
            std::memcpy(out, row, stride);
            continue;
        }
        const uint8_t* next = row + stride;
        std::size_t j = 0;  // bytes done in vector blocks, alpha included
#if defined(__SSE2__)
        if (m_plan.integer) {
#if defined(MORVANE_AVX2_PATH)
            if (avx2)
                j = avx2::sharpenBytes(row, next, end, coef, m_plan.shift, out);
            else
#endif
                j = sse2::sharpenBytes(row, next, end, coef, m_plan.shift, out);
        }
#endif
        sharpenBytesPlain(row, next, j, end, f, out);
        std::memcpy(out + end, row + end, 4);
        copyAlpha(row + j, out + j, (stride - j) / 4);
    }
    (void)avx2;
    (void)coef;
}

}  // namespace morvane
