// Background fills: crop geometry, the composite under the source, reported parameters and
// hostile values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "effects/fills/BGFClasses.h"
#include "plugin/factory.h"
#include "plugin/reset.h"

namespace {

using morvane::BGFCommon;

std::unique_ptr<BGFCommon> create(int id, int w, int h) {
    void* out = nullptr;
    const auto groups = morvane::factoryGroups();
    EXPECT_EQ(morvane::createEffect(groups.data(), groups.size(), id, w, h, &out), 0u) << id;
    return std::unique_ptr<BGFCommon>(static_cast<BGFCommon*>(out));
}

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
    EXPECT_EQ(fx->cropRight(), 416);
    EXPECT_EQ(fx->cropBottom(), 234);
    p.values[0] = 0.9;  // beyond the range: f stays 0.2
    fx->DoEffect(src.data(), dst.data(), &p);
    EXPECT_EQ(fx->cropRight() - fx->cropLeft(), 128);
    EXPECT_FALSE(fx->IsVertical());
}

TEST(BackgroundFills, CompositeUnderTheSource) {
    const int w = 64, h = 36;
    const std::vector<uint8_t> src = framedCentre(w, h);
    std::vector<uint8_t> dst(src.size());
    auto fx = create(1378, w, h);  // mosaic: no blur, a uniform backdrop stays uniform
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
    fx->DoEffect(const_cast<uint8_t*>(src.data()), dst.data(), &p);
    EXPECT_EQ(corner[0], 0);
    EXPECT_EQ(corner[1], 0);
    EXPECT_EQ(corner[2], 253);
}

TEST(BackgroundFills, ReportedParametersStayTheConstructionDefaults) {
    const struct {
        int id;
        const wchar_t* levelName;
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
        std::memset(&untouched, 0x3C, sizeof untouched);
        before = untouched;
        fx->GetParamsInfo(&untouched, 4);
        fx->GetParamsInfo(nullptr, 0);
        EXPECT_EQ(std::memcmp(&untouched, &before, sizeof before), 0);
    }
}

// What a transparent pixel shows of a backdrop byte v under a white tint.
int underWhite(int v) { return (255 * ((255 * v) >> 8)) >> 8; }

// BG_Luminance moves the crop, not the source; a blurring class softens the crop's edge, the
// others keep it sharp. One class of each kind, both at level 1 (a blur radius of 40 / 8.8 =
// 4): 1374 blurs and draws no pattern; 1389 does not blur, and its vertical ripple leaves a
// backdrop whose columns are each one value as it is.
TEST(BackgroundFills, LuminanceAndBlurByClass) {
    // Crop 24 x 12 at (28, 14). The source is opaque over x 20..59, y 10..29 (the crop and
    // more) and transparent round it, where the backdrop shows.
    const int w = 80, h = 40;
    auto opaque = [](int x, int y) { return x >= 20 && x < 60 && y >= 10 && y < 30; };
    const struct {
        int id;
        double level;
        bool blurs;
    } classes[] = {{1374, 1.0, true}, {1389, 1.0, false}};
    for (const auto& c : classes) {
        auto fx = create(c.id, w, h);
        std::vector<uint8_t> src(size_t(w) * h * 4, 100), dst(src.size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) src[(size_t(y) * w + x) * 4 + 3] = opaque(x, y) ? 255 : 0;
        for (double lum : {-30.0, 40.0, 200.0, -175.0}) {
            _tagEffectParams p = block(c.id, 0.7, 4294967295.0, lum, c.level);
            fx->DoEffect(src.data(), dst.data(), &p);
            const int v = std::max(0, std::min(255, 100 + int(lum)));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const uint8_t* d = &dst[(size_t(y) * w + x) * 4];
                    // The source itself is not brightened: 100 x 255 >> 8 = 99.
                    const int colour = opaque(x, y) ? 99 : underWhite(v);
                    ASSERT_EQ(d[0], colour)
                        << c.id << " luminance " << lum << " at " << x << "," << y;
                    ASSERT_EQ(d[2], colour)
                        << c.id << " luminance " << lum << " at " << x << "," << y;
                    ASSERT_EQ(d[3], opaque(x, y) ? 255 : 254) << c.id << " at " << x << "," << y;
                }
        }
        // A vertical edge in the crop: dark 20 left of column 40, light 200 from it on.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                std::memset(&src[(size_t(y) * w + x) * 4], x < 40 ? 20 : 200, 3);
        _tagEffectParams p = block(c.id, 0.7, 4294967295.0, 0, c.level);
        fx->DoEffect(src.data(), dst.data(), &p);
        for (int y : {0, 5, 35, 39}) {
            // Columns 30 and 50 enlarge crop columns 9..10 and 15..16, three from the edge.
            const uint8_t dark = dst[(size_t(y) * w + 30) * 4 + 1],
                          light = dst[(size_t(y) * w + 50) * 4 + 1];
            if (c.blurs) {
                EXPECT_GT(dark, underWhite(20)) << c.id << " row " << y;
                EXPECT_LT(light, underWhite(200)) << c.id << " row " << y;
            } else {
                EXPECT_EQ(dark, underWhite(20)) << c.id << " row " << y;
                EXPECT_EQ(light, underWhite(200)) << c.id << " row " << y;
            }
        }
    }
}

