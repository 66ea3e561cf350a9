/*
 * Draws each frame in one pass: the picture version matching the frame's aspect is fitted to the
 * frame, then blended over the green base, which shows bare when no picture pixels are available.
 */
#include "effects/overlay/NightGlassViewFilter.h"

#include "framework/factory.h"
#include "framework/params.h"

namespace morvane {

void CNightGlassViewFilter::DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams*) {
    hostCall([&] {
        if (src == nullptr || dst == nullptr || !isAcceptedFrameSize(m_nWidth, m_nHeight)) return;
        const unsigned char* overlay =
            m_picture.prepare(isWideFrame(m_nWidth, m_nHeight), L"NightGlassView16_9.png",
                              L"NightGlassView4_3.png", m_nWidth, m_nHeight);
        blendOverGrey(src, overlay, dst, static_cast<std::size_t>(m_nWidth) * m_nHeight, true);
    });
}

}  // namespace morvane
