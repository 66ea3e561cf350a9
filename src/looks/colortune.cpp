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
#include "looks/colortune_blur.h"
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
        FilterImgByMappingTable_BGRA(reinterpret_cast<unsigned int*>(img->bits), img->stride, w, h,
                                     const_cast<int*>(blue), const_cast<int*>(green),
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
            case Blend::None:
                break;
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

const CurvePreset kZhouTian{g_TuneMap_ZhouTianBlue, g_TuneMap_ZhouTianGreen, g_TuneMap_ZhouTianRed,
                            Blend::None, 0};
const CurvePreset kRomantic{g_TuneMap_JianChongBlue, g_TuneMap_JianChongGreen,
                            g_TuneMap_JianChongRed, Blend::None, 0};
const CurvePreset kJingPing{g_TuneMap_JingPingBlue, g_TuneMap_JingPingGreen, g_TuneMap_JingPingRed,
                            Blend::None, 0};
const CurvePreset kCuShan{g_TuneMap_CuShanBlue, g_TuneMap_CuShanGreen, g_TuneMap_CuShanRed,
                          Blend::None, 0};
const CurvePreset kHuangTu{g_TuneMap_HongTianBlue, g_TuneMap_HongTianGreen, g_TuneMap_HongTianRed,
                           Blend::Multiply, 154};
const CurvePreset kCongDe{g_TuneMap_CongDeBlue, g_TuneMap_CongDeGreen, g_TuneMap_CongDeRed,
                          Blend::Overlay, 128};
const CurvePreset kHuTang{g_TuneMap_HuTangBlue, g_TuneMap_HuTangGreen, g_TuneMap_HuTangRed,
                          Blend::Overlay, 128};
const CurvePreset kDanGui{g_TuneMap_DanGuiBlue, g_TuneMap_DanGuiGreen, g_TuneMap_DanGuiRed,
                          Blend::Overlay, 256};
const CurvePreset kHongTian{g_TuneMap_HongTianBlue, g_TuneMap_HongTianGreen, g_TuneMap_HongTianRed,
                            Blend::Overlay, 256};
const CurvePreset kYaXi{g_TuneMap_YaXiBlue, g_TuneMap_YaXiGreen_Red, g_TuneMap_YaXiGreen_Red,
                        Blend::Overlay, 154};
const CurvePreset kLianTai{g_TuneMap_LianTai, g_TuneMap_LianTai, g_TuneMap_LianTai, Blend::Overlay,
                           64};
const CurvePreset kJianChong{g_TuneMap_JianChongBlue, g_TuneMap_JianChongGreen,
                             g_TuneMap_JianChongRed, Blend::Overlay, 256};
const CurvePreset kYangFang{g_TuneMap_YangFangBlue, g_TuneMap_YangFangGreen, g_TuneMap_YangFangRed,
                            Blend::Overlay, 256};
const CurvePreset kTongMu{nullptr, nullptr, nullptr, Blend::Screen, 192};

// The alpha blend of one picture row over one frame row: by the word-based helper where
// both rows are whole 32-bit words, else byte by byte with the same arithmetic.
void blendRow(uint8_t* base, uint8_t* over, int w, bool words) {
    if (words) {
        ImageBlending_BGRA(reinterpret_cast<unsigned int*>(base),
                           reinterpret_cast<unsigned int*>(over), w, 1);
        return;
    }
    for (int x = 0; x < w; ++x, base += 4, over += 4) {
        const unsigned a = over[3], ia = 255 - a;
        for (int c = 0; c < 3; ++c) base[c] = uint8_t((over[c] * a + base[c] * ia) >> 8);
        base[3] = 255;
    }
}

// Whether the rows of the picture and of the frame overlap in memory.
bool sharesMemory(const AME_IMAGE* img, const AME_IMAGE* ovl) {
    auto extent = [](const AME_IMAGE* i) {
        return std::size_t(i->stride) * std::size_t(i->height - 1) + std::size_t(i->width) * 4;
    };
    const auto a = reinterpret_cast<std::uintptr_t>(img->bits);
    const auto b = reinterpret_cast<std::uintptr_t>(ovl->bits);
    return a < b + extent(ovl) && b < a + extent(img);
}

}  // namespace
}  // namespace colortune
}  // namespace morvane

