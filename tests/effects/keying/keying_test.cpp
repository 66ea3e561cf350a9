// Keying against a fixed colour, colour-range selection into alpha, and the coloured-light
// effects: pixel rules on small frames, the light modes of each id, the per-object mode-3
// tables, parameter descriptions, pictures of the set-up call and tiny frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "effects/keying/BlueScreen.h"
#include "effects/keying/MergeFilterWithLight.h"
#include "effects/keying/Select.h"
#include "framework/picture.h"
#include "morvane/plugin.h"

namespace {

using morvane::CBlueScreen;
using morvane::CMergeFilterWithLight;
using morvane::CSelect;
using Frame = std::vector<unsigned char>;

std::unique_ptr<CBaseFilterProc> create(int id, int w, int h) {
    void* out = nullptr;
    EXPECT_EQ(FindEffectByID(id, w, h, &out), 0u) << id;
    return std::unique_ptr<CBaseFilterProc>(static_cast<CBaseFilterProc*>(out));
}

std::unique_ptr<CMergeFilterWithLight> createLight(int id, int w, int h) {
    auto base = create(id, w, h);
    auto* light = dynamic_cast<CMergeFilterWithLight*>(base.get());
    EXPECT_NE(light, nullptr) << id;
    if (light != nullptr) base.release();
    return std::unique_ptr<CMergeFilterWithLight>(light);
}

Frame pattern(int w, int h, uint32_t seed = 7) {
    Frame v(static_cast<size_t>(w) * h * 4);
    for (unsigned char& b : v) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<unsigned char>(seed >> 24);
    }
    return v;
}

_tagEffectParams block(int id, double v0 = 0, double v1 = 0, double v2 = 0) {
    _tagEffectParams p;
    std::memset(&p, 0, sizeof p);
    p.effectId = id;
    p.values[0] = v0;
    p.values[1] = v1;
    p.values[2] = v2;
    return p;
}

Frame run(CBaseFilterProc& fx, Frame src, _tagEffectParams* p = nullptr) {
    Frame dst(src.size(), 0xCD);
    fx.DoEffect(src.data(), dst.data(), p);
    return dst;
}

// ---- Keying ----------------------------------------------------------------------------

// Alpha from the squared distance to (0, 240, 0), computed in 64 bits.
unsigned keyReference(int b0, int b1, int b2) {
    const int64_t s = int64_t(b2) * b2 + int64_t(b1 - 240) * (b1 - 240) + int64_t(b0) * b0;
    if (s >= 16129) return 255;
    if (s <= 8064) return 0;
    return static_cast<unsigned>((s - 8064) * 256 / 8064);
}

TEST(BlueScreen, KeysTheReferenceColourAndRampsAwayFromIt) {
    struct Case {
        unsigned char b0, b1, b2, alphaIn, alphaOut;
    };
    const Case cases[] = {
        {0, 240, 0, 200, 0},      // the reference itself
        {0, 150, 0, 0, 1},        // s = 8100: trunc(36 * 256 / 8064)
        {0, 0, 0, 9, 255},        // black, s = 57600
        {255, 255, 255, 0, 255},  // white
        {60, 220, 40, 255, 0},    // s = 5600, within half the distance
        {100, 240, 0, 17, 61},    // s = 10000: trunc(1936 * 256 / 8064)
    };
    auto fx = create(40, 6, 1);
    Frame src;
    for (const Case& c : cases) src.insert(src.end(), {c.b0, c.b1, c.b2, c.alphaIn});
    const Frame dst = run(*fx, src);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(dst[4 * i + 0], cases[i].b0) << i;
        EXPECT_EQ(dst[4 * i + 1], cases[i].b1) << i;
        EXPECT_EQ(dst[4 * i + 2], cases[i].b2) << i;
        EXPECT_EQ(dst[4 * i + 3], cases[i].alphaOut) << i;
    }
}

