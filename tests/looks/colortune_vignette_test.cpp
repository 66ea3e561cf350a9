// Vignette presets, their tune engine and the distance map cached in the instance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "support/engine_frame.h"
#include "looks/colortune.h"
#include "morvane/tonetables.h"
#include "support/vector_paths.h"

namespace {

using enginetest::Frame;
using enginetest::Instance;
using enginetest::Px;

// The values stand in the order vignette on, darken, lighten, maximum distance, tint on, tint
// colour, tint amount, grey mix, multiply on. The distance stays 0 here because expectedTune works
// it out from the frame. These copies must agree with the presets inside the library, as the tests
// compare whole frames.
const TUNE_PRESET kAegean{1, 0.6f, 0.1f, 0.0f, 1, 0xFFFF00, 0.1f, 0.0f, 0};
const TUNE_PRESET kVelmar{1, 0.8f, 0.3f, 0.0f, 0, 0, 0.0f, 1.0f, 0};
const TUNE_PRESET kWestern{1, 0.6f, 0.1f, 0.0f, 1, 0x8D6B03, 0.47f, 0.5f, 0};
const TUNE_PRESET kBeachVintage{1, 0.6f, 0.1f, 0.0f, 1, 0xE30CA9, 0.1f, 0.0f, 1};

// Limits before converting, because turning a double outside int's range into an int is undefined.
int byteOf(double v) { return v <= 0.0 ? 0 : (v >= 255.0 ? 255 : int(v)); }

// The whole tune engine, pixel by pixel, from the preset, the centre in percent and the
// inner radius in percent; vignette false stands for a run without a distance map.
Frame expectedTune(const Frame& src, const TUNE_PRESET& p, int posX, int posY, int inner,
                   bool vignette, const Frame* pic) {
    const int w = src.width(), h = src.height();
    // Whole-number division, so 33 pixels at 50 percent give column 16 and a frame one pixel wide
    // gives column 0.
    const int cx = posX * w / 100, cy = posY * h / 100;
    // This is the distance from the centre to pixel (0, 0), not to the farthest corner. With an
    // off-centre position some pixels lie beyond it.
    const float maxD = sqrtf(float(cx * cx + cy * cy));
    const float in = float(inner / 100.0);
    const float r0 = maxD * in;
    // Width of the ring in which darkening grows. At 640x360 with inner 65, maxD is 367.15, r0
    // about 238.65 and span about 128.5.
    const float span = (1.0f - in) * maxD;
    // The colour is packed as 0xRRGGBB and each part is scaled and rounded once. 0xFFFF00 at 0.1
    // gives 26, 26 and 0.
    const int tr = int((p.tintColor >> 16 & 255) * p.tintAmount + 0.5);
    const int tg = int((p.tintColor >> 8 & 255) * p.tintAmount + 0.5);
    const int tb = int((p.tintColor & 255) * p.tintAmount + 0.5);
    const int g = int(p.greyMix * 1024.0 + 0.5);
    Frame out = src;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Px s = src.at(x, y);
            int c[3] = {s.b, s.g, s.r};
            const float d = sqrtf(float((x - cx) * (x - cx) + (y - cy) * (y - cy)));
            if (p.vignetteOn && vignette) {
                // A zero span would divide by zero. It occurs on a 1x1 frame, where maxD is 0, and
                // with an inner radius of 100 percent.
                if (span != 0.0f && d >= r0) {
                    const float k = 1.0f / span;
                    // The factor is 1 at the inner radius and 1 - darken at maxD. Beyond maxD it
                    // keeps falling and may turn negative, which byteOf limits to 0.
                    const float f = 1.0f - ((d - r0) * k) * p.darken;
                    for (int& v : c) v = byteOf(v * f + 0.5);
                }
                // The strict comparison also keeps r0 = 0 out of the division, as d is never below
                // 0.
                if (d < r0) {
                    const float add = (1.0f - d / r0) * p.lighten * 255.0f;
                    for (int& v : c) v = std::min(int(v + add + 0.5), 255);
                }
            }
            // The beach curves replace the grey mix; a pixel gets one or the other, decided by the
            // rounded weight and not by the float.
            if (g == 0) {
                c[0] = g_TuneMap_BeachCurveB[c[0]];
                c[1] = g_TuneMap_BeachCurveG[c[1]];
                c[2] = g_TuneMap_BeachCurveR[c[2]];
            } else {
                const int m = (c[0] + c[1] + c[2]) / 3;
                for (int& v : c) v = (v * (1024 - g) + m * g) >> 10;
            }
            if (p.tintOn) {
                const int t[3] = {tb, tg, tr};
                // Screen with truncation: a value of 100 with tint 26 gives 255 - (35495 >> 8) =
                // 117. A tint part of 0 still lifts 100 to 101.
                for (int i = 0; i < 3; ++i) c[i] = 255 - (((255 - c[i]) * (255 - t[i])) >> 8);
            }
            if (p.multiplyOn && pic) {
                const Px o = pic->at(x, y);
                const int q[3] = {o.b, o.g, o.r};
                for (int i = 0; i < 3; ++i) c[i] = (c[i] * q[i] + 255) >> 8;
            }
            out.set(x, y, {uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2]), s.a});
        }
    return out;
}

