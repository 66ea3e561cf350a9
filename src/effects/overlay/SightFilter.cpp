#include "effects/overlay/SightFilter.h"

#include "effects/effect_pictures.h"

namespace morvane {

void CSightFilter::render(const unsigned char* src, unsigned char* dst) {
    const unsigned char* overlay =
        m_picture.prepare(isWideFrame(m_nWidth, m_nHeight), kSightPictures.names[0],
                          kSightPictures.classic[0], m_nWidth, m_nHeight);
    blendOverGrey(src, overlay, dst, static_cast<std::size_t>(m_nWidth) * m_nHeight, false);
}

}  // namespace morvane
