// Parameter descriptions of the five lens effects as a fresh object reports them, the
// records left alone for indexes they do not describe, and the tiniest frames.
#include <gtest/gtest.h>

#include <cwchar>
#include <limits>
#include <memory>
#include <string>

#include "effects/lens/Distort.h"
#include "effects/lens/DoubleFisheye.h"
#include "effects/lens/FishEye.h"
#include "effects/lens/Flash.h"
#include "effects/lens/LensCorrection.h"
#include "lens_support.h"

namespace {

using lens_test::block;
using lens_test::codedFrame;
using lens_test::isFramePixel;
using lens_test::pixel;

struct Row {
    const wchar_t* name;
    double minimum, defaultValue, maximum;
};

struct Described {
    const char* label;
    std::unique_ptr<CBaseFilterProc> (*make)();
    std::vector<Row> rows;
};

template <class T>
std::unique_ptr<CBaseFilterProc> make() {
    return std::unique_ptr<CBaseFilterProc>(new T(32, 16));
}

TEST(LensParams, FreshObjectsDescribeTheirParameters) {
    const Described effects[] = {
        {"Fisheye",
         make<morvane::CFishEye>,
         {{L"X", 0, 50, 100}, {L"Y", 0, 50, 100}, {L"Radius", 1, 100, 100}}},
        {"DoubleFisheye", make<morvane::CDoubleFisheye>, {{L"Size", 1, 50, 100}}},
        {"Distort",
         make<morvane::CDistort>,
         {{L"Amplitude", 0, 100, 300}, {L"Frequency", 0, 100, 200}}},
        {"Flash",
         make<morvane::CFlash>,
         {{L"X", 0, 50, 100}, {L"Y", 0, 50, 100}, {L"Radius", 0, 80, 100}}},
        {"LenCorrection",
         make<morvane::CLensCorrection>,
         {{L"X", 0, 50, 100}, {L"Y", 0, 50, 100}, {L"Center", 0, 50, 100}, {L"Edges", 0, 50, 100}}},
    };
    for (const Described& e : effects) {
        const auto fx = e.make();
        for (std::size_t i = 0; i < e.rows.size(); ++i) {
            _tagEffectParamsInfo info;
            std::memset(&info, 0xCC, sizeof info);
            fx->GetParamsInfo(&info, static_cast<int>(i));
            EXPECT_EQ(info.index, static_cast<int>(i)) << e.label;
            EXPECT_EQ(std::wstring(info.name), std::wstring(e.rows[i].name)) << e.label << i;
            EXPECT_EQ(info.kind, MORVANE_PARAM_INT) << e.label << i;
            EXPECT_EQ(info.minimum, e.rows[i].minimum) << e.label << i;
            EXPECT_EQ(info.defaultValue, e.rows[i].defaultValue) << e.label << i;
            EXPECT_EQ(info.maximum, e.rows[i].maximum) << e.label << i;
        }
        // Indexes it does not describe leave the record as it was; a null record is ignored.
        for (int index : {-1, static_cast<int>(e.rows.size()), 99}) {
            _tagEffectParamsInfo info, before;
            std::memset(&info, 0xCC, sizeof info);
            before = info;
            fx->GetParamsInfo(&info, index);
            EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0) << e.label << index;
        }
        fx->GetParamsInfo(nullptr, 0);
    }
}

TEST(LensParams, TinyFramesGiveFramePixelsOrKnownColours) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const _tagEffectParams blocks[] = {block(0, {50, 50, 80, 50}),
                                       block(0, {0, 0, 1, 0}),
                                       block(0, {100, 100, 100, 100}),
                                       block(0, {nan, nan, nan, nan}),
                                       block(0, {1e300, -1e300, 1e300, -1e300}),
                                       block(0, {-50, 300, -7, 300})};
    const int sizes[][2] = {{1, 1}, {1, 3}, {3, 1}, {2, 2}};
    using Maker = std::unique_ptr<CBaseFilterProc> (*)(int, int);
    const Maker makers[] = {
        [](int w, int h) { return std::unique_ptr<CBaseFilterProc>(new morvane::CFishEye(w, h)); },
        [](int w, int h) {
            return std::unique_ptr<CBaseFilterProc>(new morvane::CDoubleFisheye(w, h));
        },
        [](int w, int h) { return std::unique_ptr<CBaseFilterProc>(new morvane::CDistort(w, h)); },
        [](int w, int h) {
            return std::unique_ptr<CBaseFilterProc>(new morvane::CLensCorrection(w, h));
        },
    };
    for (const auto& s : sizes) {
        const int w = s[0], h = s[1];
        for (const Maker& m : makers) {
            for (_tagEffectParams p : blocks) {
                const auto fx = m(w, h);
                auto src = codedFrame(w, h);
                std::vector<unsigned char> dst(src.size(), 0x5A);
                fx->DoEffect(src.data(), dst.data(), &p);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const uint32_t v = pixel(dst, w, x, y);
                        EXPECT_TRUE(v == 0xFF000000u || isFramePixel(v, w, h))
                            << w << "x" << h << " " << std::hex << v;
                    }
            }
        }
        // The flash at its presets on a single pixel: the centre, lit to white.
        if (w == 1 && h == 1) {
            morvane::CFlash flash(1, 1);
            auto src = codedFrame(1, 1);
            std::vector<unsigned char> dst(4, 0x5A);
            _tagEffectParams p = block(9, {50, 50, 80});
            flash.DoEffect(src.data(), dst.data(), &p);
            EXPECT_EQ(pixel(dst, 1, 0, 0), 0x80FFFFFFu);
        }
    }
}

TEST(LensParams, NullFramesOrBlocksAreHarmless) {
    auto src = codedFrame(16, 16);
    std::vector<unsigned char> dst(src.size(), 0x5A);
    const auto untouched = dst;
    morvane::CFishEye fish(16, 16);
    morvane::CDistort distort(16, 16);
    morvane::CFlash flash(16, 16);
    _tagEffectParams p = block(0, {50, 50, 50});
    fish.DoEffect(nullptr, dst.data(), &p);
    distort.DoEffect(src.data(), nullptr, &p);
    flash.DoEffect(nullptr, dst.data(), &p);
    EXPECT_EQ(dst, untouched);
    // A null block reads every value as 0: radius 0 copies, amplitude 0 copies.
    fish.DoEffect(src.data(), dst.data(), nullptr);
    EXPECT_EQ(dst, src);
    std::fill(dst.begin(), dst.end(), 0x5A);
    distort.DoEffect(src.data(), dst.data(), nullptr);
    EXPECT_EQ(dst, src);
}

}  // namespace
