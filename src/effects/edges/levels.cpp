#include "effects/edges/levels.h"

#include <cstring>

#include "effects/edges/edge_kernels.h"

namespace morvane {

void writeGreyLevels(const uint8_t* src, uint8_t* dst, std::size_t count, unsigned t1,
                     unsigned t2) {
    for (std::size_t i = 0; i < count; ++i) {
        uint32_t p;
        std::memcpy(&p, src + 4 * i, 4);
        const unsigned g = grey(p);
        const uint32_t v = g < t1 ? 0xFF000000u : (g < t2 ? 0xFF808080u : 0xFFFFFFFFu);
        std::memcpy(dst + 4 * i, &v, 4);
    }
}

}  // namespace morvane
