// Tone-curve looks: the gloaming adjusters, posters, fresh, delight, tints, the lomo,
// vintage and light-leak merges, the drawn curves and the engine ids that reach them.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/engine_frame.h"
#include "looks/tone_curves.h"
#include "morvane/engine.h"
#include "morvane/looks.h"
#include "morvane/tonetables.h"
#include "support/vector_paths.h"

namespace {

using enginetest::Frame;
using enginetest::Instance;
using enginetest::Px;
namespace lk = morvane::looks;

uint8_t lo(int v) { return static_cast<uint8_t>(v & 0xFF); }

TEST(ToneCurves, DrawnCurvesPassEverySamplePointAndRiseWhereStated) {
    struct Curve {
        const char* name;
        const uint8_t* t;
        std::vector<std::pair<int, int>> points;
    };
    const int xs[9] = {0, 32, 64, 96, 128, 160, 192, 224, 255};
    auto sampled = [&](std::vector<int> ys) {
        std::vector<std::pair<int, int>> p;
        for (int i = 0; i < 9; ++i) p.push_back({xs[i], ys[i]});
        return p;
    };
    const std::vector<Curve> curves = {
        {"DelightCurve", lk::DelightCurve, sampled({0, 47, 93, 133, 168, 195, 218, 238, 255})},
        {"DelightCurveR", lk::DelightCurveR, sampled({0, 50, 93, 126, 153, 179, 205, 231, 255})},
        {"DelightCurveG", lk::DelightCurveG, sampled({0, 31, 62, 95, 129, 163, 196, 227, 255})},
        {"DelightCurveB", lk::DelightCurveB, sampled({0, 24, 51, 85, 123, 158, 192, 224, 255})},
        {"YellowPosterCurve", lk::YellowPosterCurve,
         sampled({0, 26, 69, 127, 186, 227, 248, 255, 255})},
        {"GreenVintageCurveR", lk::GreenVintageCurveR,
         sampled({0, 1, 4, 31, 79, 139, 194, 231, 255})},
        {"GreenVintageCurveG", lk::GreenVintageCurveG,
         sampled({0, 30, 64, 99, 140, 175, 205, 233, 255})},
        {"GreenVintageCurveB", lk::GreenVintageCurveB,
         sampled({0, 36, 72, 120, 171, 209, 233, 248, 255})},
        {"BlueVintageCurveR", lk::BlueVintageCurveR,
         sampled({0, 3, 15, 43, 90, 144, 194, 229, 255})},
        {"BlueVintageCurveG", lk::BlueVintageCurveG,
         sampled({0, 17, 43, 90, 144, 191, 221, 241, 255})},
        {"BlueVintageCurveB", lk::BlueVintageCurveB,
         sampled({0, 66, 126, 178, 214, 237, 250, 253, 255})},
        {"FreshNewCurveR",
         lk::FreshNewCurveR,
         {{31, 54}, {64, 140}, {96, 181}, {128, 209}, {160, 227}, {192, 240}, {225, 252}}},
        {"FreshNewCurveG",
         lk::FreshNewCurveG,
         {{25, 47}, {64, 115}, {96, 165}, {128, 199}, {160, 220}, {192, 235}, {231, 248}}},
        {"FreshNewCurveB",
         lk::FreshNewCurveB,
         {{81, 125}, {96, 148}, {128, 187}, {160, 214}, {175, 223}}},
    };
    for (const Curve& c : curves) {
        for (const auto& p : c.points)
            EXPECT_EQ(c.t[p.first], p.second) << c.name << " at " << p.first;
        EXPECT_EQ(c.t[0], 0) << c.name;
        EXPECT_EQ(c.t[255], 255) << c.name;
        for (int i = 0; i < 255; ++i) ASSERT_LE(c.t[i], c.t[i + 1]) << c.name << " at " << i;
    }
}

// Both adjusters on the worked cases; expected values are the channels before the
// gloaming tables (R', G', B').
TEST(ToneCurves, GloamingAdjustersSelectiveColourTerms) {
    struct Case {
        int r, g, b;
        int jr, jg, jb;  // AdjustforJigsaw_Gloaming
        int ar, ag, ab;  // AdjustforGloaming
    };
    const Case cases[] = {
        {100, 100, 100, 103, 97, 104, 103, 97, 104},    // blacks only, t = 55
        {128, 128, 128, 128, 128, 128, 128, 128, 128},  // no class applies
        {200, 200, 50, 232, 193, 21, 232, 193, 21},     // yellows only (tie for the maximum)
        {200, 5, 100, 221, 4, 120, 221, 0, 120},        // reds, d = 100
        {0, 0, 0, 15, 0, 22, 15, 0, 0},                 // blacks, t = 255
        {255, 255, 255, 250, 255, 255, 255, 255, 255},  // whites, u = 255
    };
    for (const Case& c : cases) {
        AME_PIXEL in{lo(c.b), lo(c.g), lo(c.r), 77};
        AME_PIXEL j{1, 2, 3, 200}, a{1, 2, 3, 201};
        AdjustforJigsaw_Gloaming(&j, &in);
        AdjustforGloaming(&a, &in);
        const std::string what =
            std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
        EXPECT_EQ(j.R, lo(g_TuneMap_GloamingR[c.jr])) << what;
        EXPECT_EQ(j.G, lo(g_TuneMap_GloamingG[c.jg])) << what;
        EXPECT_EQ(j.B, lo(g_TuneMap_GloamingB[c.jb])) << what;
        EXPECT_EQ(a.R, lo(g_TuneMap_GloamingR[c.ar])) << what;
        EXPECT_EQ(a.G, lo(g_TuneMap_GloamingG[c.ag])) << what;
        EXPECT_EQ(a.B, lo(g_TuneMap_GloamingB[c.ab])) << what;
        EXPECT_EQ(j.A, 200);
        EXPECT_EQ(a.A, 201);
        // In place gives the same.
        AME_PIXEL self = in;
        AdjustforJigsaw_Gloaming(&self, &self);
        EXPECT_EQ(self.R, j.R);
        EXPECT_EQ(self.B, j.B);
        EXPECT_EQ(self.A, 77);
    }
}

TEST(ToneCurves, GloamingFilterAppliesTheAdjusterToEveryPixel) {
    Frame f(7, 5);
    f.fillPattern(3);
    Frame ref = f;
    ASSERT_EQ(DoFilterGloaming(f.image(), nullptr), 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            AME_PIXEL* p = reinterpret_cast<AME_PIXEL*>(ref.pixelPtr(x, y));
            AdjustforJigsaw_Gloaming(p, p);
            ASSERT_EQ(f.at(x, y), ref.at(x, y)) << x << "," << y;
        }
    EXPECT_TRUE(f.outsideIntact());
}

// The vector lanes against the plain adjuster on every colour: each class with and without
// its ties, and every clamp before the curves.
TEST(ToneCurves, GloamingFilterVectorPathsEqualThePlainLoopOnEveryColour) {
    testsupport::expectEveryColourOnEveryPath(
        [](AME_IMAGE* f) { return DoFilterGloaming(f, nullptr); });
}

// Grey pixels: Y equals the grey level.
Px grey(int v, uint8_t a = 9) { return {lo(v), lo(v), lo(v), a}; }

TEST(ToneCurves, PostersChangeColourAtTheBandEdges) {
    struct Case {
        int y;
        Px pink, cold;  // B, G, R, A
    };
    const Case cases[] = {
        {0, {66, 45, 84, 9}, {0, 54, 7, 9}},
        {47, {66, 45, 84, 9}, {0, 54, 7, 9}},
        {48, {146, 72, 202, 9}, {175, 108, 39, 9}},
        {79, {146, 72, 202, 9}, {175, 108, 39, 9}},
        {80, {161, 87, 217, 9}, {141, 166, 76, 9}},
        {99, {161, 87, 217, 9}, {141, 166, 76, 9}},
        {100, {196, 154, 232, 9}, {156, 189, 192, 9}},
        {129, {196, 154, 232, 9}, {156, 189, 192, 9}},
        {130, {220, 191, 240, 9}, {156, 229, 249, 9}},
        {255, {220, 191, 240, 9}, {156, 229, 249, 9}},
    };
    for (const Case& c : cases) {
        Frame pink(3, 2), cold(3, 2), yellow(3, 2);
        pink.fill(grey(c.y));
        cold.fill(grey(c.y));
        yellow.fill(grey(c.y));
        ASSERT_EQ(DoFilterPinkPoster(pink.image()), 0);
        ASSERT_EQ(DoFilterColdPoster(cold.image()), 0);
        ASSERT_EQ(DoFilterYellowPoster(yellow.image()), 0);
        EXPECT_EQ(pink.at(2, 1), c.pink) << c.y;
        EXPECT_EQ(cold.at(2, 1), c.cold) << c.y;
        const int i = lk::YellowPosterCurve[c.y];
        EXPECT_EQ(yellow.at(1, 1),
                  (Px{lo(g_TuneMap_YellowPosterB[i]), lo(g_TuneMap_YellowPosterG[i]),
                      lo(g_TuneMap_YellowPosterR[i]), 9}))
            << c.y;
    }
    // The luma weights: pure red of 255 has Y = 76.
    Frame red(1, 1);
    red.set(0, 0, {0, 0, 255, 1});
    ASSERT_EQ(DoFilterPinkPoster(red.image()), 0);
    EXPECT_EQ(red.at(0, 0), (Px{146, 72, 202, 1}));
}

TEST(ToneCurves, FreshReadsItsCurvesAtTheLiftedEnds) {
    Frame f(2, 1);
    f.set(0, 0, {0, 0, 0, 5});
    f.set(1, 0, {255, 255, 255, 6});
    ASSERT_EQ(DoFilterFreshNew(f.image(), nullptr), 0);
    EXPECT_EQ(f.at(0, 0), (Px{125, 47, 54, 5}));
    EXPECT_EQ(f.at(1, 0), (Px{223, 248, 252, 6}));
}

// Every byte of every channel: c - ((c k) >> 7) + k, then the channel's curve.
TEST(ToneCurves, FreshLiftsThenCurvesEveryByte) {
    Frame f(256, 3, 8);
    for (int v = 0; v < 256; ++v)
        for (int y = 0; y < 3; ++y) f.set(v, y, {lo(v), lo(255 - v), lo(v ^ 0x5A), lo(v + y)});
    const Frame src = f;
    ASSERT_EQ(DoFilterFreshNew(f.image(), nullptr), 0);
    auto lift = [](int c, int k) { return c - ((c * k) >> 7) + k; };
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 256; ++x) {
            const Px s = src.at(x, y);
            const Px want{lk::FreshNewCurveB[lift(s.b, 81)], lk::FreshNewCurveG[lift(s.g, 25)],
                          lk::FreshNewCurveR[lift(s.r, 31)], s.a};
            ASSERT_EQ(f.at(x, y), want) << x << "," << y;
        }
    EXPECT_TRUE(f.outsideIntact());
}

