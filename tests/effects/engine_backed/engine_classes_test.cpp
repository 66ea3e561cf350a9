// Engine-backed effect classes: every class against a table written from what each effect
// is meant to bind (engine id, parameter descriptions, fields written, change bits), the
// special bindings one by one, creation failure, and frames equal to running the engine
// directly on a copy of the source.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <typeinfo>
#include <vector>

#include "effects/engine_backed/engine_classes.h"
#include "engine/core.h"
#include "effects/engine_backed/registry.h"
#include "plugin/factory.h"
#include "plugin/reset.h"

namespace {

using morvane::EngineBackedEffect;

// --- Expected bindings ----------------------------------------------------------------------

enum class Fld { None, P1, P2, PosX, PosY, F0, F1, ColB, ColG, ColR, Mode, RL, RT, RR, RB };

double get(const AME_INST& in, Fld f) {
    switch (f) {
        case Fld::P1:
            return in.param1;
        case Fld::P2:
            return in.param2;
        case Fld::PosX:
            return in.posX;
        case Fld::PosY:
            return in.posY;
        case Fld::F0:
            return in.floatParam[0];
        case Fld::F1:
            return in.floatParam[1];
        case Fld::ColB:
            return in.color[0];
        case Fld::ColG:
            return in.color[1];
        case Fld::ColR:
            return in.color[2];
        case Fld::Mode:
            return in.mode;
        case Fld::RL:
            return in.rect[0];
        case Fld::RT:
            return in.rect[1];
        case Fld::RR:
            return in.rect[2];
        case Fld::RB:
            return in.rect[3];
        case Fld::None:
            break;
    }
    return 0;
}

// Sets a field to the value the class is expected to store for the host value v.
void put(AME_INST& in, Fld f, double v) {
    switch (f) {
        case Fld::P1:
            in.param1 = static_cast<int32_t>(v);
            break;
        case Fld::P2:
            in.param2 = static_cast<int32_t>(v);
            break;
        case Fld::PosX:
            in.posX = static_cast<int32_t>(v);
            break;
        case Fld::PosY:
            in.posY = static_cast<int32_t>(v);
            break;
        case Fld::F0:
            in.floatParam[0] = static_cast<float>(v);
            break;
        case Fld::F1:
            in.floatParam[1] = static_cast<float>(v);
            break;
        case Fld::ColB:
            in.color[0] = static_cast<uint8_t>(static_cast<int>(v) & 255);
            break;
        case Fld::ColG:
            in.color[1] = static_cast<uint8_t>(static_cast<int>(v) & 255);
            break;
        case Fld::ColR:
            in.color[2] = static_cast<uint8_t>(static_cast<int>(v) & 255);
            break;
        case Fld::Mode:
            in.mode = static_cast<int32_t>(v);
            break;
        default:
            break;
    }
}

int bitOf(Fld f) {
    switch (f) {
        case Fld::P1:
            return 2;
        case Fld::P2:
            return 4;
        case Fld::PosX:
        case Fld::PosY:
            return 8;
        case Fld::F0:
        case Fld::F1:
            return 64;
        default:
            return 0;
    }
}

constexpr double kWidthMax = -1, kHeightMax = -2;  // maximum is the frame's width / height

struct Desc {
    int ask;         // index the host asks for
    int indexField;  // index written into the description
    const wchar_t* name;
    double minimum;
    Fld current;  // default is this field's value, or fixedDefault when None
    double fixedDefault;
    double maximum;  // or kWidthMax / kHeightMax
};

struct Write {
    int value;
    Fld field;
    bool widthScaled;
};

enum class Rule { PerField, AllBits, WriteAll };

struct Shape {
    std::vector<Desc> descs;
    std::vector<Write> writes;
    Rule rule;
    bool fps;
};

const Shape kNone{{}, {}, Rule::PerField, false};
const Shape kFpsOnly{{}, {}, Rule::PerField, true};
const Shape kPercent{
    {{0, 0, L"Percent", 0, Fld::P1, 0, 100}}, {{0, Fld::P1, false}}, Rule::PerField, false};
const Shape kStar{kPercent.descs, kPercent.writes, Rule::PerField, true};
const Shape kVignette{
    {{0, 0, L"Radius", 0, Fld::None, 85, 100}}, {{0, Fld::P1, false}}, Rule::PerField, false};
const Shape kMosaic{kPercent.descs, {{0, Fld::P1, true}}, Rule::PerField, false};
const Shape kSnow{{{0, 0, L"Percent", 0, Fld::P1, 0, 100},
                   {1, 1, L"Direction", 0, Fld::Mode, 0, 3},
                   {2, 2, L"Radius", 1, Fld::P2, 0, 100}},
                  {{0, Fld::P1, false}, {1, Fld::Mode, false}, {2, Fld::P2, false}},
                  Rule::PerField,
                  true};
const Shape kBubble{{{0, 0, L"Percent", 0, Fld::P1, 0, 100},
                     {1, 1, L"Direction", 0, Fld::Mode, 0, 3},
                     {2, 2, L"Radius", 4, Fld::P2, 0, 100}},
                    kSnow.writes,
                    Rule::PerField,
                    true};
const Shape kSunshine{
    {{0, 0, L"Percent", 0, Fld::P1, 0, 100},
     {1, 1, L"PositionX", 0, Fld::PosX, 0, 100},
     {2, 2, L"PositionY", 0, Fld::PosY, 0, 100},
     {3, 3, L"Radius", 1, Fld::P2, 0, 100}},
    {{0, Fld::P1, false}, {1, Fld::PosX, false}, {2, Fld::PosY, false}, {3, Fld::P2, false}},
    Rule::PerField,
    false};
const Shape kGetColor{{{0, 0, L"DecolorPosX", 0, Fld::F0, 0, 100},
                       {1, 1, L"DecolorPosY", 0, Fld::F1, 0, 100},
                       {2, 2, L"Radius", 0, Fld::P2, 0, 100}},
                      {{0, Fld::F0, false}, {1, Fld::F1, false}, {2, Fld::P2, false}},
                      Rule::PerField,
                      false};
const Shape kOneColor{{{0, 0, L"Red", 0, Fld::ColR, 0, 255},
                       {1, 1, L"Green", 0, Fld::ColG, 0, 255},
                       {2, 2, L"Blue", 0, Fld::ColB, 0, 255}},
                      {{0, Fld::ColR, false}, {1, Fld::ColG, false}, {2, Fld::ColB, false}},
                      Rule::PerField,
                      false};
const Shape kPositionWarp{{{0, 0, L"xPos", 0, Fld::PosX, 0, 100},
                           {1, 1, L"yPos", 0, Fld::PosY, 0, 100},
                           {2, 2, L"Percent", 0, Fld::P1, 0, 100}},
                          {{0, Fld::PosX, false}, {1, Fld::PosY, false}, {2, Fld::P1, false}},
                          Rule::AllBits,
                          false};
const Shape kTunnel{{{0, 0, L"Position_X", 0, Fld::None, 50, 100},
                     {1, 1, L"Position_Y", 0, Fld::None, 50, 100},
                     {2, 2, L"Radius", 2, Fld::None, 30, 100}},
                    {{0, Fld::PosX, false}, {1, Fld::PosY, false}, {2, Fld::P2, false}},
                    Rule::WriteAll,
                    false};
const Shape kFlames{
    {{0, 0, L"Percent", 0, Fld::P1, 0, 100}, {1, 1, L"Direction", 0, Fld::Mode, 0, 3}},
    {{0, Fld::P1, false}, {1, Fld::Mode, false}},
    Rule::PerField,
    false};
const Shape kTiltShift{{{0, 0, L"LeftPos", 0, Fld::RL, 0, kWidthMax},
                        {2, 1, L"TopPos", 0, Fld::RT, 0, kHeightMax},
                        {3, 1, L"RightPos", 0, Fld::RR, 0, kWidthMax},
                        {4, 1, L"BottomPos", 0, Fld::RB, 0, kHeightMax}},
                       {{0, Fld::P1, false}, {1, Fld::Mode, false}},
                       Rule::PerField,
                       false};

struct Expected {
    int effectId;
    const std::type_info* type;
    const char* name;
    int engineId;
    const Shape* shape;
};

#define E(id, Name, engine, shape) \
    { id, &typeid(Name), #Name, engine, &shape }
const Expected kClasses[] = {
    // No parameters.
    E(85, CGrayScaleFilter, 11, kNone),
    E(87, CXRaysFilter, 13, kNone),
    E(88, CNegativeFilter, 14, kNone),
    E(89, CThermalFilter, 15, kNone),
    E(90, CTritoneFilter, 16, kNone),
    E(91, CTritoneFilter2, 17, kNone),
    E(92, CSolarizeFilter, 18, kNone),
    E(93, CFlipLRFilter, 19, kNone),
    E(94, CFlipTBFilter, 20, kNone),
    E(95, CFlipAllFilter, 21, kNone),
    E(96, CMirrorLRFilter, 22, kNone),
    E(97, CMirrorTBFilter, 23, kNone),
    E(99, CColdFilter, 25, kNone),
    E(100, CCoolFilter, 26, kNone),
    E(101, CWarmFilter, 27, kNone),
    E(102, CHotFilter, 28, kNone),
    E(104, CBrownFilter, 30, kNone),
    E(105, CChocolateFilter, 31, kNone),
    E(106, CWheatFilter, 32, kNone),
    E(107, CLinenFilter, 33, kNone),
    E(108, CPurpleFilter, 34, kNone),
    E(109, COliveFilter, 35, kNone),
    E(110, CTealFilter, 36, kNone),
    E(111, CBlueFilter, 37, kNone),
    E(112, CGreenFilter, 38, kNone),
    E(113, CRedFilter, 39, kNone),
    E(114, CYellowFilter, 40, kNone),
    E(115, CFuchsiaFilter, 41, kNone),
    E(116, CCyanFilter, 42, kNone),
    E(117, CHoodWinkFilter, 43, kNone),
    E(118, COldMovieFilter, 44, kNone),
    E(119, COld80sFilter, 45, kNone),
    E(120, COld90sFilter, 46, kNone),
    E(121, COld70sFilter, 47, kNone),
    E(122, CSienaFilter, 48, kNone),
    E(123, CJapanessFilter, 49, kNone),
    E(124, CCyanBlueFilter, 50, kNone),
    E(125, CMovieFilter, 51, kNone),
    E(126, CCrossProcessFilter, 52, kNone),
    E(127, CRetroFilter, 53, kNone),
    E(128, CGrayRetroFilter, 54, kNone),
    E(129, CCinnamonFilter, 55, kNone),
    E(130, CXproFilter, 56, kNone),
    E(131, CTcvgaFilter, 57, kNone),
    E(132, CAmCartoonFilter, 58, kNone),
    E(138, CFourseasonFilter, 65, kNone),
    E(139, CPhotoWithSkectch, 66, kNone),
    E(140, CSunFlowerFilter, 67, kNone),
    E(141, CRomanticFilter, 68, kNone),
    E(142, CHolidayFilter, 69, kNone),
    E(143, CSimpleElegent, 71, kNone),
    E(144, CBWYellowFilter, 72, kNone),
    E(145, CBWNoiseFilter, 73, kNone),
    E(146, CPurpleLomoFilter, 74, kNone),
    E(147, CFreshNessFilter, 75, kNone),
    E(148, CBeautifyImgFilter, 76, kNone),
    E(149, CFuzzyImgFilter, 77, kNone),
    E(150, CGloamingFilter, 78, kNone),
    E(151, CNewFreshFilter, 79, kNone),
    E(152, CBlueTearsFilter, 80, kNone),
    E(153, CPurpleLoveFilter, 81, kNone),
    E(154, CAegeanFilter, 82, kNone),
    E(155, CShadowFilter, 83, kNone),
    E(156, CWashFilter, 84, kNone),
    E(157, CComicFilter, 85, kNone),
    E(158, CRainbowFilter, 86, kNone),
    E(159, CAibaoFilter, 87, kNone),
    E(160, CRainbow2Filter, 88, kNone),
    E(161, CJigsawAFilter, 89, kNone),
    E(162, CJigsawBFilter, 90, kNone),
    E(163, CJigsawCFilter, 91, kNone),
    E(164, CJigsawDFilter, 92, kNone),
    E(165, CJigsawEFilter, 93, kNone),
    E(166, CJigsawFFilter, 94, kNone),
    E(168, CBadTVSignalFilter, 96, kFpsOnly),
    E(169, CKaleidoscopeFilter, 97, kNone),
    E(171, CWarpSharpen, 1026, kNone),
    E(172, CWarpBlur, 1027, kNone),
    E(187, CWarpSketchB, 1038, kNone),
    E(188, CWarpNeonB, 1039, kNone),
    E(189, CWarpNeonC, 1040, kNone),
    E(190, CWarpExplosion, 1042, kNone),
    // One "Percent".
    E(75, CAMNoiseFilter, 1, kPercent),
    E(78, CFilmGrain, 4, kPercent),
    E(79, CExposureFilter, 5, kPercent),
    E(80, CEmbossFilter, 6, kPercent),
    E(81, CBChannelFilter, 7, kPercent),
    E(82, CGChannelFilter, 8, kPercent),
    E(83, CRChannelFilter, 9, kPercent),
    E(84, CAChannelFilter, 10, kPercent),
    E(86, CBinaryFilter, 12, kPercent),
    E(133, CLnkFilter, 59, kPercent),
    E(170, CWarpOil, 1025, kPercent),
    E(173, CWarpSketch, 1028, kPercent),
    E(174, CWarpNeon, 1029, kPercent),
    E(175, CWarpShake, 1028, kPercent),
    E(176, CWarpRipple, 1031, kPercent),
    E(181, CWarpRaindrop, 1036, kPercent),
    // Their own bindings. The radial blur has no catalogue parameters and reads none.
    E(74, CSnowFilter, 61, kSnow),
    E(76, CMosaicFilter, 2, kMosaic),
    E(77, CAMSplashFilter, 3, kMosaic),
    E(98, CSunshineFilter, 24, kSunshine),
    E(103, COneColorFilter, 29, kOneColor),
    E(134, CStarFilter, 60, kStar),
    E(135, CBubbleFilte, 62, kBubble),
    E(136, CGetColorFilter, 63, kGetColor),
    E(167, CVignetteRadiusFilter, 95, kVignette),
    E(177, CWarpTunnel, 1032, kTunnel),
    E(178, CWarpEnlarge, 1033, kPositionWarp),
    E(179, CWarpNarrow, 1034, kPositionWarp),
    E(180, CWarpWhirl, 1035, kPositionWarp),
    E(182, CWarpFlames, 1037, kFlames),
    E(183, CWarpTiltShift, 1041, kTiltShift),
    E(184, CWarpRadialBlur, 1041, kNone),
};
#undef E

// --- Helpers ----------------------------------------------------------------------------------

std::unique_ptr<EngineBackedEffect> create(int id, int w, int h) {
    const morvane::FactoryRow* row = morvane::findFactoryRow(id);
    if (row == nullptr) return nullptr;
    CBaseFilterProc* fx = row->create(id, w, h);
    auto* typed = dynamic_cast<EngineBackedEffect*>(fx);
    if (typed == nullptr) delete fx;
    return std::unique_ptr<EngineBackedEffect>(typed);
}

_tagEffectParams block(std::initializer_list<double> values) {
    _tagEffectParams p;
    std::memset(&p, 0, sizeof p);
    p.effectId = -1;  // no class checks it
    int i = 0;
    for (double v : values) p.values[i++] = v;
    return p;
}

bool writesNothing(EngineBackedEffect& fx, int index) {
    _tagEffectParamsInfo info, before;
    std::memset(&info, 0xA5, sizeof info);
    before = info;
    fx.GetParamsInfo(&info, index);
    return std::memcmp(&info, &before, sizeof info) == 0;
}

AME_INST snapshot(const AME_INST* in) {
    AME_INST copy;
    std::memcpy(&copy, in, sizeof copy);
    return copy;
}

bool sameRecord(const AME_INST& a, const AME_INST* b) { return std::memcmp(&a, b, sizeof a) == 0; }

class EngineClasses : public ::testing::Test {
protected:
    void SetUp() override { morvane::resetProcessStateForTests(); }
    void TearDown() override { morvane::failEngineAllocationsForTests(0); }
};

// --- Every class against the table ----------------------------------------------------------

TEST_F(EngineClasses, FactoryCreatesEachClassForItsEngineId) {
    ASSERT_EQ(sizeof kClasses / sizeof kClasses[0], 114u);
    const morvane::FactoryRows rows = morvane::engineBackedEffects().rows;
    std::vector<int> ids;
    for (std::size_t i = 0; i < rows.count; ++i) ids.push_back(rows.rows[i].id);
    for (const Expected& e : kClasses) {
        SCOPED_TRACE(e.name);
        auto fx = create(e.effectId, 17, 9);
        ASSERT_NE(fx, nullptr);
        EngineBackedEffect& object = *fx;
        EXPECT_TRUE(typeid(object) == *e.type);
        EXPECT_STREQ(fx->classRow().className, e.name);
        ASSERT_NE(fx->engineInstance(), nullptr);
        EXPECT_EQ(CheckAmEffect(fx->engineInstance(), e.engineId), 0);
        EXPECT_EQ(fx->width(), 17);
        EXPECT_EQ(fx->height(), 9);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), e.effectId), 1);
    }
    for (int id : {137, 185, 186, 191}) EXPECT_EQ(morvane::findFactoryRow(id), nullptr) << id;
    // 73, just below the engine-backed range, belongs to another folder's class.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 73), 0);
}

