// libMorvane photo-look routines exported for hosts: flat C functions working in place on
// an engine frame record (AME_IMAGE, rows stepped by its stride).
#ifndef MORVANE_LOOKS_H
#define MORVANE_LOOKS_H

#include <stdint.h>

#include "morvane/engine.h"
#include "morvane/plugin.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- Look toolkit: colour spaces and basic operations -----------------------------------
//
// Image functions return 0 on success, -1 for a null or empty frame record, -2 when a
// working buffer cannot be had and -3 for a bad argument; they keep no state.

// Hue 0..359, saturation 0..1, and the value (largest of R, G, B) in bits 0..7 with the
// alpha byte in bits 8..15.
typedef struct tag_HSV_FLOAT {
    int32_t hue;
    float saturation;
    int32_t value;
} tag_HSV_FLOAT;

// CIE L*a*b* in whole numbers: L 0..100.
typedef struct tag_LAB_INT {
    int32_t L;
    int32_t a;
    int32_t b;
} tag_LAB_INT;

MORVANE_EXPORT extern const int32_t g_R_306_1[256];
MORVANE_EXPORT extern const int32_t g_G_601_1[256];
MORVANE_EXPORT extern const int32_t g_B_117_1[256];
// 0 below 256, i - 256 up to 511, 255 above; g_pixel_table_start points at entry 256, so
// g_pixel_table_start[v] clamps any v in -256..511 to 0..255.
MORVANE_EXPORT extern const uint8_t g_pixel_table768[768];
MORVANE_EXPORT extern const uint8_t* const g_pixel_table_start;
MORVANE_EXPORT extern const int32_t g_recip_pixel_60_power16[256];
MORVANE_EXPORT extern const int32_t g_table_xyz_FX20[256];
MORVANE_EXPORT extern const int32_t g_table_xyz_FY20[256];
MORVANE_EXPORT extern const int32_t g_table_xyz_FZ20[278];
MORVANE_EXPORT extern const int32_t g_table_xyz_L[256];

MORVANE_EXPORT int ImageAllTogray(AME_IMAGE* img);
MORVANE_EXPORT tag_HSV_FLOAT Rgb2Hsv_FLOAT(unsigned int R, unsigned int G, unsigned int B,
                                           unsigned int A);
MORVANE_EXPORT unsigned int Hsv2Rgb_FLOAT(int hue, unsigned int value, unsigned int alpha,
                                          float saturation);
MORVANE_EXPORT tag_LAB_INT Rgb2Lab_INT(unsigned int R, unsigned int G, unsigned int B);
MORVANE_EXPORT unsigned int Lab2Rgb_INT(int L, int a, int b, unsigned int alpha);
MORVANE_EXPORT int RGB2Lab_FLOAT(int R, int G, int B, int* L, int* a, int* b);
MORVANE_EXPORT void Lab2RGB_FLOAT(int L, int a, int b, uint8_t* R, uint8_t* G, uint8_t* B);

MORVANE_EXPORT int ImageMeanBlurStandard(AME_IMAGE* img, int radius);
MORVANE_EXPORT int ImageMeanBlurAdd(AME_IMAGE* img, int radius);
MORVANE_EXPORT int GaussBlurBGRA(AME_IMAGE* img, int radius);
MORVANE_EXPORT int HighPassByGauss(AME_IMAGE* img, int radius);
MORVANE_EXPORT int EnImageSaturation(AME_IMAGE* img, float amount);
MORVANE_EXPORT int DeImageSaturation(AME_IMAGE* img, float amount);
MORVANE_EXPORT int EnImageContrastSin(AME_IMAGE* img, int level);
MORVANE_EXPORT int EnImageContrastLinear(AME_IMAGE* img, int level);
MORVANE_EXPORT int BrightenImageLinear(AME_IMAGE* img, unsigned int level);
MORVANE_EXPORT int ImageGammaCorrect(AME_IMAGE* img, float gamma);
MORVANE_EXPORT int ImageVignetteBGRA(AME_IMAGE* img, int unused);
MORVANE_EXPORT int ImageAdjustAuto(AME_IMAGE* img, unsigned int percent, int* low, int* high);
MORVANE_EXPORT int HistEqualLHE(AME_IMAGE* img, int radius);

