#include "effects/overlay/AspectMergeFilter.h"

#include <utility>

namespace morvane {

void CAspectMergeFilter::Init(std::wstring name16x9, std::wstring name4x3) {
    m_wideName = std::move(name16x9);
    m_classicName = std::move(name4x3);
}

void CAspectMergeFilter::SetMergeAlpha(float alpha) {
    // NaN fails the first comparison and so lands on 0.
    m_fMergeAlpha = alpha >= 0.0f ? (alpha <= 1.0f ? alpha : 1.0f) : 0.0f;
}

void CAspectMergeFilter::render(const unsigned char* src, unsigned char* dst) {
    const unsigned char* overlay =
        m_picture.prepare(isWideFrame(m_nWidth, m_nHeight), m_wideName.c_str(),
                          m_classicName.c_str(), m_nWidth, m_nHeight);
    blendOverSourceScaled(src, overlay, dst, static_cast<std::size_t>(m_nWidth) * m_nHeight,
                          m_fMergeAlpha);
}

}  // namespace morvane
