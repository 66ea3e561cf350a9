// Helpers of the colour-mixing tests: the shared effect-test helpers and frames of given
// pixels.
#ifndef MORVANE_TESTS_COLOR_MIXING_MIXING_SUPPORT_H
#define MORVANE_TESTS_COLOR_MIXING_MIXING_SUPPORT_H

#include <array>
#include <cstddef>
#include <initializer_list>

#include "support/effect_test_support.h"

namespace morvane {
namespace mixing {

using effecttest::block;
using effecttest::Frame;
using effecttest::kCanary;
using effecttest::noiseFrame;
using effecttest::render;
using Pixel = std::array<unsigned char, 4>;  // B, G, R, A bytes as stored

inline Frame frameOf(std::initializer_list<Pixel> pixels) {
    Frame f(pixels.size() * 4);
    size_t i = 0;
    for (const Pixel& p : pixels)
        for (unsigned char byte : p) f[i++] = byte;
    return f;
}

inline Pixel pixelAt(const Frame& f, size_t i) {
    return {f[4 * i], f[4 * i + 1], f[4 * i + 2], f[4 * i + 3]};
}

}  // namespace mixing
}  // namespace morvane

#endif
