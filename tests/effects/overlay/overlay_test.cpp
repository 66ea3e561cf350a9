// The picture overlays: aspect choice, their blends over uniform and generated pictures,
// the camcorder's shared blink, missing pictures, tiny frames and the merge alpha.
#include <gtest/gtest.h>

#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "effects/overlay/AspectMergeFilter.h"
#include "effects/overlay/CamRecorderFilter.h"
#include "effects/overlay/GrungeRay.h"
#include "effects/overlay/NightGlassViewFilter.h"
#include "effects/overlay/SightFilter.h"
#include "effects/overlay/overlay_picture.h"
#include "plugin/catalogue.h"
#include "framework/picture.h"
#include "plugin/reset.h"
#include "morvane/plugin.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;
using morvane::CAspectMergeFilter;
using morvane::CCamRecorderFilter;
using morvane::CGrungeRay;
using morvane::CNightGlassViewFilter;
using morvane::CSightFilter;

const int kOverlayIds[] = {351, 352, 353, 354, 355, 356, 362};

// ---- fixtures ----

struct Colour {
    unsigned char b, g, r, a;
};

void writePng(const fs::path& path, int w, int h, const Bytes& bgra) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_BGRA;
    ASSERT_NE(png_image_write_to_file(&image, path.c_str(), 0, bgra.data(), 0, nullptr), 0)
        << path << ": " << image.message;
}

void writeUniformPng(const fs::path& path, int w, int h, Colour c) {
    Bytes bgra(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < bgra.size(); i += 4) {
        bgra[i] = c.b;
        bgra[i + 1] = c.g;
        bgra[i + 2] = c.r;
        bgra[i + 3] = c.a;
    }
    writePng(path, w, h, bgra);
}

// A fresh picture root (its pictures go to root/Merge) for one test.
fs::path scratchRoot(const std::string& name) {
    const fs::path root = fs::path(MORVANE_TEST_TMP_DIR) / name;
    fs::remove_all(root);
    fs::create_directories(root / "Merge");
    return root;
}

void setFolder(const fs::path& root) {
    const std::string s = root.string();
    ASSERT_EQ(SetMergeImagePath(std::wstring(s.begin(), s.end()).c_str()), 1);
}

std::unique_ptr<CBaseFilterProc> create(int id, int w, int h) {
    void* out = nullptr;
    EXPECT_EQ(FindEffectByID(id, w, h, &out), 0u) << id;
    return std::unique_ptr<CBaseFilterProc>(static_cast<CBaseFilterProc*>(out));
}

template <class T>
T* as(const std::unique_ptr<CBaseFilterProc>& fx) {
    T* p = dynamic_cast<T*>(fx.get());
    EXPECT_NE(p, nullptr);
    return p;
}

Bytes pattern(int w, int h, uint32_t seed = 12345) {
    Bytes v(static_cast<std::size_t>(w) * h * 4);
    for (unsigned char& b : v) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<unsigned char>(seed >> 24);
    }
    return v;
}

Bytes render(CBaseFilterProc& fx, const Bytes& src) {
    Bytes in = src, out(src.size(), 0xCD);
    _tagEffectParams block;
    std::memset(&block, 0, sizeof block);
    fx.DoEffect(in.data(), out.data(), &block);
    EXPECT_EQ(in, src) << "the source was written";
    return out;
}

// ---- the blends as stated, one pixel at a time ----

int over(int o, int a, int base) { return (o * a + base * (256 - a) + 255) >> 8; }
int greyOf(const unsigned char* s) { return (s[0] + s[1] + s[2]) / 3; }

enum class Base { Source, Grey, Green };