TEST_F(EngineClasses, DescriptionsMatchTheTable) {
    for (const Expected& e : kClasses) {
        SCOPED_TRACE(e.name);
        auto fx = create(e.effectId, 33, 21);
        ASSERT_NE(fx, nullptr);
        const AME_INST& in = *fx->engineInstance();
        std::vector<bool> described(12, false);
        for (const Desc& d : e.shape->descs) {
            described[d.ask + 1] = true;
            _tagEffectParamsInfo info;
            std::memset(&info, 0xA5, sizeof info);
            fx->GetParamsInfo(&info, d.ask);
            EXPECT_EQ(info.index, d.indexField) << d.ask;
            EXPECT_EQ(std::wstring(info.name), std::wstring(d.name)) << d.ask;
            for (std::size_t c = wcslen(d.name); c < 32; ++c) EXPECT_EQ(info.name[c], L'\0');
            EXPECT_EQ(info.kind, 0) << d.ask;
            EXPECT_EQ(info.minimum, d.minimum) << d.ask;
            const double def = d.current == Fld::None ? d.fixedDefault : get(in, d.current);
            EXPECT_EQ(info.defaultValue, def) << d.ask;
            const double max = d.maximum == kWidthMax    ? 33
                               : d.maximum == kHeightMax ? 21
                                                         : d.maximum;
            EXPECT_EQ(info.maximum, max) << d.ask;
        }
        for (int index = -1; index <= 10; ++index)
            if (!described[index + 1]) {
                EXPECT_TRUE(writesNothing(*fx, index)) << index;
            }
        EXPECT_TRUE(writesNothing(*fx, INT_MIN));
        EXPECT_TRUE(writesNothing(*fx, INT_MAX));
        fx->GetParamsInfo(nullptr, 0);
    }
}

