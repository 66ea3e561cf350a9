// Background fills: crop geometry, the composite under the source, reported parameters and
// hostile values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "effects/overlay/BGFClasses.h"
#include "framework/factory.h"
#include "framework/reset.h"

namespace {

using morvane::BGFCommon;

// The factory hands back an untyped pointer, and the unique_ptr takes ownership so each test frees
// its effect on scope exit. The static_cast fits only ids whose effect derives from BGFCommon, so
// keep other ids out of these tests. A result of 0 means success.
std::unique_ptr<BGFCommon> create(int id, int w, int h) {
    void* out = nullptr;
    const auto groups = morvane::factoryGroups();
    EXPECT_EQ(morvane::createEffect(groups.data(), groups.size(), id, w, h, &out), 0u) << id;
    return std::unique_ptr<BGFCommon>(static_cast<BGFCommon*>(out));
}

// Slots 0 to 3 hold source width, colour, luminance and level, the same order in which
// GetParamsInfo reports them. The braces zero the other fields first.
_tagEffectParams block(int id, double sw, double colour, double lum, double level) {
    _tagEffectParams p{};
    p.effectId = id;
    p.values[0] = sw;
    p.values[1] = colour;
    p.values[2] = lum;
    p.values[3] = level;
    return p;
}

// An opaque white centre wide enough to hold the crop, transparent black elsewhere.
std::vector<uint8_t> framedCentre(int w, int h) {
    std::vector<uint8_t> f(size_t(w) * h * 4, 0);
    // Margins are a quarter of each side: a 64 x 36 frame gets white in columns 16 to 47 and rows
    // 9 to 26.
    for (int y = h / 4; y < h - h / 4; ++y)
        for (int x = w / 4; x < w - w / 4; ++x) std::memset(&f[(size_t(y) * w + x) * 4], 255, 4);
    return f;
}

TEST(BackgroundFills, CropGeometry) {
    auto fx = create(1374, 640, 360);
    std::vector<uint8_t> src(640 * 360 * 4, 255), dst(src.size());
    _tagEffectParams p = block(1374, 0.7, 4294967295.0, -10, 1.0);
    fx->DoEffect(src.data(), dst.data(), &p);
    // f = 0.3: a crop of 192 x 108 at (224, 126).
    EXPECT_EQ(fx->cropLeft(), 224);
    EXPECT_EQ(fx->cropTop(), 126);
    // Right and bottom are exclusive edges: 224 + 192 = 416 and 126 + 108 = 234.
    EXPECT_EQ(fx->cropRight(), 416);
    EXPECT_EQ(fx->cropBottom(), 234);
    p.values[0] = 0.9;  // beyond the range: f stays 0.2
    fx->DoEffect(src.data(), dst.data(), &p);
    // 1 - 0.9 would give f = 0.1 and a crop 64 wide; held at 0.2 it is 640 x 0.2 = 128.
    EXPECT_EQ(fx->cropRight() - fx->cropLeft(), 128);
    EXPECT_FALSE(fx->IsVertical());
}

TEST(BackgroundFills, CompositeUnderTheSource) {
    const int w = 64, h = 36;
    const std::vector<uint8_t> src = framedCentre(w, h);
    std::vector<uint8_t> dst(src.size());
    auto fx = create(1378, w, h);  // mosaic: no blur, a uniform backdrop stays uniform
    // Luminance 0 leaves the white backdrop at 255, the value from which the expected numbers
    // below start.
    _tagEffectParams p = block(1378, 0.7, 4294967295.0, 0, 0.04);
    fx->DoEffect(const_cast<uint8_t*>(src.data()), dst.data(), &p);
    // Transparent: (255 x ((255 x 255) >> 8)) >> 8 = 253 under a white tint, alpha
    // (255 x 255) >> 8; opaque 255: 254 with alpha 255.
    const uint8_t* corner = &dst[0];
    EXPECT_EQ(corner[0], 253);
    EXPECT_EQ(corner[2], 253);
    EXPECT_EQ(corner[3], 254);
    const uint8_t* centre = &dst[(size_t(h / 2) * w + w / 2) * 4];
    EXPECT_EQ(centre[0], 254);
    EXPECT_EQ(centre[3], 255);
    // A red tint keeps only red in the transparent parts.
    p.values[1] = double(0x00FF0000u);
    // The second run writes into the same vector, which is never resized, so corner still points
    // at the first pixel. Bytes lie blue, green, red, alpha, so the tint's bits 16 to 23 govern
    // index 2.
    fx->DoEffect(const_cast<uint8_t*>(src.data()), dst.data(), &p);
    EXPECT_EQ(corner[0], 0);
    EXPECT_EQ(corner[1], 0);
    EXPECT_EQ(corner[2], 253);
}

TEST(BackgroundFills, ReportedParametersStayTheConstructionDefaults) {
    const struct {
        int id;
        const wchar_t* levelName;
        // Defaults are compared exactly as doubles. 0.04f widened to double is not equal to 0.04,
        // so levels that come from a float keep the f suffix here; 0.5 and 1.0 are the same in
        // both types.
        double level, luminance;
    } cases[] = {
        {1374, L"BG_Blur_Level", 1.0, -10}, {1378, L"Block_size", 0.04f, -10},
        {1383, L"Scales_Level", 0.6f, -10}, {1385, L"Frosted_Level", 0.5, -10},
        {1386, L"Frosted_Level", 0.5, 80},  {1388, L"Warp_Level", 0.33f, -10},
        {1387, L"BG_Blur_Level", 1.0, -10}, {1382, L"Block_size", 0.5, -10},
    };
    for (const auto& c : cases) {
        auto fx = create(c.id, 32, 18);
        std::vector<uint8_t> src(32 * 18 * 4, 9), dst(src.size());
        _tagEffectParams p = block(c.id, 0.3, 123, 50, 0.9);
        fx->DoEffect(src.data(), dst.data(), &p);  // other values do not change the defaults
        _tagEffectParamsInfo info;
        fx->GetParamsInfo(&info, 0);
        EXPECT_STREQ(info.name, L"Source_Width");
        EXPECT_EQ(info.kind, 2);
        // Unlike the levels, this default must equal the double 0.7, not the widened 0.7f.
        EXPECT_EQ(info.defaultValue, 0.7);
        fx->GetParamsInfo(&info, 1);
        EXPECT_STREQ(info.name, L"BG_Color");
        EXPECT_EQ(info.kind, 4);
        EXPECT_EQ(info.maximum, 4294967295.0);
        fx->GetParamsInfo(&info, 2);
        EXPECT_STREQ(info.name, L"BG_Luminance");
        EXPECT_EQ(info.defaultValue, c.luminance) << c.id;
        EXPECT_EQ(info.minimum, -175);
        fx->GetParamsInfo(&info, 3);
        EXPECT_STREQ(info.name, c.levelName) << c.id;
        EXPECT_EQ(info.defaultValue, c.level) << c.id;
        _tagEffectParamsInfo untouched, before;
        // A known byte pattern makes any write visible. Index 4 is one past the last parameter and
        // must leave the struct alone; the null call after it must simply return.
        std::memset(&untouched, 0x3C, sizeof untouched);
        before = untouched;
        fx->GetParamsInfo(&untouched, 4);
        fx->GetParamsInfo(nullptr, 0);
        EXPECT_EQ(std::memcmp(&untouched, &before, sizeof before), 0);
    }
}

// The two-image hook receives the unblurred enlarged copy beside the backdrop.
struct TwoImageProbe : BGFCommon {
    TwoImageProbe(int w, int h) : BGFCommon(w, h, L"BG_Blur_Level", 1.0f, 0, true, true) {}
    using BGFCommon::Proc;
    // third counts calls of the one-image Proc and fourth counts calls of the two-image Proc.
    int third = 0, fourth = 0;
    bool sharpGiven = false;
    void Proc(unsigned char*, unsigned char*, int*, int, float) override { ++third; }
    void Proc(unsigned char* buf, unsigned char*, unsigned char* sharp, unsigned char*, int* size, int,
              float) override {
        ++fourth;
        // The sharp image must be a buffer of its own, not an alias of the backdrop, and the size
        // passed must be that of the full 40 x 30 frame, not of the crop.
        sharpGiven = sharp != nullptr && sharp != buf && size[0] == 40 && size[1] == 30;
    }
};

TEST(BackgroundFills, TwoImageHook) {
    TwoImageProbe probe(40, 30);
    std::vector<uint8_t> src(40 * 30 * 4, 128), dst(src.size());
    // The probe is constructed directly and not through the factory, so the effect id can be 0.
    _tagEffectParams p = block(0, 0.7, 4294967295.0, 0, 1.0);
    probe.DoEffect(src.data(), dst.data(), &p);
    // One DoEffect has to run both hooks, once each.
    EXPECT_EQ(probe.third, 1);
    EXPECT_EQ(probe.fourth, 1);
    EXPECT_TRUE(probe.sharpGiven);
}

TEST(BackgroundFills, HostileValuesAndTinyFrames) {
    morvane::resetProcessStateForTests();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Rows cover zeros, negatives, NaN, values far beyond int and float, and a row with colour and
    // luminance at the top of their range. NaN fails every ordered comparison, so a limit written
    // as a pair of comparisons can let it through.
    const double values[][4] = {{0, 0, 0, 0},         {-1, -1, -1e9, -1},   {nan, nan, nan, nan},
                                {1e300, 1e300, 1e300, 1e9}, {0.25, 4294967295.0, 175, 1}};
    // With f at 0.2 the crop of a 1 x 1 or 2 x 2 frame is less than a pixel wide, so rounding down
    // alone would give an empty crop.
    const int sizes[][2] = {{1, 1}, {2, 2}, {3, 1}, {1, 3}, {7, 5}, {16, 9}};
    for (int id = 1374; id <= 1390; ++id)
        for (const auto& s : sizes)
            for (const auto& v : values) {
                // A fresh effect for each combination keeps state from one size or value row out
                // of the next.
                auto fx = create(id, s[0], s[1]);
                std::vector<uint8_t> src(size_t(s[0]) * s[1] * 4, 77), dst(src.size());
                _tagEffectParams p = block(id, v[0], v[1], v[2], v[3]);
                fx->DoEffect(src.data(), dst.data(), &p);
                // Each pointer is null in turn, after a normal call, so the effect already holds
                // whatever that call set up. No pixels are compared: the calls have to return
                // without a fault.
                fx->DoEffect(nullptr, dst.data(), &p);
                fx->DoEffect(src.data(), nullptr, &p);
                fx->DoEffect(src.data(), dst.data(), nullptr);
            }
}

}  // namespace
