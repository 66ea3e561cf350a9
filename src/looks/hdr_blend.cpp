// HDR looks built from layers: CLAHE of the luma (or the power stretch where CLAHE cannot
// run) blended with the original, a square/double overlap, and art borders that blend a
// high-pass layer over the frame. B, G and R are blended alike; alpha is left as the
// processing step leaves it.
#include <cmath>
#include <cstdint>

#include "looks/hdr.h"
#include "framework/zeroed_buffer.h"
#include "looks/toolkit.h"

namespace morvane {
namespace looks {
namespace hdr {

int artBorderRadius(int width, int height) {
    const int64_t m = width < height ? width : height;
    const int64_t r = (m / 5 * 26 - 2496) / 422 + 6;
    return static_cast<int>(r < 32 ? r : 32);
}

void artBorderCurve(uint8_t* t) {
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < 128; ++i)
        t[i] = static_cast<uint8_t>(static_cast<int>(128.0 * std::sin(i * pi / 256.0)));
    for (int i = 128; i < 256; ++i) {
        // In single precision around a double sine.
        const float u = 1.0f - static_cast<float>(i - 128) / 128.0f;
        const float s = static_cast<float>(std::sin(static_cast<double>(u * 3.1415925f / 2.0f)));
        t[i] = static_cast<uint8_t>(static_cast<int>((1.0f - s) * 127.0f + 128.0f));
    }
}

}  // namespace hdr
}  // namespace looks
}  // namespace morvane