// Applies values that differ from every field, then the same values again: the first pass
// writes exactly the bound fields (and fps) with their change bits, the second changes no
// field and sets no bit. Nothing else in the instance is touched.
TEST_F(EngineClasses, ParametersWriteTheirFieldsWithChangeBits) {
    const double values[8] = {7, 2, 33, 9, 5, 6, 7, 8};
    for (const Expected& e : kClasses) {
        SCOPED_TRACE(e.name);
        auto fx = create(e.effectId, 320, 4);
        ASSERT_NE(fx, nullptr);
        AME_INST* in = fx->engineInstance();
        fx->SetFrameRate(30.0);
        _tagEffectParams p = block({});
        std::memcpy(p.values, values, sizeof values);

        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass);
            in->changeBits = 0;
            AME_INST expected = snapshot(in);
            int bits = 0;
            for (const Write& w : e.shape->writes) {
                const double v =
                    w.widthScaled ? std::trunc(320 * values[w.value] / 640.0) : values[w.value];
                if (get(expected, w.field) != v) bits |= bitOf(w.field);
                put(expected, w.field, v);
            }
            if (e.shape->rule == Rule::AllBits && bits != 0) bits = -1;
            if (e.shape->rule == Rule::WriteAll && bits != 0)
                for (const Write& w : e.shape->writes) bits |= bitOf(w.field);
            expected.changeBits = bits;
            if (e.shape->fps) expected.fps = 30.0f;
            fx->applyParams(&p);
            EXPECT_TRUE(sameRecord(expected, in));
            if (pass == 1) {
                EXPECT_EQ(in->changeBits, 0);
            }
        }

        // A null block writes no parameter field; fps still follows the frame rate.
        fx->SetFrameRate(12.5);
        AME_INST expected = snapshot(in);
        if (e.shape->fps) expected.fps = 12.5f;
        fx->applyParams(nullptr);
        EXPECT_TRUE(sameRecord(expected, in));
    }
}

