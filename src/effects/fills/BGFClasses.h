// The seventeen background fills: each picks its level name and level, its luminance,
// whether it blurs, whether its pattern needs the unblurred copy, and its pattern.
#ifndef MORVANE_EFFECTS_FILLS_BGFCLASSES_H
#define MORVANE_EFFECTS_FILLS_BGFCLASSES_H

#include "effects/fills/BGFCommon.h"
#include "effects/fills/BackGroundEffect.h"

namespace morvane {

// A fill whose pattern takes (buffer, w, h, level).
#define MORVANE_BGF(Class, levelName, level, luminance, blur, pattern)                     \
    class Class : public BGFCommon {                                                       \
    public:                                                                                \
        Class(int width, int height)                                                       \
            : BGFCommon(width, height, levelName, level, luminance, blur, false) {}        \
        using BGFCommon::Proc;                                                             \
        void Proc(unsigned char* buf, unsigned char*, int* size, int, float lv) override { \
            pattern;                                                                       \
            (void)buf;                                                                     \
            (void)size;                                                                    \
            (void)lv;                                                                      \
        }                                                                                  \
    };

MORVANE_BGF(BGFPureGaussian, L"BG_Blur_Level", 1.0f, -10, true, (void)0)
MORVANE_BGF(BGFThreeD, L"BG_Blur_Level", 1.0f, -10, false,
            BackGroundEffect::threeD(buf, size[0], size[1], lv, patternWork()))
MORVANE_BGF(BGFWave, L"BG_Blur_Level", 0.7f, -10, true,
            BackGroundEffect::wave(buf, size[0], size[1], size[0] / 2, size[1] / 2, lv,
                                   patternWork()))
MORVANE_BGF(BGFDiamondWave, L"BG_Blur_Level", 0.7f, -10, true,
            BackGroundEffect::diamondWave(buf, size[0], size[1], size[0] / 2, size[1] / 2, lv,
                                          patternWork()))
MORVANE_BGF(BGFMosic, L"Block_size", 0.04f, -10, false,
            BackGroundEffect::mosic(buf, size[0], size[1], lv))
MORVANE_BGF(BGFBlacknet, L"Block_size", 0.0f, -10, false,
            BackGroundEffect::blackNet(buf, size[0], size[1], lv))
MORVANE_BGF(BGFPerspect, L"BG_Blur_Level", 1.0f, -10, false,
            BackGroundEffect::perspect(buf, size[0], size[1], lv, patternWork()))
MORVANE_BGF(BGFHola, L"BG_Blur_Level", 0.6f, -10, true,
            BackGroundEffect::hola(buf, size[0], size[1], lv))
MORVANE_BGF(BGFBrick, L"Block_size", 0.5f, -10, false,
            BackGroundEffect::brick(buf, size[0], size[1], lv))
MORVANE_BGF(BGFOyster, L"Scales_Level", 0.6f, -10, true,
            BackGroundEffect::oyster(buf, size[0], size[1], lv))
MORVANE_BGF(BGFDiamondBlur, L"Block_size", 0.57f, -10, true,
            BackGroundEffect::diamondBlur(buf, size[0], size[1], lv))
MORVANE_BGF(BGFFrosted, L"Frosted_Level", 0.5f, -10, false,
            BackGroundEffect::frosted(buf, size[0], size[1], lv, patternWork()))
MORVANE_BGF(BGFNoise, L"Frosted_Level", 0.5f, 80, false,
            BackGroundEffect::noise(buf, size[0], size[1], lv, patternWork()))
MORVANE_BGF(BGFRippleH, L"Warp_Level", 0.33f, -10, false,
            BackGroundEffect::rippleH(buf, size[0], size[1], lv, patternWork()))
MORVANE_BGF(BGFRippleV, L"Warp_Level", 0.33f, -10, false,
            BackGroundEffect::rippleV(buf, size[0], size[1], lv, patternWork()))
MORVANE_BGF(BGFGray, L"BG_Blur_Level", 0.6f, -10, true,
            BackGroundEffect::gray(buf, size[0], size[1], lv))

#undef MORVANE_BGF

// Diagonal sharp stripes over the blur: its pattern also takes the unblurred copy.
class BGFGaussianBar : public BGFCommon {
public:
    BGFGaussianBar(int width, int height)
        : BGFCommon(width, height, L"BG_Blur_Level", 1.0f, -10, true, true) {}
    using BGFCommon::Proc;
    void Proc(unsigned char* buf, unsigned char*, unsigned char* sharp, unsigned char*, int* size,
              int, float level) override {
        BackGroundEffect::gaussianBar(buf, sharp, size[0], size[1], level);
    }
};

}  // namespace morvane

#endif
