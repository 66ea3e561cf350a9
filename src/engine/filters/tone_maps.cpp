// Per-pixel colour and tone maps: curves, grey conversions, thresholds, false colours,
// channel selections, tints and contrast.
#include <cmath>

#include "engine/filters/pixel_loop.h"
#include "engine/filters/pixelmaps.h"
#include "framework/clamp.h"

using namespace morvane;

namespace {

// The luma of the grey filters, 0..255.
constexpr uint32_t luma(uint32_t v) {
    return (76 * wordR(v) + 150 * wordG(v) + 29 * wordB(v) + 255) >> 8;
}

// The sum B + 2G + R (0..1020) of the threshold and false-colour filters.
constexpr uint32_t weightedSum(uint32_t v) { return wordB(v) + 2 * wordG(v) + wordR(v); }

inline void setGrey(uint8_t* p, uint8_t g) { p[0] = p[1] = p[2] = g; }

}  // namespace

int DoFilterExposure(AME_IMAGE* img, AME_INST* inst) {
    const int shift = limit_min_max(inst->param1, 0, 100) - 50;
    // A log curve from 0 to 255 (5.545... is ln 256), moved up or down by the strength.
    uint8_t t[256];
    for (int i = 0; i < 256; ++i) {
        const int v = static_cast<int>(
            std::log(static_cast<double>(i + 1)) * 255.0 / 5.545177444479562 + 0.5);
        t[i] = clip_byte[v + shift];
    }
    mapChannels(img, t);
    return 0;
}

int DoFilterEmboss(AME_IMAGE* img, AME_INST* inst) {
    const int d = limit_min_max(inst->param1, 0, 100) / 10;
    const int w = img->width;
    for (int y = 0; y < img->height; ++y) {
        uint8_t* row = morvane::frameRow(img, y);
        // Each pixel against the one d + 1 to its right, not yet changed.
        int x = 0;
        for (; x <= w - d - 2; ++x) {
            uint8_t* p = row + 4 * x;
            const uint8_t* q = p + 4 * (d + 1);
            const int v = asr(p[2] + p[0] - q[0] - q[2] + 2 * (p[1] - q[1]), 2);
            setGrey(p, clip_byte[v + 128]);
        }
        for (; x < w; ++x) setGrey(row + 4 * x, 128);
    }
    return 0;
}

int DoFilterAChannel(AME_IMAGE* img, AME_INST* inst) {
    // The pixel word ANDed with (0xFF << 8 subMode) | 0xFF000000: subMode 0, 1, 2 keep B,
    // G or R; 3 keeps A only.
    const uint32_t mask = (0xFFu << (8 * (inst->subMode & 3))) | 0xFF000000u;
    forEachWord(img, [=](uint32_t v) { return v & mask; });
    return 0;
}

int DoFilterGrayScale(AME_IMAGE* img, AME_INST*) {
    forEachWord(img, [](uint32_t v) { return withGrey(v, luma(v)); });
    return 0;
}

int DoFilterBinary(AME_IMAGE* img, AME_INST* inst) {
    const uint32_t t = static_cast<uint32_t>(limit_min_max(inst->param1, 0, 100) * 256 / 100);
    forEachWord(img, [=](uint32_t v) { return withGrey(v, (weightedSum(v) >> 2) >= t ? 255 : 0); });
    return 0;
}

int DoFilterXRays(AME_IMAGE* img, AME_INST*) {
    forEachWord(img, [](uint32_t v) { return withGrey(v, 255 - (weightedSum(v) >> 2)); });
    return 0;
}

int DoFilterNegative(AME_IMAGE* img, AME_INST*) {
    forEachWord(img, [](uint32_t v) { return v ^ 0x00FFFFFFu; });
    return 0;
}

int DoFilterThermal(AME_IMAGE* img, AME_INST*) {
    forEachWord(img, [](uint32_t v) {
        const uint32_t s = weightedSum(v), g = s >> 2;
        return s < 512 ? withBGR(v, g, g, 0) : withBGR(v, 0, 255 - g, g);
    });
    return 0;
}