// --- Particular bindings -------------------------------------------------------------------

TEST_F(EngineClasses, ValuesAreTruncatedSaturatedAndNeverClamped) {
    struct Case {
        int id;
        double value;
        int32_t param1;
    };
    const Case cases[] = {
        {75, 75.9, 75},         {75, -5, -5},
        {170, 75.9, 75},        {175, -5.9, -5},
        {75, std::nan(""), 0},  {133, 1e300, INT_MAX},
        {173, -1e300, INT_MIN}, {170, -std::numeric_limits<double>::infinity(), INT_MIN},
        {167, 250, 250},
    };
    for (const Case& c : cases) {
        auto fx = create(c.id, 8, 8);
        _tagEffectParams p = block({c.value});
        fx->applyParams(&p);
        EXPECT_EQ(fx->engineInstance()->param1, c.param1) << c.id << " " << c.value;
    }
    // The reported default follows the value applied last (the vignette's stays 85).
    auto noise = create(75, 8, 8);
    _tagEffectParams p = block({75.9});
    noise->applyParams(&p);
    _tagEffectParamsInfo info;
    noise->GetParamsInfo(&info, 0);
    EXPECT_EQ(info.defaultValue, 75.0);
    auto vignette = create(167, 8, 8);
    vignette->applyParams(&p);
    vignette->GetParamsInfo(&info, 0);
    EXPECT_EQ(info.defaultValue, 85.0);
}

