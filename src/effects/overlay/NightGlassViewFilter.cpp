#include "effects/overlay/NightGlassViewFilter.h"

#include "effects/effect_pictures.h"

namespace morvane {

void CNightGlassViewFilter::render(const unsigned char* src, unsigned char* dst) {
    const unsigned char* overlay =
        m_picture.prepare(isWideFrame(m_nWidth, m_nHeight), kNightGlassViewPictures.names[0],
                          kNightGlassViewPictures.classic[0], m_nWidth, m_nHeight);
    blendOverGrey(src, overlay, dst, static_cast<std::size_t>(m_nWidth) * m_nHeight, true);
}

}  // namespace morvane
