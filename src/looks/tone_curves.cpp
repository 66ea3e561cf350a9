// Tone-curve looks: the lomo merge, the gloaming vintage and its two selective-colour
// adjusters, the fresh and delight looks, three posters, two vintage merges, four whole-frame
// tints and the light-leak merge.
//
// Every routine changes B, G and R in place and keeps the frame's alpha; rows are stepped by
// the record's stride. A merge reads the picture at the frame's pixel positions, so the
// picture must be a readable record of the frame's width and at least its height.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core.h"
#include "engine/merges/merges.h"
#include "framework/vector_path.h"
#include "looks/skin.h"
#include "primitives/simd_lanes.h"
#include "primitives/word_tables.h"
#include "looks/tint_lift.h"
#include "looks/tone_curves.h"
#include "looks/toolkit.h"
#include "morvane/looks.h"
#include "morvane/tonetables.h"

namespace morvane {
namespace looks {
#include "looks/tone_curves_data.inc"
}  // namespace looks
}  // namespace morvane

namespace {

using namespace morvane::looks;

#if defined(__SSE2__)
namespace sse2 {
using V = morvane::simd::Sse2;
#include "looks/gloaming_lanes.inc"
}  // namespace sse2
#endif
#if defined(MORVANE_AVX2_PATH)
MORVANE_AVX2_BEGIN
namespace avx2 {
using V = morvane::simd::Avx2;
#include "looks/gloaming_lanes.inc"
}  // namespace avx2
MORVANE_AVX2_END
#endif

// Entry status of a frame: -4 for no record, 0 with nothing to do for a frame without rows
// or columns, -3 for a record the engine would refuse; run is set when the pixels may be
// worked.
int frameStatus(AME_IMAGE* img, bool* run) {
    *run = false;
    if (img == nullptr) return AME_E_PARAM;
    if (img->height < 1 || img->width < 1) return AME_OK;
    if (CheckAImage(img) != AME_OK) return AME_E_IMAGE;
    *run = true;
    return AME_OK;
}

// The same for a merge: the picture must be present (-4) and cover the frame (-3).
int mergeStatus(AME_IMAGE* img, AME_IMAGE* ovl, bool* run) {
    const int status = frameStatus(img, run);
    if (!*run) return status;
    *run = false;
    if (ovl == nullptr) return AME_E_PARAM;
    if (!morvane::mergePictureFits(img, ovl)) return AME_E_IMAGE;
    *run = true;
    return AME_OK;
}

inline const uint8_t* pictureRow(const AME_IMAGE* ovl, int y) {
    return ovl->bits + static_cast<size_t>(y) * static_cast<size_t>(ovl->stride);
}

// Applies f(bgr) to every pixel of the frame.
template <class F>
void eachPixel(AME_IMAGE* img, F f) {
    for (int y = 0; y < img->height; ++y) {
        uint8_t* p = row(img, y);
        for (int x = 0; x < img->width; ++x, p += 4) f(p);
    }
}

// Applies f(frame bgr, picture bgr) to every pixel pair.
template <class F>
void eachPair(AME_IMAGE* img, const AME_IMAGE* ovl, F f) {
    for (int y = 0; y < img->height; ++y) {
        uint8_t* p = row(img, y);
        const uint8_t* o = pictureRow(ovl, y);
        for (int x = 0; x < img->width; ++x, p += 4, o += 4) f(p, o);
    }
}

inline int lift(int c, int k) { return c - ((c * k) >> 7) + k; }
inline int imin(int a, int b) { return a < b ? a : b; }

// One term of a selective-colour class: the smaller of the fixed share n * num / den and
// the relative share (n * factor) >> 8.
inline int share(int n, int num, int den, int factor) {
    return imin(n * num / den, (n * factor) >> 8);
}

// The two gloaming adjusters differ only in the byte that scales each relative share: per
// class (reds, yellows, blacks, whites) and channel (R, G, B), the channel itself or 255
// minus it (FK*).
enum Factor { FR, FG, FB, FKR, FKG, FKB };

struct GloamingRule {
    Factor f[12];
};

constexpr GloamingRule kJigsawGloaming{{FKR, FG, FKB, FKR, FG, FB, FKR, FG, FKB, FR, FKG, FKB}};
constexpr GloamingRule kGloaming{{FKR, FR, FKB, FKR, FR, FB, FKR, FR, FB, FKR, FR, FB}};

void adjustGloaming(AME_PIXEL* out, const AME_PIXEL* in, const GloamingRule& rule) {
    const int b = in->B, g = in->G, r = in->R;
    const int values[6] = {r, g, b, 255 - r, 255 - g, 255 - b};
    auto fac = [&](int i) { return values[rule.f[i]]; };
    int hi = r, lo = r;
    if (g > hi) hi = g;
    if (b > hi) hi = b;
    if (g < lo) lo = g;
    if (b < lo) lo = b;
    const int mid = r + g + b - hi - lo;
    int dR = 0, dG = 0, dB = 0;
    if (hi != lo && hi != mid && hi == r) {
        const int d = hi - mid;
        dR += share(d, 38, 100, fac(0));
        dG -= share(d, 1, 10, fac(1));
        dB += share(d, 1, 5, fac(2));
    }
    if (hi != lo && mid != lo && lo == b) {
        const int e = mid - lo;
        dR += share(e, 28, 100, fac(3));
        dG -= share(e, 1, 20, fac(4));
        dB -= share(e, 1, 4, fac(5));
    }
    if (hi < 128) {
        const int t = 255 - 2 * hi;
        dR += share(t, 6, 100, fac(6));
        dG -= share(t, 7, 100, fac(7));
        dB += share(t, 9, 100, fac(8));
    }
    if (lo >= 129) {
        const int u = 2 * lo - 255;
        dR -= share(u, 1, 50, fac(9));
        dG += share(u, 3, 100, fac(10));
        dB += share(u, 3, 100, fac(11));
    }
    const int R = limit_min_max(r + dR, 0, 255);
    const int G = limit_min_max(g + dG, 0, 255);
    const int B = limit_min_max(b + dB, 0, 255);
    out->R = static_cast<uint8_t>(g_TuneMap_GloamingR[R]);
    out->G = static_cast<uint8_t>(g_TuneMap_GloamingG[G]);
    out->B = static_cast<uint8_t>(g_TuneMap_GloamingB[B]);
}

// The gloaming curves as words, built once.
const morvane::WordTables& gloamingWords() {
    static const morvane::WordTables words = [] {
        morvane::WordTables w{};
        w.fill(g_TuneMap_GloamingB, g_TuneMap_GloamingG, g_TuneMap_GloamingR);
        return w;
    }();
    return words;
}

// The gloaming filter on a row of n pixels: the widest lanes the path allows, then the
// curves on the pixels they adjusted, a whole pixel at a time, and the plain adjuster for
// the pixels left over.
void gloamingRow(uint8_t* p, int n, morvane::VectorPath path, const morvane::WordTables& curves) {
    int x = 0;
#if defined(MORVANE_AVX2_PATH)
    if (path == morvane::VectorPath::Avx2) x = avx2::gloamingLanes(p, n);
#endif
#if defined(__SSE2__)
    if (path != morvane::VectorPath::Plain) x += sse2::gloamingLanes(p + 4 * x, n - x);
#endif
    morvane::applyWordTables(p, x, curves);
    for (; x < n; ++x) {
        AME_PIXEL* px = reinterpret_cast<AME_PIXEL*>(p + 4 * x);
        adjustGloaming(px, px, kJigsawGloaming);
    }
}

inline int lumaByte(const uint8_t* p) { return skinLuma(p[2], p[1], p[0]); }

struct PosterBand {
    int top;  // last Y of the band
    uint8_t r, g, b;
};

int runPoster(AME_IMAGE* img, const PosterBand (&bands)[5]) {
    bool run = false;
    const int status = frameStatus(img, &run);
    if (!run) return status;
    uint8_t tb[256], tg[256], tr[256];
    int band = 0;
    for (int y = 0; y < 256; ++y) {
        while (y > bands[band].top) ++band;
        tb[y] = bands[band].b;
        tg[y] = bands[band].g;
        tr[y] = bands[band].r;
    }
    eachPixel(img, [&](uint8_t* p) {
        const int y = lumaByte(p);
        p[0] = tb[y];
        p[1] = tg[y];
        p[2] = tr[y];
    });
    return AME_OK;
}

int runTint(AME_IMAGE* img, const morvane::TintLift& tint) {
    bool run = false;
    const int status = frameStatus(img, &run);
    if (!run) return status;
    for (int y = 0; y < img->height; ++y) morvane::liftPixels(row(img, y), img->width, tint);
    return AME_OK;
}

// Vintage merges: the frame is kept in the instance's image-copy buffer, blurred in place,
// and each channel v(c) = V[screen(blurred, unblurred)] is handed to mix with the picture's
// byte. -6 when the buffer cannot be had (the frame is then untouched).
template <class Mix>
int runVintage(AME_IMAGE* img, AME_IMAGE* ovl, AME_INST* inst, const uint8_t* vb, const uint8_t* vg,
               const uint8_t* vr, Mix mix) {
    bool run = false;
    const int status = mergeStatus(img, ovl, &run);
    if (!run) return status;
    if (inst == nullptr) return AME_E_PARAM;
    const size_t span = static_cast<size_t>(img->stride) * static_cast<size_t>(img->height - 1) +
                        static_cast<size_t>(img->width) * 4;
    if (span > static_cast<size_t>(INT_MAX)) return AME_E_MEMORY;
    const int size =
        img->dataSize > static_cast<int>(span) ? img->dataSize : static_cast<int>(span);
    uint8_t* copy = static_cast<uint8_t*>(GetInstImg(inst, size));
    if (copy == nullptr) return AME_E_MEMORY;
    std::memcpy(copy, img->bits, span);
    // A blur that fails leaves the frame unblurred; the look goes on.
    (void)ImageAverageBlurWithInterval(img, fuzzyRadius(img->dataSize));
    const uint8_t* const tables[3] = {vb, vg, vr};
    for (int y = 0; y < img->height; ++y) {
        uint8_t* p = row(img, y);
        const uint8_t* c = copy + static_cast<size_t>(y) * static_cast<size_t>(img->stride);
        const uint8_t* o = pictureRow(ovl, y);
        for (int x = 0; x < img->width; ++x, p += 4, c += 4, o += 4)
            for (int k = 0; k < 3; ++k)
                p[k] = static_cast<uint8_t>(mix(tables[k][screenByte(p[k], c[k])], o[k]));
    }
    return AME_OK;
}

}  // namespace

