#include "effects/overlay/GrungeRay.h"

#include "effects/overlay/overlay_picture.h"
#include "framework/picture.h"
#include "framework/picture_folder.h"

namespace morvane {

CGrungeRay::~CGrungeRay() {
    if (m_picture != nullptr) DIDestroy(m_picture);
}

void CGrungeRay::Init(std::wstring name) {
    PictureHandle loaded;
    // The object owns m_picture, so the earlier one is released before it is replaced. Early
    // returns below then leave a new picture without content, not the old image.
    if (m_picture != nullptr) DIDestroy(m_picture);
    m_picture = DICreate();
    if (m_picture == nullptr || loaded.get() == nullptr || name.empty()) return;
    if (!DILoadImage32B(loaded.get(), picturePath(name.c_str()).c_str())) return;
    if (m_nWidth <= 0 || m_nHeight <= 0) return;
    if (DISetContent(m_picture, m_nWidth, m_nHeight, 32) &&
        DIImageResize(m_picture, loaded.get(), IMAGE_INTERPOLATION_BILINEAR))
        return;
    // Sized but not scaled: a black picture would be mixed in, so the object keeps none.
    DISetContent(m_picture, 0, 0, 32);
}

bool CGrungeRay::render(const unsigned char* src, unsigned char* dst) {
    const unsigned char* picture = framePixels(m_picture, m_nWidth, m_nHeight);
    if (picture == nullptr) return false;
    mixWithGrey(src, picture, dst, static_cast<std::size_t>(m_nWidth) * m_nHeight, m_nMixWeight);
    return true;
}

}  // namespace morvane