namespace {

using namespace morvane::looks;
using morvane::looks::hdr::classify;
using morvane::looks::hdr::copyPixels;
using morvane::looks::hdr::Frame;
using morvane::looks::hdr::restorePixels;

// CLAHE of the studio luma; where it cannot run, the power stretch.
void claheOrSoft(AME_IMAGE* img) {
    if (ClaheYchannel(img) != kOk) CeHDRSoft(img);
}

// Writes blend[upper * 256 + lower] into B, G and R of every pixel, with the frame as the
// layer selected by frameIsUpper and the copy as the other.
void blendWithCopy(AME_IMAGE* img, const uint8_t* copy, const uint8_t* blend, bool frameIsUpper) {
    const size_t rowBytes = static_cast<size_t>(img->width) * 4;
    for (int y = 0; y < img->height; ++y) {
        uint8_t* p = row(img, y);
        const uint8_t* q = copy + rowBytes * y;
        for (size_t i = 0; i < rowBytes; i += 4)
            for (int c = 0; c < 3; ++c) {
                const int a = frameIsUpper ? p[i + c] : q[i + c];
                const int o = frameIsUpper ? q[i + c] : p[i + c];
                p[i + c] = blend[a * 256 + o];
            }
    }
}

// A 256 x 256 blend table, rows by the upper layer a, columns by the lower o.
struct BlendTable {
    morvane::ZeroedArray<uint8_t> v;
    template <class F>
    explicit BlendTable(F f) : v(morvane::allocateBuffer<uint8_t>(256 * 256)) {
        if (v == nullptr) return;
        for (int a = 0; a < 256; ++a)
            for (int o = 0; o < 256; ++o) v[a * 256 + o] = static_cast<uint8_t>(f(a, o));
    }
};

int pinLight(int a, int o) {
    if (a >= 128) {
        const int t = 2 * a - 256;
        return t > o ? t : o;
    }
    const int t = 2 * a;
    return t < o ? t : o;
}

// The processed value c as the base under the copy b.
int overlayOnProcessed(int b, int c) {
    if (c < 128) return c * 2 * b / 255;
    return 255 - (255 - c) * (510 - 2 * b) / 255;
}

int vividLight(int a, int o) {
    if (a >= 128) {
        const int v = o * 256 / (511 - 2 * a);
        return v < 255 ? v : 255;
    }
    if (a == 0) return 0;
    const int v = 255 - (255 - o) * 256 / (2 * a);
    return v > 0 ? v : 0;
}

int linearLight(int a, int o) {
    if (a >= 128) {
        const int v = 2 * a + o - 256;
        return v < 255 ? v : 255;
    }
    const int v = 2 * a + o - 255;
    return v > 0 ? v : 0;
}

// A CLAHE look: the processed frame blended with the input through the table.
template <class F>
int claheBlend(AME_IMAGE* img, F f, bool inputIsUpper) {
    const Frame kind = classify(img);
    if (kind == Frame::Bad) return kNoFrame;
    if (kind == Frame::Empty) return kOk;
    const auto copy = copyPixels(img);
    const BlendTable table(f);
    if (copy == nullptr || table.v == nullptr) return kNoMemory;
    claheOrSoft(img);
    blendWithCopy(img, copy.get(), table.v.get(), !inputIsUpper);
    return kOk;
}

// An art-border look: a high pass of the given radius, its value a mapped through
// upperCurve, blended over the input (through lowerCurve) with the table. A failed high
// pass leaves the frame as it was.
int artBorder(AME_IMAGE* img, int radius, const uint8_t* upperCurve, const uint8_t* lowerCurve,
              int (*blend)(int, int)) {
    const auto copy = copyPixels(img);
    const BlendTable table([&](int a, int o) { return blend(upperCurve[a], lowerCurve[o]); });
    if (copy == nullptr || table.v == nullptr) return kNoMemory;
    const int status = HighPassByGauss(img, radius);
    if (status < 0) {
        restorePixels(img, copy.get());
        return status;
    }
    blendWithCopy(img, copy.get(), table.v.get(), true);
    return kOk;
}

void identityCurve(uint8_t* t) {
    for (int i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>(i);
}

}  // namespace

extern "C" {

int CeHDRClahe(AME_IMAGE* img) {
    const Frame kind = classify(img);
    if (kind == Frame::Bad) return kNoFrame;
    if (kind == Frame::Pixels) claheOrSoft(img);
    return kOk;
}

int HdrCLAHEWood(AME_IMAGE* img) { return claheBlend(img, pinLight, true); }

int HdrCLAHEColor(AME_IMAGE* img) { return claheBlend(img, overlayOnProcessed, true); }

int HdrOverlap(AME_IMAGE* img) {
    const Frame kind = classify(img);
    if (kind == Frame::Bad) return kNoFrame;
    if (kind == Frame::Empty) return kOk;
    // Bright pixels take their darkened square, dark ones their doubled value, weighted by
    // the input's studio luma. Each pixel reads only itself, so no copy is needed.
    uint8_t square[256], twice[256];
    for (int c = 0; c < 256; ++c) {
        square[c] = static_cast<uint8_t>(c * c / 255);
        twice[c] = static_cast<uint8_t>(2 * c < 255 ? 2 * c : 255);
    }
    int32_t luma[hdr::kRowChunk];
    for (int y = 0; y < img->height; ++y) {
        uint8_t* rowPx = row(img, y);
        for (int x0 = 0; x0 < img->width; x0 += hdr::kRowChunk) {
            const int n = img->width - x0 < hdr::kRowChunk ? img->width - x0 : hdr::kRowChunk;
            uint8_t* p = rowPx + size_t(4) * x0;
            hdr::studioLumaRow(p, n, luma);
            for (int i = 0; i < n; ++i) {
                const int l = luma[i];
                for (int c = 0; c < 3; ++c) {
                    const int v = p[4 * i + c];
                    p[4 * i + c] =
                        static_cast<uint8_t>((twice[v] * (256 - l) + square[v] * l) >> 8);
                }
            }
        }
    }
    return kOk;
}

int HdrArtBorder(AME_IMAGE* img) {
    const Frame kind = classify(img);
    if (kind == Frame::Bad) return kNoFrame;
    if (kind == Frame::Empty) return kOk;
    // The high pass dodged with itself.
    uint8_t dodge[256], same[256];
    identityCurve(same);
    for (int c = 0; c < 256; ++c) {
        const int v = 256 * c / (255 - (c > 128 ? c - 128 : 0));
        dodge[c] = static_cast<uint8_t>(v < 255 ? v : 255);
    }
    return artBorder(img, hdr::artBorderRadius(img->width, img->height), dodge, same, linearLight);
}

int HdrArtBorder2(AME_IMAGE* img) {
    const Frame kind = classify(img);
    if (kind == Frame::Bad) return kNoFrame;
    if (kind == Frame::Empty) return kOk;
    uint8_t same[256];
    identityCurve(same);
    return artBorder(img, 10, same, same, vividLight);
}

int HdrArtBorder3(AME_IMAGE* img) {
    const Frame kind = classify(img);
    if (kind == Frame::Bad) return kNoFrame;
    if (kind == Frame::Empty) return kOk;
    uint8_t same[256], curve[256];
    identityCurve(same);
    hdr::artBorderCurve(curve);
    return artBorder(img, 15, same, curve, linearLight);
}

}  // extern "C"
