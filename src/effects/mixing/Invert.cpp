#include "effects/mixing/Invert.h"

#include <cstdint>

#include "primitives/frame_words.h"

namespace morvane {

void CInvert::DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams*) {
    if (src == nullptr || dst == nullptr) return;
    mapWords(src, dst, framePixels(m_nWidth, m_nHeight),
             [](uint32_t v) { return v ^ 0x00FFFFFFu; });
}

}  // namespace morvane