TEST(ToneCurves, DelightSaturatesAroundTheLumaThenCurves) {
    auto expectOut = [](int t, const uint8_t* curve, int less) {
        return curve[t < less ? 0 : t - less];
    };
    for (int v : {0, 5, 128, 200, 255}) {
        Frame f(1, 1);
        f.set(0, 0, grey(v));
        ASSERT_EQ(DoFilterDelight(f.image()), 0);
        const int t = lk::DelightCurve[v];  // a grey pixel keeps s = Y
        EXPECT_EQ(f.at(0, 0),
                  (Px{expectOut(t, lk::DelightCurveB, 67), expectOut(t, lk::DelightCurveG, 13),
                      expectOut(t, lk::DelightCurveR, 10), 9}))
            << v;
    }
    // Pure blue: Y = 29 (rounded up), s of B = (460*255 - 204*29) >> 8 = 435 -> 255, the
    // others (−204*29) >> 8 = −24 (floored) -> 0.
    Frame f(1, 1);
    f.set(0, 0, {255, 0, 0, 3});
    ASSERT_EQ(DoFilterDelight(f.image()), 0);
    EXPECT_EQ(f.at(0, 0),
              (Px{lk::DelightCurveB[255 - 67], lk::DelightCurveG[0], lk::DelightCurveR[0], 3}));
}