using namespace morvane::colortune;
using morvane::VectorPath;
using morvane::vectorPath;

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

    constexpr int kRadius = 12;
    const int w = img->width, h = img->height;
    const int64_t pixels = pixelBytes(img);
    // The blur works on B, G and R only (3 bytes a pixel): the look sets every alpha to 255.
    // One source row with kRadius copies of its edge pixels on either side, then a band of
    // up to kBand blurred rows (fewer where the rows are so long that the band would pass
    // the int range of a buffer request).
    constexpr int kBand = 8;
    const std::size_t blurBytes = std::size_t(w) * 3;
    const std::size_t paddedBytes = blurBytes + 6 * kRadius;
    const int band = int(std::max<std::size_t>(
        1, std::min<std::size_t>(kBand, (std::size_t(INT_MAX) - paddedBytes) / blurBytes)));
    // The rows blurred across live in a ring of the band's rows and the kRadius rows either
    // side that its vertical pass reads (never more rows than the frame has), then the
    // kernel (25 weights) in the spare 1024 bytes, at a multiple of 32 bytes.
    const int ringRows = std::min(h, band + 2 * kRadius);
    const int64_t ringBytes = (int64_t(ringRows) * int64_t(blurBytes) + 31) & ~int64_t(31);
    if (pixels + 1024 > INT_MAX) return AME_E_MEMORY;
    auto* mem = static_cast<uint8_t*>(GetInstMem(inst, int(ringBytes + 1024), AME_CHANGE_TABLES));
    if (mem == nullptr) return AME_E_MEMORY;
    auto* scratch = static_cast<uint8_t*>(GetInstTemp(inst, int(paddedBytes + band * blurBytes)));
    if (scratch == nullptr) return AME_E_MEMORY;

    float* slots = reinterpret_cast<float*>(mem + ringBytes);
    GenerateGuassianKernel_1D(slots, kRadius, 10.0f);
    uint32_t kernel[2 * kRadius + 1];
    std::memcpy(kernel, slots, sizeof kernel);
    RowConvolver blur;
    blur.setKernel(kernel, kRadius);
    const VectorPath path = vectorPath();
    auto ringRow = [&](int y) { return mem + std::size_t(y % ringRows) * blurBytes; };

    // The horizontal pass of row y: B, G and R of the frame row, still unchanged, padded and
    // convolved into its ring row.
    uint8_t* padded = scratch;
    uint8_t* blurred = scratch + paddedBytes;
    const uint8_t* taps[2 * kRadius + 1];
    auto across = [&](int y) {
        uint8_t* first = padded + 3 * kRadius;
        uint8_t* last = first + 3 * (w - 1);
        packColourRow(row(img, y), first, w, path);
        for (int i = 0; i < kRadius; ++i) {
            std::memcpy(padded + 3 * i, first, 3);
            std::memcpy(last + 3 * (i + 1), last, 3);
        }
        for (int j = 0; j <= 2 * kRadius; ++j) taps[j] = padded + 3 * j;
        blur.convolve(taps, ringRow(y), blurBytes, path);
    };

    // Band by band: the vertical pass of row y reads rows y - 12 .. y + 12 (edge rows
    // repeated), so the rows up to 12 below the band are blurred across first, into ring
    // rows whose rows lie more than 12 above the band; they read rows of the frame that are
    // still unchanged. The vertical pass runs in strips of columns, all rows of the band per
    // strip, so that the rows it reads stay in the nearest cache. Then each colour byte
    // becomes the mean of the blur and the stretched luma of the unblurred pixel, and the
    // picture is blended over the row. A picture that shares memory with the frame is
    // blended after all rows, as the frame's own rows must not be changed before they are
    // read.
    constexpr std::size_t kStrip = 1024;
    const std::size_t strips = (blurBytes + kStrip - 1) / kStrip;
    const std::size_t stripBytes = ((blurBytes + strips - 1) / strips + 31) & ~std::size_t(31);
    const bool blendEachRow = !sharesMemory(img, ovl);
    int ready = 0;  // rows blurred across
    for (int y0 = 0; y0 < h; y0 += band) {
        const int rows = std::min(band, h - y0);
        for (; ready < std::min(h, y0 + rows + kRadius); ++ready) across(ready);
        // The ring rows of rows y0 - 12 .. y0 + rows + 11, edge rows repeated.
        const uint8_t* reach[kBand + 2 * kRadius];
        for (int k = 0; k < rows + 2 * kRadius; ++k)
            reach[k] = ringRow(std::clamp(y0 + k - kRadius, 0, h - 1));
        for (std::size_t s = 0; s < blurBytes; s += stripBytes) {
            const std::size_t n = std::min(stripBytes, blurBytes - s);
            for (int r = 0; r < rows; ++r) {
                for (int j = 0; j <= 2 * kRadius; ++j) taps[j] = reach[r + j] + s;
                blur.convolve(taps, blurred + r * blurBytes + s, n, path);
            }
        }
        for (int r = 0; r < rows; ++r) {
            uint8_t* out = row(img, y0 + r);
            oldPhotoRow(out, blurred + r * blurBytes, blendEachRow ? row(ovl, y0 + r) : nullptr,
                        out, w, path);
        }
    }
    if (!blendEachRow)
        for (int y = 0; y < h; ++y)
            blendRow(row(img, y), row(ovl, y), w, wordRows(img) && wordRows(ovl));
    return AME_OK;
}

}  // extern "C"