// ---- Contrast-limited adaptive histogram equalisation -------------------------------------

// Equalises the Y10 luma over 8 x 8 tiles and writes it as grey; -3 for tiles under 16
// pixels, frame unchanged.
MORVANE_EXPORT int ClaheGrayImage(AME_IMAGE* img);
// Equalises the studio luma over up to 8 x 8 tiles of at least 16 pixels and rebuilds each
// pixel from it and its own colour differences; -3 for frames under 48 x 48.
MORVANE_EXPORT int ClaheYchannel(AME_IMAGE* img);

// ---------------------------------------------------------------------------------------
// Jigsaw mosaics and tint lifts
// ---------------------------------------------------------------------------------------

// One pixel as it lies in a frame: B, G, R, A. A pointer may point into a frame's bits.
typedef struct AME_PIXEL {
    uint8_t B;
    uint8_t G;
    uint8_t R;
    uint8_t A;
} AME_PIXEL;

// Tint adjusters: out's R, G and B become in's channels lifted toward mid-grey,
// c - ((c * k) >> 7) + k with the tint's k for that channel (128 stays 128). out's A is not
// written; out may be in.
MORVANE_EXPORT void AdjustforJigsaw_Spring(AME_PIXEL* out, AME_PIXEL* in);
MORVANE_EXPORT void AdjustforJigsaw_Summer(AME_PIXEL* out, AME_PIXEL* in);
MORVANE_EXPORT void AdjustforJigsaw_Autumn(AME_PIXEL* out, AME_PIXEL* in);
MORVANE_EXPORT void AdjustforJigsaw_Winter(AME_PIXEL* out, AME_PIXEL* in);
MORVANE_EXPORT void AdjustforJigsaw_PurpleGreen(AME_PIXEL* out, AME_PIXEL* in);
MORVANE_EXPORT void AdjustforJigsaw_BrownGray(AME_PIXEL* out, AME_PIXEL* in);
MORVANE_EXPORT void AdjustforJigsaw_BrownGreen(AME_PIXEL* out, AME_PIXEL* in);
MORVANE_EXPORT void AdjustforJigsaw_BlueGreen(AME_PIXEL* out, AME_PIXEL* in);

// Jigsaw mosaics (engine filter ids 89..94 in letter order): the frame cut into tinted
// pieces with white or black seams, some with a shadow ramp beside a seam. Each changes B, G
// and R and keeps A, steps rows by the frame's stride, keeps no state, ignores inst and
// returns 0. Seams scale with the width. On a frame too small for the whole layout the
// layout is clipped to the frame: pixels it does not reach keep their values.
MORVANE_EXPORT int DoFilterJigsawA(AME_IMAGE* img, AME_INST* inst);  // two interlocking pieces
MORVANE_EXPORT int DoFilterJigsawB(AME_IMAGE* img, AME_INST* inst);  // four tiles, black seams
MORVANE_EXPORT int DoFilterJigsawC(AME_IMAGE* img, AME_INST* inst);  // 2 x 2 tiles, black seams
MORVANE_EXPORT int DoFilterJigsawD(AME_IMAGE* img, AME_INST* inst);  // four irregular pieces
MORVANE_EXPORT int DoFilterJigsawE(AME_IMAGE* img, AME_INST* inst);  // four irregular pieces
MORVANE_EXPORT int DoFilterJigsawF(AME_IMAGE* img, AME_INST* inst);  // four irregular pieces

// ---------------------------------------------------------------------------------------
// End of the jigsaw mosaics and tint lifts
// ---------------------------------------------------------------------------------------

