#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include "framework/clamp.h"
#include "framework/params.h"
#include "framework/random.h"
#include "plugin/reset.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

TEST(Clamp, LimitsToByteRange) {
    const int cases[][2] = {{INT_MIN, 0}, {-1, 0},    {0, 0},        {128, 128},
                            {255, 255},   {256, 255}, {INT_MAX, 255}};
    for (const auto& c : cases) EXPECT_EQ(CLAMP0255(c[0]), c[1]) << c[0];
    // The 64-bit clamp: values whose low 32 bits lie in 0..255 are still out of range.
    const int64_t wide[][2] = {{INT64_MIN, 0},  {-(int64_t(1) << 32) + 7, 0},
                               {-1, 0},         {0, 0},
                               {200, 200},      {255, 255},
                               {256, 255},      {(int64_t(1) << 32) + 7, 255},
                               {INT64_MAX, 255}};
    for (const auto& c : wide) EXPECT_EQ(morvane::clampByte(c[0]), c[1]) << c[0];
}

TEST(Conversion, SaturatesAndMapsNaNToZero) {
    const struct {
        double v;
        int i;
        uint32_t u;
    } cases[] = {
        {0.0, 0, 0u},
        {2.9, 2, 2u},
        {-2.9, -2, 0u},
        {kNaN, 0, 0u},
        {kInf, INT_MAX, UINT32_MAX},
        {-kInf, INT_MIN, 0u},
        {1e300, INT_MAX, UINT32_MAX},
        {-1e300, INT_MIN, 0u},
        {2147483647.0, INT_MAX, 2147483647u},
        {-2147483648.0, INT_MIN, 0u},
        {4294967295.0, INT_MAX, UINT32_MAX},
        {4294967294.5, INT_MAX, 4294967294u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(morvane::toInt(c.v), c.i) << c.v;
        EXPECT_EQ(morvane::toUInt32(c.v), c.u) << c.v;
    }
    EXPECT_EQ(morvane::toFloat(kNaN), 0.0f);
    EXPECT_EQ(morvane::toFloat(1e300), FLT_MAX);
    EXPECT_EQ(morvane::toFloat(-kInf), -FLT_MAX);
    EXPECT_EQ(morvane::toFloat(0.25), 0.25f);
    EXPECT_EQ(morvane::toFinite(kNaN), 0.0);
    EXPECT_EQ(morvane::toFinite(kInf), DBL_MAX);
    EXPECT_EQ(morvane::paramInt(nullptr, 0), 0);
}

// The second name fills the 31 characters that fit beside the NUL exactly; the third is longer and
// has to be cut.
const morvane::ParamDesc kTable[] = {
    {L"Level", 0, 0, 50, 100},
    {L"ThirtyOneCharactersLongName_xyz", 1, 0, 1, 1},
    {L"ThisNameIsFarLongerThanThirtyOneCharacters", 2, -1, 0, 1},
};

TEST(ParamInfo, WritesDescribedRowsOnly) {
    _tagEffectParamsInfo info;
    // The marker is neither zero nor a value from the table, so an index out of range that still
    // wrote something would show up.
    std::memset(&info, 0x77, sizeof info);
    _tagEffectParamsInfo before = info;
    for (int index : {-1, 3, INT_MAX, INT_MIN}) {
        EXPECT_FALSE(morvane::writeParamInfo(&info, index, kTable));
        EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0);
    }
    EXPECT_FALSE(morvane::writeParamInfo(nullptr, 0, kTable));

    ASSERT_TRUE(morvane::writeParamInfo(&info, 0, kTable));
    EXPECT_EQ(info.index, 0);
    EXPECT_STREQ(info.name, L"Level");
    // The 5 letters of the name must be followed by zeros up to the end of the 32 slots, with none
    // of the 0x77 filling left.
    for (int i = 5; i < 32; ++i) EXPECT_EQ(info.name[i], L'\0');
    EXPECT_EQ(info.kind, 0);
    EXPECT_EQ(info.minimum, 0.0);
    EXPECT_EQ(info.defaultValue, 50.0);
    EXPECT_EQ(info.maximum, 100.0);

    ASSERT_TRUE(morvane::writeParamInfo(&info, 1, kTable));
    EXPECT_EQ(std::wcslen(info.name), 31u);
    EXPECT_EQ(info.name[31], L'\0');
    ASSERT_TRUE(morvane::writeParamInfo(&info, 2, kTable));
    EXPECT_EQ(std::wstring(info.name), std::wstring(kTable[2].name).substr(0, 31));

    // When current values are given, they replace the default from the table: 7 instead of 50.
    const double current[] = {7, 0, 0.5};
    ASSERT_TRUE(morvane::writeParamInfo(&info, 0, kTable, current));
    EXPECT_EQ(info.defaultValue, 7.0);
}

TEST(BaseClasses, DefaultsAndSlots) {
    CBaseFilterProc base(4, 3);
    EXPECT_EQ(base.frameRate(), 25.0);
    base.SetFrameRate(-2.0);
    // The rate is stored as given, even when negative.
    EXPECT_EQ(base.frameRate(), -2.0);
    _tagEffectParamsInfo info;
    std::memset(&info, 0x11, sizeof info);
    _tagEffectParamsInfo before = info;
    base.GetParamsInfo(&info, 0);
    EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0);
    // 48 bytes are one 4 x 3 frame at four bytes a pixel. The source starts with a 1, so a base
    // class that copied its input would be caught by the zero check.
    unsigned char src[48] = {1}, dst[48] = {};
    base.DoEffect(src, dst, nullptr);
    CTimeRelateFilter timed(4, 3);
    timed.DoEffectEx(src, dst, nullptr, 0, 10, 0.0);
    for (unsigned char b : dst) EXPECT_EQ(b, 0);
}

TEST(Random, SeededSequencesRepeatAndStayInRange) {
    morvane::seedRandom(1234);
    int first[64];
    for (int& v : first) v = morvane::nextRandom();
    morvane::seedRandom(1234);
    for (int v : first) EXPECT_EQ(morvane::nextRandom(), v);
    morvane::seedRandom(1235);
    int same = 0;
    // Neighbouring seeds must give different sequences; up to 3 chance matches among 64 numbers
    // are tolerated.
    for (int v : first) same += morvane::nextRandom() == v;
    EXPECT_LT(same, 4);

    // Range 0..2147483647 and both halves of it reached.
    morvane::resetRandomForTests();
    int high = 0;
    for (int i = 0; i < 10000; ++i) {
        const int v = morvane::nextRandom();
        ASSERT_GE(v, 0);
        // An even spread puts about 5000 of the 10000 draws in the upper half, and the limits
        // allow 500 either way.
        high += v > morvane::kRandMax / 2;
    }
    EXPECT_GT(high, 4500);
    EXPECT_LT(high, 5500);

    // The reset gives the sequence of a freshly loaded library.
    morvane::resetRandomForTests();
    // Resetting only the generator and resetting the whole process state must lead to the same
    // first number.
    const int a = morvane::nextRandom();
    morvane::resetProcessStateForTests();
    EXPECT_EQ(morvane::nextRandom(), a);
}

}  // namespace
