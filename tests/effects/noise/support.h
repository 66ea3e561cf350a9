// Helpers of the noise, Ising, cluster and canvas tests: the shared effect-test helpers,
// byte offsets and a fixture that starts every test from a freshly loaded library's
// process state.
#ifndef MORVANE_TESTS_COLOR_NOISE_SUPPORT_H
#define MORVANE_TESTS_COLOR_NOISE_SUPPORT_H

#include <gtest/gtest.h>

#include <cstddef>

#include "plugin/reset.h"
#include "support/effect_test_support.h"

namespace morvane {
namespace noise {

using effecttest::block;
using effecttest::Frame;
using effecttest::kCanary;
using effecttest::kUnwritten;
using effecttest::noiseFrame;
using effecttest::render;

struct Size {
    int w, h;
};

inline size_t at(int w, int x, int y) { return (static_cast<size_t>(y) * w + x) * 4; }

class FreshState : public ::testing::Test {
protected:
    void SetUp() override { resetProcessStateForTests(); }
    void TearDown() override { resetProcessStateForTests(); }
};

}  // namespace noise
}  // namespace morvane

#endif