// ---------------------------------------------------------------------------------------
// HDR looks
// ---------------------------------------------------------------------------------------
//
// Each works in place on the frame (rows stepped by its stride) and returns 0; -1 for a
// null record, a negative size, no pixels or a stride below width * 4; -2 when a working
// copy cannot be had. A frame of width or height 0 returns 0 unchanged unless said
// otherwise. "Studio luma" is the BT.601 video-range luma 16..235; a look that changes the
// luma rebuilds B, G and R from the new luma and the pixel's own colour differences.

// Do nothing; always 0.
MORVANE_EXPORT int HdrForNew(AME_IMAGE* img);
MORVANE_EXPORT int CeHDR(AME_IMAGE* img);

// Power stretch of the studio luma from the frame's darkest to its brightest level (curve
// exponent 0.8). Alpha holds each pixel's input studio luma; a frame of one luma level
// keeps its colours.
MORVANE_EXPORT int CeHDRSoft(AME_IMAGE* img);
// Logarithmic stretch: luma 16 stays, the brightest luma becomes 235. Alpha holds the input
// studio luma; a black frame keeps its colours.
MORVANE_EXPORT int HdrEasy(AME_IMAGE* img);
// Adaptive logarithmic mapping (bias 0.85), a dark, low-contrast rendering; alpha 205.
// -3 for a frame of width or height 0.
MORVANE_EXPORT int CeHDRAlogMap(AME_IMAGE* img);
// Tone map scaled by the log-average luma; alpha kept. A black frame is left unchanged.
MORVANE_EXPORT int CeHDRAlogMap2(AME_IMAGE* img);
// Local histogram equalisation of the studio luma over 11 x 11 windows (HistEqualLHE with
// radius 5, whose results it returns); alpha 205.
MORVANE_EXPORT int CeHDRCloud(AME_IMAGE* img);
// Local equalisation over 11 x 11 windows of the input luma, spread from each window's
// darkest level over 219 levels (bright windows may clip); alpha 205.
MORVANE_EXPORT int CeHDRCloud2(AME_IMAGE* img);
// Block-average local tone map: the frame cut into 16 x 16 blocks of (width / 16) x
// (height / 16) pixels, a light map of their mean luma, smoothed between blocks, raising
// or lowering each block pixel's luma; those pixels get alpha 205, the pixels right of and
// below the blocks keep their colours and hold the map in alpha. Where every block has the
// same mean the map is neutral (luma kept up to rounding) and only block pixels are
// written. -6 for a frame under 16 pixels wide or high, unchanged.
MORVANE_EXPORT int HdrAverageLight(AME_IMAGE* img);
// CLAHE of the studio luma (ClaheYchannel), or CeHDRSoft where that fails (frames under
// 48 x 48); 0 unless the record is unusable.
MORVANE_EXPORT int CeHDRClahe(AME_IMAGE* img);
// CeHDRClahe's result with the input pin-lit over it.
MORVANE_EXPORT int HdrCLAHEWood(AME_IMAGE* img);
// CeHDRClahe's result overlaid with the input.
MORVANE_EXPORT int HdrCLAHEColor(AME_IMAGE* img);
// Each channel mixed between its doubled value (dark pixels) and its square (bright ones)
// by the pixel's studio luma; alpha kept.
MORVANE_EXPORT int HdrOverlap(AME_IMAGE* img);
// A high pass (radius from the shorter side: 6 at 480, 13 at 1080, at most 32) dodged with
// itself and linear-lit over the input; alpha kept. A negative result of the high pass is
// returned with the frame unchanged, as in the two below.
MORVANE_EXPORT int HdrArtBorder(AME_IMAGE* img);
// A radius-10 high pass vivid-lit over the input; alpha kept.
MORVANE_EXPORT int HdrArtBorder2(AME_IMAGE* img);
// A radius-15 high pass linear-lit over the input taken through an S-curve; alpha kept.
MORVANE_EXPORT int HdrArtBorder3(AME_IMAGE* img);

// ---------------------------------------------------------------------------------------
// End of the HDR looks