namespace {

// Three colours (B, G, R) by brightness band: 0..4, 5..9, 10..15 of (B + 2G + R) / 64.
void tritone(AME_IMAGE* img, const uint8_t (&dark)[3], const uint8_t (&mid)[3],
             const uint8_t (&light)[3]) {
    auto word = [](const uint8_t(&c)[3]) { return c[0] | (c[1] << 8) | (c[2] << 16); };
    const uint32_t d = word(dark), m = word(mid), l = word(light);
    forEachWord(img, [=](uint32_t v) {
        const uint32_t i = weightedSum(v) >> 6;
        return wordA(v) | (i < 5 ? d : i < 10 ? m : l);
    });
}

}  // namespace

int DoFilterTritone(AME_IMAGE* img, AME_INST*) {
    tritone(img, {0, 0, 255}, {0, 255, 0}, {255, 0, 0});
    return 0;
}

int DoFilterTritone2(AME_IMAGE* img, AME_INST*) {
    tritone(img, {255, 0, 255}, {0, 255, 255}, {255, 255, 0});
    return 0;
}

int DoFilterSolarize(AME_IMAGE* img, AME_INST*) {
    uint8_t t[256];
    for (int i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>(i < 128 ? i : 256 - i);
    mapChannels(img, t);
    return 0;
}

int DoFilterTemperature(AME_IMAGE* img, AME_INST* inst) {
    // Warm (d > 0) moves B down and R up, cool the other way; G moves by half.
    const int d = 3 * limit_min_max(inst->param1, 0, 100) - 150;
    const int half = asr(d, 1);
    uint8_t tb[256], tg[256], tr[256];
    for (int i = 0; i < 256; ++i) {
        tb[i] = clip_byte[i - d];
        tg[i] = clip_byte[i - half];
        tr[i] = clip_byte[i + d];
    }
    mapChannels(img, tb, tg, tr);
    return 0;
}

int DoFilterOneColor(AME_IMAGE* img, AME_INST* inst) {
    // The tint's chroma with the pixel's luminance.
    const int cb = inst->color[0], cg = inst->color[1], cr = inst->color[2];
    const int u = asr(112 * cb - 74 * cg - 38 * cr, 8);
    const int v = asr(112 * cr - 94 * cg - 18 * cb, 8);
    const int addB = 516 * u, addG = -100 * u - 208 * v, addR = 408 * v;
    forEachWord(img, [=](uint32_t v) {
        const int y =
            static_cast<int>((19668 * wordR(v) + 38442 * wordG(v) + 7450 * wordB(v) + 65535) >> 8);
        // Clamped arithmetically (the same values as clip_byte) so the loop vectorises.
        return withBGR(v, CLAMP0255(asr(y + addB, 8)), CLAMP0255(asr(y + addG, 8)),
                       CLAMP0255(asr(y + addR, 8)));
    });
    return 0;
}

int DoFilterHoodWink(AME_IMAGE* img, AME_INST*) {
    forEachWord(img, [](uint32_t v) {
        return withBGR(v, wordB(v) * 29 >> 8, wordG(v) * 150 >> 8, wordR(v) * 77 >> 8);
    });
    return 0;
}

int DoFilterLnk(AME_IMAGE* img, AME_INST* inst) {
    // An S-curve on the luma, symmetric about the middle, steeper for a larger param1.
    const int q = 100 - limit_min_max(inst->param1, 0, 100);
    uint8_t t[256];
    for (int i = 0; i < 128; ++i) t[i] = static_cast<uint8_t>((i * (i + q) + 255) >> 8);
    for (int i = 128; i < 256; ++i) {
        const int j = 255 - i;
        t[i] = static_cast<uint8_t>(255 - ((j * (j + q) + 255) >> 8));
    }
    forEachWord(img, [&](uint32_t v) { return withGrey(v, t[luma(v)]); });
    return 0;
}

int DoImageContrast(AME_IMAGE* img, AME_INST* inst) {
    // A sine curve round the middle grey; the clamp keeps it within one half period.
    const double c = 1.0 + limit_min_max(inst->param1, 0, 100) * 0.005;
    const double k = c * 3.1415926;
    uint8_t t[256];
    for (int i = 0; i < 256; ++i) {
        double a = (i - 128) * k * 0.00390625;
        if (a < -1.5707963) a = -1.5707963;
        if (a > 1.5707963) a = 1.5707963;
        t[i] = static_cast<uint8_t>(static_cast<int>(std::sin(a) * 128 + 128));
    }
    mapChannels(img, t);
    return 0;
}

int DoFilterContrast(AME_IMAGE* img, AME_INST* inst) {
    DoImageContrast(img, inst);
    return 0;
}