TEST_F(EngineClasses, MosaicScalesItsPercentByTheFrameWidth) {
    for (int id : {76, 77}) {
        auto fx = create(id, 1280, 2);
        _tagEffectParams p = block({50});
        fx->applyParams(&p);
        EXPECT_EQ(fx->engineInstance()->param1, 100) << id;
        _tagEffectParamsInfo info;
        fx->GetParamsInfo(&info, 0);
        EXPECT_EQ(info.defaultValue, 100.0) << id;
        EXPECT_EQ(info.maximum, 100.0) << id;
        p = block({std::numeric_limits<double>::infinity()});
        fx->applyParams(&p);
        EXPECT_EQ(fx->engineInstance()->param1, INT_MAX) << id;
    }
    auto small = create(76, 3, 2);
    _tagEffectParams p = block({100});
    small->applyParams(&p);
    EXPECT_EQ(small->engineInstance()->param1, 0);  // 3 * 100 / 640 truncates to 0
}

TEST_F(EngineClasses, OneColorStoresLowBytesAndLeavesAlpha) {
    auto fx = create(103, 4, 4);
    AME_INST* in = fx->engineInstance();
    in->color[3] = 0x77;
    in->changeBits = 0;
    _tagEffectParams p = block({300, -1, std::nan("")});
    fx->applyParams(&p);
    EXPECT_EQ(in->color[2], 44);   // red
    EXPECT_EQ(in->color[1], 255);  // green
    EXPECT_EQ(in->color[0], 0);    // blue
    EXPECT_EQ(in->color[3], 0x77);
    EXPECT_EQ(in->changeBits, 0);  // colour has no change bit
    _tagEffectParamsInfo info;
    fx->GetParamsInfo(&info, 0);
    EXPECT_EQ(info.defaultValue, 44.0);
}

