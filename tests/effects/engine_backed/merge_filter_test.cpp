// The picture merge effect: the 45 ids with the library's picture set and without a
// folder, their parameters by engine id, picture loading and replacement.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <png.h>

#include "effects/engine_backed/MergeFilter.h"
#include "engine/core.h"
#include "engine/merges/dispatch.h"
#include "plugin/factory.h"
#include "plugin/reset.h"
#include "morvane/plugin.h"

namespace {

using morvane::CMergeFilter;

const int kEffectIds[] = {193, 194, 196, 197, 198, 199, 200, 201, 202, 203, 204, 205,
                          207, 208, 209, 210, 216, 217, 221, 225, 241, 242, 243, 251,
                          254, 280, 294, 313, 321, 330, 332, 335, 338, 339, 340, 341,
                          342, 343, 344, 345, 346, 347, 348, 349, 350};

int mergeIdOf(int effectId) { return effectId + (effectId <= 335 ? 1856 : 1855); }

void setFolder(const std::string& dir) {
    const std::wstring wide(dir.begin(), dir.end());
    ASSERT_EQ(SetMergeImagePath(wide.c_str()), 1);
}

std::unique_ptr<CMergeFilter> create(int id, int w, int h) {
    void* out = nullptr;
    EXPECT_EQ(FindEffectByID(id, w, h, &out), 0u) << id;
    auto* base = static_cast<CBaseFilterProc*>(out);
    auto* merge = dynamic_cast<CMergeFilter*>(base);
    EXPECT_NE(merge, nullptr) << id;
    if (merge == nullptr) delete base;
    return std::unique_ptr<CMergeFilter>(merge);
}

std::vector<unsigned char> pattern(int w, int h) {
    std::vector<unsigned char> v(static_cast<size_t>(w) * h * 4);
    uint32_t s = 12345;
    for (unsigned char& b : v) {
        s = s * 1664525u + 1013904223u;
        b = static_cast<unsigned char>(s >> 24);
    }
    return v;
}

// A parameter block of the defaults the object describes.
_tagEffectParams defaults(CMergeFilter& fx, int id) {
    _tagEffectParams block;
    std::memset(&block, 0, sizeof block);
    block.effectId = id;
    for (int i = 0; i < 8; ++i) {
        _tagEffectParamsInfo info;
        info.index = -1;
        fx.GetParamsInfo(&info, i);
        if (info.index != i) break;
        block.values[i] = info.defaultValue;
    }
    return block;
}

int countParams(CMergeFilter& fx) {
    int n = 0;
    for (int i = 0; i < 8; ++i) {
        _tagEffectParamsInfo info;
        info.index = -1;
        fx.GetParamsInfo(&info, i);
        if (info.index != i) break;
        ++n;
    }
    return n;
}

class MergeFilter : public ::testing::Test {
protected:
    void SetUp() override { morvane::resetProcessStateForTests(); }
    void TearDown() override {
        morvane::failEngineAllocationsForTests(0);
        morvane::resetPictureFolderForTests();
    }
};

TEST_F(MergeFilter, EveryIdMergesItsPictureFromTheLibrarysSet) {
    setFolder(MORVANE_TEST_PICTURES);
    const int w = 64, h = 36;
    for (int id : kEffectIds) {
        auto fx = create(id, w, h);
        ASSERT_TRUE(fx);
        ASSERT_NE(fx->instance(), nullptr);
        const int mergeId = mergeIdOf(id);
        EXPECT_EQ(fx->instance()->engineId, mergeId);
        if (id == 193) {
            EXPECT_EQ(fx->picture(), nullptr);
        } else {
            ASSERT_NE(fx->picture(), nullptr) << id << " found no picture";
            EXPECT_EQ(fx->picture()->width, w);
            EXPECT_EQ(fx->picture()->height, h);
            EXPECT_EQ(fx->picture()->stride, w * 4);
        }
        const std::vector<unsigned char> src = pattern(w, h);
        std::vector<unsigned char> dst(src.size(), 0);
        _tagEffectParams block = defaults(*fx, id);
        fx->DoEffect(const_cast<unsigned char*>(src.data()), dst.data(), &block);
        const bool routine = mergeId == 2049 || morvane::findMergeRow(mergeId) != nullptr;
        if (routine) {
            EXPECT_NE(dst, src) << id << " left the frame as it was";
        } else {
            EXPECT_EQ(dst, src) << id << " runs a routine that has not landed";
        }
        // Every merge keeps the frame's alpha except the old-photo look, which leaves the
        // frame opaque.
        for (size_t i = 3; i < src.size(); i += 4) {
            if (mergeId == 2203) {
                ASSERT_EQ(dst[i], 255) << id << " alpha";
            } else {
                ASSERT_EQ(dst[i], src[i]) << id << " alpha";
            }
        }
    }
}

// The picture each id loads, written down independently of the library's table.
struct NamedPicture {
    int id;
    const wchar_t* name;
};
const NamedPicture kPictures[] = {{193, L""},
                                  {194, L"MergeImage.png"},
                                  {196, L"AncientCanvas.jpg"},
                                  {197, L"Filter1.jpg"},
                                  {198, L"OldPaper.jpg"},
                                  {199, L"Vignette1.jpg"},
                                  {200, L"Vignette2.jpg"},
                                  {201, L"Vignette3.jpg"},
                                  {202, L"Vignette4.jpg"},
                                  {203, L"Vignette5.jpg"},
                                  {204, L"Vignette6.jpg"},
                                  {205, L"WaterDrop3.jpg"},
                                  {207, L"OldTV.jpg"},
                                  {208, L"StencilPosterRed.jpg"},
                                  {209, L"StencilPosterGreen.jpg"},
                                  {210, L"StencilPosterBlue.jpg"},
                                  {216, L"HardLight.jpg"},
                                  {217, L"color_explosion.png"},
                                  {221, L"pf_bubble4.png"},
                                  {225, L"Overlay.jpg"},
                                  {241, L"LinearDodge.jpg"},
                                  {242, L"pf_shine2.png"},
                                  {243, L"pf_raindrop.png"},
                                  {251, L"MergeLight.jpg"},
                                  {254, L"Dark.jpg"},
                                  {280, L"VignetteWhite.jpg"},
                                  {294, L"Screen.jpg"},
                                  {313, L"SoftLight.jpg"},
                                  {321, L"MergeLinear.jpg"},
                                  {330, L"burntpaper.png"},
                                  {332, L"LinearBurn.jpg"},
                                  {335, L"LinearLight.jpg"},
                                  {338, L"ColorTuneCircle00.png"},
                                  {339, L"ColorTuneCircle00.png"},
                                  {340, L"ColorTuneCircle01.png"},
                                  {341, L"ColorTuneCircle01.png"},
                                  {342, L"ColorTuneCircle01.png"},
                                  {343, L"dark.png"},
                                  {344, L"sketch_black.png"},
                                  {345, L"sketch_black.png"},
                                  {346, L"pc_focusColor.png"},
                                  {347, L"radial3.png"},
                                  {348, L"oldtime.png"},
                                  {349, L"sketch.png"},
                                  {350, L"sketch.png"}};

// A folder in which every picture name is a small picture of its own solid colour (PNG
// whatever the name's extension: files are recognised by their signature), so the picture
// an object holds tells which file it loaded.
TEST_F(MergeFilter, EveryIdLoadsItsOwnPicture) {
    const std::string root = std::string(MORVANE_TEST_TMP_DIR) + "/named";
    mkdir(MORVANE_TEST_TMP_DIR, 0755);
    mkdir(root.c_str(), 0755);
    mkdir((root + "/Merge").c_str(), 0755);
    std::map<std::wstring, uint32_t> colours;
    for (const NamedPicture& p : kPictures) {
        const std::wstring name(p.name);
        if (name.empty() || colours.count(name) != 0) continue;
        const int k = static_cast<int>(colours.size());
        // B, G, R, A bytes; the blue byte alone is distinct per name.
        const uint32_t b = 5 + 6 * k, g = 250 - 6 * k, r = k * 37 % 256;
        const uint32_t colour = b | g << 8 | r << 16 | 0xFFu << 24;
        colours[name] = colour;
        std::vector<uint32_t> px(3 * 2, colour);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = 3;
        image.height = 2;
        image.format = PNG_FORMAT_BGRA;
        const std::string path = root + "/Merge/" + std::string(name.begin(), name.end());
        ASSERT_NE(png_image_write_to_file(&image, path.c_str(), 0, px.data(), 0, nullptr), 0)
            << path;
    }
    setFolder(root);
    const int w = 8, h = 6;
    for (const NamedPicture& p : kPictures) {
        auto fx = create(p.id, w, h);
        ASSERT_TRUE(fx);
        if (*p.name == L'\0') {
            EXPECT_EQ(fx->picture(), nullptr) << p.id;
            continue;
        }
        ASSERT_NE(fx->picture(), nullptr) << p.id;
        ASSERT_EQ(fx->picture()->dataSize, w * h * 4);
        const uint32_t want = colours.at(p.name);
        for (int i = 0; i < w * h; ++i) {
            uint32_t got;
            std::memcpy(&got, fx->picture()->bits + 4 * i, 4);
            ASSERT_EQ(got, want) << p.id << " pixel " << i;
        }
    }
}

TEST_F(MergeFilter, WithoutAFolderOnlyTheFlatColourRenders) {
    morvane::resetPictureFolderForTests();
    const int w = 9, h = 5;
    for (int id : kEffectIds) {
        auto fx = create(id, w, h);
        ASSERT_TRUE(fx);
        EXPECT_EQ(fx->picture(), nullptr) << id;
        const std::vector<unsigned char> src = pattern(w, h);
        std::vector<unsigned char> dst(src.size(), 0);
        _tagEffectParams block = defaults(*fx, id);
        fx->DoEffect(const_cast<unsigned char*>(src.data()), dst.data(), &block);
        if (id != 193) {
            EXPECT_EQ(dst, src) << id;
            continue;
        }
        // B 255, G 255, R 0 mixed in at half.
        const int k[3] = {255, 255, 0};
        for (size_t i = 0; i < src.size(); ++i) {
            const int c = static_cast<int>(i % 4);
            const int want = c == 3 ? src[i] : (src[i] * 128 + k[c] * 128) >> 8;
            ASSERT_EQ(dst[i], want) << i;
        }
    }
}

TEST_F(MergeFilter, ParametersFollowTheEngineId) {
    struct Case {
        int id;
        std::vector<const wchar_t*> names;
        std::vector<double> defaults, maxima;
    };
    const Case cases[] = {
        {193, {L"Red", L"Green", L"Blue"}, {0, 255, 255}, {255, 255, 255}},
        {208, {L"Red", L"Green", L"Blue"}, {225, 55, 36}, {255, 255, 255}},
        {332, {L"Red", L"Green", L"Blue"}, {205, 155, 36}, {255, 255, 255}},
        {225, {L"Percent"}, {100}, {100}},
        {321, {L"Percent"}, {100}, {100}},
        {346, {L"Position_X", L"Position_Y"}, {50, 50}, {100, 100}},
        {194, {}, {}, {}},
        {330, {}, {}, {}},
    };
    for (const Case& c : cases) {
        auto fx = create(c.id, 8, 6);
        ASSERT_TRUE(fx);
        ASSERT_EQ(countParams(*fx), static_cast<int>(c.names.size())) << c.id;
        for (size_t i = 0; i < c.names.size(); ++i) {
            _tagEffectParamsInfo info;
            fx->GetParamsInfo(&info, static_cast<int>(i));
            EXPECT_EQ(info.index, static_cast<int>(i));
            EXPECT_STREQ(info.name, c.names[i]) << c.id;
            EXPECT_EQ(info.kind, 0);
            EXPECT_EQ(info.minimum, 0.0);
            EXPECT_EQ(info.defaultValue, c.defaults[i]) << c.id << " " << i;
            EXPECT_EQ(info.maximum, c.maxima[i]);
        }
    }
}

TEST_F(MergeFilter, ValuesAreWrittenTruncatedWithTheirChangeBits) {
    std::vector<unsigned char> src = pattern(8, 6), dst(src.size());
    const double nan = std::numeric_limits<double>::quiet_NaN();

    auto colour = create(193, 8, 6);
    _tagEffectParams block{193, 0, {10.9, 300, -1}};
    colour->DoEffect(src.data(), dst.data(), &block);
    const AME_INST* inst = colour->instance();
    EXPECT_EQ(inst->color[2], 10);   // red
    EXPECT_EQ(inst->color[1], 44);   // 300, low byte
    EXPECT_EQ(inst->color[0], 255);  // -1, low byte
    EXPECT_EQ(inst->color[3], 128);  // A untouched
    _tagEffectParamsInfo info;
    colour->GetParamsInfo(&info, 1);
    EXPECT_EQ(info.defaultValue, 44.0);  // the current value

    auto percent = create(225, 8, 6);
    percent->instance()->changeBits = 0;
    block = {225, 0, {30.7}};
    percent->DoEffect(src.data(), dst.data(), &block);
    EXPECT_EQ(percent->instance()->param1, 30);
    EXPECT_NE(percent->instance()->changeBits & AME_CHANGE_PARAM1, 0);
    percent->GetParamsInfo(&info, 0);
    EXPECT_EQ(info.defaultValue, 30.0);
    block = {225, 0, {nan}};
    percent->DoEffect(src.data(), dst.data(), &block);
    EXPECT_EQ(percent->instance()->param1, 0);

    auto position = create(346, 8, 6);
    position->instance()->changeBits = 0;
    block = {346, 0, {70, 1e300}};
    position->DoEffect(src.data(), dst.data(), &block);
    EXPECT_EQ(position->instance()->posX, 70);
    EXPECT_EQ(position->instance()->posY, 2147483647);
    EXPECT_NE(position->instance()->changeBits & AME_CHANGE_POSITION, 0);
    position->GetParamsInfo(&info, 0);
    EXPECT_EQ(info.defaultValue, 50.0);  // whatever the position
}

TEST_F(MergeFilter, PicturesAreStretchedToTheFrameAndBadFilesGiveNone) {
    // The square focus mask on a wide frame: stretched to exactly the frame size, its
    // white disc in the middle, black in the corners.
    setFolder(MORVANE_TEST_PICTURES);
    CMergeFilter fx(64, 20);
    fx.Init(2201, L"pc_focusColor.png");
    ASSERT_NE(fx.picture(), nullptr);
    EXPECT_EQ(fx.picture()->width, 64);
    EXPECT_EQ(fx.picture()->height, 20);
    EXPECT_EQ(fx.picture()->dataSize, 64 * 20 * 4);
    EXPECT_GT(fx.picture()->bits[(10 * 64 + 32) * 4], 240);
    EXPECT_LT(fx.picture()->bits[0], 16);

    // A second Init replaces both the instance and the picture.
    fx.Init(2052, L"AncientCanvas.jpg");
    EXPECT_EQ(fx.instance()->engineId, 2052);
    ASSERT_NE(fx.picture(), nullptr);
    fx.Init(2050, L"NoSuchPicture.png");
    EXPECT_EQ(fx.instance()->engineId, 2050);
    EXPECT_EQ(fx.picture(), nullptr);

    // Corrupt and truncated files in a folder of our own.
    const std::string root = MORVANE_TEST_TMP_DIR;
    mkdir(root.c_str(), 0755);
    mkdir((root + "/Merge").c_str(), 0755);
    std::ifstream in(std::string(MORVANE_TEST_PICTURES) + "/Merge/MergeImage.png",
                     std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(png.size(), 100u);
    std::ofstream(root + "/Merge/Truncated.png", std::ios::binary) << png.substr(0, png.size() / 2);
    std::ofstream(root + "/Merge/Garbage.jpg", std::ios::binary)
        << "\xFF\xD8\xFF this is no picture";
    setFolder(root);
    for (const wchar_t* name : {L"Truncated.png", L"Garbage.jpg", L""}) {
        fx.Init(2050, name);
        EXPECT_EQ(fx.picture(), nullptr);
        std::vector<unsigned char> src = pattern(64, 20), dst(src.size());
        fx.DoEffect(src.data(), dst.data(), nullptr);
        EXPECT_EQ(dst, src);
    }
}

TEST_F(MergeFilter, WithoutAnEngineInstanceFramesAreCopies) {
    setFolder(MORVANE_TEST_PICTURES);
    CMergeFilter fx(8, 4);
    morvane::failEngineAllocationsForTests(1);
    fx.Init(2049, L"");
    morvane::failEngineAllocationsForTests(0);
    EXPECT_EQ(fx.instance(), nullptr);
    EXPECT_EQ(countParams(fx), 0);
    std::vector<unsigned char> src = pattern(8, 4), dst(src.size());
    _tagEffectParams block{193, 0, {1, 2, 3}};
    fx.DoEffect(src.data(), dst.data(), &block);
    EXPECT_EQ(dst, src);

    // An object of no size loads nothing and renders nothing.
    CMergeFilter empty(0, 0);
    empty.Init(2050, L"MergeImage.png");
    EXPECT_EQ(empty.picture(), nullptr);
    empty.DoEffect(src.data(), dst.data(), &block);
    empty.DoEffect(nullptr, nullptr, nullptr);
}

}  // namespace
