#include "effects/mixing/BWFilter.h"

#include <cstdint>

#include "primitives/frame_words.h"

namespace morvane {
namespace {

// x / 3 for x up to 3*255, as a multiply and a shift.
constexpr uint32_t divideBy3(uint32_t x) { return (x * 43691u) >> 17; }

constexpr bool divideBy3Exact() {
    for (uint32_t x = 0; x <= 765; ++x)
        if (divideBy3(x) != x / 3) return false;
    return true;
}
static_assert(divideBy3Exact(), "the reciprocal must give the quotient for every sum");

}  // namespace

void CBWFilter::render(const unsigned char* src, unsigned char* dst) {
    mapWords(src, dst, framePixels(m_nWidth, m_nHeight), [](uint32_t v) {
        const uint32_t grey = divideBy3(byte0(v) + byte1(v) + byte2(v));
        return alphaBits(v) | grey * 0x010101u;
    });
}

}  // namespace morvane
