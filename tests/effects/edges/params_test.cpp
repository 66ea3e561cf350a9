// What every class reports through GetParamsInfo (names, kinds, ranges, which defaults
// follow the last block), the factory rows, and the alpha rule of each class.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "effects/edges/Carve.h"
#include "effects/edges/CartoonFilter.h"
#include "effects/edges/EdgeglowFilter.h"
#include "effects/edges/Emboss.h"
#include "effects/edges/Sharpen.h"
#include "effects/edges/Soble.h"
#include "effects/edges/ThreeLay.h"
#include "effects/edges/TwoLay.h"
#include "plugin/factory.h"
#include "support.h"

namespace morvane {
namespace {

using namespace edges;

struct Described {
    std::wstring name;
    int kind;
    double minimum, defaultValue, maximum;
};

std::vector<Described> describe(CBaseFilterProc& fx) {
    std::vector<Described> out;
    for (const _tagEffectParamsInfo& info : effecttest::describedRecords(fx))
        out.push_back({info.name, info.kind, info.minimum, info.defaultValue, info.maximum});
    return out;
}

bool operator==(const Described& a, const Described& b) {
    return a.name == b.name && a.kind == b.kind && a.minimum == b.minimum &&
           a.defaultValue == b.defaultValue && a.maximum == b.maximum;
}
std::ostream& operator<<(std::ostream& os, const Described& d) {
    return os << std::string(d.name.begin(), d.name.end()) << " " << d.kind << " " << d.minimum
              << "/" << d.defaultValue << "/" << d.maximum;
}

struct ClassCase {
    int id;
    std::vector<Described> fresh;       // after construction
    std::vector<double> block;          // then this block is rendered ...
    std::vector<Described> afterBlock;  // ... and these are reported
};

std::unique_ptr<CBaseFilterProc> create(int id, int w, int h) {
    const FactoryRow* row = findFactoryRow(id);
    EXPECT_NE(row, nullptr) << "id " << id;
    if (row == nullptr) return nullptr;
    return std::unique_ptr<CBaseFilterProc>(row->create(id, w, h));
}

TEST(EdgeParams, DescriptionsAndWhichDefaultsFollowTheBlock) {
    const ClassCase cases[] = {
        {37, {}, {}, {}},
        {35, {}, {}, {}},
        {36, {}, {}, {}},
        {29,
         {{L"Thresh", 0, 1, 0, 400}, {L"Upscale", 0, 0, 0, 500}, {L"Redscale", 0, 0, 0, 100}},
         {150, 250, 25},
         {{L"Thresh", 0, 1, 150, 400}, {L"Upscale", 0, 0, 250, 500}, {L"Redscale", 0, 0, 25, 100}}},
        {1,
         {{L"Lowest", 0, 0, 0, 100}, {L"High", 0, 0, 50, 100}},
         {70, 10},
         {{L"Lowest", 0, 0, 0, 100}, {L"High", 0, 0, 50, 100}}},
        {10,
         {{L"Lowest", 0, 0, 20, 100}, {L"High", 0, 0, 50, 100}},
         {70, 10},
         {{L"Lowest", 0, 0, 20, 100}, {L"High", 0, 0, 50, 100}}},
        {12, {{L"Lowest", 0, 0, 128, 1000}}, {300}, {{L"Lowest", 0, 0, 128, 1000}}},
        {33,
         {{L"Triplevel", 0, 0, 50, 100}, {L"DiffSpace", 0, 0, 1, 10}},
         {20, 3},
         {{L"Triplevel", 0, 0, 20, 100}, {L"DiffSpace", 0, 0, 3, 10}}},
    };
    for (const ClassCase& c : cases) {
        auto fx = create(c.id, 5, 4);
        ASSERT_NE(fx, nullptr);
        EXPECT_EQ(describe(*fx), c.fresh) << "id " << c.id;
        _tagEffectParams p = block(c.id, {});
        for (size_t i = 0; i < c.block.size(); ++i) p.values[i] = c.block[i];
        render(*fx, noiseFrame(5, 4, 1), p);
        EXPECT_EQ(describe(*fx), c.afterBlock) << "id " << c.id;
    }
}

TEST(EdgeParams, FactoryCreatesEachClass) {
    auto is = [](int id, auto* type) {
        auto fx = create(id, 3, 2);
        return fx != nullptr &&
               dynamic_cast<std::remove_pointer_t<decltype(type)>*>(fx.get()) != nullptr;
    };
    EXPECT_TRUE(is(1, static_cast<CEmboss*>(nullptr)));
    EXPECT_TRUE(is(10, static_cast<CCarve*>(nullptr)));
    EXPECT_TRUE(is(12, static_cast<CSharpen*>(nullptr)));
    EXPECT_TRUE(is(29, static_cast<CEdgeglowFilter*>(nullptr)));
    EXPECT_TRUE(is(33, static_cast<CCartoonFilter*>(nullptr)));
    EXPECT_TRUE(is(35, static_cast<CTwoLay*>(nullptr)));
    EXPECT_TRUE(is(36, static_cast<CThreeLay*>(nullptr)));
    EXPECT_TRUE(is(37, static_cast<CSoble*>(nullptr)));
}

// Alpha: copied by all but the posterisers (255); Sobel clears it on the border and the
// cartoon on outline pixels, which are 0 in all four bytes.
TEST(EdgeParams, AlphaRuleOfEachClass) {
    struct Case {
        int id;
        std::vector<double> values;
    };
    const Case cases[] = {{37, {}},    {29, {10, 300, 30}}, {1, {0, 50}}, {10, {20, 50}},
                          {12, {500}}, {33, {5, 1}},        {35, {}},     {36, {}}};
    for (const Size& s : kSizes) {
        const Frame src = noiseFrame(s.w, s.h, 61);
        for (const Case& c : cases) {
            auto fx = create(c.id, s.w, s.h);
            ASSERT_NE(fx, nullptr);
            _tagEffectParams p = block(c.id, {});
            for (size_t i = 0; i < c.values.size(); ++i) p.values[i] = c.values[i];
            const Frame out = render(*fx, src, p);
            bool sawOutline = false;
            for (int y = 0; y < s.h; ++y) {
                for (int x = 0; x < s.w; ++x) {
                    const Pixel o = at(out, s.w, x, y);
                    const int a = at(src, s.w, x, y)[3];
                    const bool border = x == 0 || y == 0 || x == s.w - 1 || y == s.h - 1;
                    if (c.id == 35 || c.id == 36) {
                        ASSERT_EQ(o[3], 255);
                    } else if (c.id == 37 && border) {
                        ASSERT_EQ(o, (Pixel{0, 0, 0, 0}));
                    } else if (c.id == 33 && o == Pixel{0, 0, 0, 0} && a != 0) {
                        sawOutline = true;
                    } else {
                        ASSERT_EQ(o[3], a) << "id " << c.id << " " << s.w << "x" << s.h;
                    }
                }
            }
            if (c.id == 33 && s.w * s.h > 4) {
                EXPECT_TRUE(sawOutline) << s.w << "x" << s.h;
            }
        }
    }
}

}  // namespace
}  // namespace morvane