TEST_F(EngineClasses, GetColorWritesFloatsThroughTheSaturatingHelper) {
    auto fx = create(136, 4, 4);
    AME_INST* in = fx->engineInstance();
    in->changeBits = 0;
    _tagEffectParams p = block({12.75, 1e300, 40.9});
    fx->applyParams(&p);
    EXPECT_EQ(in->floatParam[0], 12.75f);
    EXPECT_EQ(in->floatParam[1], FLT_MAX);
    EXPECT_EQ(in->param2, 40);
    EXPECT_EQ(in->changeBits, AME_CHANGE_FLOATPARAM | AME_CHANGE_PARAM2);
    p = block({std::nan(""), -1e300, 40});
    in->changeBits = 0;
    fx->applyParams(&p);
    EXPECT_EQ(in->floatParam[0], 0.0f);
    EXPECT_EQ(in->floatParam[1], -FLT_MAX);
    EXPECT_EQ(in->changeBits, AME_CHANGE_FLOATPARAM);
    _tagEffectParamsInfo info;
    fx->GetParamsInfo(&info, 1);
    EXPECT_EQ(info.defaultValue, static_cast<double>(-FLT_MAX));
}

TEST_F(EngineClasses, PositionWarpsFlagEverythingOnAnyChange) {
    for (int id : {178, 179, 180}) {
        SCOPED_TRACE(id);
        auto fx = create(id, 16, 16);
        AME_INST* in = fx->engineInstance();
        _tagEffectParams p = block({30, 60, 45});
        in->changeBits = 0;
        fx->applyParams(&p);
        EXPECT_EQ(in->changeBits, -1);
        EXPECT_EQ(in->posX, 30);
        EXPECT_EQ(in->posY, 60);
        EXPECT_EQ(in->param1, 45);
        in->changeBits = 0;
        fx->applyParams(&p);
        EXPECT_EQ(in->changeBits, 0);
        // 50.5 never equals the stored 50: a change on every frame.
        p = block({30, 60, 50.5});
        for (int frame = 0; frame < 3; ++frame) {
            in->changeBits = 0;
            fx->applyParams(&p);
            EXPECT_EQ(in->changeBits, -1) << frame;
            EXPECT_EQ(in->param1, 50);
        }
        // So does NaN, stored as 0.
        p = block({std::nan(""), 60, 50});
        in->changeBits = 0;
        fx->applyParams(&p);
        EXPECT_EQ(in->changeBits, -1);
        EXPECT_EQ(in->posX, 0);
    }
}

