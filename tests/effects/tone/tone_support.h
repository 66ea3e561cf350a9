// Shared fixtures of the tone-table effect tests: a frame that holds every byte value in
// each colour byte, a frame runner that leaves canary bytes past the frame, and the
// parameter description of an effect made by the factory.
#ifndef MORVANE_TESTS_COLOR_TONE_SUPPORT_H
#define MORVANE_TESTS_COLOR_TONE_SUPPORT_H

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "plugin/factory.h"
#include "morvane/plugin.h"
#include "support/effect_test_support.h"

namespace tone_test {

using effecttest::block;
using effecttest::describe;

constexpr unsigned char kCanary = 0xC7;
constexpr std::size_t kCanaryBytes = 64;

// A 256 x 1 frame: pixel i holds i in byte 0, 255 - i in byte 1, 7i mod 256 in byte 2 and
// 13i + 5 mod 256 in byte 3, so each colour byte meets every value once.
inline std::vector<unsigned char> rampFrame() {
    std::vector<unsigned char> f(256 * 4);
    for (int i = 0; i < 256; ++i) {
        f[4 * i + 0] = static_cast<unsigned char>(i);
        f[4 * i + 1] = static_cast<unsigned char>(255 - i);
        f[4 * i + 2] = static_cast<unsigned char>(7 * i);
        f[4 * i + 3] = static_cast<unsigned char>(13 * i + 5);
    }
    return f;
}

// Which pixel of rampFrame holds value v in byte k.
inline int rampPixel(int k, int v) {
    if (k == 0) return v;
    if (k == 1) return 255 - v;
    return (183 * v) & 255;  // 183 = 7^-1 mod 256
}

inline std::unique_ptr<CBaseFilterProc> make(int id, int width, int height) {
    void* out = nullptr;
    if (morvane::createEffect(morvane::factoryGroups().data(), morvane::factoryGroups().size(), id,
                              width, height, &out) != 0) {
        return nullptr;
    }
    return std::unique_ptr<CBaseFilterProc>(static_cast<CBaseFilterProc*>(out));
}

// Runs one frame of fx on src (width x height) into a canary-filled destination and
// checks the canary bytes past the frame; returns the frame part of the destination.
inline std::vector<unsigned char> run(CBaseFilterProc& fx, const std::vector<unsigned char>& src,
                                      _tagEffectParams* params) {
    std::vector<unsigned char> in(src);
    in.resize(src.size() + kCanaryBytes, kCanary);
    std::vector<unsigned char> out(src.size() + kCanaryBytes, kCanary);
    fx.DoEffect(in.data(), out.data(), params);
    for (std::size_t i = src.size(); i < out.size(); ++i) {
        EXPECT_EQ(out[i], kCanary) << "write past the frame at byte " << i;
    }
    out.resize(src.size());
    return out;
}

// Byte 3 of every pixel of dst equals src's.
inline void expectAlphaCopied(const std::vector<unsigned char>& src,
                              const std::vector<unsigned char>& dst) {
    for (std::size_t i = 3; i < src.size(); i += 4) ASSERT_EQ(dst[i], src[i]) << "pixel " << i / 4;
}

}  // namespace tone_test

#endif