TEST(ToneCurves, TintsAreTheJigsawLiftsOverTheWholeFrame) {
    struct Tint {
        int (*filter)(AME_IMAGE*);
        void (*adjust)(AME_PIXEL*, AME_PIXEL*);
    };
    const Tint tints[] = {{DoFilterPurpleGreen, AdjustforJigsaw_PurpleGreen},
                          {DoFilterBrownGreen, AdjustforJigsaw_BrownGreen},
                          {DoFilterBrownGray, AdjustforJigsaw_BrownGray},
                          {DoFilterBlueGreen, AdjustforJigsaw_BlueGreen}};
    for (const Tint& t : tints) {
        Frame f(9, 3);
        f.fillPattern(11);
        Frame ref = f;
        ASSERT_EQ(t.filter(f.image()), 0);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 9; ++x) {
                AME_PIXEL* p = reinterpret_cast<AME_PIXEL*>(ref.pixelPtr(x, y));
                t.adjust(p, p);
            }
        EXPECT_EQ(f.bytes(), ref.bytes());
    }
    // PurpleGreen's k (R 34, G 15, B 58) on black.
    Frame black(1, 1);
    black.set(0, 0, {0, 0, 0, 0});
    ASSERT_EQ(DoFilterPurpleGreen(black.image()), 0);
    EXPECT_EQ(black.at(0, 0), (Px{58, 15, 34, 0}));
}

