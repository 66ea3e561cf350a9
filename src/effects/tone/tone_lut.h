// Shared pieces of the tone-table effects: the per-pixel lookup that maps bytes 0, 1 and 2
// of a BGRA frame through three 256-entry tables while keeping byte 3, and the exact
// integer and conversion helpers their table builders use (with the shared clampByte).
#ifndef MORVANE_EFFECTS_TONE_TONE_LUT_H
#define MORVANE_EFFECTS_TONE_TONE_LUT_H

#include <cstddef>
#include <cstdint>

#include "framework/clamp.h"

namespace morvane {

// Three byte tables widened to whole-pixel words, so that one pixel costs three loads and
// three ORs with no branch: word = w0[b0] | w1[b1] | w2[b2] | (alpha bits of the source).
class PixelLut {
public:
    // Tables for bytes 0, 1 and 2 of a pixel.
    void build(const unsigned char* t0, const unsigned char* t1, const unsigned char* t2);
    // The same table for bytes 0, 1 and 2.
    void build(const unsigned char* t) { build(t, t, t); }
    // Maps count pixels of src into dst (byte k = table k[byte k], byte 3 copied). src and
    // dst may be the same buffer.
    void map(const unsigned char* src, unsigned char* dst, std::size_t count) const;

private:
    uint32_t w0_[256];
    uint32_t w1_[256];
    uint32_t w2_[256];
};

// v shifted right by 8 with the result rounded toward minus infinity, as an arithmetic
// shift does, but defined for every value.
inline int64_t floorShift8(int64_t v) {
    int64_t q = v / 256;
    if (v % 256 < 0) --q;
    return q;
}

// trunc(v) limited to 0..255, defined for every double (NaN gives 0). Equals
// CLAMP0255(trunc(v)) wherever the truncation fits an int.
inline int truncClampByte(double v) {
    if (!(v > 0.0)) return 0;
    if (v >= 255.0) return 255;
    return static_cast<int>(v);
}

// Number of pixels of a width x height frame; 0 for a side below 1.
inline std::size_t pixelCount(int width, int height) {
    if (width < 1 || height < 1) return 0;
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

}  // namespace morvane

#endif