// The expected output of an alpha overlay: picture p (null: fully transparent) over the
// base of each source pixel, the alpha scaled by alphaScale.
Bytes expectedOverlay(const Bytes& src, const unsigned char* p, Base base, float alphaScale = 1) {
    Bytes out(src.size());
    for (std::size_t i = 0; i < src.size(); i += 4) {
        const int g = greyOf(&src[i]);
        int b[3] = {src[i], src[i + 1], src[i + 2]};
        if (base == Base::Grey) b[0] = b[1] = b[2] = g;
        if (base == Base::Green) b[0] = b[2] = g / 3, b[1] = g;
        const int a = p ? static_cast<int>(static_cast<float>(p[i + 3]) * alphaScale) : 0;
        for (int c = 0; c < 3; ++c)
            out[i + c] = static_cast<unsigned char>(over(p ? p[i + c] : 0, a, b[c]));
        out[i + 3] = 255;
    }
    return out;
}

Bytes expectedGrunge(const Bytes& src, const unsigned char* p) {
    Bytes out(src.size());
    for (std::size_t i = 0; i < src.size(); i += 4) {
        const int g = greyOf(&src[i]);
        for (int c = 0; c < 3; ++c)
            out[i + c] = static_cast<unsigned char>((50 * p[i + c] + 50 * g) / 100);
        out[i + 3] = 255;
    }
    return out;
}

Base baseOf(int id) {
    if (id == 351) return Base::Grey;
    if (id == 355) return Base::Green;
    return Base::Source;
}

// The picture names of each aspect-dependent id: 16:9 first, then 4:3 (the camcorder's On
// pictures; its Off ones follow).
struct AspectNames {
    int id;
    const char* wide;
    const char* classic;
};
const AspectNames kAspectNames[] = {
    {351, "Sight16_9.png", "Sight4_3.png"},
    {352, "WindowShades16_9.png", "WindowShades4_3.png"},
    {353, "Woven16_9.png", "Woven4_3.png"},
    {354, "Concert16_9.png", "Concert4_3.png"},
    {355, "NightGlassView16_9.png", "NightGlassView4_3.png"},
    {356, "CamcorderOn16_9.png", "CamcorderOn4_3.png"},
};

// The working picture an aspect overlay reads this frame.
const unsigned char* workingPixels(CBaseFilterProc& fx, int id, bool off = false) {
    const morvane::AspectPicture* p = nullptr;
    switch (id) {
        case 351:
            p = &dynamic_cast<CSightFilter&>(fx).picture();
            break;
        case 355:
            p = &dynamic_cast<CNightGlassViewFilter&>(fx).picture();
            break;
        case 356: {
            auto& cam = dynamic_cast<CCamRecorderFilter&>(fx);
            p = off ? &cam.offPicture() : &cam.onPicture();
            break;
        }
        default:
            p = &dynamic_cast<CAspectMergeFilter&>(fx).picture();
            break;
    }
    return morvane::framePixels(p->workingHandle(), fx.width(), fx.height());
}

float alphaScaleOf(int id) { return id == 353 ? 0.2f : 1.0f; }

class Overlay : public ::testing::Test {
protected:
    void SetUp() override { morvane::resetProcessStateForTests(); }
    void TearDown() override { morvane::resetProcessStateForTests(); }
};

// ---- aspect ----

TEST_F(Overlay, OnlyExactSixteenByNineFramesAreWide) {
    struct Case {
        int w, h;
        bool wide;
    };
    const Case cases[] = {{1920, 1080, true}, {1280, 720, true},   {16, 9, true},
                          {64, 36, true},     {854, 480, false},   {1440, 1080, false},
                          {1366, 768, false}, {1080, 1920, false}, {9, 16, false},
                          {1, 1, false},      {17, 9, false}};
    for (const Case& c : cases)
        EXPECT_EQ(morvane::isWideFrame(c.w, c.h), c.wide) << c.w << "x" << c.h;
}