TEST(ToneCurves, LomoModulatesTheVioletCurvesByThePicture) {
    Frame f(4, 2), pic(4, 2);
    f.fillPattern(5);
    Frame before = f;
    for (int x = 0; x < 4; ++x) {
        pic.set(x, 0, {0, 0, 0, 0});
        pic.set(x, 1, {255, 255, 255, 0});
    }
    ASSERT_EQ(DoMergeTivenLomo(f.image(), pic.image(), nullptr), 0);
    for (int x = 0; x < 4; ++x) {
        const Px b = before.at(x, 1);
        EXPECT_EQ(f.at(x, 0), (Px{lo(g_TuneMap_VioletB[0]), lo(g_TuneMap_VioletG[0]),
                                  lo(g_TuneMap_VioletR[0]), before.at(x, 0).a}));
        EXPECT_EQ(f.at(x, 1), (Px{lo(g_TuneMap_VioletB[b.b]), lo(g_TuneMap_VioletG[b.g]),
                                  lo(g_TuneMap_VioletR[b.r]), b.a}));
    }
    EXPECT_TRUE(f.outsideIntact());
}

TEST(ToneCurves, LightLeakFollowsThePictureAlpha) {
    Frame f(3, 1), pic(3, 1);
    f.set(0, 0, {10, 100, 200, 50});
    f.set(1, 0, {10, 100, 200, 50});
    f.set(2, 0, {10, 100, 255, 50});
    pic.set(0, 0, {200, 50, 90, 0});
    pic.set(1, 0, {200, 50, 90, 255});
    pic.set(2, 0, {0, 0, 0, 255});
    ASSERT_EQ(DoMergeLightLeak(f.image(), pic.image()), 0);
    EXPECT_EQ(f.at(0, 0), (Px{10, 100, 200, 50}));
    // screen(200,10) = 203, screen(50,100) = 131, screen(90,200) = 220; full alpha lands
    // one short of each.
    EXPECT_EQ(f.at(1, 0), (Px{202, 130, 219, 50}));
    // A black picture screens to at most f + 1, which full alpha drops; 255 stays 255.
    EXPECT_EQ(f.at(2, 0), (Px{10, 100, 255, 50}));
}

