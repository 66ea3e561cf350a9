// The HDR looks' row kernels against the toolkit's per-pixel studio conversions.
#include <gtest/gtest.h>

#include <vector>

#include "looks/hdr.h"
#include "looks/toolkit.h"

namespace {

namespace lk = morvane::looks;

TEST(HdrKernels, RowConversionsEqualTheToolkit) {
    std::vector<uint8_t> px;
    for (int b = 0; b < 256; b += (b == 252 ? 3 : 4))
        for (int g = 0; g < 256; g += (g == 252 ? 3 : 4))
            for (int r = 0; r < 256; r += (r == 252 ? 3 : 4))
                px.insert(px.end(), {uint8_t(b), uint8_t(g), uint8_t(r), uint8_t(b ^ r)});
    const int n = int(px.size() / 4);
    std::vector<int32_t> luma(n);
    lk::hdr::studioLumaRow(px.data(), n, luma.data());
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(luma[i], lk::studioY(px[4 * i + 2], px[4 * i + 1], px[4 * i])) << i;
    // Lumas past 235 occur where a look lifts a level (up to 454) and 0 where a table ends
    // at 0.
    for (int32_t y : {0, 16, 126, 235, 300, 454, 511}) {
        std::vector<uint8_t> out = px;
        std::vector<int32_t> ys(n, y);
        lk::hdr::studioRebuildRow(out.data(), ys.data(), n);
        for (int i = 0; i < n; ++i) {
            const uint8_t* p = &px[4 * i];
            uint8_t want[4] = {0, 0, 0, p[3]};
            lk::studioToRgb(y, lk::studioCb(p[2], p[1], p[0]), lk::studioCr(p[2], p[1], p[0]),
                            want);
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(out[4 * i + c], want[c]) << "y " << y << " pixel " << i << " byte " << c;
        }
    }
}

}  // namespace
