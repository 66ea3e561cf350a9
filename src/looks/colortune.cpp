// Colour-tune curve presets and the old-photo merge.
//
// A curve preset maps B, G and R through three tone curves and then, in its merge form,
// blends the picture over the frame (the frame is the base layer) with one of the blend
// helpers at a fixed opacity out of 256, on B, G and R. The picture is blended only when it
// has exactly the frame's size; any other picture is ignored and the curves stand.
#include <algorithm>
#include <climits>
#include <cstring>

#include "looks/colortune.h"
#include "looks/colortune_common.h"
#include "morvane/primitives.h"
#include "morvane/tonetables.h"

namespace morvane {
namespace colortune {
namespace {

enum class Blend { None, Overlay, Multiply, Screen };

struct CurvePreset {
    const int* blue;  // null: no curves
    const int* green;
    const int* red;
    Blend blend;
    int opacity;  // out of 256
};

// Blend mode 7: B, G and R.
constexpr int kAllColours = 7;

void applyCurves(AME_IMAGE* img, const int* blue, const int* green, const int* red) {
    const int w = img->width, h = img->height;
    if (wordRows(img)) {
        // The mapping helper only reads its tables.
        FilterImgByMappingTable_BGRA(reinterpret_cast<unsigned int*>(img->bits), img->stride,
                                     w, h, const_cast<int*>(blue), const_cast<int*>(green),
                                     const_cast<int*>(red));
        return;
    }
    // Rows that are not whole 32-bit words apart: the same lookup byte by byte.
    for (int y = 0; y < h; ++y) {
        uint8_t* p = row(img, y);
        for (int x = 0; x < w; ++x, p += 4) {
            p[0] = uint8_t(blue[p[0]] & 0xFF);
            p[1] = uint8_t(green[p[1]] & 0xFF);
            p[2] = uint8_t(red[p[2]] & 0xFF);
        }
    }
}

void blendPicture(AME_IMAGE* img, AME_IMAGE* pic, Blend blend, int opacity) {
    const int w = img->width, h = img->height;
    auto run = [&](uint8_t* base, int baseStride, uint8_t* over, int overStride, int rows) {
        switch (blend) {
            case Blend::None: break;
            case Blend::Overlay:
                DoImgOverlayAndBlend_BGRA(w, rows, base, baseStride, over, overStride, opacity,
                                          kAllColours);
                break;
            case Blend::Multiply:
                DoImgMultiplyAndBlend_BGRA(w, rows, base, baseStride, over, overStride, opacity,
                                           kAllColours);
                break;
            case Blend::Screen:
                DoImgScreenAndBlend_BGRA(w, rows, base, baseStride, over, overStride, opacity);
                break;
        }
    };
    // The blend helpers step rows by whole pixels; other strides go one row at a time.
    if ((img->stride & 3) == 0 && (pic->stride & 3) == 0) {
        run(img->bits, img->stride, pic->bits, pic->stride, h);
        return;
    }
    for (int y = 0; y < h; ++y) run(row(img, y), w * 4, row(pic, y), w * 4, 1);
}

int runCurvePreset(AME_IMAGE* img, AME_IMAGE* pic, AME_INST* inst, const CurvePreset& preset) {
    const int status = checkFrameAndInstance(img, inst);
    if (status != AME_OK) return status;
    if (preset.blue != nullptr) applyCurves(img, preset.blue, preset.green, preset.red);
    if (preset.blend != Blend::None && sameSizePicture(img, pic))
        blendPicture(img, pic, preset.blend, preset.opacity);
    return AME_OK;
}

const CurvePreset kZhouTian{g_TuneMap_ZhouTianBlue, g_TuneMap_ZhouTianGreen,
                            g_TuneMap_ZhouTianRed, Blend::None, 0};
const CurvePreset kRomantic{g_TuneMap_JianChongBlue, g_TuneMap_JianChongGreen,
                            g_TuneMap_JianChongRed, Blend::None, 0};
const CurvePreset kJingPing{g_TuneMap_JingPingBlue, g_TuneMap_JingPingGreen,
                            g_TuneMap_JingPingRed, Blend::None, 0};
const CurvePreset kCuShan{g_TuneMap_CuShanBlue, g_TuneMap_CuShanGreen, g_TuneMap_CuShanRed,
                          Blend::None, 0};
const CurvePreset kHuangTu{g_TuneMap_HongTianBlue, g_TuneMap_HongTianGreen,
                           g_TuneMap_HongTianRed, Blend::Multiply, 154};
const CurvePreset kCongDe{g_TuneMap_CongDeBlue, g_TuneMap_CongDeGreen, g_TuneMap_CongDeRed,
                          Blend::Overlay, 128};
const CurvePreset kHuTang{g_TuneMap_HuTangBlue, g_TuneMap_HuTangGreen, g_TuneMap_HuTangRed,
                          Blend::Overlay, 128};
const CurvePreset kDanGui{g_TuneMap_DanGuiBlue, g_TuneMap_DanGuiGreen, g_TuneMap_DanGuiRed,
                          Blend::Overlay, 256};
const CurvePreset kHongTian{g_TuneMap_HongTianBlue, g_TuneMap_HongTianGreen,
                            g_TuneMap_HongTianRed, Blend::Overlay, 256};
const CurvePreset kYaXi{g_TuneMap_YaXiBlue, g_TuneMap_YaXiGreen_Red, g_TuneMap_YaXiGreen_Red,
                        Blend::Overlay, 154};
const CurvePreset kLianTai{g_TuneMap_LianTai, g_TuneMap_LianTai, g_TuneMap_LianTai,
                           Blend::Overlay, 64};
const CurvePreset kJianChong{g_TuneMap_JianChongBlue, g_TuneMap_JianChongGreen,
                             g_TuneMap_JianChongRed, Blend::Overlay, 256};
const CurvePreset kYangFang{g_TuneMap_YangFangBlue, g_TuneMap_YangFangGreen,
                            g_TuneMap_YangFangRed, Blend::Overlay, 256};
const CurvePreset kTongMu{nullptr, nullptr, nullptr, Blend::Screen, 192};

// The alpha blend of one picture pixel over one frame pixel, for rows the word-based
// helper cannot take.
void blendOverBytes(uint8_t* base, const uint8_t* over, int w) {
    for (int x = 0; x < w; ++x, base += 4, over += 4) {
        const unsigned a = over[3], ia = 255 - a;
        for (int c = 0; c < 3; ++c) base[c] = uint8_t((over[c] * a + base[c] * ia) >> 8);
        base[3] = 255;
    }
}

}  // namespace
}  // namespace colortune
}  // namespace morvane