// Restoration looks: white balance, defogging, deblurring, denoising and half-tones
// ---------------------------------------------------------------------------------------
//
// Each works in place, steps rows by the frame's stride, keeps no state and returns 0, -1
// for a null or empty frame record, -2 when a working buffer cannot be had, or a negative
// result of the blur it runs. Y10 below is the 10-bit luma (306 R + 601 G + 117 B + 512) >> 10.

// White patch from the brightest 5 % of the pixels by Y10: each of R, G and B is scaled so
// that their sums over those pixels meet the largest (gains at most 2.0). Alpha kept.
MORVANE_EXPORT int CeWhiteBalanceAuto2(AME_IMAGE* img);
// Black-point lift from the haze floor: when the darkest 8 % of the pixels lie above luma 12
// and enough of them are near-grey, B, G and R are stretched down from the darkest common
// level (at most 80). Otherwise the frame is left as it is. Alpha kept.
MORVANE_EXPORT int CeDefogging(AME_IMAGE* img);
// Dark-channel defogging: every pixel is pulled away from the atmospheric light by its own
// dark value, min(R, G, B), which the alpha byte keeps afterwards.
MORVANE_EXPORT int CeDefogging2(AME_IMAGE* img);
// Haze model with a fixed transmission 0.75 round the atmospheric light found from the dark
// channel minimum-filtered over 11 x 11 pixels; the alpha byte keeps that filtered value.
MORVANE_EXPORT int CeDefogging3(AME_IMAGE* img);

// Optional record of CeDeblurByExtrapolation_BGRA.
typedef struct AME_DEBLUR {
    unsigned char* buffer;  // stride * height bytes, the blurred frame (filled when blur != 0)
    int32_t blur;           // 0: buffer already holds the blurred frame
    int32_t k;              // weight of the input in 1/256 (384 when no record is given)
} AME_DEBLUR;

// Unsharp masking by extrapolation away from a box-blurred copy (radius 6, or up to 15 on
// large frames): c = (blurred (256 - k) + input k) >> 8, clamped. Alpha kept. A record with
// a null buffer gives -4, frame unchanged.
MORVANE_EXPORT int CeDeblurByExtrapolation_BGRA(AME_IMAGE* img, AME_DEBLUR* record);
// Gaussian blur of radius 2 over the whole frame (GaussBlurBGRA).
MORVANE_EXPORT int CeDeNoise(AME_IMAGE* img);
// Ordered-dither half-tones over the 8 x 8 index matrix: grey from the luma (white where
// Y10 >> 2 is at least the matrix value), or each of B, G, R on its own (white where c >> 2
// is greater than it). Alpha kept.
MORVANE_EXPORT int BwHalfTone(AME_IMAGE* img);
MORVANE_EXPORT int BwColorHalfTone(AME_IMAGE* img);

// ---------------------------------------------------------------------------------------
// End of the restoration looks

// Sketch and stylize looks
// ---------------------------------------------------------------------------------------
//
// Each works in place on the frame, writes B, G and R and keeps A. They return 0, -3 for a
// frame record the engine would refuse (or, for the merges, a picture record that is not
// of the frame's width and at least its height), -5 for a record that is not an instance
// and -6, frame untouched, when an instance buffer cannot be had. Every image's rows are
// stepped by its own stride. Frames of one or two pixels across have no interior: the
// border-whitening looks turn them white, the others leave them as they are.

// Pencil sketch on a texture (merge id 2205): the pencil grey dodged by its 3 x 3 maximum
// after a soft light with the picture's blue byte, inside a white one-pixel border.
MORVANE_EXPORT int DoMergeSketch_Classic(AME_IMAGE* img, AME_IMAGE* ovl, AME_INST* inst);
// The picture screened with the frame's luminance, faded to the plain picture away from the
// centre (merge id 2204). The radial mask is kept in the instance's image-copy buffer and
// rebuilt on change bit 32 (which it clears) or when the frame's size or stride differs
// from the mask's.
MORVANE_EXPORT int DoMergeSketch_Canvas(AME_IMAGE* img, AME_IMAGE* ovl, AME_INST* inst);
// Laplacian of the luminance, soft light and a two-part tint; the border keeps its pixels.
MORVANE_EXPORT int DoWarpOnce(AME_IMAGE* img, AME_INST* inst);
// Pencil dodge joined with a per-channel contrast curve by a linear burn; the border keeps
// its pixels. Keeps a reciprocal table in the work memory, rebuilt on change bit 1.
MORVANE_EXPORT int DoWarpCrayon(AME_IMAGE* img, AME_INST* inst);
// Blue neon glow on the local contrast of a 3 x 3 smoothed grey, inside a white border.
MORVANE_EXPORT int DoWarpNeonLight(AME_IMAGE* img, AME_INST* inst);

