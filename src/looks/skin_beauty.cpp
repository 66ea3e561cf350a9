// Green night vision, soft focus through the fuzzy curve and the better-skin smoothing.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core.h"
#include "looks/skin.h"
#include "morvane/primitives.h"
#include "morvane/tonetables.h"

namespace morvane {
namespace looks {
#include "looks/better_skin_curve.inc"
}  // namespace looks
}  // namespace morvane

namespace {

using morvane::clampByte;
using namespace morvane::looks;

// Refusal status of an instance buffer that cannot be had.
constexpr int kNoInstanceBuffer = -6;

// An instance buffer of at least the frame's data size and its rows of pixels, or null
// when it cannot be had (or cannot be asked for in an int).
void* frameCopyBuffer(AME_INST* inst, const AME_IMAGE* img) {
    if (inst == nullptr) return nullptr;
    const size_t need = spanBytes(img);
    if (need > static_cast<size_t>(INT_MAX)) return nullptr;
    const int size =
        img->dataSize > static_cast<int>(need) ? img->dataSize : static_cast<int>(need);
    return GetInstImg(inst, size);
}

// The soft focus's curve step as one table: fuzzy[sharp][blurred] =
// F[overlay of sharp with F[blurred], keyed on the blend], F the fuzzy curve.
struct FuzzyTable {
    uint8_t out[256][256];
    FuzzyTable() {
        for (int o = 0; o < 256; ++o)
            for (int b = 0; b < 256; ++b)
                out[o][b] =
                    static_cast<uint8_t>(g_FuncMap_Fuzzy[overlayOnBlend(o, g_FuncMap_Fuzzy[b])]);
    }
};

// Built on first use, in static storage (64 KiB), once even when threads race to it.
const FuzzyTable& fuzzyTable() {
    static const FuzzyTable table;
    return table;
}

}  // namespace

extern "C" {

int DoMergeNightView(AME_IMAGE* img, AME_IMAGE* ovl) {
    bool run = false;
    const int status = skinFrameStatus(img, &run);
    if (!run) return status;
    // The picture is read pixel for pixel alongside the frame: it must hold as many.
    if (ovl == nullptr || ovl->bits == nullptr || ovl->width < 1 || ovl->height < 1 ||
        ovl->stride < ovl->width * 4 ||
        int64_t(ovl->width) * ovl->height < int64_t(img->width) * img->height)
        return kBadArgument;
    // The picture's pixels are taken one after another, pixel i for the frame's i-th.
    const uint8_t* o = ovl->bits;
    for (int y = 0; y < img->height; ++y) {
        uint8_t* p = row(img, y);
        for (int x = 0; x < img->width; ++x, p += 4, o += 4) {
            int c1[3];
            for (int c = 0; c < 3; ++c) {
                const int v = (p[c] * 256) / (255 - ((o[c] * 179) >> 8));
                c1[c] = v < 255 ? v : 255;
            }
            const int y1 = skinLuma(c1[2], c1[1], c1[0]);
            int lo = 255, hi = 0;
            for (int c = 0; c < 3; ++c) {
                const int c2 =
                    g_FuncMap_NightView[y1 + static_cast<int>(floorShift((c1[c] - y1) * 100, 8))];
                lo = c2 < lo ? c2 : lo;
                hi = c2 > hi ? c2 : hi;
            }
            int r = 0, g = 0, b = 0;
            Color_HlsToRgb((lo + hi) >> 1, &r, &g, &b);
            p[0] = static_cast<uint8_t>(b);
            p[1] = static_cast<uint8_t>(g);
            p[2] = static_cast<uint8_t>(r);
        }
    }
    return kOk;
}

int DoFilterFuzzyImg(AME_IMAGE* img, AME_INST* inst) {
    bool run = false;
    const int status = skinFrameStatus(img, &run);
    if (!run) return status;
    uint8_t* sharp = static_cast<uint8_t*>(frameCopyBuffer(inst, img));
    if (sharp == nullptr) return kNoInstanceBuffer;
    std::memcpy(sharp, img->bits, spanBytes(img));
    // A blur that fails leaves the frame as it was: the curve step then sees b = o.
    (void)ImageAverageBlurWithInterval(img, fuzzyRadius(img->dataSize));
    const uint8_t* fuzzy = &fuzzyTable().out[0][0];
    const size_t stride = static_cast<size_t>(img->stride);
    const int w = img->width;
    for (int y = 0; y < img->height; ++y) {
        uint8_t* p = row(img, y);
        const uint8_t* o = sharp + static_cast<size_t>(y) * stride;
        int x = 0;
#if defined(__SSE2__)
        // Interleaving the blurred bytes with the sharp ones gives the table's indices,
        // 256 sharp + blurred, four pixels at a time.
        for (; x + 4 <= w; x += 4) {
            alignas(16) uint16_t index[16];
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4 * x));
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(o + 4 * x));
            _mm_store_si128(reinterpret_cast<__m128i*>(index), _mm_unpacklo_epi8(b, s));
            _mm_store_si128(reinterpret_cast<__m128i*>(index + 8), _mm_unpackhi_epi8(b, s));
            uint8_t* q = p + 4 * x;
            for (int i = 0; i < 16; i += 4) {
                q[i] = fuzzy[index[i]];
                q[i + 1] = fuzzy[index[i + 1]];
                q[i + 2] = fuzzy[index[i + 2]];
            }
        }
