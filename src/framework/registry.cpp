#include "framework/registry.h"

#include <climits>
#include <cstdint>

namespace morvane {

bool isAcceptedFrameSize(int width, int height) {
    if (width < 1 || height < 1) return false;
    // Each side below 2^31 keeps the product of the two within 64 bits.
    return static_cast<uint64_t>(width) * static_cast<uint64_t>(height) <= INT32_MAX / 4;
}

}  // namespace morvane
