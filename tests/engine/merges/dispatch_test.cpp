// The merge initialiser and dispatcher: presets per id, the picture check before the id
// lookup, pictures of the wrong geometry, failed buffers, and alpha kept by every id.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/engine_frame.h"
#include "engine/merges/dispatch.h"
#include "engine/merges/merges.h"
#include "plugin/reset.h"

namespace {

using enginetest::Frame;
using enginetest::Instance;
using enginetest::Px;

class MergeDispatch : public ::testing::Test {
protected:
    void SetUp() override { morvane::resetProcessStateForTests(); }
    void TearDown() override { morvane::failEngineAllocationsForTests(0); }
};

bool isGap(int id) {
    for (int gap : {2051, 2062, 2071, 2079, 2080, 2094, 2095, 2105, 2106, 2108,
                    2109, 2114, 2115, 2167, 2168, 2175, 2176, 2185, 2190, 2192})
        if (id == gap) return true;
    return false;
}

// A picture with exactly the bytes its record names, so a read past them is caught by the
// sanitizer build.
struct TightPicture {
    std::vector<uint8_t> bytes;
    AME_IMAGE rec{};
    TightPicture(int w, int h, int stride = -1) {
        if (stride < 0) stride = w * 4;
        bytes.resize(static_cast<size_t>(stride) * h);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
        rec = {32, w, h, 32, stride, stride * h, bytes.data()};
    }
};

TEST_F(MergeDispatch, InitialiserDefaultsAndPresets) {
    struct Case {
        int id, result, param1, subMode;
        uint8_t b, g, r, a;
        int paramMask;
    };
    const Case cases[] = {
        {2049, 0, 50, 0, 255, 255, 0, 128, 16}, {2050, -1, 50, 0, 0, 0, 0, 0, 0},
        {2064, 0, 50, 0, 36, 55, 225, 0, 0},    {2065, 0, 50, 0, 70, 235, 50, 0, 0},
        {2066, 0, 50, 0, 235, 70, 40, 0, 0},    {2067, 0, 50, 3, 0, 0, 0, 0, 0},
        {2068, 0, 50, 2, 0, 0, 0, 0, 0},        {2069, 0, 50, 1, 0, 0, 0, 0, 0},
        {2070, 0, 50, 0, 0, 0, 0, 0, 0},        {2078, 0, 100, 0, 0, 0, 0, 0, 0},
        {2077, -1, 50, 0, 0, 0, 0, 0, 0},       {2081, 0, 100, 0, 0, 0, 0, 0, 0},
        {2089, 0, 100, 0, 0, 0, 0, 0, 0},       {2090, 0, 60, 0, 0, 0, 0, 0, 0},
        {2092, 0, 60, 0, 0, 0, 0, 0, 0},        {2093, 0, 100, 0, 0, 0, 0, 0, 0},
        {2177, 0, 100, 0, 0, 0, 0, 0, 0},       {2178, 0, 40, 0, 0, 0, 0, 0, 0},
        {2179, -1, 50, 0, 0, 0, 0, 0, 0},       {2180, 0, 100, 0, 0, 0, 0, 0, 0},
        {2184, 0, 100, 0, 0, 0, 0, 0, 0},       {2187, 0, 50, 0, 70, 40, 245, 0, 0},
        {2188, 0, 50, 0, 36, 155, 205, 0, 0},   {2189, 0, 50, 0, 143, 81, 40, 0, 0},
        {2206, -1, 50, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        AME_INST inst;
        std::memset(&inst, 0, sizeof inst);
        EXPECT_EQ(InitMergeAInst(c.id, &inst), c.result) << c.id;
        EXPECT_EQ(inst.size, 176);
        EXPECT_EQ(inst.engineId, c.id);
        EXPECT_EQ(inst.param1, c.param1) << c.id;
        EXPECT_EQ(inst.param2, 50);
        EXPECT_EQ(inst.posX, 50);
        EXPECT_EQ(inst.posY, 50);
        EXPECT_EQ(inst.rect[2], 100);
        EXPECT_EQ(inst.subMode, c.subMode) << c.id;
        const uint8_t colour[4] = {c.b, c.g, c.r, c.a};
        EXPECT_EQ(std::memcmp(inst.color, colour, 4), 0) << c.id;
        EXPECT_EQ(inst.changeBits, -1);
        EXPECT_EQ(inst.paramMask, c.paramMask) << c.id;
    }
    EXPECT_EQ(InitMergeAInst(2049, nullptr), -5);
    // Only the flat colour accepts a parameter through the engine interface.
    Instance poster(2064);
    const uint8_t colour[4] = {1, 2, 3, 4};
    EXPECT_EQ(SetAmEffect(poster.get(), AME_COLOR, colour), -4);
    Instance flat(2049);
    EXPECT_EQ(SetAmEffect(flat.get(), AME_COLOR, colour), 0);
}

TEST_F(MergeDispatch, EveryIdAnswersByTheTableAndKeepsAlpha) {
    for (int id = 2049; id <= 2206; ++id) {
        Instance inst(id);
        ASSERT_EQ(inst.status(), 0);
        Frame f(9, 5), pic(9, 5, 4);
        f.fillPattern(static_cast<uint32_t>(id));
        pic.fillPattern(5);
        const Frame original = f;

        // No picture: -3 for all but the flat colour, before the id is looked at.
        const int missing = ExcuteAmEffect(inst.get(), f.image(), nullptr);
        if (id == 2049) {
            EXPECT_EQ(missing, 0);
            f = original;
        } else {
            EXPECT_EQ(missing, -3) << id;
            EXPECT_EQ(f.bytes(), original.bytes()) << id;
            AME_IMAGE noPixels = *pic.image();
            noPixels.bits = nullptr;
            EXPECT_EQ(ExcuteAmEffect(inst.get(), f.image(), &noPixels), -3) << id;
        }

        const int status = ExcuteAmEffect(inst.get(), f.image(), pic.image());
        if (id != 2049 && morvane::findMergeRow(id) == nullptr) {
            EXPECT_EQ(status, -1) << id;
            EXPECT_EQ(f.bytes(), original.bytes()) << id;
            EXPECT_TRUE(isGap(id) || (id >= 2193 && id <= 2205)) << id << " lacks its routine";
            continue;
        }
        EXPECT_FALSE(isGap(id)) << id;
        EXPECT_EQ(status, 0) << id;
        // The old-time photo alone makes the frame opaque.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 9; ++x)
                EXPECT_EQ(f.at(x, y).a, id == 2203 ? 255 : original.at(x, y).a) << id;
        EXPECT_TRUE(f.outsideIntact()) << id;
    }
}

TEST_F(MergeDispatch, PicturesThatDoNotFitAreRefusedBeforeAnyRead) {
    const int w = 7, h = 5;
    struct Case {
        const char* what;
        int pw, ph, stride, bitCount, dataSizeCut;
        int expected;
    };
    const Case cases[] = {
        {"same size", w, h, -1, 32, 0, 0},
        {"taller", w, h + 3, -1, 32, 0, 0},
        {"wider stride", w, h, w * 4 + 8, 32, 0, 0},
        {"narrower", w - 1, h, -1, 32, 0, -3},
        {"wider", w + 1, h, -1, 32, 0, -3},
        {"shorter", w, h - 1, -1, 32, 0, -3},
        {"tiny", 1, 1, -1, 32, 0, -3},
        {"stride below a row", w, h, w * 4 - 4, 32, 0, -3},
        {"24-bit", w, h, -1, 24, 0, -3},
        {"data short of the rows", w, h, -1, 32, 1, -3},
    };
    for (int id : {2050, 2052, 2063, 2067, 2072, 2081, 2107, 2116, 2169, 2177, 2186, 2187, 2199,
                   2200, 2202, 2206, 2051}) {
        for (const Case& c : cases) {
            Instance inst(id);
            TightPicture pic(c.pw, c.ph, c.stride);
            pic.rec.bitCount = c.bitCount;
            pic.rec.dataSize -= c.dataSizeCut;
            Frame f(w, h);
            f.fillPattern(2);
            const Frame original = f;
            const int status = ExcuteAmEffect(inst.get(), f.image(), &pic.rec);
            const int expected = (c.expected == 0 && id == 2051) ? -1 : c.expected;
            EXPECT_EQ(status, expected) << id << " " << c.what;
            if (status != 0) {
                EXPECT_EQ(f.bytes(), original.bytes()) << id << " " << c.what;
            }
            EXPECT_TRUE(f.outsideIntact()) << id << " " << c.what;
        }
    }
    // The exported routines refuse the same pictures themselves.
    Instance inst(2072);
    Frame f(w, h);
    TightPicture narrow(w - 1, h);
    EXPECT_EQ(DoHardLight(f.image(), &narrow.rec, inst.get()), -3);
    EXPECT_EQ(DoMultiply(f.image(), nullptr, nullptr), -3);
    EXPECT_EQ(DoPvsC_B(f.image(), &narrow.rec, inst.get()), -3);
}

TEST_F(MergeDispatch, BuffersThatCannotBeHadLeaveTheFrame) {
    // Table routines: the work memory; copying ids: either copy.
    for (int id : {2072, 2081, 2107, 2169, 2177, 2186, 2193, 2202, 2203, 2206}) {
        for (int failAt : {0, 1}) {
            Instance inst(id);
            Frame f(6, 4), pic(6, 4);
            f.fillPattern(4);
            pic.fillPattern(8);
            const Frame original = f;
            const bool copies = morvane::mergeEntry(id).copy;
            if (!copies && failAt == 1) continue;
            if (failAt == 1) {
                // Let the image copy succeed and fail the temp buffer.
                ASSERT_NE(GetInstImg(inst.get(), f.image()->dataSize), nullptr);
            }
            morvane::failEngineAllocationsForTests(1);
            EXPECT_EQ(ExcuteAmEffect(inst.get(), f.image(), pic.image()), -6) << id;
            morvane::failEngineAllocationsForTests(0);
            EXPECT_EQ(f.bytes(), original.bytes()) << id;
            // The next frame succeeds and builds its tables afresh.
            EXPECT_EQ(ExcuteAmEffect(inst.get(), f.image(), pic.image()), 0) << id;
        }
    }
}

TEST_F(MergeDispatch, FocusPointIsPercentOfTheFrameIn64Bits) {
    AME_INST inst;
    std::memset(&inst, 0, sizeof inst);
    AME_IMAGE frame{32, 640, 360, 32, 2560, 2560 * 360, nullptr};
    inst.posX = 50;
    inst.posY = 33;
    morvane::MergePoint pt = morvane::mergeFocusPoint(&frame, &inst);
    EXPECT_EQ(pt.x, 320);
    EXPECT_EQ(pt.y, 118);
    inst.posX = -7;
    inst.posY = 2147483647;
    pt = morvane::mergeFocusPoint(&frame, &inst);
    EXPECT_EQ(pt.x, -44);         // truncated toward zero
    EXPECT_EQ(pt.y, 2147483647);  // 7730941129 saturated
}

}  // namespace
