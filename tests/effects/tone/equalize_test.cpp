// Equalize: histogram equalisation of bytes 0, 1 and 2.
#include <cstdint>
#include <vector>

#include "effects/tone/Equalize.h"
#include "tone_support.h"

namespace {

using namespace tone_test;

TEST(Equalize, Frames) {
    struct Case {
        int width, height;
        std::vector<unsigned char> src;
        std::vector<unsigned char> expected;
    };
    const Case cases[] = {
        // A single colour: every byte is the whole frame's share, 255.
        {3,
         1,
         {10, 20, 30, 40, 10, 20, 30, 41, 10, 20, 30, 42},
         {255, 255, 255, 40, 255, 255, 255, 41, 255, 255, 255, 42}},
        // Byte 0 levels 10, 10, 20, 30: shares 2/4, 3/4 and 4/4 of 256 (128, 192, 255);
        // byte 1 and 2 on their own histograms.
        {2,
         2,
         {10, 0, 255, 0, 10, 0, 255, 1, 20, 0, 0, 2, 30, 9, 255, 3},
         {128, 192, 255, 0, 128, 192, 255, 1, 192, 192, 64, 2, 255, 255, 255, 3}},
        // One pixel.
        {1, 1, {0, 128, 255, 7}, {255, 255, 255, 7}},
    };
    for (const Case& c : cases) {
        auto fx = make(39, c.width, c.height);
        ASSERT_TRUE(fx);
        _tagEffectParams p = block(39, {});
        EXPECT_EQ(run(*fx, c.src, &p), c.expected) << c.width << "x" << c.height;
        // It reads no parameter: a missing block changes nothing.
        EXPECT_EQ(run(*fx, c.src, nullptr), c.expected) << c.width << "x" << c.height;
    }
}

TEST(Equalize, RampMapsEachLevelToItsShare) {
    // Every level once in each byte: level v has v + 1 of 256 pixels, so it maps to v + 1
    // (255 at the top).
    const std::vector<unsigned char> src = rampFrame();
    auto fx = make(39, 256, 1);
    _tagEffectParams p = block(39, {});
    const std::vector<unsigned char> dst = run(*fx, src, &p);
    for (int k = 0; k < 3; ++k) {
        for (int v = 0; v < 256; ++v) {
            ASSERT_EQ(dst[4 * rampPixel(k, v) + k], v < 255 ? v + 1 : 255) << k << " " << v;
        }
    }
    expectAlphaCopied(src, dst);
}

TEST(Equalize, TableBuilderCountsBeyond32Bits) {
    // From 2^24 pixels on, count * 256 no longer fits 32 bits; at 4096 x 4097 pixels a
    // 32-bit product would turn the top levels black.
    struct Case {
        uint64_t pixels;
        std::vector<std::pair<int, uint32_t>> counts;
        std::vector<std::pair<int, int>> spots;  // (level, entry)
    };
    const Case cases[] = {
        {4096ull * 4097, {{200, 4096u * 4097}}, {{0, 0}, {199, 0}, {200, 255}, {255, 255}}},
        {1ull << 25, {{0, 1u << 24}, {255, 1u << 24}}, {{0, 128}, {254, 128}, {255, 255}}},
        {(1ull << 29) - 1, {{3, (1u << 28)}, {4, (1u << 28) - 1}}, {{2, 0}, {3, 128}, {4, 255}}},
    };
    for (const Case& c : cases) {
        uint32_t histogram[256] = {};
        for (const auto& n : c.counts) histogram[n.first] = n.second;
        unsigned char table[256];
        morvane::buildEqualizeTable(histogram, c.pixels, table);
        for (const auto& s : c.spots)
            EXPECT_EQ(table[s.first], s.second) << c.pixels << " " << s.first;
    }
}

TEST(Equalize, EmptyFrameIsLeftAlone) {
    uint32_t histogram[256] = {};
    unsigned char table[256];
    std::memset(table, 0x3C, sizeof table);
    morvane::buildEqualizeTable(histogram, 0, table);
    for (unsigned char e : table) ASSERT_EQ(e, 0x3C);

    morvane::CEqualize fx(0, 0);
    unsigned char src[4] = {1, 2, 3, 4}, dst[4] = {9, 9, 9, 9};
    fx.DoEffect(src, dst, nullptr);
    EXPECT_EQ(dst[0], 9);
    EXPECT_EQ(dst[3], 9);
}

TEST(Equalize, DescribesNothing) {
    auto fx = make(39, 4, 4);
    for (int index : {-1, 0, 1}) {
        const _tagEffectParamsInfo info = describe(*fx, index);
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&info);
        for (std::size_t i = 0; i < sizeof info; ++i) ASSERT_EQ(bytes[i], 0x5A) << index;
    }
}

}  // namespace