// ---------------------------------------------------------------------------------------
// End of the sketch and stylize looks

// Skin smoothing, beautify and box blurs
// ---------------------------------------------------------------------------------------
//
// The looks change B, G and R of the frame in place and keep A; they step rows by the
// frame's stride, refuse (-1) a null frame or one whose stride is below width * 4, and
// return 0 at once for a frame without rows or columns.

// Whitening by selective colour: ordinary (on the pixel), natural (on the pixel screened
// with its own luma, through a natural curve) and deep (screened, yellows only).
MORVANE_EXPORT int DoFilterWhiteSkinOrdinary(AME_IMAGE* img);
MORVANE_EXPORT int DoFilterWhiteSkinNatural(AME_IMAGE* img);
MORVANE_EXPORT int DoFilterWhiteSkinDeep(AME_IMAGE* img);
// Fast whitening: each channel moved 191/256 (deep) or 112/256 (natural) of the way to its
// screen with the pixel's luma.
MORVANE_EXPORT int DoFilterWhiteSkinDeepOPT(AME_IMAGE* img);
MORVANE_EXPORT int DoFilterWhiteSkinNaturalOPT(AME_IMAGE* img);
// Green night vision: colour dodge with ovl, desaturate through the night-view curve, then
// a green monochrome of the lightness. The picture's pixels are taken one after another
// (frame pixel i meets picture pixel i): ovl must hold at least the frame's width * height
// pixels; a smaller or missing picture gives -3 with the frame unchanged.
MORVANE_EXPORT int DoMergeNightView(AME_IMAGE* img, AME_IMAGE* ovl);
// Selective-colour whitening followed by a grey overlay (engine filter 76); inst unused.
MORVANE_EXPORT int DoFilterBeautifyImg(AME_IMAGE* img, AME_INST* inst);
// Soft focus: an interval box blur overlaid on the frame through the fuzzy curve (engine
// filter 77); -6 when the instance's image-copy buffer cannot be had.
MORVANE_EXPORT int DoFilterFuzzyImg(AME_IMAGE* img, AME_INST* inst);
// Brightening masked by the inverse high pass of green; -6 when the instance's work memory
// or image-copy buffer cannot be had.
MORVANE_EXPORT int DoFilterBetterSkin(AME_IMAGE* img, AME_INST* inst);
// Separable box blur of B, G, R (the last column is left out of the horizontal pass), and
// the same computed on every second column and row with the others interpolated. 0, -3 for
// a negative radius, -2 when the scratch copy cannot be had; radius 0 changes nothing.
MORVANE_EXPORT int ImageAverageBlur(AME_IMAGE* img, int radius);
MORVANE_EXPORT int ImageAverageBlurWithInterval(AME_IMAGE* img, int radius);

// ---------------------------------------------------------------------------------------
// End of the skin smoothing, beautify and box blurs
// ---------------------------------------------------------------------------------------

// ---------------------------------------------------------------------------------------
// Black-and-white, rainbow and colour-enhancement looks and the look adapters
// ---------------------------------------------------------------------------------------
//
// Each works in place on the frame (rows stepped by its stride), keeps no state and returns
// 0 or the negative status of the toolkit function it runs (-1 for a null or empty frame
// record, -2 when a working copy cannot be had). Alpha is kept. Y10 is the 10-bit luma.

