// Parameter descriptions of the colour-mixing effects as a host reads them, before and
// after a frame, and the factory rows that create each class.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "effects/mixing/BWFilter.h"
#include "effects/mixing/ColorDistanceFilter.h"
#include "effects/mixing/CoolBlue.h"
#include "effects/mixing/ExtractsRGB.h"
#include "effects/mixing/HueShift.h"
#include "effects/mixing/Invert.h"
#include "effects/mixing/Luminance.h"
#include "effects/mixing/Primaries.h"
#include "effects/mixing/Saturation.h"
#include "effects/mixing/Tint.h"
#include "effects/mixing/TransParencyFilter.h"
#include "plugin/factory.h"
#include "mixing_support.h"

namespace morvane {
namespace {

using namespace mixing;

struct Row {
    const wchar_t* name;
    int kind;
    double minimum, defaultValue, maximum;
};

std::unique_ptr<CBaseFilterProc> create(int id) {
    void* raw = nullptr;
    EXPECT_EQ(createEffect(factoryGroups().data(), factoryGroups().size(), id, 4, 3, &raw), 0u)
        << "id " << id;
    return std::unique_ptr<CBaseFilterProc>(static_cast<CBaseFilterProc*>(raw));
}

// Checks every described row and that the next index, -1 and a null record write nothing.
void expectRows(CBaseFilterProc& fx, const std::vector<Row>& rows, const std::string& what) {
    for (size_t i = 0; i < rows.size(); ++i) {
        _tagEffectParamsInfo info;
        std::memset(&info, 0x5A, sizeof info);
        fx.GetParamsInfo(&info, static_cast<int>(i));
        EXPECT_EQ(info.index, static_cast<int>(i)) << what;
        EXPECT_EQ(std::wstring(info.name), std::wstring(rows[i].name)) << what << " " << i;
        EXPECT_EQ(info.kind, rows[i].kind) << what << " " << i;
        EXPECT_EQ(info.minimum, rows[i].minimum) << what << " " << i;
        EXPECT_DOUBLE_EQ(info.defaultValue, rows[i].defaultValue) << what << " " << i;
        EXPECT_EQ(info.maximum, rows[i].maximum) << what << " " << i;
    }
    for (int index : {-1, static_cast<int>(rows.size()), 7}) {
        _tagEffectParamsInfo info, before;
        std::memset(&info, 0x5A, sizeof info);
        before = info;
        fx.GetParamsInfo(&info, index);
        EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0) << what << " index " << index;
    }
    fx.GetParamsInfo(nullptr, 0);
}

TEST(ColorMixingParams, FactoryCreatesEachClass) {
    EXPECT_NE(dynamic_cast<CSaturation*>(create(26).get()), nullptr);
    EXPECT_NE(dynamic_cast<CHueShift*>(create(41).get()), nullptr);
    EXPECT_NE(dynamic_cast<CPrimaries*>(create(42).get()), nullptr);
    EXPECT_NE(dynamic_cast<CExtractsRGB*>(create(44).get()), nullptr);
    EXPECT_NE(dynamic_cast<CTint*>(create(45).get()), nullptr);
    EXPECT_NE(dynamic_cast<CBWFilter*>(create(46).get()), nullptr);
    EXPECT_NE(dynamic_cast<CColorDistanceFilter*>(create(47).get()), nullptr);
    EXPECT_NE(dynamic_cast<CLuminance*>(create(54).get()), nullptr);
    EXPECT_NE(dynamic_cast<CInvert*>(create(71).get()), nullptr);
    EXPECT_NE(dynamic_cast<CCoolBlue*>(create(363).get()), nullptr);
}

TEST(ColorMixingParams, DescriptionsAtCreation) {
    struct Case {
        int id;
        std::vector<Row> rows;
    } cases[] = {
        {41, {{L"Hue", 0, 0, 95, 100}}},
        {26, {{L"Saturation", 0, 0, 50, 100}}},
        {45,
         {{L"WhiteColorR", 0, 0, 140.25, 255},
          {L"WhiteColorG", 0, 0, 201.45, 255},
          {L"WhiteColorB", 0, 0, 255, 255},
          {L"BlackColorR", 0, 0, 140.25, 255},
          {L"BlackColorG", 0, 0, 12.75, 255},
          {L"BlackColorB", 0, 0, 66.3, 255},
          {L"Amount", 0, 0, 32, 100}}},
        {42, {{L"Factor", 0, 1, 10, 32}}},
        {44, {{L"R", 1, 0, 0, 1}, {L"G", 1, 0, 0, 1}, {L"B", 1, 0, 0, 1}}},
        {47,
         {{L"RedScale", 0, 0, 44, 255},
          {L"GreenScale", 0, 0, 21, 255},
          {L"BlueScale", 0, 0, 89, 255}}},
        {54, {}},
        {46, {}},
        {363, {}},
        {71, {}},
    };
    for (const Case& c : cases) {
        auto fx = create(c.id);
        ASSERT_NE(fx, nullptr);
        expectRows(*fx, c.rows, "id " + std::to_string(c.id));
    }
}

TEST(ColorMixingParams, DefaultsFollowTheLastFrame) {
    const Frame src = noiseFrame(4, 3);
    struct Case {
        int id;
        _tagEffectParams params;
        std::vector<Row> rows;
    } cases[] = {
        // The hue setting never changes.
        {41, block(41, {30}), {{L"Hue", 0, 0, 95, 100}}},
        {26, block(26, {30}), {{L"Saturation", 0, 0, 30, 100}}},
        {45,
         block(45, {1, 2, 3, 4, 5, 6, 70}),
         {{L"WhiteColorR", 0, 0, 1, 255},
          {L"WhiteColorG", 0, 0, 2, 255},
          {L"WhiteColorB", 0, 0, 3, 255},
          {L"BlackColorR", 0, 0, 4, 255},
          {L"BlackColorG", 0, 0, 5, 255},
          {L"BlackColorB", 0, 0, 6, 255},
          {L"Amount", 0, 0, 70, 100}}},
        // The integer part, within the described range.
        {42, block(42, {7.9}), {{L"Factor", 0, 1, 7, 32}}},
        {42, block(42, {40}), {{L"Factor", 0, 1, 32, 32}}},
        {42, block(42, {-2}), {{L"Factor", 0, 1, 1, 32}}},
        {44,
         block(44, {1, 0.5, -1}),
         {{L"R", 1, 0, 1, 1}, {L"G", 1, 0, 0, 1}, {L"B", 1, 0, -1, 1}}},
        {47,
         block(47, {1.9, 2, 300}),
         {{L"RedScale", 0, 0, 1, 255},
          {L"GreenScale", 0, 0, 2, 255},
          {L"BlueScale", 0, 0, 300, 255}}},
        // A block of another id is not read.
        {47,
         block(46, {1, 2, 3}),
         {{L"RedScale", 0, 0, 44, 255},
          {L"GreenScale", 0, 0, 21, 255},
          {L"BlueScale", 0, 0, 89, 255}}},
    };
    for (Case& c : cases) {
        auto fx = create(c.id);
        ASSERT_NE(fx, nullptr);
        render(*fx, src, &c.params);
        expectRows(*fx, c.rows, "id " + std::to_string(c.id));
    }
}

TEST(ColorMixingParams, TransparencyDescription) {
    CTransParencyFilter fx(4, 3);
    expectRows(fx, {{L"Transparency", 0, 0, 0, 0}}, "transparency");
    render(fx, noiseFrame(4, 3), block(0, {0.7}));
    expectRows(fx, {{L"Transparency", 0, 0, 0, 0}}, "transparency after a frame");
}

}  // namespace
}  // namespace morvane