using namespace morvane::colortune;

extern "C" {

MORVANE_EXPORT int DoColorTune_ZhouTian(AME_IMAGE* img, AME_INST* inst) {
    return runCurvePreset(img, nullptr, inst, kZhouTian);
}
MORVANE_EXPORT int DoColorTune_Romantic(AME_IMAGE* img, AME_INST* inst) {
    return runCurvePreset(img, nullptr, inst, kRomantic);
}
MORVANE_EXPORT int DoColorTune_JingPing(AME_IMAGE* img, AME_INST* inst) {
    return runCurvePreset(img, nullptr, inst, kJingPing);
}
MORVANE_EXPORT int DoColorTune_CuShan(AME_IMAGE* img, AME_INST* inst) {
    return runCurvePreset(img, nullptr, inst, kCuShan);
}
MORVANE_EXPORT int DoColorTune_HuangTu(AME_IMAGE* img, AME_IMAGE* ovl, AME_INST* inst) {
    return runCurvePreset(img, ovl, inst, kHuangTu);
}
MORVANE_EXPORT int DoColorTune_CongDe(AME_IMAGE* img, AME_IMAGE* ovl, AME_INST* inst) {
    return runCurvePreset(img, ovl, inst, kCongDe);
}
MORVANE_EXPORT int DoColorTune_HuTang(AME_IMAGE* img, AME_IMAGE* ovl, AME_INST* inst) {
    return runCurvePreset(img, ovl, inst, kHuTang);
}
MORVANE_EXPORT int DoColorTune_DanGui(AME_IMAGE* img, AME_IMAGE* ovl, AME_INST* inst) {
    return runCurvePreset(img, ovl, inst, kDanGui);
}
MORVANE_EXPORT int DoColorTune_HongTian(AME_IMAGE* img, AME_IMAGE* ovl, AME_INST* inst) {
    return runCurvePreset(img, ovl, inst, kHongTian);
}
MORVANE_EXPORT int DoColorTune_YaXi(AME_IMAGE* img, AME_IMAGE* ovl, AME_INST* inst) {
    return runCurvePreset(img, ovl, inst, kYaXi);
}
MORVANE_EXPORT int DoColorTune_LianTai(AME_IMAGE* img, AME_IMAGE* ovl, AME_INST* inst) {
    return runCurvePreset(img, ovl, inst, kLianTai);
}
MORVANE_EXPORT int DoColorTune_JianChong(AME_IMAGE* img, AME_IMAGE* ovl, AME_INST* inst) {
    return runCurvePreset(img, ovl, inst, kJianChong);
}
MORVANE_EXPORT int DoColorTune_YangFang(AME_IMAGE* img, AME_IMAGE* ovl, AME_INST* inst) {
    return runCurvePreset(img, ovl, inst, kYangFang);
}
MORVANE_EXPORT int DoColorTune_TongMu(AME_IMAGE* img, AME_IMAGE* ovl, AME_INST* inst) {
    // The only preset without curves: the screen is all it does, so it needs the picture.
    if (img != nullptr && inst != nullptr && ovl == nullptr) return AME_E_PARAM;
    return runCurvePreset(img, ovl, inst, kTongMu);
}

MORVANE_EXPORT int DoColorTune_JiaoYuan(AME_IMAGE* img) {
    if (img == nullptr) return AME_E_PARAM;
    if (CheckAImage(img) != AME_OK) return AME_E_IMAGE;
    for (int y = 0; y < img->height; ++y) {
        uint8_t* p = row(img, y);
        for (int x = 0; x < img->width; ++x, p += 4) {
            p[0] = p[1];
            p[2] = p[1];
        }
    }
    return AME_OK;
}

MORVANE_EXPORT int DoOldTimePhoto_QM(AME_IMAGE* img, AME_IMAGE* ovl, AME_INST* inst) {
    const int status = checkFrameAndInstance(img, inst);
    if (status != AME_OK) return status;
    if (ovl == nullptr) return AME_E_PARAM;
    // The picture is read at the frame's pixel positions.
    if (!coveringPicture(img, ovl)) return AME_E_IMAGE;

    const int w = img->width, h = img->height;
    const int64_t pixels = pixelBytes(img);
    // The transposed blur temporary, then the kernel (25 weights) in the spare 1024 bytes.
    const int64_t memBytes = pixels + 1024;
    if (memBytes > INT_MAX) return AME_E_MEMORY;
    auto* mem = static_cast<uint8_t*>(GetInstMem(inst, int(memBytes), AME_CHANGE_TABLES));
    auto* copy = static_cast<uint8_t*>(GetInstImg(inst, img->dataSize));
    if (mem == nullptr || copy == nullptr) return AME_E_MEMORY;
    // The blur writes rows of exactly w pixels: straight into a frame without row padding,
    // else into the temporary buffer.
    const std::size_t rowBytes = std::size_t(w) * 4;
    const bool packed = img->stride == int64_t(rowBytes);
    uint8_t* blurred = img->bits;
    if (!packed) {
        blurred = static_cast<uint8_t*>(GetInstTemp(inst, int(pixels)));
        if (blurred == nullptr) return AME_E_MEMORY;
    }
    for (int y = 0; y < h; ++y) std::memcpy(copy + y * rowBytes, row(img, y), rowBytes);

    float* kernel = reinterpret_cast<float*>(mem + pixels);
    GenerateGuassianKernel_1D(kernel, 12, 10.0f);
    GuassianBlurSeperately_2D_BGRA(blurred, mem, copy, w, h,
                                   reinterpret_cast<unsigned int*>(kernel), 12);

    // Each colour byte: the mean of the blur and the stretched luma of the unblurred pixel.
    // The rounded luma Y + 255 is at most 255 * 255 + 255 and fits 16 bits, so the loop
    // runs in 16-bit lanes.
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = copy + y * rowBytes;
        const uint8_t* blur = blurred + y * rowBytes;
        uint8_t* out = row(img, y);
        for (int x = 0; x < w; ++x) {
            const int i = 4 * x;
            const uint16_t luma = uint16_t(76 * src[i + 2] + 150 * src[i + 1] + 29 * src[i] + 255);
            const uint16_t l = std::min<uint16_t>(std::max<uint16_t>(uint16_t(luma >> 8), 50), 200);
            const uint16_t s = uint16_t((uint16_t(l - 50) * 255u) / 150u);
            out[i] = uint8_t((blur[i] + s) >> 1);
            out[i + 1] = uint8_t((blur[i + 1] + s) >> 1);
            out[i + 2] = uint8_t((blur[i + 2] + s) >> 1);
            out[i + 3] = 255;
        }
    }

    if (packed && ovl->stride == img->stride && wordRows(img) && wordRows(ovl)) {
        ImageBlending_BGRA(reinterpret_cast<unsigned int*>(img->bits),
                           reinterpret_cast<unsigned int*>(ovl->bits), w, h);
        return AME_OK;
    }
    for (int y = 0; y < h; ++y) {
        uint8_t* base = row(img, y);
        uint8_t* over = row(ovl, y);
        if (wordRows(img) && wordRows(ovl))
            ImageBlending_BGRA(reinterpret_cast<unsigned int*>(base),
                               reinterpret_cast<unsigned int*>(over), w, 1);
        else
            blendOverBytes(base, over, w);
    }
    return AME_OK;
}

}  // extern "C"
