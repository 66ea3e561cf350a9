#include "effects/mixing/Luminance.h"

#include <cstdint>

#include "primitives/frame_words.h"

namespace morvane {
namespace {

// x / 100 for x up to 30*255 + 59*255 + 11*255 = 25500, as a multiply and a shift.
constexpr uint32_t divideBy100(uint32_t x) { return (x * 5243u) >> 19; }

constexpr bool divideBy100Exact() {
    for (uint32_t x = 0; x <= 25500; ++x)
        if (divideBy100(x) != x / 100) return false;
    return true;
}
static_assert(divideBy100Exact(), "the reciprocal must give the quotient for every sum");

}  // namespace

void CLuminance::render(const unsigned char* src, unsigned char* dst) {
    mapWords(src, dst, framePixels(m_nWidth, m_nHeight), [](uint32_t v) {
        const uint32_t grey = divideBy100(30 * byte0(v) + 59 * byte1(v) + 11 * byte2(v));
        return alphaBits(v) | grey * 0x010101u;
    });
}

}  // namespace morvane
