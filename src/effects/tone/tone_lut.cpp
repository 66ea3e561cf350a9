#include "effects/tone/tone_lut.h"

#include <cstring>

namespace morvane {
namespace {

// Bit position of byte k of a pixel within its 32-bit word.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr unsigned kShift[4] = {24, 16, 8, 0};
#else
constexpr unsigned kShift[4] = {0, 8, 16, 24};
#endif
constexpr uint32_t kAlphaBits = 0xFFu << kShift[3];

}  // namespace

void PixelLut::build(const unsigned char* t0, const unsigned char* t1, const unsigned char* t2) {
    for (int v = 0; v < 256; ++v) {
        w0_[v] = static_cast<uint32_t>(t0[v]) << kShift[0];
        w1_[v] = static_cast<uint32_t>(t1[v]) << kShift[1];
        w2_[v] = static_cast<uint32_t>(t2[v]) << kShift[2];
    }
}

void PixelLut::map(const unsigned char* src, unsigned char* dst, std::size_t count) const {
    const uint32_t* w0 = w0_;
    const uint32_t* w1 = w1_;
    const uint32_t* w2 = w2_;
    for (std::size_t i = 0; i < count; ++i) {
        uint32_t p;
        std::memcpy(&p, src + 4 * i, 4);
        const uint32_t q = w0[(p >> kShift[0]) & 0xFFu] | w1[(p >> kShift[1]) & 0xFFu] |
                           w2[(p >> kShift[2]) & 0xFFu] | (p & kAlphaBits);
        std::memcpy(dst + 4 * i, &q, 4);
    }
}

}  // namespace morvane
