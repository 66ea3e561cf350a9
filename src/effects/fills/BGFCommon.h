// Background fills: the frame's centre, cut out, brightened or darkened, optionally
// blurred, enlarged to the whole frame, given a pattern and tinted, shown wherever the
// frame is not opaque. BGFCommon does the work; each fill chooses its level, luminance,
// blur and pattern.
// Parameters: 0 "Source_Width" (the crop is 1 - value of the frame, the value kept within
// 0.25 .. 0.8), 1 "BG_Color" (the tint), 2 "BG_Luminance" (added to the crop), 3 the fill's
// level (its name and default are the fill's). The defaults reported are the construction
// ones, whatever the frames apply. Frames without a parameter block are not rendered.
#ifndef MORVANE_EFFECTS_FILLS_BGFCOMMON_H
#define MORVANE_EFFECTS_FILLS_BGFCOMMON_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "effects/fills/BackGroundEffect.h"
#include "framework/effect.h"
#include "framework/picture.h"

namespace morvane {

// The source over the tinted backdrop, n pixels: each colour byte
// ((255 - a) x ((tint x b) >> 8) + s x a) >> 8 and the alpha ((255 - a) x b >> 8) + a, with a
// the source's alpha and tint in B, G, R order. The alpha is the same form with a tint of
// 256 and an s of 256, ((255 - a) x b + a x 256) >> 8, so every byte is one multiply-add.
void compositeOverBackdrop(const unsigned char* src, const unsigned char* backdrop,
                           unsigned char* dst, size_t n, const int tint[3]);

class BGFCommon : public Effect<BGFCommon> {
public:
    BGFCommon(int width, int height, const std::wstring& levelName, float level, int luminance,
              bool blur, bool twoImages);
    ~BGFCommon() override;
    BGFCommon(const BGFCommon&) = delete;
    BGFCommon& operator=(const BGFCommon&) = delete;

    static const ParamTable<BGFCommon>& parameters();
    // false when a working picture could not be had: the frame passes through.
    bool render(const unsigned char* src, unsigned char* dst);

    // Pattern hooks, empty here. render calls the third with the backdrop and, for a fill
    // built with two images, the fourth with the backdrop and the unblurred enlarged crop.
    virtual void Proc(unsigned char*, unsigned char*, float*, int) {}
    virtual void Proc(unsigned char*, unsigned char*, int*, int) {}
    virtual void Proc(unsigned char*, unsigned char*, int*, int, float) {}
    virtual void Proc(unsigned char*, unsigned char*, unsigned char*, unsigned char*, int*, int,
                      float) {}

    // Whether the crop is relatively taller than wide.
    bool IsVertical() const;
    // Fills the side-block record from the crop; returns width - left.
    int setOriBlock();
    // Splits the colour into its R, G and B bytes.
    void dWordRGBA2StrRGB();
    // A w x h 32-bit working picture, and its release.
    static void* CreateTempImage(int w, int h);
    static void ReleaseTempImage(void* handle);

    int cropLeft() const { return m_left; }
    int cropTop() const { return m_top; }
    int cropRight() const { return m_right; }
    int cropBottom() const { return m_bottom; }
    const int* sideBlock() const { return m_block; }

protected:
    // The pattern's working memory, kept with the fill.
    PatternWork* patternWork() { return &m_work; }

private:
    // The crop of a Source_Width value: centred, 1 - value of the frame's width and height.
    void cropToSourceWidth(double sourceWidth);

    int m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
    int m_block[8] = {};
    int m_width, m_height;
    float m_level;
    int m_luminance;
    // The level's name, and the defaults reported for the level and the luminance.
    std::wstring m_levelName;
    const float m_defaultLevel;
    const int m_defaultLuminance;
    int* m_size;
    uint8_t m_R = 0xFF, m_G = 0xFF, m_B = 0xFF;
    uint32_t m_color = 0xFFFFFFFFu;
    bool m_blur, m_twoImages;
    // The working pictures (the crop, the enlarged backdrop, the unblurred enlarged crop),
    // kept from frame to frame and made again only when their size changes.
    PictureHandle m_crop, m_backdrop, m_sharp;
    PatternWork m_work;
};

}  // namespace morvane

#endif