extern "C" {

int DoMergeTivenLomo(AME_IMAGE* img, AME_IMAGE* ovl, AME_INST* /*inst*/) {
    bool run = false;
    const int status = mergeStatus(img, ovl, &run);
    if (!run) return status;
    eachPair(img, ovl, [](uint8_t* p, const uint8_t* o) {
        p[0] = static_cast<uint8_t>(g_TuneMap_VioletB[(p[0] * o[0] + 255) >> 8]);
        p[1] = static_cast<uint8_t>(g_TuneMap_VioletG[(p[1] * o[1] + 255) >> 8]);
        p[2] = static_cast<uint8_t>(g_TuneMap_VioletR[(p[2] * o[2] + 255) >> 8]);
    });
    return AME_OK;
}

void AdjustforJigsaw_Gloaming(AME_PIXEL* out, AME_PIXEL* in) {
    if (out == nullptr || in == nullptr) return;
    adjustGloaming(out, in, kJigsawGloaming);
}

void AdjustforGloaming(AME_PIXEL* out, AME_PIXEL* in) {
    if (out == nullptr || in == nullptr) return;
    adjustGloaming(out, in, kGloaming);
}

int DoFilterGloaming(AME_IMAGE* img, AME_INST* /*inst*/) {
    bool run = false;
    const int status = frameStatus(img, &run);
    if (!run) return status;
    const morvane::VectorPath path = morvane::vectorPath();
    const morvane::WordTables& curves = gloamingWords();
    for (int y = 0; y < img->height; ++y) gloamingRow(row(img, y), img->width, path, curves);
    return AME_OK;
}

int DoFilterFreshNew(AME_IMAGE* img, AME_INST* /*inst*/) {
    bool run = false;
    const int status = frameStatus(img, &run);
    if (!run) return status;
    // The lift and the curve of each channel as one table, applied a whole pixel at a time.
    uint8_t tb[256], tg[256], tr[256];
    for (int v = 0; v < 256; ++v) {
        tb[v] = FreshNewCurveB[lift(v, 81)];
        tg[v] = FreshNewCurveG[lift(v, 25)];
        tr[v] = FreshNewCurveR[lift(v, 31)];
    }
    morvane::WordTables words;
    words.fill(tb, tg, tr);
    for (int y = 0; y < img->height; ++y) morvane::applyWordTables(row(img, y), img->width, words);
    return AME_OK;
}

int DoFilterDelight(AME_IMAGE* img) {
    bool run = false;
    const int status = frameStatus(img, &run);
    if (!run) return status;
    eachPixel(img, [](uint8_t* p) {
        const int y = lumaByte(p);
        int t[3];
        for (int k = 0; k < 3; ++k) {
            // 460 c - 204 Y lies in -204*255..460*255, so the index stays in -204..458.
            const int s = g_pixel_table_start[floorShift(460 * p[k] - 204 * y, 8)];
            t[k] = DelightCurve[s];
        }
        p[0] = DelightCurveB[t[0] < 67 ? 0 : t[0] - 67];
        p[1] = DelightCurveG[t[1] < 13 ? 0 : t[1] - 13];
        p[2] = DelightCurveR[t[2] < 10 ? 0 : t[2] - 10];
    });
    return AME_OK;
}

int DoFilterYellowPoster(AME_IMAGE* img) {
    bool run = false;
    const int status = frameStatus(img, &run);
    if (!run) return status;
    eachPixel(img, [](uint8_t* p) {
        const int i = YellowPosterCurve[lumaByte(p)];
        p[0] = static_cast<uint8_t>(g_TuneMap_YellowPosterB[i]);
        p[1] = static_cast<uint8_t>(g_TuneMap_YellowPosterG[i]);
        p[2] = static_cast<uint8_t>(g_TuneMap_YellowPosterR[i]);
    });
    return AME_OK;
}

int DoFilterPinkPoster(AME_IMAGE* img) {
    static const PosterBand kBands[5] = {{47, 84, 45, 66},
                                         {79, 202, 72, 146},
                                         {99, 217, 87, 161},
                                         {129, 232, 154, 196},
                                         {255, 240, 191, 220}};
    return runPoster(img, kBands);
}

int DoFilterColdPoster(AME_IMAGE* img) {
    static const PosterBand kBands[5] = {{47, 7, 54, 0},
                                         {79, 39, 108, 175},
                                         {99, 76, 166, 141},
                                         {129, 192, 189, 156},
                                         {255, 249, 229, 156}};
    return runPoster(img, kBands);
}

int DoFilterPurpleGreen(AME_IMAGE* img) { return runTint(img, morvane::kTintPurpleGreen); }
int DoFilterBrownGreen(AME_IMAGE* img) { return runTint(img, morvane::kTintBrownGreen); }
int DoFilterBrownGray(AME_IMAGE* img) { return runTint(img, morvane::kTintBrownGray); }
int DoFilterBlueGreen(AME_IMAGE* img) { return runTint(img, morvane::kTintBlueGreen); }

int DoMergeGreenVintage(AME_IMAGE* img, AME_IMAGE* ovl, AME_INST* inst) {
    return runVintage(img, ovl, inst, GreenVintageCurveB, GreenVintageCurveG, GreenVintageCurveR,
                      [](int v, int p) {
                          const int m = (p * v + 255) >> 8;
                          // m never exceeds v, so the difference is not negative.
                          return m + (((v - m) * 90) >> 8);
                      });
}

int DoMergeBlueVintage(AME_IMAGE* img, AME_IMAGE* ovl, AME_INST* inst) {
    return runVintage(img, ovl, inst, BlueVintageCurveB, BlueVintageCurveG, BlueVintageCurveR,
                      [](int v, int p) { return (p * v + 255) >> 8; });
}

int DoMergeLightLeak(AME_IMAGE* img, AME_IMAGE* ovl) {
    bool run = false;
    const int status = mergeStatus(img, ovl, &run);
    if (!run) return status;
    eachPair(img, ovl, [](uint8_t* p, const uint8_t* o) {
        const int a = o[3];
        for (int k = 0; k < 3; ++k) {
            const int f = p[k];
            const int s = screenByte(o[k], f);  // never below f
            p[k] = static_cast<uint8_t>(f + (((s - f) * a) >> 8));
        }
    });
    return AME_OK;
}

}  // extern "C"
