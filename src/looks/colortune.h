// Colour-tune looks: curve presets (three per-channel tone curves, then optionally a blend
// with a picture of the frame's size), an old-photo merge, and vignette presets driven by
// one tune engine with a distance map cached in the engine instance's work memory.
//
// Forms: a filter look takes (img, inst), a merge look (img, picture, inst). Every routine
// works in place on a frame record, steps rows by the record's stride and keeps the A byte
// unless it says otherwise. Status: 0 success; -3 a frame or picture record that cannot be
// read safely (stride below width * 4, data shorter than stride * height, ...), or a picture
// of another size where the look needs one of the frame's size; -4 a required pointer is
// null; -5 a record that is not an engine instance; -6 a work buffer could not be had. Every
// failure leaves the frame untouched.
//
// The curve presets blend a picture only when it is a readable record of exactly the frame's
// width and height; otherwise (missing included, except for DoColorTune_TongMu, which needs
// it) they apply their curves and return 0.
#ifndef MORVANE_LOOKS_COLORTUNE_H
#define MORVANE_LOOKS_COLORTUNE_H

#include <cstdint>

#include "engine/core.h"

extern "C" {

// What a vignette preset hands to the tune engine (nine 32-bit fields, in this order).
typedef struct TUNE_PRESET {
    int32_t vignetteOn;  // nonzero: darken outside the inner circle, lighten inside it
    float darken;        // strength of the darkening outside the inner circle
    float lighten;       // strength of the lightening inside it
    float maxDistance;   // centre to pixel (0, 0), written by GenerateDistanceMap
    int32_t tintOn;      // nonzero: screen the result with the scaled tint colour
    int32_t tintColor;   // 0xRRGGBB
    float tintAmount;    // factor applied to each tint byte
    float greyMix;       // 0: the beach curves; above 0: mix toward the pixel's mean
    int32_t multiplyOn;  // nonzero: multiply the frame with the picture at the end
} TUNE_PRESET;

// Curve presets, filter form.
MORVANE_EXPORT int DoColorTune_ZhouTian(AME_IMAGE* img, AME_INST* inst);  // filter 67
MORVANE_EXPORT int DoColorTune_Romantic(AME_IMAGE* img, AME_INST* inst);  // filter 68
MORVANE_EXPORT int DoColorTune_JingPing(AME_IMAGE* img, AME_INST* inst);  // filter 69
MORVANE_EXPORT int DoColorTune_CuShan(AME_IMAGE* img, AME_INST* inst);

// Curve presets, merge form.
MORVANE_EXPORT int DoColorTune_HuangTu(AME_IMAGE* img, AME_IMAGE* ovl, AME_INST* inst);   // 2193
MORVANE_EXPORT int DoColorTune_CongDe(AME_IMAGE* img, AME_IMAGE* ovl, AME_INST* inst);    // 2194
MORVANE_EXPORT int DoColorTune_HuTang(AME_IMAGE* img, AME_IMAGE* ovl, AME_INST* inst);    // 2195
MORVANE_EXPORT int DoColorTune_DanGui(AME_IMAGE* img, AME_IMAGE* ovl, AME_INST* inst);    // 2196
MORVANE_EXPORT int DoColorTune_HongTian(AME_IMAGE* img, AME_IMAGE* ovl, AME_INST* inst);  // 2197
MORVANE_EXPORT int DoColorTune_YaXi(AME_IMAGE* img, AME_IMAGE* ovl, AME_INST* inst);
MORVANE_EXPORT int DoColorTune_LianTai(AME_IMAGE* img, AME_IMAGE* ovl, AME_INST* inst);
MORVANE_EXPORT int DoColorTune_JianChong(AME_IMAGE* img, AME_IMAGE* ovl, AME_INST* inst);
MORVANE_EXPORT int DoColorTune_YangFang(AME_IMAGE* img, AME_IMAGE* ovl, AME_INST* inst);
MORVANE_EXPORT int DoColorTune_TongMu(AME_IMAGE* img, AME_IMAGE* ovl, AME_INST* inst);

// Every pixel becomes B = G = R = its green byte: 0, -4 for a null img, -3 for a bad record.
MORVANE_EXPORT int DoColorTune_JiaoYuan(AME_IMAGE* img);

// Old photo (merge 2203): Gaussian blur (radius 12, sigma 10) averaged with a luminance
// stretch of the unblurred frame, then the picture alpha-blended over it; alpha 255.
MORVANE_EXPORT int DoOldTimePhoto_QM(AME_IMAGE* img, AME_IMAGE* ovl, AME_INST* inst);

// Builds the distance map (width * height floats at the start of the work memory: each
// pixel's distance from the centre posX, posY in percent) when change bit 1 or 32 asks for
// it, keeps it otherwise, and writes the centre's distance to pixel (0, 0).
MORVANE_EXPORT int GenerateDistanceMap(AME_IMAGE* img, AME_INST* inst, float* maxDistance);

// Darkening outside and lightening inside the circle of radius inner * maxDistance, on a
// map of width * height distances.
MORVANE_EXPORT int DoScreenVignetteRoundCircle(AME_IMAGE* img, float* map, float maxDistance,
                                               float inner, float strength);
MORVANE_EXPORT int DoLighterVignetteInCircle(AME_IMAGE* img, float* map, float maxDistance,
                                             float inner, float strength);

// The tune engine: vignette on the instance's distance map, the beach curves or a grey mix,
// a tint screen, and a multiply with the picture, as the preset asks.
MORVANE_EXPORT int DoMergeTuneEffectFromRV(AME_IMAGE* img, AME_IMAGE* ovl, AME_INST* inst,
                                           TUNE_PRESET* preset);

// Vignette presets; param2 is set to 65 (the inner radius in percent) on every call.
MORVANE_EXPORT int DoColorTune_Aegean(AME_IMAGE* img, AME_INST* inst);  // filter 82
MORVANE_EXPORT int DoColorTune_Velmar(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoColorTune_Western(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoMergeBeachVintage(AME_IMAGE* img, AME_IMAGE* ovl, AME_INST* inst);

}  // extern "C"

static_assert(sizeof(TUNE_PRESET) == 36, "nine 32-bit fields");

#endif
