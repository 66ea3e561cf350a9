// The pixel gather through precomputed offsets, on every path, against a plain loop: odd
// counts (every remainder of the unrolled loop), background lanes, canary bytes past the
// destination, and the in-place case, where pixels go one at a time in order.
#include "primitives/gather.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "framework/vector_path.h"

namespace {

using morvane::VectorPath;

constexpr uint32_t kBackground = 0xFF102030u;

uint32_t word(const std::vector<unsigned char>& f, std::size_t i) {
    uint32_t v;
    std::memcpy(&v, &f[4 * i], 4);
    return v;
}

TEST(GatherPixels, EveryPathMatchesAPlainLoop) {
    std::mt19937 rng(17);
    for (const std::size_t count : {0u, 1u, 7u, 8u, 9u, 519u, 520u, 521u, 4099u}) {
        const std::size_t pixels = count + 13;
        std::vector<unsigned char> src(4 * pixels);
        for (auto& b : src) b = static_cast<unsigned char>(rng());
        std::vector<int32_t> offsets(count);
        for (auto& o : offsets)
            o = rng() % 4 == 0 ? -1 - static_cast<int32_t>(rng() % 1000)
                               : static_cast<int32_t>(rng() % pixels);
        std::vector<unsigned char> expected(4 * count + 16, 0xC3);
        for (std::size_t i = 0; i < count; ++i) {
            const uint32_t v = offsets[i] < 0 ? kBackground : word(src, offsets[i]);
            std::memcpy(&expected[4 * i], &v, 4);
        }
        for (const VectorPath path : {VectorPath::Plain, VectorPath::Sse2, VectorPath::Avx2}) {
            if (!morvane::vectorPathAvailable(path)) continue;
            morvane::pinVectorPathForTests(path);
            std::vector<unsigned char> dst(4 * count + 16, 0xC3);
            morvane::gatherPixels(src.data(), pixels, offsets.data(), count, dst.data(),
                                  kBackground);
            EXPECT_EQ(dst, expected) << count << " pixels, path " << static_cast<int>(path);
        }
        morvane::unpinVectorPathForTests();
    }
}

TEST(GatherPixels, InPlaceReadsPixelsAlreadyWritten) {
    // Pixel i takes pixel i - 1 (pixel 0 the background): in order, the background runs
    // along the whole frame.
    const std::size_t count = 1000;
    std::vector<unsigned char> frame(4 * count);
    for (std::size_t i = 0; i < count; ++i) {
        const uint32_t v = static_cast<uint32_t>(i);
        std::memcpy(&frame[4 * i], &v, 4);
    }
    std::vector<int32_t> offsets(count);
    for (std::size_t i = 0; i < count; ++i) offsets[i] = static_cast<int32_t>(i) - 1;
    morvane::gatherPixels(frame.data(), count, offsets.data(), count, frame.data(), kBackground);
    for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(word(frame, i), kBackground) << i;
}

}  // namespace
