// Vignette presets and the tune engine they share.
//
// A preset fills a TUNE_PRESET, fixes the inner radius at 65 % (param2) and runs the tune
// engine: a darkening outside and a lightening inside the inner circle, read from a map of
// each pixel's distance to the centre; then the beach curves or a mix toward grey; then a
// screen with a scaled tint colour; then, for the merge preset, a multiply with the
// picture. The distance map lives in the instance's work memory and is rebuilt only when
// change bit 1 or 32 asks for it (first run, new frame size, regrown memory).
#include <climits>
#include <cmath>
#include <cstddef>

#include "looks/colortune.h"
#include "looks/colortune_common.h"
#include "engine/merges/merges.h"
#include "morvane/tonetables.h"

namespace morvane {
namespace colortune {
namespace {

// (int)(v) for a value already offset by the rounding half, limited to a byte; NaN gives 0.
inline uint8_t roundedByte(double v) {
    if (!(v > 0.0)) return 0;
    if (v >= 255.0) return 255;
    return uint8_t(int(v));
}

// The distance map in the work memory, when it holds one entry per pixel of the frame.
float* distanceMap(AME_IMAGE* img, AME_INST* inst) {
    const int64_t need = pixelBytes(img);
    if (inst->memBuf.pointer == nullptr || inst->memBuf.capacity < need) return nullptr;
    return static_cast<float*>(inst->memBuf.pointer);
}

// The tint byte screened in: (int)(byte * amount + 0.5), limited to 0..255 so the screen
// stays within a byte.
inline int tintByte(int byte, float amount) { return roundedByte(double(byte * amount) + 0.5); }

// A float factor as an int (NaN 0, saturated at the int range).
inline int64_t saturatedInt(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT_MAX;
    if (v <= -2147483648.0) return INT_MIN;
    return int64_t(v);
}

inline int64_t floorShift10(int64_t v) { return v >= 0 ? v >> 10 : ~(~v >> 10); }

int runPreset(AME_IMAGE* img, AME_IMAGE* ovl, AME_INST* inst, TUNE_PRESET preset) {
    inst->param2 = 65;
    const int status = GenerateDistanceMap(img, inst, &preset.maxDistance);
    if (status != AME_OK) return status;
    return DoMergeTuneEffectFromRV(img, ovl, inst, &preset);
}

int checkPicture(AME_IMAGE* img, AME_IMAGE* ovl) {
    if (ovl == nullptr) return AME_E_PARAM;
    return coveringPicture(img, ovl) ? AME_OK : AME_E_IMAGE;
}

}  // namespace
}  // namespace colortune
}  // namespace morvane

using namespace morvane::colortune;

