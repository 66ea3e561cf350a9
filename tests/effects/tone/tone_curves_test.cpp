// Brightness, Contrast, Gamma and ThresHold: one tone table for bytes 0, 1 and 2.
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "effects/tone/Gamma.h"
#include "tone_support.h"

namespace {

using namespace tone_test;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

int clampByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

struct Case {
    double value;
    int (*whole)(int);                       // expected entry for every level, or null
    std::vector<std::pair<int, int>> spots;  // (level, entry) pairs
};

// Runs id at each case's value on the ramp frame and checks the table on all three colour
// bytes and the copied alpha.
void checkCases(int id, const std::vector<Case>& cases) {
    const std::vector<unsigned char> src = rampFrame();
    auto fx = make(id, 256, 1);
    ASSERT_TRUE(fx);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << id << " value " << c.value);
        _tagEffectParams p = block(id, {c.value});
        const std::vector<unsigned char> dst = run(*fx, src, &p);
        for (int k = 0; k < 3; ++k) {
            const auto entry = [&](int v) { return dst[4 * rampPixel(k, v) + k]; };
            if (c.whole != nullptr) {
                for (int v = 0; v < 256; ++v)
                    ASSERT_EQ(entry(v), c.whole(v)) << "byte " << k << " level " << v;
            }
            for (const auto& s : c.spots)
                EXPECT_EQ(entry(s.first), s.second) << "byte " << k << " level " << s.first;
        }
        expectAlphaCopied(src, dst);
    }
}

TEST(Brightness, Tables) {
    checkCases(25, {
                       {50, [](int i) { return i; }, {}},
                       {100, [](int) { return 255; }, {}},
                       {0, [](int) { return 0; }, {}},
                       // b = 128: half of the way to white, the half floored.
                       {75, [](int i) { return i + (256 - i) / 2; }, {{1, 128}, {255, 255}}},
                       // b = -128: halved, floored.
                       {25, [](int i) { return i / 2; }, {{255, 127}}},
                       // Beyond the scale the offset saturates instead of overflowing.
                       {1e9, [](int) { return 255; }, {}},
                       {-1e9, [](int) { return 0; }, {}},
                       {kInf, [](int) { return 255; }, {}},
                       {kNaN, [](int i) { return i; }, {}},  // NaN gives offset 0
                   });
}

TEST(Contrast, Tables) {
    checkCases(
        28,
        {
            {50, [](int i) { return i; }, {}},
            {100, [](int i) { return clampByte(2 * i - 128); }, {{64, 0}, {128, 128}, {192, 255}}},
            {0, [](int) { return 128; }, {}},
            // c = -128: the negative products shift toward minus infinity (1 -> 65, not 64).
            {25, nullptr, {{0, 64}, {1, 65}, {127, 128}, {128, 128}, {129, 128}, {255, 191}}},
            // Beyond the scale the offset saturates: below -256 the curve turns over.
            {-1e300, [](int i) { return i < 128 ? 255 : (i == 128 ? 128 : 0); }, {}},
            {1e300, [](int i) { return i < 128 ? 0 : (i == 128 ? 128 : 255); }, {}},
        });
}

TEST(Gamma, Tables) {
    checkCases(27,
               {
                   {50, [](int i) { return i; }, {}},
                   {100, nullptr, {{0, 0}, {1, 15}, {64, 127}, {128, 180}, {254, 254}, {255, 255}}},
                   {25, nullptr, {{64, 16}, {128, 64}, {200, 156}, {255, 255}}},
                   // The smallest described value, a steep curve that still keeps 255.
                   {1, nullptr, {{128, 0}, {240, 12}, {250, 94}, {255, 255}}},
                   // Gamma 0 or below, and NaN, have no curve: the frame passes unchanged.
                   {0, [](int i) { return i; }, {}},
                   {-20, [](int i) { return i; }, {}},
                   {kNaN, [](int i) { return i; }, {}},
                   // Between 0 and the smallest described value the curve is that of value 1 (the
                   // literal exponent would overflow 255^(1/g) into inf / inf).
                   {1e-3, nullptr, {{128, 0}, {240, 12}, {250, 94}, {255, 255}}},
                   // A huge gamma flattens everything above 0 to white.
                   {kInf, [](int i) { return i == 0 ? 0 : 255; }, {}},
               });
}

TEST(ThresHold, Tables) {
    checkCases(23,
               {
                   {0, [](int) { return 255; }, {}},
                   {1, [](int i) { return i == 0 ? 0 : 255; }, {}},
                   {100, [](int i) { return i < 100 ? 0 : 255; }, {}},
                   {254, [](int i) { return i < 254 ? 0 : 255; }, {}},
                   // 255 is the threshold no byte reaches: 255 itself turns black too.
                   {255, [](int) { return 0; }, {}},
                   // The truncated value keeps its low 8 bits: 356.9 -> 100, 256 -> 0, -1 -> 255.
                   {356.9, [](int i) { return i < 100 ? 0 : 255; }, {}},
                   {256, [](int) { return 255; }, {}},
                   {-1, [](int) { return 0; }, {}},
               });
}

TEST(ToneCurves, NullFramesAndBlockWriteNothing) {
    const std::vector<unsigned char> src = rampFrame();
    for (int id : {23, 25, 27, 28}) {
        auto fx = make(id, 256, 1);
        ASSERT_TRUE(fx);
        std::vector<unsigned char> dst(src.size(), kCanary);
        _tagEffectParams p = block(id, {10});
        fx->DoEffect(nullptr, dst.data(), &p);
        fx->DoEffect(const_cast<unsigned char*>(src.data()), dst.data(), nullptr);
        fx->DoEffect(const_cast<unsigned char*>(src.data()), nullptr, &p);
        EXPECT_EQ(dst, std::vector<unsigned char>(src.size(), kCanary)) << "id " << id;
    }
}

TEST(Gamma, ValueMapping) {
    EXPECT_EQ(morvane::CGamma::gammaForValue(50), 1.0);
    EXPECT_EQ(morvane::CGamma::gammaForValue(100), 2.0);
    EXPECT_EQ(morvane::CGamma::gammaForValue(1), 1.0 / 50);
    EXPECT_EQ(morvane::CGamma::gammaForValue(0.5), 1.0 / 50);
    EXPECT_EQ(morvane::CGamma::gammaForValue(0), 1.0);
    EXPECT_EQ(morvane::CGamma::gammaForValue(kNaN), 1.0);
    EXPECT_TRUE(std::isfinite(morvane::CGamma::gammaForValue(kInf)));
}

}  // namespace
