// Frames shared by the lens tests, beside the shared effect-test helpers.
#ifndef MORVANE_TESTS_GEOMETRY_LENS_SUPPORT_H
#define MORVANE_TESTS_GEOMETRY_LENS_SUPPORT_H

#include <cstdint>
#include <cstring>
#include <vector>

#include "morvane/plugin.h"
#include "support/effect_test_support.h"

namespace lens_test {

using effecttest::block;
using effecttest::pixel;

// A frame whose pixel (x, y) holds x in byte 0, y in byte 1, a checksum in byte 2 and an
// alpha that differs from 255, so the source position of every copied pixel can be read
// back and a pixel from outside the frame (or a made-up one) is recognised.
inline uint32_t codedPixel(int x, int y) {
    const uint32_t b = static_cast<uint32_t>(x) & 0xFF, g = static_cast<uint32_t>(y) & 0xFF;
    return b | g << 8 | ((b * 7 + g * 13 + 5) & 0xFF) << 16 | 0x80u << 24;
}

inline std::vector<unsigned char> codedFrame(int w, int h) {
    std::vector<unsigned char> f(4 * static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t v = codedPixel(x, y);
            std::memcpy(&f[4 * (static_cast<std::size_t>(y) * w + x)], &v, 4);
        }
    return f;
}

// One frame through a fresh effect; dst starts as a fill pattern so unwritten pixels show.
template <class Effect>
std::vector<unsigned char> renderOnce(int w, int h, const std::vector<unsigned char>& src,
                                      _tagEffectParams params) {
    Effect fx(w, h);
    std::vector<unsigned char> in = src, dst(src.size(), 0x5A);
    fx.DoEffect(in.data(), dst.data(), &params);
    return dst;
}

// Whether the pixel is a copy of some pixel of a w x h coded frame.
inline bool isFramePixel(uint32_t v, int w, int h) {
    const int x = static_cast<int>(v & 0xFF), y = static_cast<int>(v >> 8 & 0xFF);
    return x < w && y < h && v == codedPixel(x, y);
}

}  // namespace lens_test

#endif