using FilterFn = int (*)(AME_IMAGE*, AME_INST*);

int beachVintageWithPicture(AME_IMAGE* img, AME_INST* inst);
Frame* g_picture = nullptr;
// Gives the merge form the signature of the filter forms, so one table can drive all four presets.
// The picture travels through g_picture, which must point at a live frame before each call.
int beachVintageWithPicture(AME_IMAGE* img, AME_INST* inst) {
    return DoMergeBeachVintage(img, g_picture->image(), inst);
}

// All four presets on odd and degenerate sizes, padded rows included.
TEST(ColourTuneVignette, PresetsMatchReference) {
    const struct {
        const char* name;
        FilterFn fn;
        const TUNE_PRESET* preset;
    } presets[] = {{"Aegean", DoColorTune_Aegean, &kAegean},
                   {"Velmar", DoColorTune_Velmar, &kVelmar},
                   {"Western", DoColorTune_Western, &kWestern},
                   {"BeachVintage", beachVintageWithPicture, &kBeachVintage}};
    const struct {
        int w, h, pad;
    } sizes[] = {{1, 1, 0},   {1, 9, 4},   {9, 1, 0},   {2, 2, 3},
                 {15, 15, 0}, {16, 16, 8}, {33, 21, 12}};
    for (const auto& p : presets) {
        for (const auto& s : sizes) {
            SCOPED_TRACE(::testing::Message() << p.name << " " << s.w << "x" << s.h);
            Instance inst(82);
            inst->param2 = 10;  // overwritten by the preset
            Frame f(s.w, s.h, s.pad), pic(s.w, s.h, 4);
            f.fillPattern(s.w * 31 + s.h);
            pic.fillPattern(7);
            g_picture = &pic;
            const Frame src = f;
            ASSERT_EQ(p.fn(f.image(), inst.get()), 0);
            EXPECT_EQ(inst->param2, 65);
            EXPECT_EQ(f.bytes(), expectedTune(src, *p.preset, 50, 50, 65, true, &pic).bytes());
            EXPECT_TRUE(f.outsideIntact());
        }
    }
}

// Each vector loop of the vignette, with the tails of both widths (45 = 5 * 8 + 4 + 1),
// against the reference; and on out-of-range strengths, radii and NaN, against the plain
// loop byte for byte.
TEST(ColourTuneVignette, EveryVectorPathMatchesTheReferenceAndThePlainLoop) {
    const TUNE_PRESET* presets[] = {&kAegean, &kVelmar, &kWestern};
    const FilterFn fns[] = {DoColorTune_Aegean, DoColorTune_Velmar, DoColorTune_Western};
    const float nan = std::nanf("");
    const TUNE_PRESET odd[] = {
        {1, 0.99f, 0.1f, 0.0f, 0, 0, 0.0f, 0.0f, 0},
        {1, 5.0f, -3.0f, 0.0f, 1, 0xFFFFFF, 40.0f, -2.0f, 0},
        {1, nan, nan, nan, 1, -1, nan, nan, 0},
        {1, 1e30f, 1e30f, 1e30f, 1, 0x123456, -1e30f, 1e30f, 0},
    };
    Frame src(45, 23, 12);
    src.fillPattern(29);
    std::vector<std::vector<uint8_t>> plain;
    for (morvane::VectorPath path : testsupport::availablePaths()) {
        SCOPED_TRACE(testsupport::pathName(path));
        testsupport::PinnedPath pin(path);
        for (int i = 0; i < 3; ++i) {
            Instance inst(82);
            Frame f = src;
            ASSERT_EQ(fns[i](f.image(), inst.get()), 0);
            EXPECT_EQ(f.bytes(), expectedTune(src, *presets[i], 50, 50, 65, true, nullptr).bytes())
                << i;
        }
        Instance inst(82);
        inst->posX = 10;
        inst->posY = 70;
        float maxD = 0.0f;
        ASSERT_EQ(GenerateDistanceMap(src.image(), inst.get(), &maxD), 0);
        size_t k = 0;
        for (int param2 : {65, 100, -50, 1000})
            for (TUNE_PRESET q : odd) {
                if (q.maxDistance == 0.0f) q.maxDistance = maxD;
                inst->param2 = param2;
                Frame f = src;
                ASSERT_EQ(DoMergeTuneEffectFromRV(f.image(), nullptr, inst.get(), &q), 0);
                EXPECT_TRUE(f.outsideIntact());
                if (path == morvane::VectorPath::Plain)
                    plain.push_back(f.bytes());
                else
                    EXPECT_EQ(f.bytes(), plain[k]) << param2 << " " << k;
                ++k;
            }
    }
}