TEST(BlueScreen, MatchesTheDistanceRuleOverTheColourCube) {
    // Every eighth level of each byte, around the reference on byte 1 in unit steps.
    Frame src;
    for (int b0 = 0; b0 < 256; b0 += 8)
        for (int b1 = 120; b1 < 256; ++b1)
            for (int b2 = 0; b2 < 256; b2 += 8)
                src.insert(src.end(),
                           {static_cast<unsigned char>(b0), static_cast<unsigned char>(b1),
                            static_cast<unsigned char>(b2), 33});
    const int w = static_cast<int>(src.size() / 4);
    CBlueScreen fx(w, 1);
    const Frame dst = run(fx, src);
    for (int i = 0; i < w; ++i) {
        const unsigned char* p = &src[4 * i];
        ASSERT_EQ(dst[4 * i + 3], keyReference(p[0], p[1], p[2]))
            << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
        ASSERT_EQ(std::memcmp(&dst[4 * i], p, 3), 0);
    }
}

// ---- Selection -------------------------------------------------------------------------

TEST(Select, InsideTheRangeKeepsSourceAlphaOutsideIsOpaque) {
    auto fx = create(67, 3, 1);
    const Frame src = {204, 204, 204, 77,  // the centre: inverted selection 0, max with 77
                       0,   0,   0,   5,   // far outside: 255
                       204, 204, 204, 0};  // the centre over transparent stays transparent
    const Frame dst = run(*fx, src);
    const Frame want = {204, 204, 204, 77, 0, 0, 0, 255, 204, 204, 204, 0};
    EXPECT_EQ(dst, want);
}

// The literal pipeline: a float frame of the components, the selection written into its
// alphas, inverted, truncated to a byte and merged with max.
Frame selectReference(const Frame& src, int w, int h) {
    CSelect sel(w, h);
    std::vector<morvane::_tagFloatRGBA> f(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < f.size(); ++i) {
        for (int k = 0; k < 3; ++k)
            f[i].c[k] = static_cast<float>(src[4 * i + k] * 0.00392156862745098);
        f[i].c[3] = 0.0f;
    }
    sel.SelRgb(f.data(), {{0.8f, 0.8f, 0.8f, 1.0f}}, {{0.2f, 0.2f, 0.2f}}, {{0.0f, 0.0f, 0.0f}}, 1,
               1);
    Frame out(src);
    for (size_t i = 0; i < f.size(); ++i) {
        const float alpha = 1.0f - f[i].c[3];
        const unsigned a = static_cast<unsigned>(static_cast<int>(alpha * 255.0)) & 0xFF;
        out[4 * i + 3] = static_cast<unsigned char>(std::max<unsigned>(src[4 * i + 3], a));
    }
    return out;
}

TEST(Select, OnePassEqualsTheFloatFramePipeline) {
    // Colours near the centre, where the falloff is fractional, and random ones.
    const int w = 37, h = 9;
    Frame src = pattern(w, h);
    for (size_t i = 0; i < src.size() / 2; ++i)
        if (i % 4 != 3) src[i] = static_cast<unsigned char>(150 + src[i] % 106);
    auto fx = create(67, w, h);
    const Frame first = run(*fx, src);
    EXPECT_EQ(first, selectReference(src, w, h));
    EXPECT_EQ(run(*fx, src), first);  // a second frame is the same
    int fractional = 0;
    for (size_t i = 3; i < first.size(); i += 4) fractional += first[i] > src[i] && first[i] < 255;
    EXPECT_GT(fractional, 10);
}

