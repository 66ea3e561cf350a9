#include "effects/mixing/Primaries.h"

#include "primitives/frame_words.h"
#include "framework/params.h"

namespace morvane {
namespace {

constexpr int kMinFactor = 1;
constexpr int kMaxFactor = 32;

}  // namespace

CPrimaries::Threshold::Threshold(int factor)
    : m_fixed(factor + 2 >= 33), m_quotient(0), m_remainder(0), m_mul(0), m_shift(0) {
    if (m_fixed) return;
    // (sum + c) / d with c = factor^2 127 and d = (factor + 2)^2, as c's quotient plus
    // (sum + c's remainder) / d. That numerator stays below 2048, so a multiply by
    // ceil(2^s / d) and a shift by s = 11 + ceil(log2 d) gives the exact quotient.
    const uint32_t n = static_cast<uint32_t>(factor) + 2;
    const uint32_t d = n * n;
    const uint32_t c = static_cast<uint32_t>(factor * factor) * 127u;
    m_quotient = c / d;
    m_remainder = c % d;
    uint32_t log2d = 0;
    while ((1u << log2d) < d) ++log2d;
    m_shift = 11 + log2d;
    m_mul = static_cast<uint32_t>(((uint64_t(1) << m_shift) + d - 1) / d);
}

// The factor is limited to the described range and kept; its whole part is reported.
// Factors below the minimum count as the minimum: the divisor (factor + 2)^2 is zero at -2.
const ParamTable<CPrimaries>& CPrimaries::parameters() {
    static const ParamTable<CPrimaries> table = {
        {{L"Factor", MORVANE_PARAM_INT, 1, 10, 32},
         [](CPrimaries& c, double v) {
             int factor = toInt(v);
             if (factor > kMaxFactor) factor = kMaxFactor;
             if (factor < kMinFactor) factor = kMinFactor;
             c.m_dFactor = factor;
         },
         [](const CPrimaries& c) { return static_cast<double>(static_cast<int>(c.m_dFactor)); }},
    };
    return table;
}

void CPrimaries::render(const unsigned char* src, unsigned char* dst) {
    const Threshold threshold(static_cast<int>(m_dFactor));
    mapWords(src, dst, framePixels(m_nWidth, m_nHeight), [=](uint32_t v) {
        const uint32_t b0 = byte0(v), b1 = byte1(v), b2 = byte2(v);
        const uint32_t t = threshold(b0 + b1 + b2);
        return makeWord(b0 > t ? 255u : 0u, b1 > t ? 255u : 0u, b2 > t ? 255u : 0u, alphaBits(v));
    });
}

}  // namespace morvane