TEST(ColourTuneVignette, AegeanGeometryAt640x360) {
    Instance inst(82);
    Frame f(640, 360, 0);
    f.fill({100, 100, 100, 255});
    float maxD = 0.0f;
    ASSERT_EQ(GenerateDistanceMap(f.image(), inst.get(), &maxD), 0);
    EXPECT_EQ(maxD, sqrtf(134800.0f));
    EXPECT_NEAR(maxD, 367.15f, 0.01f);
    const float* map = static_cast<const float*>(inst->memBuf.pointer);
    EXPECT_EQ(map[180 * 640 + 320], 0.0f);
    EXPECT_EQ(map[0], maxD);
    EXPECT_EQ(map[359 * 640 + 639], sqrtf(float(319 * 319 + 179 * 179)));
    // The two passes alone: +25.5 at the centre, 0.4 of the value at pixel (0, 0).
    ASSERT_EQ(DoScreenVignetteRoundCircle(f.image(), const_cast<float*>(map), maxD, 0.65f, 0.6f),
              0);
    ASSERT_EQ(DoLighterVignetteInCircle(f.image(), const_cast<float*>(map), maxD, 0.65f, 0.1f), 0);
    EXPECT_EQ(f.at(320, 180), (Px{126, 126, 126, 255}));
    EXPECT_EQ(f.at(0, 0), (Px{40, 40, 40, 255}));
    // Brightest at the centre, falling to the edge; untouched just at the inner radius.
    for (int x = 321; x < 640; ++x) EXPECT_LE(f.at(x, 180).b, f.at(x - 1, 180).b) << x;
    EXPECT_EQ(f.at(320 + 239, 180).b, 100);  // d = 239 is just past 0.65 * maxD
}

// The map is kept while the frame size stays and rebuilt for a new size or change bit 1;
// the maximum distance follows the centre on every call.
TEST(ColourTuneVignette, DistanceMapReusedUntilSizeOrTablesChange) {
    Instance inst(82);
    Frame f(12, 8);
    f.fillPattern(1);
    ASSERT_EQ(ExcuteAmEffect(inst.get(), f.image(), nullptr), 0);
    EXPECT_EQ(inst->changeBits & (AME_CHANGE_TABLES | AME_CHANGE_SIZE), 0);
    // Copies the values out, because later calls may rewrite the instance's buffer. The caller
    // must pass no more than the map's pixel count.
    auto mapCopy = [&](int n) {
        const float* m = static_cast<const float*>(inst->memBuf.pointer);
        return std::vector<float>(m, m + n);
    };
    const std::vector<float> first = mapCopy(12 * 8);
    EXPECT_EQ(first[4 * 12 + 6], 0.0f);

    // A new centre alone leaves the map as it was; the maximum distance is recomputed.
    inst->posX = 0;
    inst->posY = 0;
    Frame g(12, 8);
    g.fillPattern(2);
    const Frame gsrc = g;
    ASSERT_EQ(ExcuteAmEffect(inst.get(), g.image(), nullptr), 0);
    EXPECT_EQ(mapCopy(12 * 8), first);
    float maxD = -1.0f;
    ASSERT_EQ(GenerateDistanceMap(g.image(), inst.get(), &maxD), 0);
    // The centre is now pixel (0, 0) itself, so the maximum distance is 0 although the map still
    // describes the old centre.
    EXPECT_EQ(maxD, 0.0f);
    EXPECT_EQ(mapCopy(12 * 8), first);

    // Change bit 1 rebuilds it round the new centre.
    inst->changeBits |= AME_CHANGE_TABLES;
    ASSERT_EQ(GenerateDistanceMap(g.image(), inst.get(), &maxD), 0);
    EXPECT_EQ(mapCopy(12 * 8)[0], 0.0f);
    EXPECT_EQ(mapCopy(12 * 8)[12 * 8 - 1], sqrtf(11.0f * 11 + 7 * 7));
    EXPECT_EQ(inst->changeBits & (AME_CHANGE_TABLES | AME_CHANGE_SIZE), 0);

    // A frame of a new size (change bit 32) rebuilds it too, through the engine or not.
    inst->posX = 50;
    inst->posY = 50;
    Frame small(6, 4);
    small.fillPattern(3);
    const Frame smallSrc = small;
    ASSERT_EQ(ExcuteAmEffect(inst.get(), small.image(), nullptr), 0);
    EXPECT_EQ(small.bytes(), expectedTune(smallSrc, kAegean, 50, 50, 65, true, nullptr).bytes());
    Frame big(13, 9);
    big.fillPattern(4);
    const Frame bigSrc = big;
    // Called directly, so the preset has to notice the new size without the engine's dispatcher.
    ASSERT_EQ(DoColorTune_Aegean(big.image(), inst.get()), 0);
    EXPECT_EQ(big.bytes(), expectedTune(bigSrc, kAegean, 50, 50, 65, true, nullptr).bytes());
}