TEST_F(EngineClasses, TunnelWritesOnlyWhenAValueChanged) {
    auto fx = create(177, 16, 16);
    AME_INST* in = fx->engineInstance();
    in->changeBits = AME_CHANGE_TABLES;
    _tagEffectParams p = block({20, 70, 40});
    fx->applyParams(&p);
    EXPECT_EQ(in->posX, 20);
    EXPECT_EQ(in->posY, 70);
    EXPECT_EQ(in->param2, 40);
    EXPECT_EQ(in->changeBits, AME_CHANGE_TABLES | AME_CHANGE_PARAM2 | AME_CHANGE_POSITION);
    // One value changed: all three written, both bits set again.
    in->changeBits = 0;
    in->posY = 5;  // stands for a field the engine moved itself
    p = block({21, 70, 40});
    fx->applyParams(&p);
    EXPECT_EQ(in->posY, 70);
    EXPECT_EQ(in->changeBits, AME_CHANGE_PARAM2 | AME_CHANGE_POSITION);
    in->changeBits = 0;
    const AME_INST before = snapshot(in);
    fx->applyParams(&p);
    EXPECT_TRUE(sameRecord(before, in));
    // Its defaults are fixed, whatever the fields hold.
    _tagEffectParamsInfo info;
    fx->GetParamsInfo(&info, 2);
    EXPECT_EQ(info.defaultValue, 30.0);
    EXPECT_EQ(info.minimum, 2.0);
}

TEST_F(EngineClasses, TiltShiftKeepsItsOddDescriptionAndBinding) {
    auto fx = create(183, 40, 30);
    AME_INST* in = fx->engineInstance();
    EXPECT_TRUE(writesNothing(*fx, 1));
    _tagEffectParamsInfo info;
    fx->GetParamsInfo(&info, 4);
    EXPECT_EQ(std::wstring(info.name), L"BottomPos");
    EXPECT_EQ(info.index, 1);
    EXPECT_EQ(info.maximum, 30.0);
    fx->GetParamsInfo(&info, 3);
    EXPECT_EQ(info.maximum, 40.0);
    // Values 0 and 1 reach param1 and mode; rect is never written.
    const AME_INST before = snapshot(in);
    in->changeBits = 0;
    _tagEffectParams p = block({12.5, 2, 99, 99, 99});
    fx->applyParams(&p);
    EXPECT_EQ(in->param1, 12);
    EXPECT_EQ(in->mode, 2);
    EXPECT_EQ(std::memcmp(in->rect, before.rect, sizeof in->rect), 0);
    EXPECT_EQ(in->changeBits, before.param1 != 12 ? AME_CHANGE_PARAM1 : 0);
}

TEST_F(EngineClasses, RadialBlurReadsNoValues) {
    auto fx = create(184, 16, 16);
    AME_INST* in = fx->engineInstance();
    const AME_INST before = snapshot(in);
    _tagEffectParams p = block({77, 3, 1, 1});
    fx->applyParams(&p);
    EXPECT_TRUE(sameRecord(before, in));
    for (int index = 0; index < 5; ++index) EXPECT_TRUE(writesNothing(*fx, index)) << index;
}

TEST_F(EngineClasses, SnowAndBubblesStartFromTheirPresets) {
    struct Case {
        int id;
        double percent, direction, radius;
    };
    for (const Case& c : {Case{74, 20, 1, 80}, Case{135, 30, 1, 20}}) {
        SCOPED_TRACE(c.id);
        auto fx = create(c.id, 16, 16);
        for (int round = 0; round < 2; ++round) {
            const double want[3] = {c.percent, c.direction, c.radius};
            for (int i = 0; i < 3; ++i) {
                _tagEffectParamsInfo info;
                fx->GetParamsInfo(&info, i);
                EXPECT_EQ(info.defaultValue, want[i]) << round << " " << i;
            }
            // Init() starts a new instance with the presets again.
            _tagEffectParams p = block({90, 2, 50});
            fx->applyParams(&p);
            fx->Init();
            ASSERT_NE(fx->engineInstance(), nullptr);
            EXPECT_EQ(fx->engineInstance()->engineId, c.id == 74 ? 61 : 62);
        }
    }
}