// The two-image hook receives the unblurred enlarged copy beside the backdrop.
struct TwoImageProbe : BGFCommon {
    TwoImageProbe(int w, int h) : BGFCommon(w, h, L"BG_Blur_Level", 1.0f, 0, true, true) {}
    using BGFCommon::Proc;
    int third = 0, fourth = 0;
    bool sharpGiven = false;
    void Proc(unsigned char*, unsigned char*, int*, int, float) override { ++third; }
    void Proc(unsigned char* buf, unsigned char*, unsigned char* sharp, unsigned char*, int* size,
              int, float) override {
        ++fourth;
        sharpGiven = sharp != nullptr && sharp != buf && size[0] == 40 && size[1] == 30;
    }
};

TEST(BackgroundFills, TwoImageHook) {
    TwoImageProbe probe(40, 30);
    std::vector<uint8_t> src(40 * 30 * 4, 128), dst(src.size());
    _tagEffectParams p = block(0, 0.7, 4294967295.0, 0, 1.0);
    probe.DoEffect(src.data(), dst.data(), &p);
    EXPECT_EQ(probe.third, 1);
    EXPECT_EQ(probe.fourth, 1);
    EXPECT_TRUE(probe.sharpGiven);
}

TEST(BackgroundFills, HostileValuesAndTinyFrames) {
    morvane::resetProcessStateForTests();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double values[][4] = {{0, 0, 0, 0},
                                {-1, -1, -1e9, -1},
                                {nan, nan, nan, nan},
                                {1e300, 1e300, 1e300, 1e9},
                                {0.25, 4294967295.0, 175, 1}};
    const int sizes[][2] = {{1, 1}, {2, 2}, {3, 1}, {1, 3}, {7, 5}, {16, 9}};
    for (int id = 1374; id <= 1390; ++id)
        for (const auto& s : sizes)
            for (const auto& v : values) {
                auto fx = create(id, s[0], s[1]);
                std::vector<uint8_t> src(size_t(s[0]) * s[1] * 4, 77), dst(src.size());
                for (size_t i = 3; i < src.size(); i += 4) src[i] = 200;
                _tagEffectParams p = block(id, v[0], v[1], v[2], v[3]);
                fx->DoEffect(src.data(), dst.data(), &p);
                // Every pixel was composited: alpha 200 over the backdrop's alpha, whatever the
                // pattern did to the colours. The backdrop has the source's alpha, or none when
                // the crop has no rows (its one row is the picture's fresh, empty content).
                const int backdrop = fx->cropBottom() > fx->cropTop() ? 200 : 0;
                for (size_t i = 3; i < dst.size(); i += 4)
                    ASSERT_EQ(dst[i], ((55 * backdrop) >> 8) + 200)
                        << id << " " << s[0] << "x" << s[1] << " pixel " << i / 4;
                const std::vector<uint8_t> first = dst;
                fx->DoEffect(nullptr, dst.data(), &p);
                fx->DoEffect(src.data(), nullptr, &p);
                fx->DoEffect(src.data(), dst.data(), nullptr);
                EXPECT_EQ(dst, first) << id << ": calls without a frame or block write nothing";
            }
}

}  // namespace