// Each aspect overlay reads the picture of its frame's aspect, only that one, and blends it
// exactly by its formula; the pictures are uniform and of other sizes than the frame, so
// scaling keeps their colour.
TEST_F(Overlay, UniformPicturesOfEachAspectBlendByTheirFormula) {
    const fs::path root = scratchRoot("uniform");
    const Colour wideColour{200, 40, 90, 255}, classicColour{10, 250, 30, 128};
    for (const AspectNames& n : kAspectNames) {
        writeUniformPng(root / "Merge" / n.wide, 7, 5, wideColour);
        writeUniformPng(root / "Merge" / n.classic, 3, 11, classicColour);
    }
    writeUniformPng(root / "Merge" / "CamcorderOff16_9.png", 9, 2, wideColour);
    writeUniformPng(root / "Merge" / "CamcorderOff4_3.png", 1, 1, classicColour);
    setFolder(root);
    struct Frame {
        int w, h;
        bool wide;
    };
    for (const Frame f : {Frame{32, 18, true}, Frame{12, 9, false}, Frame{5, 17, false}}) {
        const Colour c = f.wide ? wideColour : classicColour;
        Bytes picture(static_cast<std::size_t>(f.w) * f.h * 4);
        for (std::size_t i = 0; i < picture.size(); i += 4) std::memcpy(&picture[i], &c, 4);
        const Bytes src = pattern(f.w, f.h);
        for (const AspectNames& n : kAspectNames) {
            SCOPED_TRACE(testing::Message() << n.id << " at " << f.w << "x" << f.h);
            auto fx = create(n.id, f.w, f.h);
            ASSERT_TRUE(fx);
            EXPECT_EQ(render(*fx, src),
                      expectedOverlay(src, picture.data(), baseOf(n.id), alphaScaleOf(n.id)));
            // Only the picture of the frame's aspect was read.
            const morvane::AspectPicture* p = nullptr;
            if (n.id == 351)
                p = &as<CSightFilter>(fx)->picture();
            else if (n.id == 355)
                p = &as<CNightGlassViewFilter>(fx)->picture();
            else if (n.id == 356)
                p = &as<CCamRecorderFilter>(fx)->onPicture();
            else
                p = &as<CAspectMergeFilter>(fx)->picture();
            EXPECT_EQ(p->wideHandle() != nullptr, f.wide);
            EXPECT_EQ(p->classicHandle() != nullptr, !f.wide);
        }
    }
}

