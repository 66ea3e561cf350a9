// Decolourisation toolkits: keep one hue of a frame and turn everything else grey.
//
// Three histogram sets share one calling order: take a block of the set's size, set a
// handle up on it, drop the sample pixels (a box round a point) into it, ask for the
// dominant hue and run the band routine over the frame with that hue and a half width.
// They differ in arithmetic:
// - FL: single-precision degrees 0..360, 72 bins of 5 degrees, strict band bounds;
// - Int: a 0..255 hue by integer division (red and grey both 0), 64 bins of 4, band
//   bounds greyed, the band wrapping on a circle of 255;
// - IntOpt: the class hue of the colour-selection routines (reciprocal table, 512 for no
//   colour) with a separate count of colourless samples, band bounds kept.
// The fourth set builds a keep mask (one byte per pixel, 1 keep, 0 grey) from the class
// counts, widens it by a plus-shaped dilation and greys what the mask does not cover.
//
// Grey is B = G = R = (306 R + 601 G + 117 B + 512) >> 10 with A kept. Frames are 32-bit
// B, G, R, A with rows of stride bytes; the routines trust width, height and stride.
// Handle blocks must be 8-byte aligned (malloc'ed blocks and the engine's work memory are).
#ifndef MORVANE_ENGINE_DECOLOR_DECOLOR_H
#define MORVANE_ENGINE_DECOLOR_DECOLOR_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "morvane/plugin.h"

extern "C" {

// Handle records: the two pointers address the arrays that follow them in the same block.
struct _tag_Decolor_PreVal_Fetch_FL {
    int32_t* counts;
    float* sums;
    int32_t countBins[72];
    float sumBins[72];
};
struct _tag_Decolor_PreVal_Fetch_Int {
    int32_t* counts;
    int32_t* sums;
    int32_t countBins[64];
    int32_t sumBins[64];
};
struct _tag_Decolor_PreVal_Fetch_Int_Opt {
    int32_t* counts;
    int32_t* sums;
    int32_t greyCount;
    int32_t countBins[64];
    int32_t sumBins[64];
};

// ---- FL -------------------------------------------------------------------------------------

MORVANE_EXPORT int MemSizeDecolorFL();  // 592
// Sets a handle up on block (pointers, zeroed bins) and stores it in *out; nothing for a
// null out or block.
MORVANE_EXPORT void InitDecolorHandleFL(_tag_Decolor_PreVal_Fetch_FL** out, uint8_t* block);
// Allocates and sets up a handle: 0, 1 for a null out, 2 when no memory.
MORVANE_EXPORT int InitDecolorResourceFL(_tag_Decolor_PreVal_Fetch_FL** out);
// Frees *h and clears it: 0 (also for a null *h), 1 for a null h.
MORVANE_EXPORT int UninitDecolorResourceFL(_tag_Decolor_PreVal_Fetch_FL** h);
// Hue in degrees, 0 <= h < 360; 0 for black and grey.
MORVANE_EXPORT float HueFromRGB_Float(uint8_t r, uint8_t g, uint8_t b);
MORVANE_EXPORT void DropPixelForDecolorFL(uint8_t r, uint8_t g, uint8_t b,
                                          _tag_Decolor_PreVal_Fetch_FL* h);
// Mean hue of the fullest bin (first of equal counts); 0 for a null handle, NaN for an
// empty one (which the band routine turns into an all-grey frame).
MORVANE_EXPORT float GetSelectedHueValFL(_tag_Decolor_PreVal_Fetch_FL* h);
// Keeps hue - half < h < hue + half (wrapping past 0 and 360), greys the rest; nothing for
// null bits or half > 45.
MORVANE_EXPORT void DoDecolorizationFL_BGRA(uint8_t* bits, int width, int height, int stride,
                                            float hue, float halfWidth);

// ---- Int ------------------------------------------------------------------------------------

MORVANE_EXPORT int MemSizeDecolorInt();  // 528
MORVANE_EXPORT void InitDecolorHandleInt(_tag_Decolor_PreVal_Fetch_Int** out, uint8_t* block);
MORVANE_EXPORT int InitDecolorResourceInt(_tag_Decolor_PreVal_Fetch_Int** out);
MORVANE_EXPORT int UninitDecolorResourceInt(_tag_Decolor_PreVal_Fetch_Int** h);
// Hue 0..255 (43 per 60 degrees) by integer division; 0 for black and grey.
MORVANE_EXPORT int HueFromRGB_Int(uint8_t r, uint8_t g, uint8_t b);
MORVANE_EXPORT void DropPixelForDecolorInt(uint8_t r, uint8_t g, uint8_t b,
                                           _tag_Decolor_PreVal_Fetch_Int* h);
// Rounded mean hue of the fullest bin; 0 for a null or empty handle.
MORVANE_EXPORT int GetSelectedHueValInt(_tag_Decolor_PreVal_Fetch_Int* h);
// Greys hue >= hue + half and hue <= hue - half (wrapping on a circle of 255); nothing for
// null bits or half > 32.
MORVANE_EXPORT void DoDecolorizationInt_BGRA(uint8_t* bits, int width, int height, int stride,
                                             int hue, int halfWidth);

// ---- IntOpt ---------------------------------------------------------------------------------

MORVANE_EXPORT int MemSizeDecolorIntOpt();  // 536
MORVANE_EXPORT void InitDecolorHandleIntOpt(_tag_Decolor_PreVal_Fetch_Int_Opt** out,
                                            uint8_t* block);
// The class hue: 0..255, or 512 for black and nearly grey colours.
MORVANE_EXPORT int HueFromRGB_Int_Opt(uint8_t r, uint8_t g, uint8_t b);
MORVANE_EXPORT void DropPixelForDecolorIntOpt(uint8_t r, uint8_t g, uint8_t b,
                                              _tag_Decolor_PreVal_Fetch_Int_Opt* h);
// 512 when the colourless samples outnumber the fullest bin (and for a null or empty
// handle); else the rounded mean hue of that bin.
MORVANE_EXPORT int GetSelectedHueValIntOpt(_tag_Decolor_PreVal_Fetch_Int_Opt* h);
// Hue 512 greys the whole frame; else greys class hues outside [hue - half, hue + half]
// (wrapping on a circle of 255), keeping colourless pixels. Nothing for null bits.
MORVANE_EXPORT void DoDecolorizationIntOpt_BGRA(uint8_t* bits, int width, int height, int stride,
                                                int hue, int halfWidth);

// ---- Dilation -------------------------------------------------------------------------------

// width * height * 2 (a mask and its dilated copy); 0 for a side below 1 or a size past
// INT32_MAX.
MORVANE_EXPORT int MemSizeDecolorWithDilation(int width, int height);
// Tags 1 for pixels of the winning family of counts (class counts 0..8) and colourless
// pixels, 0 for the rest; with grey winning, height rows of tagStride bytes become 0.
MORVANE_EXPORT void GenDecolorPixelTagMatrix(uint8_t* tags, int tagStride, int width, int height,
                                             uint8_t* bits, int stride, int* counts);
// Each interior source tag 1 sets its destination tag and its four neighbours to 1; no
// other destination byte is written.
MORVANE_EXPORT void DilateBinaryImg(uint8_t* src, uint8_t* dst, int width, int height, int stride);
// Greys every pixel whose tag is 0.
MORVANE_EXPORT void DoDecolorizationWithDilation(uint8_t* tags, int tagStride, int width,
                                                 int height, uint8_t* bits, int stride);

}  // extern "C"

