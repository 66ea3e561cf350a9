// The four water effects: flat surfaces pass the picture through, where and how the blobs
// fall frame after frame, the refraction drawn from the right page with the right slope
// multiplier, Swirl's reset, RainDrop's shared pace, Suffer's frame-rate pacing, the
// reported parameters, tiny frames and hostile values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "effects/water/RainDrop.h"
#include "effects/water/WaterRipple.h"
#include "effects/water/WaterSuffer.h"
#include "effects/water/WaterSwirl.h"
#include "plugin/reset.h"
#include "framework/zeroed_buffer.h"

namespace morvane {
namespace {

using Frame = std::vector<unsigned char>;
constexpr size_t kCanary = 16;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

class Water : public ::testing::Test {
protected:
    void SetUp() override { resetProcessStateForTests(); }
    void TearDown() override { resetProcessStateForTests(); }
};

// Pixel i holds a value that names it (alpha included), so moved pixels can be traced.
Frame indexFrame(int w, int h) {
    Frame f(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < f.size() / 4; ++i) {
        const uint32_t v = static_cast<uint32_t>(i) * 2654435761u + 0x01020304u;
        std::memcpy(&f[4 * i], &v, 4);
    }
    return f;
}

uint32_t pixel(const Frame& f, size_t i) {
    uint32_t v;
    std::memcpy(&v, &f[4 * i], 4);
    return v;
}

_tagEffectParams block(int id, std::vector<double> values) {
    _tagEffectParams p;
    std::memset(&p, 0, sizeof p);
    p.effectId = id;
    for (size_t i = 0; i < values.size(); ++i) p.values[i] = values[i];
    return p;
}

// One frame into a destination prefilled with fill, checking the source stays as it was
// and nothing lands past the frame.
Frame render(CBaseFilterProc& fx, const Frame& src, _tagEffectParams params,
             unsigned char fill = 0xA5) {
    Frame in = src;
    Frame dst(src.size() + kCanary, fill);
    fx.DoEffect(in.data(), dst.data(), &params);
    EXPECT_EQ(in, src) << "the source is only read";
    for (size_t i = src.size(); i < dst.size(); ++i) {
        if (dst[i] != fill) {
            ADD_FAILURE() << "write past the frame at byte " << i;
            break;
        }
    }
    dst.resize(src.size());
    return dst;
}

struct Effect {
    const char* name;
    int id;
    std::unique_ptr<CBaseFilterProc> (*make)(int w, int h);
};

template <class T>
std::unique_ptr<CBaseFilterProc> make(int w, int h) {
    return std::unique_ptr<CBaseFilterProc>(new T(w, h));
}

const Effect kEffects[] = {{"WaterRipple", 34, make<CWaterRipple>},
                           {"WaterSwirl", 62, make<CWaterSwirl>},
                           {"WaterSuffer", 69, make<CWaterSuffer>},
                           {"RainDrop", 72, make<CRainDrop>}};

TEST_F(Water, FlatSurfacesPassThePictureThrough) {
    // Ripple at Height 0 adds nothing; Swirl at Radius 0 has no blob (every row shows the
    // source, the last one included); RainDrop at Desity -1 never drops.
    struct Case {
        int effect;
        std::vector<double> values;
    };
    const Case cases[] = {{0, {71, 0}}, {1, {0, 4, 50, 40}}, {3, {100, -1, 321}}};
    const int sides[] = {1, 2, 3, 51, 52};
    for (const Case& c : cases) {
        for (int w : sides) {
            for (int h : sides) {
                auto fx = kEffects[c.effect].make(w, h);
                const Frame src = indexFrame(w, h);
                for (int f = 0; f < 4; ++f) {
                    const Frame out = render(*fx, src, block(kEffects[c.effect].id, c.values));
                    ASSERT_EQ(out, src)
                        << kEffects[c.effect].name << " " << w << "x" << h << " frame " << f;
                }
            }
        }
    }
}

// Every pixel of out is the source's own pixel or the one the drawn field points it at.
void expectRefraction(const Frame& src, const Frame& out, const water::Surface& s, int m,
                      const std::string& what) {
    const int64_t w = s.width(), cells = static_cast<int64_t>(s.cells());
    const int32_t* h = s.page(s.selector ^ 1);  // the page the frame was drawn from
    int moved = 0;
    for (int64_t p = 0; p < cells; ++p) {
        if (pixel(out, p) == pixel(src, p)) continue;
        ++moved;
        const int64_t dx = ((int64_t(h[p]) - h[p + 1]) * m) >> 3;
        const int64_t dy = ((int64_t(h[p]) - h[p + w]) * m) >> 3;
        const int64_t o = p + dx + dy * w;
        ASSERT_TRUE(o >= 0 && o < cells) << what << " pixel " << p;
        ASSERT_EQ(pixel(out, p), pixel(src, o)) << what << " pixel " << p;
    }
    EXPECT_GT(moved, 0) << what << ": the surface refracts";
}

TEST_F(Water, RefractionFollowsTheDrawnPageAndMultiplier) {
    struct Case {
        int w, h;
        int ripple;  // expected multipliers
        int rain;
    };
    const Case cases[] = {{64, 48, 1, 1}, {1000, 24, 1, 2}, {1300, 24, 2, 4}, {1920, 40, 3, 9}};
    for (const Case& c : cases) {
        const Frame src = indexFrame(c.w, c.h);
        CWaterRipple ripple(c.w, c.h);
        CRainDrop rain(c.w, c.h);
        EXPECT_EQ(ripple.multiplier(), c.ripple) << c.w;
        EXPECT_EQ(rain.multiplier(), c.rain) << c.w;
        for (int f = 0; f < 6; ++f) {
            const Frame a = render(ripple, src, block(34, {4, 1000}));
            const Frame b = render(rain, src, block(72, {20, 10, 1000}));
            if (f < 2) continue;  // let the waves spread
            const std::string at =
                std::to_string(c.w) + "x" + std::to_string(c.h) + " frame " + std::to_string(f);
            expectRefraction(src, a, ripple.surface(), c.ripple, "ripple " + at);
            expectRefraction(src, b, rain.surface(), c.rain, "raindrop " + at);
        }
    }
    CWaterSuffer suffer(80, 60);
    const Frame src = indexFrame(80, 60);
    for (int f = 0; f < 5; ++f) {
        const Frame out = render(suffer, src, block(69, {}));
        if (f > 0) expectRefraction(src, out, suffer.surface(), 1, "suffer");
    }
}

TEST_F(Water, RippleDropsWhereTheGeneratorSays) {
    const int w = 100, h = 80;
    CWaterRipple fx(w, h);
    render(fx, indexFrame(w, h), block(34, {5, 320}));
    uint32_t s = 0;
    const int x = static_cast<int>(water::nextState(s) % w);
    const int y = static_cast<int>(water::nextState(s) % h);
    EXPECT_EQ(fx.surface().state, s);
    // The drop went onto page 0, which the frame was drawn from: (5 - distance) * 10.
    const int32_t* page = fx.surface().page(0);
    for (int cy = 0; cy < h; ++cy) {
        for (int cx = 0; cx < w; ++cx) {
            const int d2 = (cx - x) * (cx - x) + (cy - y) * (cy - y);
            const int expected =
                d2 < 25 ? (5 - static_cast<int>(std::floor(std::sqrt(double(d2))))) * 10 : 0;
            ASSERT_EQ(page[cy * w + cx], expected) << cx << "," << cy;
        }
    }
    EXPECT_EQ(fx.surface().selector, 1);
}

TEST_F(Water, RippleIgnoresOtherEffectIds) {
    const Frame src = indexFrame(20, 10);
    CWaterRipple fx(20, 10), fresh(20, 10);
    for (int id : {0, 33, 35, 62}) {
        const Frame out = render(fx, src, block(id, {71, 349}), 0x3C);
        EXPECT_EQ(out, Frame(src.size(), 0x3C)) << id;
    }
    // Nothing advanced: the next frame is a fresh object's first.
    EXPECT_EQ(render(fx, src, block(34, {71, 349})), render(fresh, src, block(34, {71, 349})));
}

TEST_F(Water, SwirlBlobCirclesTheCentre) {
    const int w = 100, h = 100;
    CWaterSwirl fx(w, h);
    const Frame src = indexFrame(w, h);
    render(fx, src, block(62, {59, 4, 30, 50}));
    EXPECT_EQ(fx.xPixel(), 30);
    EXPECT_EQ(fx.yPixel(), 50);
    EXPECT_EQ(fx.angle(), 50u);
    // Height blob of radius 59 >> 2 = 14 at (30 + 20, 50) on page 0, drawn from.
    const int32_t* page = fx.surface().page(0);
    for (int cy = 0; cy < h; ++cy)
        for (int cx = 0; cx < w; ++cx) {
            const int d2 = (cx - 50) * (cx - 50) + (cy - 50) * (cy - 50);
            ASSERT_EQ(page[cy * w + cx], d2 < 14 * 14 ? 300 : 0) << cx << "," << cy;
        }
    // The last row, never refracted, shows the source; so do the rest where flat.
    const Frame out = render(fx, src, block(62, {59, 4, 30, 50}));
    for (int i = (h - 1) * w; i < w * h; ++i) ASSERT_EQ(pixel(out, i), pixel(src, i));
    EXPECT_NE(out, src);
}

TEST_F(Water, SwirlWarpBlobsWhenTheFlagIsClear) {
    CWaterSwirl fx(60, 60);
    fx.setFlags(0);
    render(fx, indexFrame(60, 60), block(62, {8, 4, 50, 50}));
    // (8 - distance) * (300 >> 5) round (30 + 20, 30).
    const int32_t* page = fx.surface().page(0);
    EXPECT_EQ(page[30 * 60 + 50], 8 * 9);
    EXPECT_EQ(page[30 * 60 + 53], 5 * 9);
    EXPECT_EQ(page[34 * 60 + 54], 3 * 9);  // distance sqrt 32, floored to 5
    EXPECT_EQ(page[30 * 60 + 58], 0);
}

TEST_F(Water, SwirlResetClearsTheSurface) {
    const int w = 48, h = 40;
    const Frame src = indexFrame(w, h);
    const std::vector<double> on = {40, 3, 50, 50};
    // A: five frames of swirl, then a reset frame. B: five frames without a blob (the angle
    // still turns), then the same frame: both see a flat surface plus the new blob.
    for (double slot : {1.0, 0.0, 0.999, 2.0}) {
        CWaterSwirl a(w, h), b(w, h);
        for (int f = 0; f < 5; ++f) {
            render(a, src, block(62, on));
            render(b, src, block(62, {0, 3, 50, 50}));
        }
        std::vector<double> request = on;
        request.push_back(slot);
        const Frame ra = render(a, src, block(62, request));
        const Frame rb = render(b, src, block(62, on));
        if (slot == 1.0) {
            EXPECT_EQ(ra, rb);
            for (int p : {0, 1})
                EXPECT_EQ(std::memcmp(a.surface().page(p), b.surface().page(p), w * h * 4), 0);
        } else {
            EXPECT_NE(ra, rb) << "only exactly 1.0 resets, not " << slot;
        }
    }
}

TEST_F(Water, SwirlPlacesNegativePositionsNearItsRadius) {
    // X = -100 percent: x = -w + 20 is negative, so x = r + (s mod 2r + 1) + 1 with the
    // object's generator (from 0); y stays.
    const int w = 40, h = 40;
    CWaterSwirl fx(w, h);
    render(fx, indexFrame(w, h), block(62, {20, 4, -100, 50}));
    const int r = 5, x = r + 12345 % (2 * r + 1) + 1;  // 8
    const int32_t* page = fx.surface().page(0);
    EXPECT_EQ(page[20 * w + x], 300);
    EXPECT_EQ(page[20 * w + x + r], 0);
    EXPECT_EQ(page[20 * w + x + r - 1], 300);
}

TEST_F(Water, RainDropPaceIsSharedByEveryInstance) {
    const int w = 120, h = 120;
    const Frame src = indexFrame(w, h);
    auto flat = [&](const CRainDrop& fx) {
        for (int p : {0, 1})
            for (size_t k = 0; k < fx.surface().cells(); ++k)
                if (fx.surface().page(p)[k] != 0) return false;
        return true;
    };
    // Desity 2: the counter runs 10, 9, ..., 2 over the calls of both; the ninth drops.
    CRainDrop a(w, h), b(w, h);
    for (int call = 1; call <= 18; ++call) {
        CRainDrop& fx = (call % 2) ? a : b;
        render(fx, src, block(72, {40, 2, 321}));
        EXPECT_EQ(rainDropCounter(), call % 9 == 0 ? 10 : 10 - call % 9) << call;
        if (call == 8) {
            EXPECT_TRUE(flat(a) && flat(b));
        }
        if (call == 9) {
            EXPECT_FALSE(flat(a)) << "the ninth call drops (on a)";
        }
        if (call == 17) {
            EXPECT_TRUE(flat(b));
        }
        if (call == 18) {
            EXPECT_FALSE(flat(b)) << "the eighteenth call drops (on b)";
        }
    }
    // Desity 10: a drop every call.
    CRainDrop c(w, h);
    for (int call = 0; call < 3; ++call) {
        render(c, src, block(72, {40, 10, 321}));
        EXPECT_EQ(rainDropCounter(), 10);
        EXPECT_FALSE(flat(c));
    }
}

TEST_F(Water, RainDropHeightBlobPlacement) {
    // A drop at (x - 20, y - 20) with radius (Radius >> 2) scaled by max(1, w / 640).
    const int w = 100, h = 90;
    CRainDrop fx(w, h);
    render(fx, indexFrame(w, h), block(72, {40, 10, 500}));
    uint32_t s = 0;
    int64_t x = water::nextState(s) % w - 20, y = water::nextState(s) % h - 20;
    const int r = 10;
    // Negative coordinates are placed at random within the frame's room for the blob.
    if (x < 0) x = r + water::nextState(s) % (w - 2 * r - 1) + 1;
    if (y < 0) y = r + water::nextState(s) % (h - 2 * r - 1) + 1;
    EXPECT_EQ(fx.surface().state, s);
    const int32_t* page = fx.surface().page(0);
    int count = 0;
    for (int cy = 0; cy < h; ++cy)
        for (int cx = 0; cx < w; ++cx) {
            const int64_t d2 = (cx - x) * (cx - x) + (cy - y) * (cy - y);
            ASSERT_EQ(page[cy * w + cx], d2 < r * r ? 500 : 0) << cx << "," << cy;
            count += d2 < r * r;
        }
    EXPECT_GT(count, 0);

    // Too small for the blob (w - 2r - 1 <= 0): a drop that needs placing is skipped.
    CRainDrop small(40, 40);
    for (int f = 0; f < 5; ++f) render(small, indexFrame(40, 40), block(72, {100, 10, 500}));
    for (size_t k = 0; k < small.surface().cells(); ++k) ASSERT_EQ(small.surface().page(0)[k], 0);
}

TEST_F(Water, SufferPacedByTheFrameRate) {
    struct Case {
        double fps;
        uint32_t step1, step2;
    };
    const Case cases[] = {
        {25, 13, 12}, {50, 6, 6},     {10, 32, 30}, {0, 13, 12},
        {-1, 13, 12}, {kNaN, 13, 12}, {kInf, 0, 0}, {1e-300, UINT32_MAX, UINT32_MAX}};
    uint32_t s = 0;
    const uint32_t a1 = water::nextState(s) & 2047, a2 = water::nextState(s) & 2047;
    for (const Case& c : cases) {
        CWaterSuffer fx(64, 48);
        EXPECT_EQ(fx.angle1(), a1);
        EXPECT_EQ(fx.angle2(), a2);
        fx.SetFrameRate(c.fps);
        for (int f = 1; f <= 3; ++f) {
            render(fx, indexFrame(64, 48), block(69, {}));
            EXPECT_EQ(fx.angle1(), a1 + f * c.step1) << c.fps;
            EXPECT_EQ(fx.angle2(), a2 + f * c.step2) << c.fps;
        }
    }
}

TEST_F(Water, SufferStaysOnTheFrameAndDips) {
    for (int w : {9, 64, 301}) {
        const int h = 48;
        CWaterSuffer fx(w, h);
        const Frame src = indexFrame(w, h);
        int32_t lowest = 0;
        for (int f = 0; f < 300; ++f) {
            render(fx, src, block(69, {}));
            ASSERT_GE(fx.previousX(), 4);
            ASSERT_LE(fx.previousX(), w - 4);
            ASSERT_GE(fx.previousY(), 4);
            ASSERT_LE(fx.previousY(), h - 4);
            if (f == 0) {
                // The larger dip's centre: (65536 + 65535) * -2000 >> 19 = -500.
                const int32_t* page = fx.surface().page(0);
                const int64_t c = fx.previousY() * w + fx.previousX();
                EXPECT_LE(page[c], -500);
            }
            for (int p : {0, 1})
                for (size_t k = 0; k < fx.surface().cells(); ++k)
                    lowest = std::min(lowest, fx.surface().page(p)[k]);
        }
        EXPECT_LT(lowest, 0) << w;
    }
}

TEST_F(Water, SufferPointPokes) {
    const int w = 30, h = 30;
    CWaterSuffer fx(w, h);
    fx.setFlags(CWaterSuffer::kPointPokes);
    render(fx, indexFrame(w, h), block(69, {}));
    const int64_t x = fx.previousX(), y = fx.previousY();
    const int32_t* page = fx.surface().page(0);
    EXPECT_EQ(page[y * w + x], 1200);
    for (int64_t n : {y * w + x - 1, y * w + x + 1, (y - 1) * w + x, (y + 1) * w + x})
        EXPECT_EQ(page[n], 600);
    // Frames too small for the pokes' neighbours.
    for (auto size : {std::pair<int, int>{1, 1}, {1, 3}, {3, 1}, {2, 2}, {8, 1}, {1, 8}}) {
        CWaterSuffer tiny(size.first, size.second);
        tiny.setFlags(CWaterSuffer::kPointPokes);
        for (int f = 0; f < 20; ++f)
            render(tiny, indexFrame(size.first, size.second), block(69, {}));
    }
}

TEST_F(Water, ReportedParameters) {
    struct Row {
        const wchar_t* name;
        double def, max;
    };
    struct Case {
        int effect;
        std::vector<Row> rows;
    };
    const std::vector<Case> cases = {
        {0, {{L"Level", 71, 100}, {L"Height", 349, 1000}}},
        {1, {{L"Radius", 59, 100}, {L"Desity", 4, 10}, {L"X", 50, 100}, {L"Y", 40, 100}}},
        {2, {}},
        {3, {{L"Radius", 100, 100}, {L"Desity", 2, 10}, {L"Height", 321, 1000}}},
    };
    for (const Case& c : cases) {
        auto fx = kEffects[c.effect].make(1920, 1080);
        for (int i = -1; i <= static_cast<int>(c.rows.size()); ++i) {
            _tagEffectParamsInfo info;
            std::memset(&info, 0x5A, sizeof info);
            fx->GetParamsInfo(&info, i);
            if (i < 0 || i == static_cast<int>(c.rows.size())) {
                EXPECT_EQ(info.index, 0x5A5A5A5A) << kEffects[c.effect].name << " " << i;
                continue;
            }
            EXPECT_EQ(info.index, i);
            EXPECT_EQ(std::wstring(info.name), c.rows[i].name);
            EXPECT_EQ(info.kind, MORVANE_PARAM_INT);
            EXPECT_EQ(info.minimum, 0.0);
            EXPECT_EQ(info.defaultValue, c.rows[i].def) << kEffects[c.effect].name << " " << i;
            EXPECT_EQ(info.maximum, c.rows[i].max);
        }
        fx->GetParamsInfo(nullptr, 0);
    }
}

TEST_F(Water, ReportedDefaultsFollowTheLastFrame) {
    struct Case {
        int effect;
        std::vector<double> values;
    };
    // Swirl's X and Y come back in percent (the pixel position would be 960 and 540).
    const Case cases[] = {{0, {12, 500}}, {1, {30, 7, 50, 50}}, {3, {60, 5, 800}}};
    for (const Case& c : cases) {
        auto fx = kEffects[c.effect].make(1920, 1080);
        render(*fx, indexFrame(1920, 1080), block(kEffects[c.effect].id, c.values));
        for (size_t i = 0; i < c.values.size(); ++i) {
            _tagEffectParamsInfo info;
            fx->GetParamsInfo(&info, static_cast<int>(i));
            EXPECT_EQ(info.defaultValue, c.values[i]) << kEffects[c.effect].name << " " << i;
        }
    }
}

TEST_F(Water, TinyFramesAndHostileValues) {
    const std::vector<std::vector<double>> sets = {
        {100, 10, 100, 100, 0},          {0, 0, 0, 0, 1},
        {-5, -3, -50, -50, 0},           {kNaN, kNaN, kNaN, kNaN, kNaN},
        {kInf, kInf, kInf, kInf, 1},     {-kInf, -kInf, -kInf, -kInf, 0},
        {1e300, 1e300, 1e300, 1e300, 0}, {-1e300, 33, -1e300, 1e300, 1},
        {2147483647, 31, 99, 1, 0},
    };
    const std::pair<int, int> sizes[] = {{1, 1}, {1, 3},   {3, 1},  {2, 2},
                                         {3, 2}, {16, 16}, {33, 17}};
    for (const auto& size : sizes) {
        const Frame src = indexFrame(size.first, size.second);
        for (const Effect& e : kEffects) {
            auto fx = e.make(size.first, size.second);
            for (const auto& values : sets) {
                fx->SetFrameRate(values[0]);
                for (int f = 0; f < 3; ++f) render(*fx, src, block(e.id, values));
            }
            // Null frames and blocks write nothing.
            Frame dst(src.size(), 0x11);
            _tagEffectParams p = block(e.id, {50, 5, 50, 50});
            fx->DoEffect(nullptr, dst.data(), &p);
            fx->DoEffect(const_cast<unsigned char*>(src.data()), nullptr, &p);
            if (e.id != 69)
                fx->DoEffect(const_cast<unsigned char*>(src.data()), dst.data(), nullptr);
            EXPECT_EQ(dst, Frame(src.size(), 0x11)) << e.name;
        }
    }
}

TEST_F(Water, LongRunsAtTheLimits) {
    // Maximum drops for 200 frames, where heights pile up and the walk drifts furthest.
    // RainDrop's blob of radius 25 has no room on these frames: every drop is skipped and
    // the surface stays flat.
    struct Case {
        int effect, w, h;
        std::vector<double> values;
        bool flat;
    };
    const Case cases[] = {{0, 33, 17, {100, 1000}, false},
                          {0, 1920, 1080, {100, 1000}, false},
                          {3, 16, 16, {100, 10, 1000}, true},
                          {3, 33, 17, {100, 10, 1000}, true},
                          {1, 16, 16, {100, 0, 50, 50}, false},
                          {1, 33, 17, {100, 1, 0, 100}, false},
                          {2, 33, 17, {}, false}};
    for (const Case& c : cases) {
        auto fx = kEffects[c.effect].make(c.w, c.h);
        const Frame src = indexFrame(c.w, c.h);
        Frame dst(src.size());
        _tagEffectParams p = block(kEffects[c.effect].id, c.values);
        const int frames = c.w > 100 ? 20 : 200;
        for (int f = 0; f < frames; ++f)
            fx->DoEffect(const_cast<unsigned char*>(src.data()), dst.data(), &p);
        // The last frame is still the source refracted by the field it was drawn from.
        const Frame out = render(*fx, src, p);
        const std::string what = std::string(kEffects[c.effect].name) + " " + std::to_string(c.w) +
                                 "x" + std::to_string(c.h) + " after " + std::to_string(frames + 1);
        if (c.flat) {
            EXPECT_EQ(out, src) << what;
        } else if (auto* e = dynamic_cast<CWaterRipple*>(fx.get())) {
            expectRefraction(src, out, e->surface(), e->multiplier(), what);
        } else if (auto* e = dynamic_cast<CRainDrop*>(fx.get())) {
            expectRefraction(src, out, e->surface(), e->multiplier(), what);
        } else if (auto* e = dynamic_cast<CWaterSwirl*>(fx.get())) {
            expectRefraction(src, out, e->surface(), 1, what);
        } else if (auto* e = dynamic_cast<CWaterSuffer*>(fx.get())) {
            expectRefraction(src, out, e->surface(), 1, what);
        }
    }
}

// Run in place (source and destination one buffer), every frame is the frame the effect
// gives into a buffer of its own: the refraction reads a copy of the source then.
TEST_F(Water, InPlaceFramesMatchFramesApart) {
    for (const Effect& e : kEffects) {
        for (const auto& size : {std::make_pair(33, 17), std::make_pair(1283, 9)}) {
            const int w = size.first, h = size.second;
            auto apart = e.make(w, h), inPlace = e.make(w, h);
            // RainDrop at Desity 10 drops on every frame, whatever the shared count.
            _tagEffectParams p = block(e.id, {100, 10, 1000, 50});
            if (e.id == 62) p = block(e.id, {100, 0, 50, 50});
            for (int f = 0; f < 12; ++f) {
                Frame src = indexFrame(w, h);
                src[4 * static_cast<size_t>(f)] ^= 0x5A;  // frames differ
                Frame dst(src.size());
                apart->DoEffect(src.data(), dst.data(), &p);
                inPlace->DoEffect(src.data(), src.data(), &p);
                ASSERT_EQ(src, dst) << e.name << " " << w << "x" << h << " frame " << f;
            }
        }
    }
}

TEST_F(Water, FailedAllocationPassesTheSourceThrough) {
    for (const Effect& e : kEffects) {
        for (int failures : {1, 2, 3}) {
            auto fx = e.make(20, 12);
            const Frame src = indexFrame(20, 12);
            zeroedAllocationFailuresForTests() = failures;
            EXPECT_EQ(render(*fx, src, block(e.id, {71, 349, 50, 50})), src) << e.name;
            zeroedAllocationFailuresForTests() = 0;
            // The next frame allocates what was missing and runs.
            render(*fx, src, block(e.id, {71, 349, 50, 50}));
        }
    }
}

}  // namespace
}  // namespace morvane