TEST_F(Overlay, StatedPixelsOfTheBlends) {
    const fs::path root = scratchRoot("stated");
    // Opaque black 4:3 pictures, and transparent white ones for 16:9 frames.
    for (const AspectNames& n : kAspectNames) {
        writeUniformPng(root / "Merge" / n.classic, 4, 3, Colour{0, 0, 0, 255});
        writeUniformPng(root / "Merge" / n.wide, 16, 9, Colour{255, 255, 255, 0});
    }
    setFolder(root);
    struct Case {
        int id, w, h;
        Colour out;
    };
    const Case cases[] = {
        // Transparent: the base itself; the night view's base of white is 85, 255, 85.
        {351, 16, 9, {255, 255, 255, 255}},
        {352, 16, 9, {255, 255, 255, 255}},
        {355, 16, 9, {85, 255, 85, 255}},
        // Opaque black: (0 * 255 + base + 255) >> 8 = 1 for every base above 0 ...
        {351, 4, 3, {1, 1, 1, 255}},
        {354, 4, 3, {1, 1, 1, 255}},
        {355, 4, 3, {1, 1, 1, 255}},
        {356, 4, 3, {1, 1, 1, 255}},
        // ... and with the merge alpha 0.2 the weight is 51: (255 * 205 + 255) >> 8 = 205.
        {353, 4, 3, {205, 205, 205, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " at " << c.w << "x" << c.h);
        auto fx = create(c.id, c.w, c.h);
        ASSERT_TRUE(fx);
        const Bytes src(static_cast<std::size_t>(c.w) * c.h * 4, 255);
        const Bytes out = render(*fx, src);
        for (std::size_t i = 0; i < out.size(); i += 4) {
            ASSERT_EQ(out[i], c.out.b) << i / 4;
            ASSERT_EQ(out[i + 1], c.out.g) << i / 4;
            ASSERT_EQ(out[i + 2], c.out.r) << i / 4;
            ASSERT_EQ(out[i + 3], c.out.a) << i / 4;
        }
    }
}

// A picture exactly the frame's size reaches the blend pixel for pixel.
TEST_F(Overlay, FrameSizedPicturesBlendPixelForPixel) {
    const fs::path root = scratchRoot("exact");
    const int w = 11, h = 7;
    const Bytes picture = pattern(w, h, 777);
    for (const AspectNames& n : kAspectNames) writePng(root / "Merge" / n.classic, w, h, picture);
    writePng(root / "Merge" / "GrungeRays.png", w, h, picture);
    setFolder(root);
    const Bytes src = pattern(w, h, 99);
    for (const AspectNames& n : kAspectNames) {
        SCOPED_TRACE(n.id);
        auto fx = create(n.id, w, h);
        EXPECT_EQ(render(*fx, src),
                  expectedOverlay(src, picture.data(), baseOf(n.id), alphaScaleOf(n.id)));
    }
    // The grunge mix ignores the picture's alpha.
    auto grunge = create(362, w, h);
    EXPECT_EQ(render(*grunge, src), expectedGrunge(src, picture.data()));
}

// ---- the library's own picture set ----

TEST_F(Overlay, GeneratedPicturesChangeTheFrameByTheirFormula) {
    setFolder(MORVANE_TEST_PICTURES);
    for (const auto& size : {std::pair<int, int>{64, 36}, std::pair<int, int>{64, 48}}) {
        const int w = size.first, h = size.second;
        const Bytes src = pattern(w, h);
        for (int id : kOverlayIds) {
            SCOPED_TRACE(testing::Message() << id << " at " << w << "x" << h);
            morvane::resetCamcorderBlinkForTests();
            auto fx = create(id, w, h);
            ASSERT_TRUE(fx);
            const Bytes out = render(*fx, src);
            EXPECT_NE(out, src);
            const unsigned char* p = nullptr;
            if (id == 362) {
                p = morvane::framePixels(as<CGrungeRay>(fx)->pictureHandle(), w, h);
                ASSERT_NE(p, nullptr) << "no grunge picture";
                EXPECT_EQ(out, expectedGrunge(src, p));
                continue;
            }
            p = workingPixels(*fx, id);
            ASSERT_NE(p, nullptr);
            // The picture was found: it is not the transparent fallback.
            bool visible = false;
            for (std::size_t i = 3; i < src.size(); i += 4) visible = visible || p[i] != 0;
            EXPECT_TRUE(visible);
            EXPECT_EQ(out, expectedOverlay(src, p, baseOf(id), alphaScaleOf(id)));
        }
    }
}

// ---- the camcorder's blink ----

TEST_F(Overlay, CamcorderBlinksTwelveOnTwelveOffOverAllObjects) {
    const fs::path root = scratchRoot("blink");
    writeUniformPng(root / "Merge" / "CamcorderOn4_3.png", 4, 3, Colour{0, 0, 255, 255});
    writeUniformPng(root / "Merge" / "CamcorderOff4_3.png", 4, 3, Colour{255, 0, 0, 255});
    setFolder(root);
    auto first = create(356, 4, 3), second = create(356, 4, 3);
    const Bytes src(4 * 3 * 4, 0);
    auto isOn = [&](CBaseFilterProc& fx) { return render(fx, src)[2] == 255; };
    // Null frames are not counted.
    first->DoEffect(nullptr, nullptr, nullptr);
    EXPECT_EQ(morvane::camcorderFrameCountForTests(), 0u);
    for (int frame = 0; frame < 60; ++frame) {
        // Frames alternate between the two objects; the count is shared.
        CBaseFilterProc& fx = frame % 3 == 0 ? *second : *first;
        EXPECT_EQ(isOn(fx), (frame / 12) % 2 == 0) << frame;
    }
    EXPECT_EQ(morvane::camcorderFrameCountForTests(), 60u);
}

// ---- missing pictures ----

// Without a folder, with an empty one, or with unreadable files, nothing is drawn: the
// overlays show their base (source, grey, green) at full opacity, the grunge effect passes
// the frame through. Files that appear after the first frame are not read any more.
TEST_F(Overlay, MissingPicturesRenderTheBase) {
    const fs::path empty = scratchRoot("missing");
    const fs::path broken = scratchRoot("broken");
    for (const AspectNames& n : kAspectNames) {
        std::FILE* f = std::fopen((broken / "Merge" / n.classic).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("\x89PNG not really", f);
        std::fclose(f);
    }
    const int w = 9, h = 7;
    const Bytes src = pattern(w, h);
    for (int folder = 0; folder < 3; ++folder) {
        morvane::resetPictureFolderForTests();
        if (folder == 1) setFolder(empty);
        if (folder == 2) setFolder(broken);
        for (int id : kOverlayIds) {
            SCOPED_TRACE(testing::Message() << id << " folder " << folder);
            auto fx = create(id, w, h);
            ASSERT_TRUE(fx);
            if (id == 362) {
                EXPECT_EQ(render(*fx, src), src);
                continue;
            }
            EXPECT_EQ(render(*fx, src), expectedOverlay(src, nullptr, baseOf(id)));
            if (folder == 1) {
                for (const AspectNames& n : kAspectNames)
                    writeUniformPng(empty / "Merge" / n.classic, 2, 2, Colour{0, 0, 0, 255});
                EXPECT_EQ(render(*fx, src), expectedOverlay(src, nullptr, baseOf(id)));
                fs::remove_all(empty / "Merge");
                fs::create_directories(empty / "Merge");
            }
        }
    }
}

TEST_F(Overlay, GrungeRayWithoutAUsablePictureCopiesTheFrame) {
    const fs::path root = scratchRoot("grunge");
    writeUniformPng(root / "Merge" / "rays.png", 5, 5, Colour{100, 150, 200, 0});
    setFolder(root);
    const int w = 6, h = 4;
    const Bytes src = pattern(w, h);
    CGrungeRay plain(w, h);  // no Init
    EXPECT_EQ(plain.pictureHandle(), nullptr);
    EXPECT_EQ(render(plain, src), src);

    CGrungeRay fx(w, h);
    fx.Init(L"rays.png");
    Bytes picture(src.size());
    for (std::size_t i = 0; i < picture.size(); i += 4)
        picture[i] = 100, picture[i + 1] = 150, picture[i + 2] = 200, picture[i + 3] = 0;
    EXPECT_EQ(render(fx, src), expectedGrunge(src, picture.data()));
    // A later Init with a missing name drops the picture.
    fx.Init(L"nothing.png");
    EXPECT_EQ(render(fx, src), src);
    fx.Init(L"");
    EXPECT_EQ(render(fx, src), src);

    // An object of no size loads nothing and writes nothing.
    CGrungeRay none(0, 0);
    none.Init(L"rays.png");
    EXPECT_EQ(morvane::DIGetBits(none.pictureHandle()), nullptr);
    unsigned char byte = 7;
    none.DoEffect(&byte, &byte, nullptr);
    EXPECT_EQ(byte, 7);
}

TEST_F(Overlay, PicturesLoadFromTheLongestFolderAHostMayName) {
    fs::path root = fs::path(MORVANE_TEST_TMP_DIR) / "long";
    fs::remove_all(root);
    std::string s = root.string();
    while (s.size() < 1016)
        s += "/" + std::string(std::min<std::size_t>(200, 1016 - s.size() - 1), 'd');
    ASSERT_EQ(s.size(), 1016u);
    fs::create_directories(fs::path(s) / "Merge");
    writeUniformPng(fs::path(s) / "Merge" / "GrungeRays.png", 3, 3, Colour{0, 0, 0, 255});
    setFolder(s);
    auto fx = create(362, 3, 3);
    const Bytes src(3 * 3 * 4, 200);
    const Bytes out = render(*fx, src);
    EXPECT_EQ(out[0], 100);
    EXPECT_EQ(out[3], 255);
    fs::remove_all(root);
}

// ---- set-up, merge alpha, tiny frames, parameters ----

TEST_F(Overlay, FactorySetsUpNamesAndMergeAlpha) {
    struct Case {
        int id;
        const wchar_t* wide;
        const wchar_t* classic;
        float alpha;
    };
    const Case cases[] = {{352, L"WindowShades16_9.png", L"WindowShades4_3.png", 1.0f},
                          {353, L"Woven16_9.png", L"Woven4_3.png", 0.2f},
                          {354, L"Concert16_9.png", L"Concert4_3.png", 1.0f}};
    for (const Case& c : cases) {
        auto fx = create(c.id, 8, 6);
        CAspectMergeFilter* merge = as<CAspectMergeFilter>(fx);
        ASSERT_NE(merge, nullptr);
        EXPECT_EQ(merge->wideName(), c.wide);
        EXPECT_EQ(merge->classicName(), c.classic);
        EXPECT_EQ(merge->mergeAlpha(), c.alpha);
        // Nothing is loaded before the first frame.
        EXPECT_EQ(merge->picture().wideHandle(), nullptr);
        EXPECT_EQ(merge->picture().classicHandle(), nullptr);
        EXPECT_EQ(merge->picture().workingHandle(), nullptr);
    }
    EXPECT_NE(dynamic_cast<CSightFilter*>(create(351, 4, 4).get()), nullptr);
    EXPECT_NE(dynamic_cast<CNightGlassViewFilter*>(create(355, 4, 4).get()), nullptr);
    EXPECT_NE(dynamic_cast<CCamRecorderFilter*>(create(356, 4, 4).get()), nullptr);
    EXPECT_NE(dynamic_cast<CGrungeRay*>(create(362, 4, 4).get()), nullptr);

    CAspectMergeFilter fx(4, 3);
    EXPECT_EQ(fx.mergeAlpha(), 1.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::pair<float, float> alphas[] = {
        {0.5f, 0.5f}, {0.0f, 0.0f}, {2.0f, 1.0f}, {-1.0f, 0.0f}, {nan, 0.0f}};
    for (const auto& a : alphas) {
        fx.SetMergeAlpha(a.first);
        EXPECT_EQ(fx.mergeAlpha(), a.second) << a.first;
    }
}

TEST_F(Overlay, TinyFramesStayInsideTheirBuffers) {
    setFolder(MORVANE_TEST_PICTURES);
    const std::pair<int, int> sizes[] = {{1, 1}, {2, 1}, {1, 3}, {3, 2}, {16, 9}, {2, 2}};
    for (const auto& size : sizes) {
        const int w = size.first, h = size.second;
        const std::size_t bytes = static_cast<std::size_t>(w) * h * 4;
        const Bytes src = pattern(w, h);
        for (int id : kOverlayIds) {
            SCOPED_TRACE(testing::Message() << id << " at " << w << "x" << h);
            auto fx = create(id, w, h);
            ASSERT_TRUE(fx);
            Bytes in = src, out(bytes + 16, 0xCD);
            for (int frame = 0; frame < 3; ++frame) fx->DoEffect(in.data(), out.data(), nullptr);
            EXPECT_EQ(in, src);
            for (std::size_t i = bytes; i < out.size(); ++i)
                ASSERT_EQ(out[i], 0xCD) << "past the frame";
            for (std::size_t i = 3; i < bytes; i += 4) EXPECT_EQ(out[i], 255);
            // Null frames leave everything alone.
            fx->DoEffect(nullptr, out.data(), nullptr);
            fx->DoEffect(in.data(), nullptr, nullptr);
        }
    }
}

TEST_F(Overlay, NoParametersAreDescribed) {
    for (int id : kOverlayIds) {
        auto fx = create(id, 16, 9);
        for (int index = -1; index <= 8; ++index) {
            _tagEffectParamsInfo info;
            std::memset(&info, 0xA5, sizeof info);
            const _tagEffectParamsInfo before = info;
            fx->GetParamsInfo(&info, index);
            EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0) << id << " index " << index;
        }
        const _tagEffectPluginsInfo* record = morvane::findCatalogueRecord(id);
        if (id == 352 || id == 353) {
            EXPECT_EQ(record, nullptr);
        } else {
            ASSERT_NE(record, nullptr) << id;
            EXPECT_EQ(record->paramCount, 0);
        }
    }
}

}  // namespace
