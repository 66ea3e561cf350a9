// Exact integer division by a divisor fixed for many numerators, without a division each.
#ifndef MORVANE_FRAMEWORK_EXACT_DIVIDER_H
#define MORVANE_FRAMEWORK_EXACT_DIVIDER_H

#include <cstdint>

namespace morvane {

// num / den for num >= 0 and den > 0 without a division per pixel: for num < 2^31 the
// quotient is (num * m) >> s with m = ceil(2^s / den), s = 31 + ceil(log2 den), which is
// exact over that whole range; larger numerators divide.
struct ExactDivider {
    int64_t den;
    uint64_t m;
    int s;
    explicit ExactDivider(int64_t d) : den(d), m(0), s(31) {
        while ((int64_t(1) << (s - 31)) < d) ++s;
        m = (s < 63)
                ? ((uint64_t(1) << s) + static_cast<uint64_t>(d) - 1) / static_cast<uint64_t>(d)
                : 0;
    }
    int64_t operator()(int64_t num) const {
        if (num < (int64_t(1) << 31) && s < 63)
            return static_cast<int64_t>((static_cast<uint64_t>(num) * m) >> s);
        return num / den;
    }
};

}  // namespace morvane

#endif
