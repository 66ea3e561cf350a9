#include "effects/mixing/Invert.h"

#include <cstdint>

#include "primitives/frame_words.h"

namespace morvane {

void CInvert::render(const unsigned char* src, unsigned char* dst) {
    mapWords(src, dst, framePixels(m_nWidth, m_nHeight),
             [](uint32_t v) { return v ^ 0x00FFFFFFu; });
}

}  // namespace morvane