TEST(ToneCurves, VintageMergesOnAFlatFrame) {
    // A flat frame blurs to itself, so each channel reads its curve at screen(c, c).
    const int c = 128, s = 192;  // screen(128, 128)
    struct Case {
        int (*merge)(AME_IMAGE*, AME_IMAGE*, AME_INST*);
        int picture;
        Px expected;
    };
    auto green = [](int v, int p) {
        const int m = (p * v + 255) >> 8;
        return lo(m + (((v - m) * 90) >> 8));
    };
    auto blue = [](int v, int p) { return lo((p * v + 255) >> 8); };
    const Case cases[] = {
        {DoMergeGreenVintage,
         255,
         {lk::GreenVintageCurveB[s], lk::GreenVintageCurveG[s], lk::GreenVintageCurveR[s], 44}},
        {DoMergeGreenVintage,
         0,
         {green(lk::GreenVintageCurveB[s], 0), green(lk::GreenVintageCurveG[s], 0),
          green(lk::GreenVintageCurveR[s], 0), 44}},
        {DoMergeBlueVintage,
         255,
         {lk::BlueVintageCurveB[s], lk::BlueVintageCurveG[s], lk::BlueVintageCurveR[s], 44}},
        {DoMergeBlueVintage,
         100,
         {blue(lk::BlueVintageCurveB[s], 100), blue(lk::BlueVintageCurveG[s], 100),
          blue(lk::BlueVintageCurveR[s], 100), 44}},
    };
    Instance inst(2050);
    ASSERT_NE(inst.get(), nullptr);
    for (const Case& k : cases) {
        Frame f(6, 5), pic(6, 5);
        f.fill(grey(c, 44));
        pic.fill(grey(k.picture, 0));
        ASSERT_EQ(k.merge(f.image(), pic.image(), inst.get()), 0);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) ASSERT_EQ(f.at(x, y), k.expected) << x << "," << y;
        EXPECT_TRUE(f.outsideIntact());
    }
    EXPECT_EQ(lk::GreenVintageCurveR[s], 194);
    EXPECT_EQ(lk::BlueVintageCurveB[s], 250);
    // No instance: nothing to keep the unblurred copy in.
    Frame f(2, 2), pic(2, 2);
    f.fill(grey(c));
    const Frame before = f;
    EXPECT_EQ(DoMergeBlueVintage(f.image(), pic.image(), nullptr), -4);
    EXPECT_EQ(f.bytes(), before.bytes());
}

// Every routine of the family wrapped to (frame, picture).
std::vector<std::pair<const char*, std::function<int(AME_IMAGE*, AME_IMAGE*)>>> allRoutines(
    AME_INST* inst) {
    return {
        {"Gloaming", [](AME_IMAGE* f, AME_IMAGE*) { return DoFilterGloaming(f, nullptr); }},
        {"FreshNew", [](AME_IMAGE* f, AME_IMAGE*) { return DoFilterFreshNew(f, nullptr); }},
        {"Delight", [](AME_IMAGE* f, AME_IMAGE*) { return DoFilterDelight(f); }},
        {"YellowPoster", [](AME_IMAGE* f, AME_IMAGE*) { return DoFilterYellowPoster(f); }},
        {"PinkPoster", [](AME_IMAGE* f, AME_IMAGE*) { return DoFilterPinkPoster(f); }},
        {"ColdPoster", [](AME_IMAGE* f, AME_IMAGE*) { return DoFilterColdPoster(f); }},
        {"PurpleGreen", [](AME_IMAGE* f, AME_IMAGE*) { return DoFilterPurpleGreen(f); }},
        {"BrownGreen", [](AME_IMAGE* f, AME_IMAGE*) { return DoFilterBrownGreen(f); }},
        {"BrownGray", [](AME_IMAGE* f, AME_IMAGE*) { return DoFilterBrownGray(f); }},
        {"BlueGreen", [](AME_IMAGE* f, AME_IMAGE*) { return DoFilterBlueGreen(f); }},
        {"Lomo", [](AME_IMAGE* f, AME_IMAGE* p) { return DoMergeTivenLomo(f, p, nullptr); }},
        {"LightLeak", [](AME_IMAGE* f, AME_IMAGE* p) { return DoMergeLightLeak(f, p); }},
        {"GreenVintage",
         [inst](AME_IMAGE* f, AME_IMAGE* p) { return DoMergeGreenVintage(f, p, inst); }},
        {"BlueVintage",
         [inst](AME_IMAGE* f, AME_IMAGE* p) { return DoMergeBlueVintage(f, p, inst); }},
    };
}