TEST_F(EngineClasses, FpsFollowsTheFrameRateWithAFloorForBadRates) {
    struct Case {
        double rate;
        float fps;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {{30.0, 30.0f}, {23.976, 23.976f}, {0.0, 25.0f}, {-30.0, 25.0f},
                          {nan, 25.0f},  {1e300, FLT_MAX},  {1e-3, 1e-3f}};
    for (int id : {74, 134, 135, 168}) {
        auto fx = create(id, 8, 8);
        for (const Case& c : cases) {
            fx->SetFrameRate(c.rate);
            _tagEffectParams p = block({20, 1, 80});
            fx->applyParams(&p);
            EXPECT_EQ(fx->engineInstance()->fps, c.fps) << id << " " << c.rate;
        }
    }
    // The others leave fps alone.
    auto fx = create(75, 8, 8);
    fx->SetFrameRate(30.0);
    const float before = fx->engineInstance()->fps;
    _tagEffectParams p = block({20});
    fx->applyParams(&p);
    EXPECT_EQ(fx->engineInstance()->fps, before);
}

// --- Frames ---------------------------------------------------------------------------------

std::vector<uint8_t> pattern(std::size_t bytes, uint32_t seed) {
    std::vector<uint8_t> v(bytes);
    uint32_t s = seed * 2654435761u + 1u;
    for (uint8_t& b : v) {
        s = s * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(s >> 24);
    }
    return v;
}

// For every class: DoEffect gives what copying src and running the class's own instance
// directly gives, from the same state (whether or not the engine has the routine), leaves
// src alone and writes nothing past the frame.
TEST_F(EngineClasses, FramesEqualTheEngineRunOnACopy) {
    const int w = 9, h = 7;
    const std::size_t bytes = static_cast<std::size_t>(w) * h * 4;
    const std::vector<uint8_t> src = pattern(bytes, 3);
    for (const Expected& e : kClasses) {
        SCOPED_TRACE(e.name);
        _tagEffectParams p = block({40, 1, 60, 20, 10});
        auto viaClass = create(e.effectId, w, h);
        auto direct = create(e.effectId, w, h);
        viaClass->SetFrameRate(30.0);
        direct->SetFrameRate(30.0);
        for (int frame = 0; frame < 2; ++frame) {
            std::vector<uint8_t> in = src, out(bytes + 64, 0xEE);
            morvane::resetProcessStateForTests();
            viaClass->DoEffect(in.data(), out.data(), &p);
            EXPECT_EQ(in, src);
            for (std::size_t i = bytes; i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE) << i;

            std::vector<uint8_t> ref = src;
            morvane::resetProcessStateForTests();
            direct->applyParams(&p);
            AME_IMAGE img{32, w, h, 32, w * 4, static_cast<int32_t>(bytes), ref.data()};
            const int status = ExcuteAmEffect(direct->engineInstance(), &img, nullptr);
            EXPECT_TRUE(std::equal(ref.begin(), ref.end(), out.begin())) << frame;
            if (status == AME_E_UNHANDLED) {
                EXPECT_TRUE(std::equal(src.begin(), src.end(), out.begin())) << frame;
            }
        }
    }
}

TEST_F(EngineClasses, NullFramesAreLeftAloneAndANullBlockStillRuns) {
    auto fx = create(75, 4, 3);
    std::vector<uint8_t> buf = pattern(48, 1), copy = buf;
    _tagEffectParams p = block({10});
    fx->DoEffect(nullptr, buf.data(), &p);
    EXPECT_EQ(buf, copy);
    fx->DoEffect(buf.data(), nullptr, &p);
    EXPECT_EQ(buf, copy);
    std::vector<uint8_t> out(48, 0);
    const int32_t param1 = fx->engineInstance()->param1;
    fx->DoEffect(buf.data(), out.data(), nullptr);
    EXPECT_EQ(fx->engineInstance()->param1, param1);
    EXPECT_EQ(fx->engineInstance()->width, 4);  // the engine saw the frame
}

TEST_F(EngineClasses, WithoutAnInstanceFramesAreCopiesAndNothingIsDescribed) {
    for (int id : {98, 74, 183, 85}) {
        SCOPED_TRACE(id);
        morvane::failEngineAllocationsForTests(1);
        auto fx = create(id, 5, 3);
        morvane::failEngineAllocationsForTests(0);
        ASSERT_NE(fx, nullptr);
        EXPECT_EQ(fx->engineInstance(), nullptr);
        for (int index = -1; index < 6; ++index) EXPECT_TRUE(writesNothing(*fx, index));
        const std::vector<uint8_t> src = pattern(60, 9);
        std::vector<uint8_t> dst(60, 0);
        _tagEffectParams p = block({1, 2, 3, 4});
        fx->DoEffect(const_cast<uint8_t*>(src.data()), dst.data(), &p);
        EXPECT_EQ(dst, src);
        // Init() tries again.
        fx->Init();
        ASSERT_NE(fx->engineInstance(), nullptr);
        EXPECT_EQ(writesNothing(*fx, 0), id == 85);
        // And a failing Init() leaves the object without one again.
        morvane::failEngineAllocationsForTests(1);
        fx->Init();
        morvane::failEngineAllocationsForTests(0);
        EXPECT_EQ(fx->engineInstance(), nullptr);
    }
}

}  // namespace
