// Decolourisation on a 0..255 hue computed by integer division: 64 bins of 4 and a band
// whose bounds are greyed.
#include <cstdint>

#include "engine/decolor/decolor.h"

// Each sampled pixel becomes an integer hue that is counted in one of 64 bins; the fullest bin
// then yields a rounded mean hue, and pixels outside a band around that hue are greyed. The calls
// build on each other: set up the handle on a caller's block, drop the samples, read the selected
// hue, then pass it to the decolourising pass, which takes no handle. Sampling and greying share
// one hue function, so their scales agree.
static_assert(sizeof(_tag_Decolor_PreVal_Fetch_Int) == 528, "Int handle block");

using namespace morvane::decolor;

extern "C" {

int MemSizeDecolorInt() { return static_cast<int>(sizeof(_tag_Decolor_PreVal_Fetch_Int)); }

void InitDecolorHandleInt(_tag_Decolor_PreVal_Fetch_Int** out, uint8_t* block) {
    initHandle(out, block);
}

int InitDecolorResourceInt(_tag_Decolor_PreVal_Fetch_Int** out) { return initResource(out); }

int UninitDecolorResourceInt(_tag_Decolor_PreVal_Fetch_Int** h) { return uninitResource(h); }

// Red starts at 0, green is centred on 85 and blue on 171, each sector reaching 43 either way. For
// (200, 50, 100) d is 150, and 255 - 50 * 43 / 150 gives 241. Greys and black return 0, the same
// value as pure red.
int HueFromRGB_Int(uint8_t R, uint8_t G, uint8_t B) {
    const int mx = R > G ? (R > B ? R : B) : (G > B ? G : B);
    const int mn = R < G ? (R < B ? R : B) : (G < B ? G : B);
    if (mx == 0 || mx == mn) return 0;
    const int d = mx - mn;
    int h;
    if (mx == R)
        h = G < B ? 255 - (B - G) * 43 / d : (G - B) * 43 / d;
    else if (mx == G)
        h = (B - R) * 43 / d + 85;
    else
        h = (R - G) * 43 / d + 171;
    return static_cast<uint8_t>(h);
}

void DropPixelForDecolorInt(uint8_t r, uint8_t g, uint8_t b, _tag_Decolor_PreVal_Fetch_Int* h) {
    if (h == nullptr) return;
    const int hue = HueFromRGB_Int(r, g, b);
    addSample(h->counts[hue >> 2], h->sums[hue >> 2], hue);
}

int GetSelectedHueValInt(_tag_Decolor_PreVal_Fetch_Int* h) {
    if (h == nullptr) return 0;
    const int k = fullestBin(h->counts, 64);
    const int64_t n = h->counts[k];
    if (n == 0) return 0;  // nothing sampled: no hue, as for a missing handle
    // Adding half of n rounds the mean to nearest: hues 20, 21, 21 give (1 + 62) / 3 = 21.
    return static_cast<int>(((n >> 1) + h->sums[k]) / n);
}

void DoDecolorizationInt_BGRA(uint8_t* bits, int width, int height, int stride, int hue,
                              int halfWidth) {
    if (bits == nullptr || halfWidth > 32) return;
    int64_t lo = int64_t{hue} - halfWidth, hi = int64_t{hue} + halfWidth;
    const bool wraps = !(lo >= 0 && hi < 256);
    if (wraps) {
        if (lo < 0)
            lo += 255;
        else
            hi -= 255;
    }
    for (int y = 0; y < height; ++y) {
        uint8_t* p = rowOf(bits, y, stride);
        for (int x = 0; x < width; ++x, p += 4) {
            const int h = HueFromRGB_Int(p[2], p[1], p[0]);
            const bool keep = wraps ? (h != 0 && h < hi) || (h < 255 && h > lo) : h < hi && h > lo;
            if (!keep) greyPixel(p);
        }
    }
}

}  // extern "C"