// Grey looks: Y10 grey, then
MORVANE_EXPORT int BwGrayScale(AME_IMAGE* img);  // nothing more
MORVANE_EXPORT int BwLikeNew(AME_IMAGE* img);    // auto levels (8 %)
MORVANE_EXPORT int BwOldCyan(AME_IMAGE* img);    // sine contrast 5, B + 8, G + 10
MORVANE_EXPORT int BwVignette(AME_IMAGE* img);   // vignette, sine contrast 5
MORVANE_EXPORT int BwOldWhite(AME_IMAGE* img);   // auto levels (10 %), gamma 0.42; always 0
MORVANE_EXPORT int BwOldYellow(AME_IMAGE* img);  // sine contrast 5, G + 35, R + 41
MORVANE_EXPORT int BwOrdinary(AME_IMAGE* img);   // sine contrast 12
// Noisy grey from the blue byte and one draw of the library's generator per pixel, smeared
// by a radius-1 mean blur.
MORVANE_EXPORT int BwOldNoise(AME_IMAGE* img);

MORVANE_EXPORT int CeSimpleElegant(AME_IMAGE* img);  // desaturated (0.48)
MORVANE_EXPORT int CeRichColor(AME_IMAGE* img);      // saturated (0.8)
MORVANE_EXPORT int CeBrightColor(AME_IMAGE* img);    // brightened, contrast, saturated
// Each row takes one hue, 0 at the top round to 359 at the bottom; grey stays grey.
MORVANE_EXPORT int CeRainbowColor(AME_IMAGE* img);
// Each row takes one hue from 90 at the top falling towards 30 and full saturation.
MORVANE_EXPORT int CeRainbowColor2(AME_IMAGE* img);
// Lab lightness curve, the a channel standing in for b as well.
MORVANE_EXPORT int CeAiBaoColor(AME_IMAGE* img);
// The mean of CeAiBaoColor's result and the input.
MORVANE_EXPORT int CeColdBeauty(AME_IMAGE* img);
// Radius-3 mean blur and an S curve.
MORVANE_EXPORT int CeHazyMoonLight(AME_IMAGE* img);
// Brightening curve: up to 32 becomes black, white becomes 230.
MORVANE_EXPORT int CeTransparentBright(AME_IMAGE* img);
// HSV value curve of exponent 2 - *level / 50 (0.618 for a null level), saturation x 1.28.
MORVANE_EXPORT int CeColorEnhanceAuto(AME_IMAGE* img, int* level);
// Value stretched so the brightest 3 % (level 0) or 5 % (level 1) become white, then gamma
// and saturation raised; other levels change nothing and return 0.
MORVANE_EXPORT int CeColorEnhanceWithLevel(AME_IMAGE* img, int level);

