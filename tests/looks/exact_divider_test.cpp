// The exact divider the look kernels divide their sums by (scalar and in 32 x 32 -> 64-bit
// vector multiplies with the same m and s): exact over every numerator 0 .. 2^31 - 1 by the
// bound that proves it, checked for every divisor up to 2^17 and for wide ones, and at the
// numerators where a rounding error would show first.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/exact_divider.h"

namespace {

using morvane::ExactDivider;

TEST(ExactDivider, BoundHoldsOverTheWholeNumeratorRange) {
    std::vector<int64_t> divisors;
    for (int64_t d = 1; d <= (int64_t(1) << 17); ++d) divisors.push_back(d);
    for (int k = 18; k <= 31; ++k)
        for (int64_t d : {(int64_t(1) << k) - 1, int64_t(1) << k, (int64_t(1) << k) + 1})
            if (d <= INT32_MAX) divisors.push_back(d);
    for (int64_t d : divisors) {
        const ExactDivider div(d);
        ASSERT_LT(div.s, 63) << d;
        ASSERT_LT(div.m, uint64_t(1) << 32) << d;  // one 32-bit lane of a vector multiply
        // num m / 2^s = num / d + num e / (d 2^s) with 0 <= e = m d - 2^s < d: the floor is
        // num / d's whenever num e < 2^s, so for every num < 2^31 when (2^31 - 1) e < 2^s.
        const unsigned __int128 scaled =
            static_cast<unsigned __int128>(div.m) * static_cast<uint64_t>(d);
        const unsigned __int128 power = static_cast<unsigned __int128>(1) << div.s;
        ASSERT_GE(scaled, power) << d;
        const unsigned __int128 e = scaled - power;
        ASSERT_LT(e, static_cast<unsigned __int128>(d)) << d;
        ASSERT_LT(e * static_cast<unsigned __int128>(INT32_MAX), power) << d;
    }
}

TEST(ExactDivider, QuotientsAtTheEdgesOfEachStep) {
    for (int64_t d : {int64_t(1), int64_t(3), int64_t(7), int64_t(135), int64_t(32400),
                      int64_t(65423), int64_t(80177), int64_t(1) << 20, (int64_t(1) << 31) - 1}) {
        const ExactDivider div(d);
        const int64_t top = INT32_MAX;
        for (int64_t q : {int64_t(0), int64_t(1), int64_t(255), top / d - 1, top / d})
            for (int64_t num : {q * d - 1, q * d, q * d + d - 1})
                if (num >= 0 && num <= top) {
                    ASSERT_EQ(div(num), num / d) << num << " / " << d;
                }
        ASSERT_EQ(div(top), top / d) << d;
    }
}

}  // namespace
