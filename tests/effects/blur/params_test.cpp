// Parameter descriptions of the three classes as constructed, the factory rows that make
// them, and descriptions asked for out of range.
#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>

#include "effects/blur/Glow.h"
#include "effects/blur/MaskmateFilter.h"
#include "effects/blur/SquareBlur.h"
#include "plugin/factory.h"

namespace morvane {
namespace {

struct Row {
    const wchar_t* name;
    double minimum, defaultValue, maximum;
};

void expectRows(CBaseFilterProc& fx, std::initializer_list<Row> rows, const char* what) {
    int index = 0;
    for (const Row& r : rows) {
        _tagEffectParamsInfo info;
        std::memset(&info, 0x5A, sizeof info);
        fx.GetParamsInfo(&info, index);
        EXPECT_EQ(info.index, index) << what;
        EXPECT_STREQ(info.name, r.name) << what << " " << index;
        EXPECT_EQ(info.kind, 0) << what << " " << index;
        EXPECT_EQ(info.minimum, r.minimum) << what << " " << index;
        EXPECT_EQ(info.defaultValue, r.defaultValue) << what << " " << index;
        EXPECT_EQ(info.maximum, r.maximum) << what << " " << index;
        ++index;
    }
    for (int outside : {-1, index, 8}) {
        _tagEffectParamsInfo info, untouched;
        std::memset(&info, 0x5A, sizeof info);
        untouched = info;
        fx.GetParamsInfo(&info, outside);
        EXPECT_EQ(std::memcmp(&info, &untouched, sizeof info), 0) << what << " " << outside;
    }
    fx.GetParamsInfo(nullptr, 0);
}

TEST(BlurParams, DescriptionsAsConstructed) {
    CSquareBlur blur(4, 3);
    expectRows(blur, {{L"Size", 0, 2, 100}}, "SquareBlur");
    CGlow glow(4, 3);
    expectRows(glow, {{L"Blur", 0, 10, 100}}, "Glow");
    CMaskmateFilter mask(4, 3);
    expectRows(mask,
               {{L"Left", 0, 30, 100},
                {L"Right", 0, 60, 100},
                {L"Top", 0, 60, 100},
                {L"Bottom", 0, 30, 100},
                {L"BlurDepth", 0, 10, 100}},
               "Maskmate");
}

TEST(BlurParams, SizeIsNeverStored) {
    CSquareBlur blur(4, 3);
    std::vector<unsigned char> src(48, 100), dst(48);
    _tagEffectParams p{};
    p.effectId = 17;
    p.values[0] = 80;
    blur.DoEffect(src.data(), dst.data(), &p);
    expectRows(blur, {{L"Size", 0, 2, 100}}, "SquareBlur after a frame");
}

TEST(BlurParams, FactoryMakesEachClass) {
    struct Case {
        int id;
        bool (*is)(CBaseFilterProc*);
    } cases[] = {
        {17, [](CBaseFilterProc* p) { return dynamic_cast<CSquareBlur*>(p) != nullptr; }},
        {30, [](CBaseFilterProc* p) { return dynamic_cast<CMaskmateFilter*>(p) != nullptr; }},
        {63, [](CBaseFilterProc* p) { return dynamic_cast<CGlow*>(p) != nullptr; }},
    };
    for (const Case& c : cases) {
        const FactoryRow* row = findFactoryRow(c.id);
        ASSERT_NE(row, nullptr) << c.id;
        std::unique_ptr<CBaseFilterProc> fx(row->create(c.id, 5, 3));
        EXPECT_TRUE(c.is(fx.get())) << c.id;
        EXPECT_EQ(fx->width(), 5);
        EXPECT_EQ(fx->height(), 3);
    }
}

}  // namespace
}  // namespace morvane
