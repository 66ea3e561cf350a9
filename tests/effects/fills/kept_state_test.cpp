// What the fills keep from frame to frame (working pictures, rings, copies) changes nothing:
// a fill whose parameters change between frames renders each frame as a new fill would.
// And the composite's vector loops against the formula, pixel by pixel.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "effects/fills/BGFClasses.h"
#include "plugin/factory.h"
#include "plugin/reset.h"
#include "framework/vector_path.h"

namespace {

using morvane::BGFCommon;

std::unique_ptr<BGFCommon> create(int id, int w, int h) {
    void* out = nullptr;
    const auto groups = morvane::factoryGroups();
    EXPECT_EQ(morvane::createEffect(groups.data(), groups.size(), id, w, h, &out), 0u) << id;
    return std::unique_ptr<BGFCommon>(static_cast<BGFCommon*>(out));
}

std::vector<uint8_t> picture(int w, int h, int frame) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    uint32_t s = 12345u + uint32_t(frame);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            s = s * 1664525u + 1013904223u;
            p[0] = uint8_t(x * 5 + frame * 7);
            p[1] = uint8_t(y * 3);
            p[2] = uint8_t(s >> 24);
            // Transparent round an opaque centre, with a soft edge.
            p[3] = uint8_t(x < w / 5 ? 0 : (x < w / 3 ? (s >> 16) : 255));
        }
    return px;
}

// Source_Width, BG_Color, BG_Luminance and the level, frame after frame: the crop's size
// changes (and its picture with it), then the level (blur radius, cell and tile sizes,
// ripple amplitude), the luminance and the colour, and back.
const double kBlocks[][4] = {
    {0.7, 4294967295.0, -10, 0.5},  {0.7, 4294967295.0, -10, 0.5}, {0.25, 4294967295.0, -10, 0.5},
    {0.25, 4294967295.0, -10, 1.0}, {0.8, 16744576.0, 60, 0.2},    {0.8, 16744576.0, -175, 0.0},
    {0.7, 4294967295.0, -10, 0.5},
};

TEST(BackgroundFillsKeptState, ChangedParametersRenderAsANewFill) {
    const int sizes[][2] = {{67, 37}, {160, 90}, {5, 3}, {1, 1}};
    for (const auto& s : sizes) {
        const int w = s[0], h = s[1];
        for (int id = 1374; id <= 1390; ++id) {
            morvane::resetProcessStateForTests();
            auto kept = create(id, w, h);
            uint64_t drawn = 0;  // frosted and noise draw 10000 values a frame
            for (size_t f = 0; f < sizeof kBlocks / sizeof kBlocks[0]; ++f) {
                _tagEffectParams p{};
                p.effectId = id;
                for (int i = 0; i < 4; ++i) p.values[i] = kBlocks[f][i];
                std::vector<uint8_t> src = picture(w, h, int(f)), a(src.size(), 1),
                                     b(src.size(), 2);
                morvane::setBackgroundDrawsForTests(drawn);
                kept->DoEffect(src.data(), a.data(), &p);
                morvane::setBackgroundDrawsForTests(drawn);
                create(id, w, h)->DoEffect(src.data(), b.data(), &p);
                ASSERT_EQ(a, b) << "id " << id << " " << w << "x" << h << " frame " << f;
                drawn += 10000;
            }
        }
    }
}

// The formula, one pixel at a time.
void compositeReference(const uint8_t* src, const uint8_t* back, uint8_t* dst, size_t n,
                        const int tint[3]) {
    for (size_t i = 0; i < n; ++i) {
        const int a = src[4 * i + 3];
        for (int k = 0; k < 3; ++k)
            dst[4 * i + k] =
                uint8_t(((255 - a) * ((tint[k] * back[4 * i + k]) >> 8) + src[4 * i + k] * a) >> 8);
        dst[4 * i + 3] = uint8_t((((255 - a) * back[4 * i + 3]) >> 8) + a);
    }
}

TEST(BackgroundFillsKeptState, CompositeEqualsTheFormulaOnEachPath) {
    std::vector<morvane::VectorPath> paths = {morvane::VectorPath::Sse2};
    if (morvane::vectorPathAvailable(morvane::VectorPath::Avx2))
        paths.push_back(morvane::VectorPath::Avx2);
    const int tints[][3] = {{255, 255, 255}, {0, 0, 0}, {255, 0, 128}, {1, 254, 77}};
    // Alpha at its ends and between; every byte value in the colours.
    const size_t n = 1031;
    std::vector<uint8_t> src(4 * n), back(4 * n);
    uint32_t s = 7;
    for (size_t i = 0; i < 4 * n; ++i) {
        s = s * 1664525u + 1013904223u;
        src[i] = uint8_t(s >> 24);
        back[i] = uint8_t(s >> 16);
    }
    for (size_t i = 0; i < n; i += 3) src[4 * i + 3] = (i % 2) ? 255 : 0;
    for (morvane::VectorPath path : paths) {
        morvane::pinVectorPathForTests(path);
        for (const auto& tint : tints)
            for (size_t count : {size_t(0), size_t(1), size_t(3), size_t(4), size_t(7), size_t(8),
                                 size_t(9), size_t(15), size_t(17), size_t(33), n - 4}) {
                for (size_t offset : {size_t(0), size_t(3)}) {
                    // Canary bytes past the pixels.
                    std::vector<uint8_t> fast(4 * n, 0xC3), slow(4 * n, 0xC3);
                    morvane::compositeOverBackdrop(src.data() + 4 * offset,
                                                   back.data() + 4 * offset,
                                                   fast.data() + 4 * offset, count, tint);
                    compositeReference(src.data() + 4 * offset, back.data() + 4 * offset,
                                       slow.data() + 4 * offset, count, tint);
                    ASSERT_EQ(fast, slow)
                        << count << " pixels from " << offset << ", path " << int(path) << ", tint "
                        << tint[0] << "," << tint[1] << "," << tint[2];
                }
            }
    }
    morvane::unpinVectorPathForTests();
}

}  // namespace