extern "C" {

MORVANE_EXPORT int GenerateDistanceMap(AME_IMAGE* img, AME_INST* inst, float* maxDistance) {
    const int status = checkFrameAndInstance(img, inst);
    if (status != AME_OK) return status;
    if (maxDistance == nullptr) return AME_E_PARAM;
    const int w = img->width, h = img->height;
    const int64_t bytes = pixelBytes(img);
    if (bytes > INT_MAX) return AME_E_MEMORY;
    // A frame of another size than the instance last saw needs a new map, also when the
    // caller did not come through the engine (which marks the change itself).
    if (w != inst->width || h != inst->height) {
        inst->width = w;
        inst->height = h;
        inst->changeBits |= AME_CHANGE_SIZE;
    }
    auto* map = static_cast<float*>(GetInstMem(inst, int(bytes), AME_CHANGE_SIZE));
    if (map == nullptr) return AME_E_MEMORY;

    const int64_t cx = int64_t(limit_min_max(inst->posX, 0, 100)) * w / 100;
    const int64_t cy = int64_t(limit_min_max(inst->posY, 0, 100)) * h / 100;
    const float maxDist = std::sqrt(float(cx * cx + cy * cy));
    if ((inst->changeBits & (AME_CHANGE_TABLES | AME_CHANGE_SIZE)) != 0) {
        for (int y = 0; y < h; ++y) {
            const int64_t dy2 = (y - cy) * (y - cy);
            float* out = map + static_cast<std::ptrdiff_t>(y) * w;
            for (int x = 0; x < w; ++x) {
                const int64_t dx = x - cx;
                out[x] = std::sqrt(float(dx * dx + dy2));
            }
        }
        inst->changeBits &= ~(AME_CHANGE_TABLES | AME_CHANGE_SIZE);
    }
    *maxDistance = maxDist;
    return AME_OK;
}

MORVANE_EXPORT int DoScreenVignetteRoundCircle(AME_IMAGE* img, float* map, float maxDistance,
                                               float inner, float strength) {
    if (img == nullptr || map == nullptr) return AME_E_PARAM;
    if (CheckAImage(img) != AME_OK) return AME_E_IMAGE;
    const float r0 = maxDistance * inner;
    const float span = (1.0f - inner) * maxDistance;
    // No ring to fade over (a 1x1 frame, or the inner circle at the full distance).
    if (span == 0.0f || !std::isfinite(span)) return AME_OK;
    const float k = 1.0f / span;
    const int w = img->width;
    for (int y = 0; y < img->height; ++y) {
        uint8_t* p = row(img, y);
        const float* d = map + static_cast<std::ptrdiff_t>(y) * w;
        for (int x = 0; x < w; ++x, p += 4) {
            if (!(d[x] >= r0)) continue;
            const float f = 1.0f - ((d[x] - r0) * k) * strength;
            // Past the maximum distance (a centre off the middle) f may fall below 0.
            for (int c = 0; c < 3; ++c) p[c] = roundedByte(double(float(p[c]) * f) + 0.5);
        }
    }
    return AME_OK;
}

MORVANE_EXPORT int DoLighterVignetteInCircle(AME_IMAGE* img, float* map, float maxDistance,
                                             float inner, float strength) {
    if (img == nullptr || map == nullptr) return AME_E_PARAM;
    if (CheckAImage(img) != AME_OK) return AME_E_IMAGE;
    const float r0 = maxDistance * inner;
    const int w = img->width;
    for (int y = 0; y < img->height; ++y) {
        uint8_t* p = row(img, y);
        const float* d = map + static_cast<std::ptrdiff_t>(y) * w;
        for (int x = 0; x < w; ++x, p += 4) {
            // Distances are never negative, so r0 > 0 here.
            if (!(d[x] < r0)) continue;
            const float add = (1.0f - d[x] / r0) * strength * 255.0f;
            for (int c = 0; c < 3; ++c) p[c] = roundedByte(double(float(p[c]) + add) + 0.5);
        }
    }
    return AME_OK;
}

MORVANE_EXPORT int DoMergeTuneEffectFromRV(AME_IMAGE* img, AME_IMAGE* ovl, AME_INST* inst,
                                           TUNE_PRESET* preset) {
    int status = checkFrameAndInstance(img, inst);
    if (status != AME_OK) return status;
    if (preset == nullptr) return AME_E_PARAM;
    if (preset->multiplyOn != 0 && (status = checkPicture(img, ovl)) != AME_OK) return status;

    if (preset->vignetteOn != 0) {
        // Without a map of the frame's size in the work memory there is no vignette.
        if (float* map = distanceMap(img, inst)) {
            const float inner = float(double(float(inst->param2)) / 100.0);
            DoScreenVignetteRoundCircle(img, map, preset->maxDistance, inner, preset->darken);
            DoLighterVignetteInCircle(img, map, preset->maxDistance, inner, preset->lighten);
        }
    }

    const bool tint = preset->tintOn != 0;
    int tr = 0, tg = 0, tb = 0;
    if (tint) {
        const uint32_t colour = uint32_t(preset->tintColor);
        tr = tintByte(int((colour >> 16) & 255), preset->tintAmount);
        tg = tintByte(int((colour >> 8) & 255), preset->tintAmount);
        tb = tintByte(int(colour & 255), preset->tintAmount);
    }
    const int64_t g = saturatedInt(double(preset->greyMix) * 1024.0 + 0.5);
    const int w = img->width;
    for (int y = 0; y < img->height; ++y) {
        uint8_t* p = row(img, y);
        for (int x = 0; x < w; ++x, p += 4) {
            int b = p[0], gr = p[1], r = p[2];
            if (g == 0) {
                b = g_TuneMap_BeachCurveB[b] & 255;
                gr = g_TuneMap_BeachCurveG[gr] & 255;
                r = g_TuneMap_BeachCurveR[r] & 255;
            } else {
                const int64_t m = (b + gr + r) / 3;
                // A mix outside 0..1 leaves the byte range: limited there.
                auto mix = [&](int c) {
                    const int64_t v = floorShift10(c * (1024 - g) + m * g);
                    return int(v < 0 ? 0 : (v > 255 ? 255 : v));
                };
                b = mix(b);
                gr = mix(gr);
                r = mix(r);
            }
            if (tint) {
                b = 255 - (((255 - b) * (255 - tb)) >> 8);
                gr = 255 - (((255 - gr) * (255 - tg)) >> 8);
                r = 255 - (((255 - r) * (255 - tr)) >> 8);
            }
            p[0] = uint8_t(b);
            p[1] = uint8_t(gr);
            p[2] = uint8_t(r);
        }
    }

    // The picture was checked above, so the multiply cannot fail.
    if (preset->multiplyOn != 0) DoMultiply(img, ovl, inst);
    return AME_OK;
}

MORVANE_EXPORT int DoColorTune_Aegean(AME_IMAGE* img, AME_INST* inst) {
    const int status = checkFrameAndInstance(img, inst);
    if (status != AME_OK) return status;
    return runPreset(img, nullptr, inst, {1, 0.6f, 0.1f, 0.0f, 1, 0xFFFF00, 0.1f, 0.0f, 0});
}

MORVANE_EXPORT int DoColorTune_Velmar(AME_IMAGE* img, AME_INST* inst) {
    const int status = checkFrameAndInstance(img, inst);
    if (status != AME_OK) return status;
    return runPreset(img, nullptr, inst, {1, 0.8f, 0.3f, 0.0f, 0, 0, 0.0f, 1.0f, 0});
}

MORVANE_EXPORT int DoColorTune_Western(AME_IMAGE* img, AME_INST* inst) {
    const int status = checkFrameAndInstance(img, inst);
    if (status != AME_OK) return status;
    return runPreset(img, nullptr, inst, {1, 0.6f, 0.1f, 0.0f, 1, 0x8D6B03, 0.47f, 0.5f, 0});
}

MORVANE_EXPORT int DoMergeBeachVintage(AME_IMAGE* img, AME_IMAGE* ovl, AME_INST* inst) {
    int status = checkFrameAndInstance(img, inst);
    if (status != AME_OK) return status;
    if ((status = checkPicture(img, ovl)) != AME_OK) return status;
    return runPreset(img, ovl, inst, {1, 0.6f, 0.1f, 0.0f, 1, 0xE30CA9, 0.1f, 0.0f, 1});
}

}  // extern "C"