namespace morvane {
namespace decolor {

// Greys one B, G, R, A pixel in place, A kept.
inline void greyPixel(uint8_t* p) {
    const int y = (306 * p[2] + 601 * p[1] + 117 * p[0] + 512) >> 10;
    p[0] = p[1] = p[2] = static_cast<uint8_t>(y);
}

inline uint8_t* rowOf(uint8_t* bits, int y, int stride) {
    return bits + static_cast<std::ptrdiff_t>(y) * stride;
}

// Adds one sample to a bin unless its count or sum is already at the top of int32: a
// histogram fed more samples than that keeps the ones it could count.
inline void addSample(int32_t& count, int32_t& sum, int hue) {
    if (count == INT32_MAX || sum > INT32_MAX - hue) return;
    ++count;
    sum += hue;
}

// The first bin with the largest count.
inline int fullestBin(const int32_t* counts, int bins) {
    int best = 0;
    for (int k = 1; k < bins; ++k)
        if (counts[k] > counts[best]) best = k;
    return best;
}

// Handle set-up shared by the sets: the pointers address the record's own arrays, every
// bin (and IntOpt's grey count) starts at 0.
template <typename Handle>
void initHandle(Handle** out, uint8_t* block) {
    if (out == nullptr || block == nullptr) return;
    Handle* h = new (block) Handle{};
    h->counts = h->countBins;
    h->sums = h->sumBins;
    *out = h;
}

template <typename Handle>
int initResource(Handle** out) {
    if (out == nullptr) return 1;
    void* block = std::malloc(sizeof(Handle));
    if (block == nullptr) return 2;
    initHandle(out, static_cast<uint8_t*>(block));
    return 0;
}

template <typename Handle>
int uninitResource(Handle** h) {
    if (h == nullptr) return 1;
    if (*h == nullptr) return 0;
    std::free(*h);
    *h = nullptr;
    return 0;
}

}  // namespace decolor
}  // namespace morvane

#endif