TEST(Select, SelRgbShapesAndFalloffs) {
    // Centre 0.8, half-width 0.2: a step of 0.1 is a normalised distance of 0.5.
    struct Case {
        int shape, falloff;
        float c0, c1;
        float alpha;
    };
    const Case cases[] = {
        {1, 0, 0.9f, 0.8f, 1.0f},    {1, 1, 0.9f, 0.8f, 1.0f - 0.0625f * 0.0625f},
        {1, 2, 0.9f, 0.8f, 0.9375f}, {1, 3, 0.9f, 0.8f, 0.75f},
        {0, 3, 0.9f, 0.9f, 0.75f},   {1, 3, 0.9f, 0.9f, 0.5f},   // box: the larger; sphere: the sum
        {2, 3, 0.9f, 0.9f, 0.5f},    {1, 0, 1.0f, 0.9f, 0.0f},   // q = 1.25: outside
        {3, 0, 0.8f, 0.8f, -1.0f},   {0, 4, 0.8f, 0.8f, -1.0f},  // no rule: left as it is
        {-1, 1, 0.8f, 0.8f, -1.0f},
    };
    CSelect sel(1, 1);
    for (const Case& c : cases) {
        morvane::_tagFloatRGBA e = {{c.c0, c.c1, 0.8f, -1.0f}};
        sel.SelRgb(&e, {{0.8f, 0.8f, 0.8f, 1.0f}}, {{0.2f, 0.2f, 0.2f}}, {{0, 0, 0}}, c.shape,
                   c.falloff);
        EXPECT_NEAR(e.c[3], c.alpha, 2e-5)
            << c.shape << " " << c.falloff << " " << c.c0 << " " << c.c1;
    }
    // A zero half-width selects only the exact centre; the offset moves it.
    morvane::_tagFloatRGBA e[2] = {{{0.5f, 0.8f, 0.8f, 0}}, {{0.5001f, 0.8f, 0.8f, 0}}};
    CSelect pair(2, 1);
    pair.SelRgb(e, {{0.4f, 0.8f, 0.8f, 1.0f}}, {{0.0f, 0.2f, 0.2f}}, {{0.1f, 0, 0}}, 1, 0);
    EXPECT_EQ(e[0].c[3], 1.0f);
    EXPECT_EQ(e[1].c[3], 0.0f);
}

// ---- Coloured light --------------------------------------------------------------------

// The curve through (0, 0), (255, 255), (510, 0) in double, truncated.
unsigned lightReference(unsigned c) {
    const double k2 = -0.00392156862745098, k1 = 2, k0 = 0;
    const double y = c * k1 + (k2 * c) * c + k0;
    return static_cast<unsigned>(y < 255 ? y : 255);
}

TEST(Light, ModesLightTheirByteOverEveryValue) {
    EXPECT_EQ(lightReference(128), 191u);
    EXPECT_EQ(lightReference(255), 255u);
    EXPECT_EQ(lightReference(1), 1u);
    for (int id = 357; id <= 359; ++id) {
        const int m = id - 357;
        auto fx = createLight(id, 256, 1);
        ASSERT_NE(fx, nullptr);
        EXPECT_EQ(fx->mode(), m);
        Frame src = pattern(256, 1, id);
        for (int c = 0; c < 256; ++c) src[4 * c + m] = static_cast<unsigned char>(c);
        _tagEffectParams p = block(id, 35, 230, 50);
        const Frame dst = run(*fx, src, &p);
        for (int c = 0; c < 256; ++c) {
            for (int k = 0; k < 3; ++k) {
                const unsigned want = k == m ? lightReference(c) : src[4 * c + k];
                ASSERT_EQ(dst[4 * c + k], want) << "id " << id << " value " << c << " byte " << k;
            }
            ASSERT_EQ(dst[4 * c + 3], 255) << id;
        }
    }
}

// Mode 3 by its two tables, computed plainly.
unsigned adaptiveReference(unsigned v, int mn, int mx, int c) {
    const unsigned ramp =
        static_cast<unsigned>(static_cast<int>(v * double(mx - mn) / 255.0 + mn)) & 0xFF;
    const int i = static_cast<int>(ramp);
    const int shifted = i < 128 ? i - static_cast<int>(std::floor(c * (128 - i) / 256.0))
                                : i + static_cast<int>(std::floor(c * (i - 128) / 256.0));
    return static_cast<unsigned>(std::min(255, std::max(0, shifted)));
}

Frame allValues() {
    Frame src(256 * 4);
    for (int v = 0; v < 256; ++v) {
        src[4 * v + 0] = static_cast<unsigned char>(v);
        src[4 * v + 1] = static_cast<unsigned char>(255 - v);
        src[4 * v + 2] = static_cast<unsigned char>(v * 7);
        src[4 * v + 3] = static_cast<unsigned char>(v / 3);
    }
    return src;
}

void expectAdaptive(const Frame& src, const Frame& dst, int mn, int mx, int c) {
    for (size_t i = 0; i < src.size(); ++i) {
        const unsigned want = i % 4 == 3 ? 255 : adaptiveReference(src[i], mn, mx, c);
        ASSERT_EQ(dst[i], want) << "byte " << i << " levels " << mn << ".." << mx << " contrast "
                                << c;
    }
}