#endif
        for (; x < w; ++x)
            for (int c = 0; c < 3; ++c) p[4 * x + c] = fuzzy[o[4 * x + c] * 256 + p[4 * x + c]];
    }
    return kOk;
}

int DoFilterBetterSkin(AME_IMAGE* img, AME_INST* inst) {
    bool run = false;
    const int status = skinFrameStatus(img, &run);
    if (!run) return status;
    if (inst == nullptr) return kNoInstanceBuffer;
    const size_t bytes = packedBytes(img);
    // The blur's scratch plus room for the kernel, asked for in an int.
    const uint64_t memBytes = uint64_t(bytes) + 1024;
    if (memBytes > static_cast<uint64_t>(INT_MAX)) return kNoInstanceBuffer;
    uint8_t* mem = static_cast<uint8_t*>(GetInstMem(inst, static_cast<int>(memBytes), 1));
    uint8_t* blurred = static_cast<uint8_t*>(frameCopyBuffer(inst, img));
    const size_t rowBytes = static_cast<size_t>(img->width) * 4;
    const bool padded = static_cast<size_t>(img->stride) != rowBytes;
    // The blur reads rows without padding: a padded frame is packed into the temporary
    // buffer first.
    uint8_t* source = img->bits;
    if (padded) source = static_cast<uint8_t*>(GetInstTemp(inst, static_cast<int>(bytes)));
    if (mem == nullptr || blurred == nullptr || source == nullptr) return kNoInstanceBuffer;
    for (int y = 0; y < img->height; ++y) {
        std::memcpy(blurred + y * rowBytes, row(img, y), rowBytes);
        if (padded) std::memcpy(source + y * rowBytes, row(img, y), rowBytes);
    }
    constexpr int kRadius = 12;
    float* kernel = reinterpret_cast<float*>(mem + bytes);
    GenerateGuassianKernel_1D(kernel, kRadius, 10.0f);
    GuassianBlurSeperately_2D_GChannel(blurred, mem, source, img->width, img->height,
                                       reinterpret_cast<unsigned int*>(kernel), kRadius);
    for (int y = 0; y < img->height; ++y) {
        uint8_t* p = row(img, y);
        const uint8_t* b = blurred + y * rowBytes;
        for (size_t i = 0; i < rowBytes; i += 4) {
            // Inverse high pass of green: 127 where the blur equals the pixel, 255 where
            // the pixel is 128 or more below its surround, 0 where it is 127 or more above.
            const int hp = p[i + 1] - b[i + 1] + 128;
            const int a = 255 - clampByte(hp);
            for (int c = 0; c < 3; ++c) {
                const int v = p[i + c];
                p[i + c] = static_cast<uint8_t>(v + (((BetterSkinCurve[v] - v) * a) >> 8));
            }
        }
    }
    return kOk;
}

}  // extern "C"
