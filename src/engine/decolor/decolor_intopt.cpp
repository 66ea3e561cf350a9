// Decolourisation on the class hue (reciprocal table, no division per pixel): 64 bins of 4
// plus a count of colourless samples, and a band whose bounds are kept.
#include <cstdint>

#include "engine/colorselect/colorselect.h"
#include "engine/decolor/decolor.h"

static_assert(sizeof(_tag_Decolor_PreVal_Fetch_Int_Opt) == 536, "IntOpt handle block");

using namespace morvane::decolor;
using morvane::kNoColourHue;

extern "C" {

int MemSizeDecolorIntOpt() { return static_cast<int>(sizeof(_tag_Decolor_PreVal_Fetch_Int_Opt)); }

void InitDecolorHandleIntOpt(_tag_Decolor_PreVal_Fetch_Int_Opt** out, uint8_t* block) {
    initHandle(out, block);
}

int HueFromRGB_Int_Opt(uint8_t r, uint8_t g, uint8_t b) { return morvane::classHue(r, g, b); }

void DropPixelForDecolorIntOpt(uint8_t r, uint8_t g, uint8_t b,
                               _tag_Decolor_PreVal_Fetch_Int_Opt* h) {
    if (h == nullptr) return;
    const int hue = morvane::classHue(r, g, b);
    if (hue == kNoColourHue) {
        if (h->greyCount < INT32_MAX) ++h->greyCount;
        return;
    }
    addSample(h->counts[hue >> 2], h->sums[hue >> 2], hue);
}

int GetSelectedHueValIntOpt(_tag_Decolor_PreVal_Fetch_Int_Opt* h) {
    if (h == nullptr) return kNoColourHue;
    const int k = fullestBin(h->counts, 64);
    const int64_t n = h->counts[k];
    // No coloured sample at all counts as colourless, like a grey majority.
    if (n < h->greyCount || n == 0) return kNoColourHue;
    return static_cast<int>(((n >> 1) + h->sums[k]) / n);
}

void DoDecolorizationIntOpt_BGRA(uint8_t* bits, int width, int height, int stride, int hue,
                                 int halfWidth) {
    if (bits == nullptr) return;
    if (hue == kNoColourHue) {
        for (int y = 0; y < height; ++y) {
            uint8_t* p = rowOf(bits, y, stride);
            for (int x = 0; x < width; ++x, p += 4) greyPixel(p);
        }
        return;
    }
    int64_t lo = int64_t{hue} - halfWidth, hi = int64_t{hue} + halfWidth;
    bool wraps = true;
    if (lo < 0)
        lo += 255;
    else if (hi < 256)
        wraps = false;
    else
        hi -= 255;
    for (int y = 0; y < height; ++y) {
        uint8_t* p = rowOf(bits, y, stride);
        for (int x = 0; x < width; ++x, p += 4) {
            const int h = morvane::classHue(p[2], p[1], p[0]);
            if (h == kNoColourHue) continue;  // dark or nearly grey: left as it is
            const bool keep =
                wraps ? (h >= 0 && h <= hi) || (h >= lo && h <= 255) : h >= lo && h <= hi;
            if (!keep) greyPixel(p);
        }
    }
}

}  // extern "C"