TEST(Light, AdaptiveLevelsThenContrast) {
    auto fx = createLight(360, 256, 1);
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->mode(), 3);
    const Frame src = allValues();
    _tagEffectParams p = block(360, 35, 230, 50);
    Frame dst = run(*fx, src, &p);
    EXPECT_EQ(dst[0], 17);  // 0 -> ramp 35 -> 35 - ((50 * 93) >> 8)
    expectAdaptive(src, dst, 35, 230, 50);
    // Changed values on the same object rebuild its tables; negative contrast flattens.
    p = block(360, 200, 20, -127);
    expectAdaptive(src, run(*fx, src, &p), 200, 20, -127);
    p = block(360, 0, 255, 127);
    expectAdaptive(src, run(*fx, src, &p), 0, 255, 127);
}

TEST(Light, FirstAdaptiveFrameBuildsTheContrastTableWhateverItsValue) {
    // A contrast of 30 equals the initial cache; the first frame still builds its table
    // rather than mapping every colour through an empty one.
    auto fx = createLight(360, 256, 1);
    ASSERT_NE(fx, nullptr);
    const Frame src = allValues();
    _tagEffectParams p = block(360, 35, 230, 30);
    const Frame dst = run(*fx, src, &p);
    expectAdaptive(src, dst, 35, 230, 30);
    EXPECT_NE(dst[4 * 128], 0);
    // Levels 0..0 on the first frame equal the initial cached levels: built all the same.
    auto flat = createLight(360, 256, 1);
    p = block(360, 0, 0, 0);
    expectAdaptive(src, run(*flat, src, &p), 0, 0, 0);
}

TEST(Light, EachObjectKeepsItsOwnTables) {
    auto a = createLight(360, 256, 1);
    auto b = createLight(360, 256, 1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const Frame src = allValues();
    _tagEffectParams pa = block(360, 35, 230, 50);
    _tagEffectParams pb = block(360, 90, 120, -40);
    for (int frame = 0; frame < 3; ++frame) {
        expectAdaptive(src, run(*a, src, &pa), 35, 230, 50);
        expectAdaptive(src, run(*b, src, &pb), 90, 120, -40);
    }
}

TEST(Light, ExtremeValuesStayDefined) {
    // Values far outside the described ranges, NaN and infinities: converted by saturation,
    // the tables' arithmetic in 64 bits (the sanitizer build checks for overflow).
    auto fx = createLight(360, 16, 3);
    ASSERT_NE(fx, nullptr);
    const Frame src = pattern(16, 3);
    const double big = 1e300;
    const double cases[][3] = {{-big, big, big},
                               {big, -big, -big},
                               {NAN, NAN, NAN},
                               {INFINITY, -INFINITY, INFINITY},
                               {2147483647.0, -2147483648.0, 2147483647.0}};
    for (const auto& c : cases) {
        _tagEffectParams p = block(360, c[0], c[1], c[2]);
        const Frame dst = run(*fx, src, &p);
        for (size_t i = 3; i < dst.size(); i += 4) ASSERT_EQ(dst[i], 255);
    }
}

TEST(Light, DescribesParametersOnlyInAdaptiveMode) {
    for (int id = 357; id <= 359; ++id) {
        auto fx = create(id, 4, 4);
        for (int i = -1; i < 4; ++i) {
            _tagEffectParamsInfo info;
            std::memset(&info, 0xAB, sizeof info);
            const _tagEffectParamsInfo before = info;
            fx->GetParamsInfo(&info, i);
            EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0) << id << " " << i;
        }
        fx->GetParamsInfo(nullptr, 0);
    }
    struct Row {
        const wchar_t* name;
        int kind;
        double mn, def, mx;
    };
    const Row rows[] = {{L"ColorLevleMin", 2, 0, 35, 255},
                        {L"ColorLevleMax", 2, 0, 230, 255},
                        {L"AdustConstarst", 0, -127, 50, 127}};
    auto fx = create(360, 4, 4);
    _tagEffectParams p = block(360, 10, 20, 30);
    Frame src = pattern(4, 4);
    run(*fx, src, &p);  // the defaults are constants, not the values last applied
    for (int i = 0; i < 3; ++i) {
        _tagEffectParamsInfo info;
        std::memset(&info, 0, sizeof info);
        info.index = -1;
        fx->GetParamsInfo(&info, i);
        EXPECT_EQ(info.index, i);
        EXPECT_EQ(std::wstring(info.name), rows[i].name);
        EXPECT_EQ(info.kind, rows[i].kind);
        EXPECT_EQ(info.minimum, rows[i].mn);
        EXPECT_EQ(info.defaultValue, rows[i].def);
        EXPECT_EQ(info.maximum, rows[i].mx);
    }
    _tagEffectParamsInfo info;
    info.index = -7;
    fx->GetParamsInfo(&info, 3);
    EXPECT_EQ(info.index, -7);
    for (int id : {40, 67}) {
        auto other = create(id, 4, 4);
        info.index = -7;
        other->GetParamsInfo(&info, 0);
        EXPECT_EQ(info.index, -7) << id;
    }
}

