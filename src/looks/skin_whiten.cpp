// Skin whitening by selective colour, the fast whitening looks and beautify.
//
// Selective colour works on "inks", 255 minus each channel of a working colour. The
// channel that is largest picks one colour class (reds, greens, blues) and the one that is
// smallest another (cyans, magentas, yellows); each class pulls the inks by terms that grow
// with the spread d = MAX - MID or e = MID - MIN, and a neutral or dark weight pulls every
// ink by a share of itself. The new channel is 255 minus the clamped ink.
//
// Beautify also runs in 16-bit vector lanes (looks/beautify_lanes.inc), which compute the
// same integers without a branch: the classes become masks.
#include <cstdint>

#include "framework/vector_path.h"
#include "looks/skin.h"
#include "primitives/simd_lanes.h"
#include "morvane/tonetables.h"

namespace {

using morvane::clampByte;
using namespace morvane::looks;

#if defined(__SSE2__)
namespace sse2 {
using V = morvane::simd::Sse2;
#include "looks/beautify_lanes.inc"
}  // namespace sse2
#endif
#if defined(MORVANE_AVX2_PATH)
MORVANE_AVX2_BEGIN
namespace avx2 {
using V = morvane::simd::Avx2;
#include "looks/beautify_lanes.inc"
}  // namespace avx2
MORVANE_AVX2_END
#endif

struct Selective {
    int k[3];    // inks of R, G, B before any term
    int ink[3];  // inks with the terms added
    int max, mid, min, d, e;
    bool maxR, maxG, maxB, minR, minG, minB;
};

Selective analyse(int r, int g, int b) {
    Selective s;
    s.k[0] = 255 - r;
    s.k[1] = 255 - g;
    s.k[2] = 255 - b;
    for (int c = 0; c < 3; ++c) s.ink[c] = s.k[c];
    int hi = r > g ? r : g;
    hi = hi > b ? hi : b;
    int lo = r < g ? r : g;
    lo = lo < b ? lo : b;
    s.max = hi;
    s.min = lo;
    s.mid = r + g + b - hi - lo;
    s.d = s.max - s.mid;
    s.e = s.mid - s.min;
    s.maxR = hi == r;
    s.maxG = hi == g;
    s.maxB = hi == b;
    s.minR = lo == r;
    s.minG = lo == g;
    s.minB = lo == b;
    return s;
}

// Neutral weight 255 - |MAX - 128| - |MIN - 128| (-1..255): every ink loses (n * k) >> 10.
void neutralTerms(Selective& s) {
    const int n =
        255 - (s.max > 128 ? s.max - 128 : 128 - s.max) - (s.min > 128 ? s.min - 128 : 128 - s.min);
    for (int c = 0; c < 3; ++c) s.ink[c] -= static_cast<int>(floorShift(int64_t(n) * s.k[c], 10));
}

// Dark weight 255 - 2 MAX below mid-grey: every ink gains (t * k) >> 10.
void darkTerms(Selective& s) {
    if (s.max >= 128) return;
    const int t = 255 - 2 * s.max;
    for (int c = 0; c < 3; ++c) s.ink[c] += (t * s.k[c]) >> 10;
}

void writeInks(uint8_t* p, const Selective& s) {
    p[2] = static_cast<uint8_t>(255 - clampByte(s.ink[0]));
    p[1] = static_cast<uint8_t>(255 - clampByte(s.ink[1]));
    p[0] = static_cast<uint8_t>(255 - clampByte(s.ink[2]));
}

// The working colour screened with the pixel's own luma.
void screened(const uint8_t* p, int& r, int& g, int& b) {
    const int y = skinLuma(p[2], p[1], p[0]);
    r = screenByte(p[2], y);
    g = screenByte(p[1], y);
    b = screenByte(p[0], y);
}

template <class PixelFn>
int forEachPixel(AME_IMAGE* img, PixelFn fn) {
    bool run = false;
    const int status = skinFrameStatus(img, &run);
    if (!run) return status;
    for (int y = 0; y < img->height; ++y) {
        uint8_t* p = row(img, y);
        for (int x = 0; x < img->width; ++x, p += 4) fn(p);
    }
    return kOk;
}

void whitenOrdinary(uint8_t* p) {
    Selective s = analyse(p[2], p[1], p[0]);
    const int d = s.d, e = s.e;
    int* ink = s.ink;
    const int* k = s.k;
    if (s.maxR) {
        ink[0] -= (d * k[0]) >> 8;
        ink[1] -= ((d * k[1]) / 100) >> 2;
        ink[2] -= ((d * k[2]) / 100) >> 2;
    } else if (s.maxG) {
        ink[0] -= (d * k[0]) >> 8;
        ink[1] -= (d * k[1]) >> 8;
        ink[2] += (d * k[2]) >> 8;
    }
    ink[1] -= (e * k[1]) >> 8;
    if (s.minB || s.minR) {
        ink[0] -= (e * k[0]) >> 8;
        ink[2] -= (e * k[2]) >> 8;
    }
    neutralTerms(s);
    writeInks(p, s);
}

void whitenNatural(uint8_t* p) {
    int r, g, b;
    screened(p, r, g, b);
    Selective s = analyse(r, g, b);
    if (s.maxR) s.ink[0] -= (s.d * s.k[0]) >> 8;
    if (s.minB) s.ink[2] -= (s.e * s.k[2]) >> 8;
    darkTerms(s);
    p[2] = static_cast<uint8_t>(255 - g_FuncMap_Nature[clampByte(s.ink[0])]);
    p[1] = static_cast<uint8_t>(255 - g_FuncMap_Nature[clampByte(s.ink[1])]);
    p[0] = static_cast<uint8_t>(255 - g_FuncMap_Nature[clampByte(s.ink[2])]);
}

void whitenDeep(uint8_t* p) {
    int r, g, b;
    screened(p, r, g, b);
    Selective s = analyse(r, g, b);
    if (s.minB) s.ink[2] -= (s.e * s.k[2]) >> 8;
    darkTerms(s);
    writeInks(p, s);
}

// Each channel moved k/256 of the way to its screen with the pixel's luma.
template <int K>
void whitenFast(uint8_t* p) {
    const int y = skinLuma(p[2], p[1], p[0]);
    for (int c = 0; c < 3; ++c) {
        const int s = screenByte(p[c], y);
        p[c] = static_cast<uint8_t>(p[c] + (((s - p[c]) * K) >> 8));
    }
}

void beautify(uint8_t* p) {
    const int y = skinLuma(p[2], p[1], p[0]);
    int r, g, b;
    screened(p, r, g, b);
    Selective s = analyse(r, g, b);
    const int d = s.d, e = s.e;
    int* ink = s.ink;
    const int* k = s.k;
    if (s.maxR) {
        ink[0] -= (d * k[0]) >> 8;
        ink[1] -= (d * k[1]) >> 9;
        ink[2] -= (d * k[2]) >> 10;
    } else if (s.maxB) {
        ink[0] -= ((3 * d * k[0]) / 5) >> 8;
        ink[1] -= (d * k[1]) >> 10;
        ink[2] -= (d * k[2]) >> 10;
    } else if (s.maxG) {
        ink[0] -= ((d * k[0]) / 5) >> 6;
        ink[1] -= ((d * k[1]) / 10) >> 8;
        ink[2] -= (d * k[2]) >> 8;
    }
    if (s.minB) {
        ink[0] -= (3 * e * k[0]) >> 10;
        ink[1] += ((e * k[1]) / 100) >> 5;
        ink[2] += ((e * k[2]) / 100) >> 5;
    } else if (s.minG) {
        for (int c = 0; c < 3; ++c) ink[c] -= (e * k[c]) >> 8;
    }
    neutralTerms(s);
    // Grey overlay: blend g = 255 - ((255 - Y) * f) >> 8 with f per channel (R, G, B).
    static const int kF[3] = {160, 194, 200};
    for (int c = 0; c < 3; ++c) {
        const int base = 255 - clampByte(ink[c]);
        const int grey = 255 - (((255 - y) * kF[c]) >> 8);
        p[2 - c] = static_cast<uint8_t>(overlayByte(base, grey));
    }
}

// Beautify of a row of n pixels: the widest lanes the path allows, the plain loop for the
// pixels left over.
void beautifyRow(uint8_t* p, int n, morvane::VectorPath path) {
    int x = 0;
#if defined(MORVANE_AVX2_PATH)
    if (path == morvane::VectorPath::Avx2) x = avx2::beautifyLanes(p, n);
#endif
#if defined(__SSE2__)
    if (path != morvane::VectorPath::Plain) x += sse2::beautifyLanes(p + 4 * x, n - x);
#endif
    for (; x < n; ++x) beautify(p + 4 * x);
}

int beautifyFrame(AME_IMAGE* img) {
    bool run = false;
    const int status = skinFrameStatus(img, &run);
    if (!run) return status;
    const morvane::VectorPath path = morvane::vectorPath();
    for (int y = 0; y < img->height; ++y) beautifyRow(row(img, y), img->width, path);
    return kOk;
}

}  // namespace

extern "C" {

int DoFilterWhiteSkinOrdinary(AME_IMAGE* img) { return forEachPixel(img, whitenOrdinary); }
int DoFilterWhiteSkinNatural(AME_IMAGE* img) { return forEachPixel(img, whitenNatural); }
int DoFilterWhiteSkinDeep(AME_IMAGE* img) { return forEachPixel(img, whitenDeep); }
int DoFilterWhiteSkinDeepOPT(AME_IMAGE* img) { return forEachPixel(img, whitenFast<191>); }
int DoFilterWhiteSkinNaturalOPT(AME_IMAGE* img) { return forEachPixel(img, whitenFast<112>); }
int DoFilterBeautifyImg(AME_IMAGE* img, AME_INST*) { return beautifyFrame(img); }

}  // extern "C"
