#include "effects/edges/relief.h"

#include <cstddef>
#include <cstdint>

#include "effects/edges/edge_kernels.h"
#include "framework/clamp.h"
#include "framework/params.h"

namespace morvane {

int reliefLevel(double value) { return CLAMP0255(toInt(toFinite(value) * 255.0 / 100.0)); }

void renderRelief(const unsigned char* src, unsigned char* dst, int width, int height, int lo,
                  int hi, bool below) {
    const std::size_t stride = 4u * static_cast<std::size_t>(width);
    for (int y = 0; y < height; ++y) {
        int n;
        if (height == 1) {
            n = 0;
        } else if (below) {
            n = y < height - 1 ? y + 1 : height - 2;
        } else {
            n = y > 0 ? y - 1 : 1;
        }
        reliefRow(src + stride * y, src + stride * n, width, lo, hi, dst + stride * y);
    }
}

}  // namespace morvane