// Adapters in the engine's filter-routine form: each runs the look named after it and
// returns its status; inst is ignored except by DoFilterEnhanceAuto, which lends the
// param1 of a valid instance of engine id 70 as the level.
MORVANE_EXPORT int DoFilterBwLikeNew(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterBwGrayScale(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterBwOldCyan(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterBwVignette(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterBwOldWhite(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterBwOldYellow(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterBwOldNoise(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterBwOrdinary(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterSimpleElegent(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterRichColor(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterBrightColor(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterHazyMoonLight(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterTransParent(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterEnhanceAuto(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterAibaoColor(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterRainbowColor(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterHdrCloud(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterHdrCloud2(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterHdrClahe(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterHdrArtBorder(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterHdrArtBorder2(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterHdrArtBorder3(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterHdrClaheWood(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterHdrClaheColor(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterHdrAverageLight(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterHdrOverlap(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterHdrEasy(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterHdrAlogMap(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterHdrAlogMap2(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterHdrSoft(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterWhiteBalance(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterDenoise(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterDefogging(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterColdBeauty(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterDefogging2(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterDefogging3(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterRainbowColor2(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterHalfToneBW(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterHalfToneColor(AME_IMAGE* img, AME_INST* inst);
MORVANE_EXPORT int DoFilterDeblurring(AME_IMAGE* img, AME_INST* inst);         // no deblur record
MORVANE_EXPORT int DoFilterImgEnhanceLightly(AME_IMAGE* img, AME_INST* inst);  // level 0
MORVANE_EXPORT int DoFilterImgEnhanceHeavily(AME_IMAGE* img, AME_INST* inst);  // level 1

// ---------------------------------------------------------------------------------------
// End of the black-and-white, rainbow and colour-enhancement looks and the look adapters

// Tone curves, posters, vintage, lomo and light leak
// ---------------------------------------------------------------------------------------

// Each works in place on B, G and R of the frame (rows stepped by its stride), keeps A and
// keeps no state. 0 on success, and for a frame of height or width 0 (untouched); -4 for a
// null frame (or picture, for a merge); -3 for a frame record the engine would refuse or a
// picture that is not a readable record of the frame's width and at least its height (it is
// read at the frame's pixel positions). Luma Y = (76 R + 150 G + 29 B + 255) >> 8.

// Lomo (engine merge 2198): each channel c becomes Violet[(c * picture + 255) >> 8].
MORVANE_EXPORT int DoMergeTivenLomo(AME_IMAGE* img, AME_IMAGE* ovl, AME_INST* inst);
// Gloaming vintage (engine filter 78): every pixel through AdjustforJigsaw_Gloaming.
MORVANE_EXPORT int DoFilterGloaming(AME_IMAGE* img, AME_INST* inst);
// Fresh (engine filter 79): each channel lifted toward grey, then through its fresh curve.
MORVANE_EXPORT int DoFilterFreshNew(AME_IMAGE* img, AME_INST* inst);
// Saturation boost followed by the delight curves.
MORVANE_EXPORT int DoFilterDelight(AME_IMAGE* img);
// Posters: yellow through curves of Y; pink and cold as five fixed colours by bands of Y.
MORVANE_EXPORT int DoFilterYellowPoster(AME_IMAGE* img);
MORVANE_EXPORT int DoFilterPinkPoster(AME_IMAGE* img);
MORVANE_EXPORT int DoFilterColdPoster(AME_IMAGE* img);
// Whole-frame tints: the lifts of the matching jigsaw tint adjusters.
MORVANE_EXPORT int DoFilterPurpleGreen(AME_IMAGE* img);
MORVANE_EXPORT int DoFilterBrownGreen(AME_IMAGE* img);
MORVANE_EXPORT int DoFilterBrownGray(AME_IMAGE* img);
MORVANE_EXPORT int DoFilterBlueGreen(AME_IMAGE* img);
// Vintage merges: the frame screened with its interval box blur, through the vintage
// curves, then multiplied with the picture (green: 90/256 of the way back to the curve).
// They use the instance's image-copy buffer as scratch: -4 for a null instance, -6 when the
// buffer cannot be had (frame untouched).
MORVANE_EXPORT int DoMergeGreenVintage(AME_IMAGE* img, AME_IMAGE* ovl, AME_INST* inst);
MORVANE_EXPORT int DoMergeBlueVintage(AME_IMAGE* img, AME_IMAGE* ovl, AME_INST* inst);
// Light leak: each channel moved toward its screen with the picture by the picture's alpha.
MORVANE_EXPORT int DoMergeLightLeak(AME_IMAGE* img, AME_IMAGE* ovl);
// Gloaming adjusters: a selective-colour correction (reds, yellows, blacks, whites) and the
// gloaming tone tables. They read B, G, R of in and write B, G, R of out (not A); out may
// be in. They differ in the bytes that scale the relative shares.
MORVANE_EXPORT void AdjustforJigsaw_Gloaming(AME_PIXEL* out, AME_PIXEL* in);
MORVANE_EXPORT void AdjustforGloaming(AME_PIXEL* out, AME_PIXEL* in);

// ---------------------------------------------------------------------------------------
// End of the tone curves, posters, vintage, lomo and light leak
// ---------------------------------------------------------------------------------------

#ifdef __cplusplus
}
#endif

#endif
