// Colour-adjust tables: three byte tables (for bytes 0, 1 and 2 of a pixel) built from one
// scale per byte, with an option that keeps each level's luma, and the routine that applies
// them to a run of pixels. The gain tables are the ones ColorAdjust uses; the offset and
// power tables and the value mappings are the other adjustments of the same family.
#ifndef MORVANE_EFFECTS_TONE_COLOR_ADJUST_LUT_H
#define MORVANE_EFFECTS_TONE_COLOR_ADJUST_LUT_H

namespace morvane {

// Three consecutive tables of 256 bytes: table k maps byte k of a pixel.
struct lut_s {
    unsigned char table[3][256];
};
static_assert(sizeof(lut_s) == 768, "three 256-entry byte tables");

// Luma modes and formulas of the table builders: lumaMode 1 rescales the three values of a
// level so that their luma equals the level; the formula weighs tables 0, 1, 2 with
// 0.299/0.587/0.114 (0) or 0.2126/0.7152/0.0722 (1), any other formula takes the level.
constexpr int kPreserveLuma = 1;

// Gain tables: level i times exp((s - 0.5) * 2.1973...) * 0.99995, a gain from about 1/3
// (s = 0) through 1 (s = 0.5) to about 3 (s = 1).
void make_lut3(float s0, float s1, float s2, lut_s* lut, int lumaMode, int lumaFormula);
// Offset tables: level i + (s - 0.5) * 150, floored at 0.
void make_lut1(float s0, float s1, float s2, lut_s* lut, int lumaMode, int lumaFormula);
// Power tables: 255 * (i / 255)^(exp((s - 0.5) * -2.1973...) * 0.99995), 0 for i = 0.
void make_lut2(float s0, float s1, float s2, lut_s* lut, int lumaMode, int lumaFormula);

// Applies the tables to count pixels of src into dst, byte 3 copied. With blend 0 each byte
// is replaced by its table value; otherwise the table value is mixed with the source byte
// by the source alpha A: (table * A + (255 - A) * byte) / 255.
void apply_lut(const unsigned int* src, unsigned int* dst, int count, const lut_s* lut, int blend);

// x^y through expf/logf, 0 for x <= 0.
float pwr(float x, float y);
// v from 0..1 onto a..b.
float map_value_forward(double v, float a, float b);
// v from a..b back onto 0..1.
float map_value_backward(float v, float a, float b);
// v from 0..1 onto a..b on a logarithmic scale centred on sqrt(a * b).
float map_value_forward_log(double v, float a, float b);

}  // namespace morvane

#endif
