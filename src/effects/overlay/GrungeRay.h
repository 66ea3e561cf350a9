// GrungeRay: a scratched light-ray texture mixed half and half with a grey version of the
// frame: out = ((100 - w) * picture + w * g) / 100 per channel with g = (B + G + R) / 3 of
// the source and w = 50; the picture's alpha is not used. Init reads the picture from the
// picture folder and scales it to the frame at once. Without a picture (no Init, a file
// that cannot be read) the frame passes through unchanged. No parameters.
#ifndef MORVANE_EFFECTS_OVERLAY_GRUNGERAY_H
#define MORVANE_EFFECTS_OVERLAY_GRUNGERAY_H

#include <string>

#include "framework/effect.h"

namespace morvane {

class CGrungeRay final : public Effect<CGrungeRay> {
public:
    CGrungeRay(int width, int height) : Effect(width, height) {}
    ~CGrungeRay() override;
    CGrungeRay(const CGrungeRay&) = delete;
    CGrungeRay& operator=(const CGrungeRay&) = delete;

    // Replaces the picture by name from the picture folder, scaled to the frame size; on
    // failure the object has no picture.
    void Init(std::wstring name);
    // false without a picture: the frame passes through.
    bool render(const unsigned char* src, unsigned char* dst);

    // The frame-sized picture handle, null before Init (for tests).
    void* pictureHandle() const { return m_picture; }

private:
    int m_nMixWeight = 50;  // percent of grey in the mix
    void* m_picture = nullptr;
};

}  // namespace morvane

#endif
