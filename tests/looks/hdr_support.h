// Shared pieces of the HDR look tests: the looks as a table, padded frames with canaries and
// the studio conversions written out from their definitions.
#ifndef MORVANE_TESTS_LOOKS_HDR_SUPPORT_H
#define MORVANE_TESTS_LOOKS_HDR_SUPPORT_H

#include <cstdint>

#include "support/engine_frame.h"
#include "morvane/looks.h"

namespace hdrtest {

using enginetest::Frame;
using enginetest::Px;

using Look = int (*)(AME_IMAGE*);

struct NamedLook {
    const char* name;
    Look fn;
};

inline const NamedLook kLooks[] = {
    {"HdrAverageLight", HdrAverageLight},
    {"HdrOverlap", HdrOverlap},
    {"HdrForNew", HdrForNew},
    {"CeHDR", CeHDR},
    {"HdrArtBorder", HdrArtBorder},
    {"HdrArtBorder2", HdrArtBorder2},
    {"HdrArtBorder3", HdrArtBorder3},
    {"HdrCLAHEWood", HdrCLAHEWood},
    {"CeHDRClahe", CeHDRClahe},
    {"HdrCLAHEColor", HdrCLAHEColor},
    {"HdrEasy", HdrEasy},
    {"CeHDRCloud", CeHDRCloud},
    {"CeHDRCloud2", CeHDRCloud2},
    {"CeHDRAlogMap", CeHDRAlogMap},
    {"CeHDRAlogMap2", CeHDRAlogMap2},
    {"CeHDRSoft", CeHDRSoft},
};

inline int64_t floorShift(int64_t v, int n) {
    return v >= 0 ? v >> n : -((-v + (int64_t(1) << n) - 1) >> n);
}
inline int clip(int64_t v) { return v < 0 ? 0 : (v > 255 ? 255 : int(v)); }

inline int studioLuma(Px p) {
    return int(floorShift(269480LL * p.r + 528480LL * p.g + 102760LL * p.b, 20)) + 16;
}

// The pixel rebuilt with luma y and its own colour differences; alpha as given.
inline Px rebuilt(Px p, int y, uint8_t alpha) {
    const int64_t cb = floorShift(460320LL * p.b - 305140LL * p.g - 155190LL * p.r, 20);
    const int64_t cr = floorShift(460320LL * p.r - 385880LL * p.g - 74450LL * p.b, 20);
    Px o;
    o.r = uint8_t(clip(floorShift(305140LL * y + 418380LL * cr - 4882240, 18)));
    o.g = uint8_t(clip(floorShift(305140LL * y - 213120LL * cr - 102500LL * cb - 4882240, 18)));
    o.b = uint8_t(clip(floorShift(305140LL * y + 529010LL * cb - 4882240, 18)));
    o.a = alpha;
    return o;
}

inline Frame patterned(int w, int h, uint32_t seed = 1, int pad = 12) {
    Frame f(w, h, pad);
    f.fillPattern(seed);
    return f;
}

// A smooth picture with some detail: gradients across and down plus a checker of small cells.
inline Frame picture(int w, int h, int pad = 8) {
    Frame f(w, h, pad);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int cell = ((x / 3 + y / 3) & 1) * 40;
            f.set(x, y,
                  {uint8_t((x * 255) / (w > 1 ? w - 1 : 1) * 3 / 4 + cell / 2),
                   uint8_t((y * 200) / (h > 1 ? h - 1 : 1) + cell / 2),
                   uint8_t((x + y) * 7 % 200 + cell), uint8_t(x * 31 + y * 17)});
        }
    return f;
}

}  // namespace hdrtest

#endif