TEST(ColourTuneVignette, TuneEngineWithoutMapSkipsTheVignette) {
    Instance inst(82);
    ASSERT_EQ(inst->memBuf.pointer, nullptr);
    Frame f(7, 5, 4);
    f.fillPattern(9);
    const Frame src = f;
    TUNE_PRESET p = kWestern;
    // A usable distance is supplied, so the absent map is the only thing left that can switch the
    // vignette off.
    p.maxDistance = 4.0f;
    ASSERT_EQ(DoMergeTuneEffectFromRV(f.image(), nullptr, inst.get(), &p), 0);
    EXPECT_EQ(f.bytes(), expectedTune(src, kWestern, 50, 50, 65, false, nullptr).bytes());
    EXPECT_TRUE(f.outsideIntact());
}

// The beach curves run exactly when the grey mix rounds to 0; Velmar ends grey.
TEST(ColourTuneVignette, GreyMixAndBeachCurves) {
    Instance inst(82);
    Frame src(8, 3);
    src.fillPattern(13);
    const struct {
        float mix;
        bool beach;
    } cases[] = {{0.0f, true}, {0.0004f, true}, {0.0005f, false}, {0.5f, false}, {1.0f, false}};
    // The weight is int(mix * 1024 + 0.5): 0.0004 gives int(0.91) = 0 and selects the curves,
    // 0.0005 gives int(1.01) = 1 and selects the mix.
    for (const auto& c : cases) {
        TUNE_PRESET p{0, 0, 0, 0, 0, 0, 0, c.mix, 0};
        Frame f = src;
        ASSERT_EQ(DoMergeTuneEffectFromRV(f.image(), nullptr, inst.get(), &p), 0);
        EXPECT_EQ(f.bytes(), expectedTune(src, p, 50, 50, 65, false, nullptr).bytes()) << c.mix;
        const Px s = src.at(5, 1), o = f.at(5, 1);
        if (c.beach) {
            EXPECT_EQ(o.r, g_TuneMap_BeachCurveR[s.r]) << c.mix;
        }
    }
    Frame f(9, 7);
    f.fillPattern(14);
    ASSERT_EQ(DoColorTune_Velmar(f.image(), inst.get()), 0);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) {
            const Px p = f.at(x, y);
            // A mix of 1.0 gives weight 1024, which leaves nothing of the channel's own value, and
            // the preset adds no tint.
            EXPECT_TRUE(p.b == p.g && p.g == p.r) << x << "," << y;
        }
}

