// Tables and helpers of the sketch and stylize looks (see sketch_common.h).
#include <array>
#include <cmath>
#include <cstring>

#include "looks/sketch_common.h"

namespace morvane {
namespace sketch {

int softLight(int g, int b) {
    if (b >= 128) {
        const int r = static_cast<int>(std::sqrt(static_cast<double>(g)));
        // 16 r - g is at least -15, and g * 128 outweighs it: the sum never goes negative.
        return (g * 128 + (16 * r - g) * (b - 128)) >> 7;
    }
    // (b - 128) (255 - g) is at least -32640, so the bracket stays positive.
    return (((b - 128) * (255 - g) + 32768) * g) >> 15;
}

namespace {

struct Tables {
    std::array<uint8_t, 65536> soft;
    std::array<uint8_t, 65536> dodge;
    Tables() {
        for (int a = 0; a < 256; ++a) {
            for (int b = 0; b < 256; ++b) {
                soft[a * 256 + b] = static_cast<uint8_t>(softLight(a, b));
                dodge[a * 256 + b] =
                    static_cast<uint8_t>(b == 0 ? 255 : std::min((a * 256) / b, 255));
            }
        }
    }
};

// Built once, on first use; a function-local static is safe if two threads race.
const Tables& tables() {
    static const Tables t;
    return t;
}

}  // namespace

const uint8_t* softLightTable() { return tables().soft.data(); }
const uint8_t* dodgeTable() { return tables().dodge.data(); }

void whitenBorder(AME_IMAGE* img) {
    const int w = img->width, h = img->height;
    const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y) {
        uint8_t* p = frameRow(img, y);
        if (y == 0 || y == h - 1) {
            for (std::size_t i = 0; i < rowBytes; i += 4) std::memset(p + i, 255, 3);
        } else {
            std::memset(p, 255, 3);
            std::memset(p + rowBytes - 4, 255, 3);
        }
    }
}

}  // namespace sketch
}  // namespace morvane