bool isMerge(const std::string& name) {
    return name == "Lomo" || name == "LightLeak" || name == "GreenVintage" || name == "BlueVintage";
}

TEST(ToneCurves, AlphaAndPaddingKeptAndBadRecordsRefused) {
    Instance inst(2050);
    ASSERT_NE(inst.get(), nullptr);
    for (const auto& r : allRoutines(inst.get())) {
        const std::string name = r.first;
        for (int size : {1, 2, 3, 17}) {
            Frame f(size, size == 17 ? 9 : size), pic(f.width(), f.height());
            f.fillPattern(7);
            pic.fillPattern(8);
            const Frame before = f;
            ASSERT_EQ(r.second(f.image(), pic.image()), 0) << name;
            for (int y = 0; y < f.height(); ++y)
                for (int x = 0; x < f.width(); ++x)
                    ASSERT_EQ(f.at(x, y).a, before.at(x, y).a) << name;
            EXPECT_TRUE(f.outsideIntact()) << name;
        }
        // A frame without rows is left alone.
        Frame f(3, 2), pic(3, 2);
        f.fillPattern(2);
        const Frame before = f;
        f.image()->height = 0;
        EXPECT_EQ(r.second(f.image(), pic.image()), 0) << name;
        f.image()->height = 2;
        // Rows shorter than their pixels.
        f.image()->stride = 8;
        EXPECT_EQ(r.second(f.image(), pic.image()), -3) << name;
        f.image()->stride = before.stride();
        EXPECT_EQ(f.bytes(), before.bytes()) << name;
        EXPECT_EQ(r.second(nullptr, pic.image()), -4) << name;
        if (isMerge(name)) {
            EXPECT_EQ(r.second(f.image(), nullptr), -4) << name;
            Frame small(3, 1), narrow(2, 2);
            EXPECT_EQ(r.second(f.image(), small.image()), -3) << name;
            EXPECT_EQ(r.second(f.image(), narrow.image()), -3) << name;
            EXPECT_EQ(f.bytes(), before.bytes()) << name;
        }
    }
}

TEST(ToneCurves, EngineIdsReachTheLooks) {
    struct Case {
        int id;
        bool merge;
        std::function<int(AME_IMAGE*, AME_IMAGE*)> direct;
    };
    const Case cases[] = {
        {78, false, [](AME_IMAGE* f, AME_IMAGE*) { return DoFilterGloaming(f, nullptr); }},
        {79, false, [](AME_IMAGE* f, AME_IMAGE*) { return DoFilterFreshNew(f, nullptr); }},
        {2198, true, [](AME_IMAGE* f, AME_IMAGE* p) { return DoMergeTivenLomo(f, p, nullptr); }},
    };
    for (const Case& c : cases) {
        Instance inst(c.id);
        ASSERT_EQ(inst.status(), 0) << c.id;
        Frame f(11, 7, 0), pic(11, 7, 0);
        f.fillPattern(21);
        pic.fillPattern(22);
        Frame ref = f;
        ASSERT_EQ(ExcuteAmEffect(inst.get(), f.image(), c.merge ? pic.image() : nullptr), 0)
            << c.id;
        ASSERT_EQ(c.direct(ref.image(), pic.image()), 0);
        EXPECT_EQ(f.bytes(), ref.bytes()) << c.id;
    }
}

}  // namespace