// Values outside the presets' range stay within the byte range and defined arithmetic.
TEST(ColourTuneVignette, OutOfRangeValuesStayInRange) {
    Instance inst(82);
    Frame f(11, 7);
    f.fillPattern(17);
    // Centre (1, 0): the maximum distance is 1, the far corner lies 10.8 away.
    inst->posX = 10;
    inst->posY = 10;
    float maxD = 0.0f;
    ASSERT_EQ(GenerateDistanceMap(f.image(), inst.get(), &maxD), 0);
    ASSERT_EQ(maxD, 1.0f);
    const float nan = std::nanf("");
    const TUNE_PRESET odd[] = {
        {1, 0.99f, 0.1f, maxD, 0, 0, 0.0f, 0.0f, 0},
        {1, 5.0f, -3.0f, maxD, 1, 0xFFFFFF, 40.0f, -2.0f, 0},
        {1, nan, nan, nan, 1, -1, nan, nan, 0},
        {1, 1e30f, 1e30f, 1e30f, 1, 0x123456, -1e30f, 1e30f, 0},
    };
    // 100 leaves no darkening ring, -50 makes the inner radius negative and 1000 makes the ring's
    // width negative.
    for (int param2 : {65, 100, -50, 1000}) {
        inst->param2 = param2;
        for (const TUNE_PRESET& p : odd) {
            TUNE_PRESET q = p;
            // Only success is checked, since no reference is defined for such values. Each call
            // works on the previous call's output.
            ASSERT_EQ(DoMergeTuneEffectFromRV(f.image(), nullptr, inst.get(), &q), 0);
        }
    }
    // Darkened past the maximum distance: limited at 0, not wrapped.
    Frame g(11, 7);
    g.fill({200, 200, 200, 255});
    TUNE_PRESET p{1, 0.99f, 0.0f, maxD, 0, 0, 0.0f, 1.0f, 0};
    inst->param2 = 65;
    ASSERT_EQ(DoMergeTuneEffectFromRV(g.image(), nullptr, inst.get(), &p), 0);
    // Here d is about 10.8, with r0 = 0.65 and span = 0.35, so the factor is near -28 and the byte
    // must end at 0.
    EXPECT_EQ(g.at(10, 6).b, 0);
    EXPECT_EQ(g.at(1, 0).b, 200);
    EXPECT_TRUE(g.outsideIntact());
}

TEST(ColourTuneVignette, RefusalsAndMemoryFailure) {
    Instance inst(82);
    Frame f(6, 5), pic(6, 5), other(6, 4);
    f.fillPattern(3);
    const Frame src = f;
    TUNE_PRESET p = kBeachVintage;
    EXPECT_EQ(DoMergeBeachVintage(f.image(), nullptr, inst.get()), -4);
    EXPECT_EQ(DoMergeBeachVintage(f.image(), other.image(), inst.get()), -3);
    EXPECT_EQ(DoMergeTuneEffectFromRV(f.image(), nullptr, inst.get(), &p), -4);
    EXPECT_EQ(DoMergeTuneEffectFromRV(f.image(), other.image(), inst.get(), &p), -3);
    EXPECT_EQ(DoMergeTuneEffectFromRV(f.image(), pic.image(), inst.get(), nullptr), -4);
    for (FilterFn fn : {DoColorTune_Aegean, DoColorTune_Velmar, DoColorTune_Western}) {
        EXPECT_EQ(fn(nullptr, inst.get()), -4);
        EXPECT_EQ(fn(f.image(), nullptr), -4);
    }
    // Serves only as a non-null address; the call that passes it as a map is refused for its null
    // image.
    float maxD;
    EXPECT_EQ(GenerateDistanceMap(f.image(), inst.get(), nullptr), -4);
    EXPECT_EQ(DoScreenVignetteRoundCircle(f.image(), nullptr, 1.0f, 0.5f, 0.5f), -4);
    EXPECT_EQ(DoLighterVignetteInCircle(nullptr, &maxD, 1.0f, 0.5f, 0.5f), -4);
    EXPECT_EQ(f.bytes(), src.bytes());

    morvane::failEngineAllocationsForTests(1);
    // The refused calls above built no map, so this one has to allocate. The frame must stay
    // unchanged, so the map has to be obtained before the first pixel is written.
    EXPECT_EQ(DoColorTune_Aegean(f.image(), inst.get()), -6);
    morvane::failEngineAllocationsForTests(0);
    EXPECT_EQ(f.bytes(), src.bytes());
    // A new instance makes the dispatcher allocate its copies again, which the count of 3 relies
    // on.
    Instance engine(82);
    morvane::failEngineAllocationsForTests(3);  // the dispatcher's copies, then the map
    EXPECT_EQ(ExcuteAmEffect(engine.get(), f.image(), nullptr), -6);
    morvane::failEngineAllocationsForTests(0);
    EXPECT_EQ(f.bytes(), src.bytes());
}

}  // namespace
