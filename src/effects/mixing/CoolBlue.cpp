#include "effects/mixing/CoolBlue.h"

#include <cstdint>

#include "primitives/frame_words.h"

namespace morvane {

void CCoolBlue::render(const unsigned char* src, unsigned char* dst) {
    mapWords(src, dst, framePixels(m_nWidth, m_nHeight), [](uint32_t v) {
        const uint32_t b0 = 2 * byte0(v);
        const uint32_t b1 = (3 * byte1(v)) >> 1;  // byte * 1.5, truncated
        return makeWord(b0 < 255 ? b0 : 255, b1 < 255 ? b1 : 255, byte2(v), 0xFF000000u);
    });
}

}  // namespace morvane
