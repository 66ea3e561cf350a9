// Decolourisation in single-precision degrees: 72 bins of 5 degrees and a band with strict
// bounds.
#include <cmath>

#include "engine/decolor/decolor.h"

static_assert(sizeof(_tag_Decolor_PreVal_Fetch_FL) == 592, "FL handle block");

using namespace morvane::decolor;

extern "C" {

int MemSizeDecolorFL() { return static_cast<int>(sizeof(_tag_Decolor_PreVal_Fetch_FL)); }

void InitDecolorHandleFL(_tag_Decolor_PreVal_Fetch_FL** out, uint8_t* block) {
    initHandle(out, block);
}

int InitDecolorResourceFL(_tag_Decolor_PreVal_Fetch_FL** out) { return initResource(out); }

int UninitDecolorResourceFL(_tag_Decolor_PreVal_Fetch_FL** h) { return uninitResource(h); }

float HueFromRGB_Float(uint8_t R, uint8_t G, uint8_t B) {
    const int mx = R > G ? (R > B ? R : B) : (G > B ? G : B);
    if (mx == 0) return 0.0f;
    // Scaled so that the largest channel is 1, then stretched so that the smallest is 0.
    const float fmx = static_cast<float>(mx);
    const float r = static_cast<float>(R) / fmx;
    const float g = static_cast<float>(G) / fmx;
    const float b = static_cast<float>(B) / fmx;
    const float mn = std::fmin(r, std::fmin(g, b));
    const float d = 1.0f - mn;
    if (d == 0.0f) return 0.0f;
    const float rp = (r - mn) / d;
    const float gp = (g - mn) / d;
    const float bp = (b - mn) / d;
    if (rp >= gp && rp >= bp) {
        const float h = (gp - bp) * 60.0f;
        return h < 0.0f ? h + 360.0f : h;
    }
    if (gp >= bp) return (bp - rp) * 60.0f + 120.0f;
    return (rp - gp) * 60.0f + 240.0f;
}

void DropPixelForDecolorFL(uint8_t r, uint8_t g, uint8_t b, _tag_Decolor_PreVal_Fetch_FL* h) {
    const float hue = HueFromRGB_Float(r, g, b);
    if (h == nullptr || !(hue >= 0.0f && hue < 360.0f)) return;
    const int bin = static_cast<int>(hue / 5.0f);  // hue >= 0: truncation is floor
    if (bin > 71 || h->counts[bin] == INT32_MAX) return;
    ++h->counts[bin];
    h->sums[bin] += hue;
}

float GetSelectedHueValFL(_tag_Decolor_PreVal_Fetch_FL* h) {
    if (h == nullptr) return 0.0f;
    const int k = fullestBin(h->counts, 72);
    // An empty histogram gives 0 / 0, a NaN hue that no band contains.
    return h->sums[k] / static_cast<float>(h->counts[k]);
}

void DoDecolorizationFL_BGRA(uint8_t* bits, int width, int height, int stride, float hue,
                             float halfWidth) {
    if (bits == nullptr || halfWidth > 45.0f) return;
    const float lo = hue - halfWidth, hi = hue + halfWidth;
    const bool wraps = !(lo >= 0.0f && hi <= 360.0f);
    // A wrapping band is two pieces, one ending at 360 and one starting at 0.
    const float wrapLo = lo < 0.0f ? lo + 360.0f : lo;
    const float wrapHi = lo < 0.0f ? hi : hi - 360.0f;
    for (int y = 0; y < height; ++y) {
        uint8_t* p = rowOf(bits, y, stride);
        for (int x = 0; x < width; ++x, p += 4) {
            const float h = HueFromRGB_Float(p[2], p[1], p[0]);
            const bool keep =
                wraps ? (h > 0.0f && h < wrapHi) || (h > wrapLo && h < 360.0f) : h > lo && h < hi;
            if (!keep) greyPixel(p);
        }
    }
}

}  // extern "C"
