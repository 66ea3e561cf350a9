#include "framework/int_sqrt.h"

#include <cmath>

namespace morvane {

unsigned isqrt(unsigned x) {
    unsigned root = 0;
    for (unsigned bit = 0x40000000u; bit != 0; bit >>= 2) {
        const unsigned trial = root | bit;
        root >>= 1;
        if (x >= trial) {
            x -= trial;
            root |= bit;
        }
    }
    return root;
}

uint64_t isqrt64(uint64_t x) {
    // Below 2^52 the correctly rounded square root never reaches the next integer, so its
    // truncation is exact.
    if (x < (UINT64_C(1) << 52)) return static_cast<uint64_t>(std::sqrt(static_cast<double>(x)));
    uint64_t root = 0;
    for (uint64_t bit = UINT64_C(1) << 62; bit != 0; bit >>= 2) {
        const uint64_t trial = root | bit;
        root >>= 1;
        if (x >= trial) {
            x -= trial;
            root |= bit;
        }
    }
    return root;
}

}  // namespace morvane