TEST(Light, InitLoadsAndSizesItsPicture) {
    const std::string dir = MORVANE_TEST_PICTURES;
    ASSERT_EQ(SetMergeImagePath(std::wstring(dir.begin(), dir.end()).c_str()), 1);
    void* probe = morvane::DICreate();
    const std::string file = dir + "/Merge/MergeImage.png";
    ASSERT_NE(morvane::DILoadImage32B(probe, std::wstring(file.begin(), file.end()).c_str()), 0);
    const int pw = morvane::DIGetWidth(probe), ph = morvane::DIGetHeight(probe);
    morvane::DIDestroy(probe);
    ASSERT_GT(pw, 7);
    ASSERT_GT(ph, 5);

    // Both sides differ: scaled to the frame.
    CMergeFilterWithLight both(7, 5);
    both.Init(1, L"MergeImage.png");
    EXPECT_EQ(both.mode(), 1);
    ASSERT_NE(both.picture(), nullptr);
    EXPECT_EQ(morvane::DIGetWidth(both.picture()), 7);
    EXPECT_EQ(morvane::DIGetHeight(both.picture()), 5);
    // One side equal: kept as loaded.
    CMergeFilterWithLight one(pw, 5);
    one.Init(3, L"MergeImage.png");
    EXPECT_EQ(morvane::DIGetWidth(one.picture()), pw);
    EXPECT_EQ(morvane::DIGetHeight(one.picture()), ph);
    // A second call replaces the first picture; a missing file leaves an empty handle.
    one.Init(3, L"NoSuchPicture.png");
    ASSERT_NE(one.picture(), nullptr);
    EXPECT_EQ(morvane::DIGetBits(one.picture()), nullptr);
    // The factory's set-up loads nothing.
    auto made = createLight(358, 7, 5);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->picture(), nullptr);
    // The picture changes no frame.
    const Frame src = pattern(7, 5);
    _tagEffectParams p = block(358);
    EXPECT_EQ(run(both, src, &p), run(*made, src, &p));
    SetMergeImagePath(nullptr);
}

// ---- Every class -----------------------------------------------------------------------

TEST(Keying, TinyFramesStayInsideTheirBuffers) {
    // Exact-size buffers: the sanitizer build catches any access past them.
    const int sizes[][2] = {{1, 1}, {2, 2}, {3, 1}, {1, 3}, {5, 3}};
    for (int id : {40, 67, 357, 358, 359, 360}) {
        for (const auto& s : sizes) {
            auto fx = create(id, s[0], s[1]);
            ASSERT_NE(fx, nullptr);
            const Frame src = pattern(s[0], s[1], id);
            _tagEffectParams p = block(id, 35, 230, 50);
            for (int frame = 0; frame < 2; ++frame) {
                Frame dst(src.size(), 0xCD);
                fx->DoEffect(const_cast<unsigned char*>(src.data()), dst.data(), &p);
                for (size_t i = 0; i < dst.size(); i += 4) {
                    if (id >= 357)
                        ASSERT_EQ(dst[i + 3], 255) << id;
                    else
                        ASSERT_EQ(std::memcmp(&dst[i], &src[i], 3), 0) << id;
                }
            }
            fx->DoEffect(nullptr, nullptr, &p);  // refused, no crash
        }
    }
}

}  // namespace
