// Helpers of the flip and perspective tests: the shared effect-test helpers.
#ifndef MORVANE_TESTS_GEOMETRY_FLIP_FLIP_SUPPORT_H
#define MORVANE_TESTS_GEOMETRY_FLIP_FLIP_SUPPORT_H

#include "support/effect_test_support.h"

namespace flip_test {
using namespace effecttest;
}  // namespace flip_test

#endif
