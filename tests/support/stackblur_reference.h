// The stack blur written out, for the tests of the primitive and of the effects built on it:
// each colour byte becomes the triangle-weighted sum of its 2r + 1 neighbours along the line
// (edges replicated), scaled by the tables and limited to the pixel's alpha; rows first,
// then columns.
#ifndef MORVANE_TESTS_SUPPORT_STACKBLUR_REFERENCE_H
#define MORVANE_TESTS_SUPPORT_STACKBLUR_REFERENCE_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "primitives/stackblur.h"

namespace testsupport {

// One line of len pixels, step bytes apart, blurred in place with radius r (0..254).
inline void stackBlurLine(uint8_t* p, ptrdiff_t step, int len, int r) {
    std::vector<uint8_t> orig(size_t(len) * 4);
    for (int i = 0; i < len; ++i)
        for (int c = 0; c < 4; ++c) orig[size_t(i) * 4 + c] = p[i * step + c];
    for (int x = 0; x < len; ++x) {
        for (int c = 0; c < 3; ++c) {
            uint64_t sum = 0;
            for (int i = -r; i <= r; ++i) {
                const int at = std::clamp(x + i, 0, len - 1);
                sum += uint64_t(r + 1 - std::abs(i)) * orig[size_t(at) * 4 + c];
            }
            const uint64_t v = (sum * morvane::stackblur_mul[r]) >> morvane::stackblur_shr[r];
            p[x * step + c] = uint8_t(std::min<uint64_t>(v, orig[size_t(x) * 4 + 3]));
        }
    }
}

// A whole w x h frame of packed rows: every row, then every column.
inline std::vector<uint8_t> stackBlurFrame(std::vector<uint8_t> img, int w, int h, int r) {
    for (int y = 0; y < h; ++y) stackBlurLine(&img[size_t(y) * w * 4], 4, w, r);
    for (int x = 0; x < w; ++x) stackBlurLine(&img[size_t(x) * 4], ptrdiff_t(w) * 4, h, r);
    return img;
}

}  // namespace testsupport

#endif
