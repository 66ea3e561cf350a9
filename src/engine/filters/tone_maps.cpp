// Per-pixel colour and tone maps: curves, grey conversions, thresholds, false colours,
// channel selections, tints and contrast.
#include <cmath>

#include "engine/filters/pixel_loop.h"
#include "engine/filters/pixelmaps.h"

using morvane::asr;
using morvane::forEachPixel;
using morvane::mapChannels;

namespace {

// The luma of the grey filters, 0..255.
inline int luma(const uint8_t* p) { return (76 * p[2] + 150 * p[1] + 29 * p[0] + 255) >> 8; }

// The quick grey of the threshold filters, (B + 2G + R) / 4.
inline int quickGrey(const uint8_t* p) { return (p[0] + 2 * p[1] + p[2]) >> 2; }

inline void setGrey(uint8_t* p, uint8_t g) { p[0] = p[1] = p[2] = g; }

inline void setBGR(uint8_t* p, uint8_t b, uint8_t g, uint8_t r) {
    p[0] = b;
    p[1] = g;
    p[2] = r;
}

}  // namespace

int DoFilterExposure(AME_IMAGE* img, AME_INST* inst) {
    const int shift = limit_min_max(inst->param1, 0, 100) - 50;
    // A log curve from 0 to 255 (5.545... is ln 256), moved up or down by the strength.
    uint8_t t[256];
    for (int i = 0; i < 256; ++i) {
        const int v = static_cast<int>(std::log(static_cast<double>(i + 1)) * 255.0 /
                                       5.545177444479562 + 0.5);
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
    const int keep = inst->subMode & 3;
    const uint8_t mb = keep == 0 ? 0xFF : 0, mg = keep == 1 ? 0xFF : 0, mr = keep == 2 ? 0xFF : 0;
    forEachPixel(img, [=](uint8_t* p) {
        p[0] &= mb;
        p[1] &= mg;
        p[2] &= mr;
    });
    return 0;
}

int DoFilterGrayScale(AME_IMAGE* img, AME_INST*) {
    forEachPixel(img, [](uint8_t* p) { setGrey(p, static_cast<uint8_t>(luma(p))); });
    return 0;
}

int DoFilterBinary(AME_IMAGE* img, AME_INST* inst) {
    const int t = limit_min_max(inst->param1, 0, 100) * 256 / 100;
    forEachPixel(img, [=](uint8_t* p) { setGrey(p, quickGrey(p) >= t ? 255 : 0); });
    return 0;
}

int DoFilterXRays(AME_IMAGE* img, AME_INST*) {
    forEachPixel(img, [](uint8_t* p) { setGrey(p, static_cast<uint8_t>(255 - quickGrey(p))); });
    return 0;
}

int DoFilterNegative(AME_IMAGE* img, AME_INST*) {
    forEachPixel(img, [](uint8_t* p) {
        p[0] = static_cast<uint8_t>(255 - p[0]);
        p[1] = static_cast<uint8_t>(255 - p[1]);
        p[2] = static_cast<uint8_t>(255 - p[2]);
    });
    return 0;
}

int DoFilterThermal(AME_IMAGE* img, AME_INST*) {
    forEachPixel(img, [](uint8_t* p) {
        const int s = p[0] + 2 * p[1] + p[2];
        const uint8_t g = static_cast<uint8_t>(s >> 2);
        if (s < 512)
            setBGR(p, g, g, 0);
        else
            setBGR(p, 0, static_cast<uint8_t>(255 - g), g);
    });
    return 0;
}

namespace {

// Three colours (B, G, R) by brightness band: 0..4, 5..9, 10..15 of (B + 2G + R) / 64.
void tritone(AME_IMAGE* img, const uint8_t (&dark)[3], const uint8_t (&mid)[3],
             const uint8_t (&light)[3]) {
    forEachPixel(img, [&](uint8_t* p) {
        const int i = (p[0] + 2 * p[1] + p[2]) >> 6;
        const uint8_t* c = i < 5 ? dark : i < 10 ? mid : light;
        setBGR(p, c[0], c[1], c[2]);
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
    forEachPixel(img, [=](uint8_t* p) {
        const int y = (19668 * p[2] + 38442 * p[1] + 7450 * p[0] + 65535) >> 8;
        setBGR(p, clip_byte[asr(y + addB, 8)], clip_byte[asr(y + addG, 8)],
               clip_byte[asr(y + addR, 8)]);
    });
    return 0;
}

int DoFilterHoodWink(AME_IMAGE* img, AME_INST*) {
    forEachPixel(img, [](uint8_t* p) {
        setBGR(p, static_cast<uint8_t>(p[0] * 29 >> 8), static_cast<uint8_t>(p[1] * 150 >> 8),
               static_cast<uint8_t>(p[2] * 77 >> 8));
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
    forEachPixel(img, [&](uint8_t* p) { setGrey(p, t[luma(p)]); });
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
