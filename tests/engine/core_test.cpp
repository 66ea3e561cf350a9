// Engine core: creation, parameter access, frame validation, buffers, tables.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core.h"
#include "support/engine_frame.h"
#include "plugin/reset.h"

using namespace enginetest;

namespace {

// A forced allocation failure that a test did not use up would hit the next one, so TearDown
// clears it.
class EngineCore : public ::testing::Test {
protected:
    void SetUp() override { morvane::resetProcessStateForTests(); }
    void TearDown() override { morvane::failEngineAllocationsForTests(0); }
};

TEST_F(EngineCore, CreateRefusesIdsOutsideTheFamiliesAndFillsTheTables) {
    // Its address is stored in out beforehand, so an unchanged out proves that a refused call
    // wrote nothing.
    int sentinel;
    // Most of these sit right at the edge of a range: 1025, 1043, 2049 and 2206 are created in a
    // later test, while their outer neighbours are refused here.
    for (int id : {0, 98, 1024, 1044, 2048, 2207, -1, INT_MIN, INT_MAX}) {
        void* out = &sentinel;
        EXPECT_EQ(CreateAmEffect(&out, id), -2) << id;
        EXPECT_EQ(out, &sentinel) << id;
    }
    EXPECT_EQ(CreateAmEffect(nullptr, 1), -1);
    // No instance has been created at this point, so the tables do not depend on a successful
    // create.
    EXPECT_EQ(_table_init, 1);
    // The clamp table is valid from load on.
    EXPECT_EQ(clip_byte[-256], 0);
    // Negative indices work because clip_byte points inside a larger table. The checks run from
    // -256 to 511, enough for a byte plus or minus another byte without a branch.
    EXPECT_EQ(clip_byte[-1], 0);
    EXPECT_EQ(clip_byte[0], 0);
    EXPECT_EQ(clip_byte[17], 17);
    EXPECT_EQ(clip_byte[255], 255);
    EXPECT_EQ(clip_byte[300], 255);
    EXPECT_EQ(clip_byte[511], 255);
    // Both names must refer to the same storage, so this compares addresses and not contents.
    EXPECT_EQ(rand_byte, _color_table_rand);
}

TEST_F(EngineCore, RandomTableFollowsTheGenerator) {
    morvane::resetEngineTablesForTests();
    uint8_t first[1024];
    // The table is redrawn in place, so the first draw has to be copied out before the second
    // reset. Equal bytes show that the generator restarts from the same state.
    std::memcpy(first, _color_table_rand, sizeof first);
    morvane::resetEngineTablesForTests();
    EXPECT_EQ(std::memcmp(first, _color_table_rand, sizeof first), 0);
    int distinct = 0;
    bool seen[256] = {};
    // The comma operator fixes the order: the byte is counted if unseen, then marked. Evenly
    // spread, 1024 draws would hit about 251 of the 256 values, well above the limit below.
    for (uint8_t b : first) distinct += seen[b] ? 0 : 1, seen[b] = true;
    EXPECT_GT(distinct, 200);  // bytes of a generator, not a constant fill
    // Filling again through the public entry does not redraw the table.
    EXPECT_EQ(InitColorTable(), 0);
    EXPECT_EQ(std::memcmp(first, _color_table_rand, sizeof first), 0);
}

TEST_F(EngineCore, CreateFailsCleanlyWhenTheInstanceCannotBeAllocated) {
    int sentinel;
    void* out = &sentinel;
    morvane::failEngineAllocationsForTests(1);
    // Id 1 is valid, so running out of memory answers -1, distinct from the -2 of an unknown id.
    EXPECT_EQ(CreateAmEffect(&out, 1), -1);
    EXPECT_EQ(out, &sentinel);
}

TEST_F(EngineCore, FilterDefaultsMasksAndInitialiserAnswers) {
    struct Case {
        int id, mask, init;
    } cases[] = {{1, 1, 0},   {2, 1, 0},   {3, 1, 0},   {4, 1, 0},   {5, 1, 0},   {12, 1, 0},
                 {24, 7, 0},  {29, 16, 0}, {61, 35, 0}, {62, 35, 0}, {63, 67, 0}, {6, 0, -1},
                 {60, 0, -1}, {64, 0, -1}, {70, 0, -1}, {97, 0, -1}, {0, 0, -1},  {1025, 0, -1}};
    for (const Case& c : cases) {
        AME_INST inst;
        std::memset(&inst, 0xEE, sizeof inst);
        EXPECT_EQ(InitFilterAInst(c.id, &inst), c.init) << c.id;
        EXPECT_EQ(inst.paramMask, c.mask) << c.id;
        EXPECT_EQ(inst.size, 176);
        EXPECT_EQ(inst.engineId, c.id);
        EXPECT_EQ(inst.width, 0);
        EXPECT_EQ(inst.height, 0);
        EXPECT_EQ(inst.param1, 50);
        EXPECT_EQ(inst.param2, c.id == 63 ? 30 : 50);
        EXPECT_EQ(inst.posX, 50);
        EXPECT_EQ(inst.posY, 50);
        EXPECT_EQ(inst.floatParam[0], 50.0f);
        EXPECT_EQ(inst.floatParam[1], 50.0f);
        const int32_t rect[4] = {0, 0, 100, 100}, cx[4] = {0, 0, 100, 100},
                      cy[4] = {0, 100, 100, 0};
        EXPECT_EQ(std::memcmp(inst.rect, rect, sizeof rect), 0);
        EXPECT_EQ(std::memcmp(inst.cornerX, cx, sizeof cx), 0);
        EXPECT_EQ(std::memcmp(inst.cornerY, cy, sizeof cy), 0);
        const uint8_t zero[4] = {0, 0, 0, 0};
        EXPECT_EQ(std::memcmp(inst.color, zero, 4), 0);
        EXPECT_EQ(inst.changeBits, -1);
        EXPECT_EQ(inst.stateIndex, 0);
        EXPECT_EQ(inst.mode, 0);
        EXPECT_EQ(inst.angle, 0.0);
        // subMode, fps and the buffers are the caller's.
        int32_t untouched;
        std::memset(&untouched, 0xEE, 4);
        EXPECT_EQ(inst.subMode, untouched);
    }
    EXPECT_EQ(InitFilterAInst(1, nullptr), -5);
}

TEST_F(EngineCore, CreatedInstancesOfEveryFamily) {
    Instance filter(6);
    ASSERT_EQ(filter.status(), 0);
    EXPECT_EQ(filter->size, 176);
    EXPECT_EQ(filter->engineId, 6);
    EXPECT_EQ(filter->paramMask, 0);
    // The initialiser leaves subMode alone, so a zero here must come from the creation step.
    EXPECT_EQ(filter->subMode, 0);
    EXPECT_EQ(filter->fps, 0.0f);
    EXPECT_EQ(filter->tempBuf.pointer, nullptr);
    // Warp and merge ids are created whether or not their family has an initialiser.
    for (int id : {1025, 1043, 2049, 2206}) {
        Instance inst(id);
        ASSERT_EQ(inst.status(), 0) << id;
        EXPECT_EQ(inst->size, 176);
        EXPECT_EQ(inst->engineId, id);
        EXPECT_EQ(CheckAmEffect(inst.get(), id), 0);
    }
}

TEST_F(EngineCore, SetAndGetFollowTheMask) {
    const int32_t v = 7;
    int32_t out[4] = {};
    // Filter 6 supports no flag, yet runs.
    Instance emboss(6);
    for (int flag : {1, 2, 4, 8, 16, 32, 64, 0, 3}) {
        // A valid pointer is passed, so -4 can only come from the empty mask and not from a
        // missing value.
        EXPECT_EQ(SetAmEffect(emboss.get(), flag, out), -4) << flag;
        EXPECT_EQ(GetAmEffect(emboss.get(), flag, out), -4) << flag;
    }
    // Mask 7: single flags only.
    Instance sun(24);
    // Both bits of 3 are in mask 7, yet the call is refused: set and get handle one parameter at a
    // time. CheckSupportParam is looser and accepts any shared bit.
    EXPECT_EQ(SetAmEffect(sun.get(), 3, &v), -4);
    EXPECT_EQ(GetAmEffect(sun.get(), 3, out), -4);
    EXPECT_EQ(SetAmEffect(sun.get(), 8, &v), -4);
    // A missing value answers -4 like an unsupported flag, while a missing instance answers -5.
    EXPECT_EQ(SetAmEffect(sun.get(), 1, nullptr), -4);
    EXPECT_EQ(GetAmEffect(sun.get(), 1, nullptr), -4);
    EXPECT_EQ(SetAmEffect(nullptr, 1, &v), -5);
    EXPECT_EQ(GetAmEffect(nullptr, 1, out), -5);
    const int32_t pos[2] = {10, 90};
    sun->changeBits = 0;
    EXPECT_EQ(SetAmEffect(sun.get(), 4, pos), 0);
    // Change bits are numbered apart from the flags: position is flag 4 but change bit 8.
    EXPECT_EQ(sun->changeBits, 8);
    EXPECT_EQ(GetAmEffect(sun.get(), 4, out), 0);
    EXPECT_EQ(out[0], 10);
    EXPECT_EQ(out[1], 90);
    // Mode is settable but not readable.
    Instance snow(61);
    EXPECT_EQ(SetAmEffect(snow.get(), 32, &v), 0);
    EXPECT_EQ(snow->mode, 7);
    EXPECT_EQ(GetAmEffect(snow.get(), 32, out), -4);
    // A record whose size is not an instance's is refused.
    sun->size = 175;
    EXPECT_EQ(SetAmEffect(sun.get(), 1, &v), -5);
    EXPECT_EQ(GetAmEffect(sun.get(), 1, out), -5);
    // The size field is what identifies an instance, and release refuses a record with the wrong
    // one, so it must be restored before the wrapper goes away.
    sun->size = 176;
}

TEST_F(EngineCore, SetMarksChangesOnlyForNewValues) {
    Instance noise(1);
    noise->changeBits = 0;
    // 50 is the default of the first parameter, so setting it changes nothing, while 51 does.
    const int32_t same = 50, other = 51;
    EXPECT_EQ(SetAmEffect(noise.get(), 1, &same), 0);
    EXPECT_EQ(noise->changeBits, 0);
    EXPECT_EQ(SetAmEffect(noise.get(), 1, &other), 0);
    EXPECT_EQ(noise->param1, 51);
    EXPECT_EQ(noise->changeBits, 2);
    int32_t got = 0;
    EXPECT_EQ(GetAmEffect(noise.get(), 1, &got), 0);
    EXPECT_EQ(got, 51);

    // Colour: stored without comparison and without a change bit.
    Instance tint(29);
    tint->changeBits = 0;
    const uint8_t bgra[4] = {1, 2, 3, 4};
    EXPECT_EQ(SetAmEffect(tint.get(), 16, bgra), 0);
    EXPECT_EQ(std::memcmp(tint->color, bgra, 4), 0);
    // The colour did change, but no bit reports it, so code that caches by change bits cannot rely
    // on them for colour.
    EXPECT_EQ(tint->changeBits, 0);
    uint8_t back[4] = {};
    EXPECT_EQ(GetAmEffect(tint.get(), 16, back), 0);
    EXPECT_EQ(std::memcmp(back, bgra, 4), 0);

    // Real pair: a NaN counts as a change every time.
    Instance decolour(63);
    decolour->changeBits = 0;
    const float equal[2] = {50.0f, 50.0f};
    EXPECT_EQ(SetAmEffect(decolour.get(), 64, equal), 0);
    EXPECT_EQ(decolour->changeBits, 0);
    // NaN is unequal to itself, so an old-against-new comparison reports a change even when the
    // same pair is stored twice.
    const float nan[2] = {std::numeric_limits<float>::quiet_NaN(), 1.0f};
    EXPECT_EQ(SetAmEffect(decolour.get(), 64, nan), 0);
    EXPECT_EQ(decolour->changeBits, 64);
    decolour->changeBits = 0;
    EXPECT_EQ(SetAmEffect(decolour.get(), 64, nan), 0);
    EXPECT_EQ(decolour->changeBits, 64);
    // Filter 63 starts its second integer at 30, not 50, so this is an equal value and sets no
    // bit.
    const int32_t r2 = 30;
    decolour->changeBits = 0;
    EXPECT_EQ(SetAmEffect(decolour.get(), 2, &r2), 0);
    EXPECT_EQ(decolour->changeBits, 0);
}

TEST_F(EngineCore, ExecuteRefusesBadFramesBeforeTouchingTheInstance) {
    Instance inst(14);
    Frame good(3, 2);
    struct Case {
        const char* what;
        // Lambdas without captures convert to plain function pointers. Each one damages a single
        // field, so a refusal can be traced to that field.
        void (*spoil)(AME_IMAGE*);
    } cases[] = {
        {"size", [](AME_IMAGE* f) { f->size = 28; }},
        {"bits", [](AME_IMAGE* f) { f->bits = nullptr; }},
        {"width", [](AME_IMAGE* f) { f->width = 0; }},
        {"negative width", [](AME_IMAGE* f) { f->width = -3; }},
        {"dataSize", [](AME_IMAGE* f) { f->dataSize = 0; }},
        {"height", [](AME_IMAGE* f) { f->height = 0; }},
        {"bitCount", [](AME_IMAGE* f) { f->bitCount = 24; }},
        {"stride", [](AME_IMAGE* f) { f->stride = 0; }},
        {"stride below a row", [](AME_IMAGE* f) { f->stride = f->width * 4 - 1; }},
        {"data below the rows", [](AME_IMAGE* f) { f->dataSize = f->stride * f->height - 1; }},
        {"huge height", [](AME_IMAGE* f) { f->height = INT_MAX; }},
    };
    for (const Case& c : cases) {
        // Only the record is copied, so the next case starts from a good one again. The last case
        // multiplies INT_MAX rows by the stride, which overflows 32 bits unless the check computes
        // wider.
        AME_IMAGE rec = *good.image();
        c.spoil(&rec);
        EXPECT_EQ(CheckAImage(&rec), -3) << c.what;
        EXPECT_EQ(ExcuteAmEffect(inst.get(), &rec, nullptr), -3) << c.what;
        // A new instance has size 0x0. Still finding that shows the frame was refused before its
        // size was recorded.
        EXPECT_EQ(inst->width, 0) << c.what;
        EXPECT_EQ(inst->height, 0) << c.what;
    }
    EXPECT_EQ(CheckAImage(nullptr), -3);
    EXPECT_EQ(ExcuteAmEffect(inst.get(), nullptr, nullptr), -3);
    EXPECT_EQ(CheckAImage(good.image()), 0);
    EXPECT_EQ(ExcuteAmEffect(nullptr, good.image(), nullptr), -5);
    // The frame is valid here, so -5 comes from the instance record alone. The size is put back
    // afterwards for release.
    inst->size = 0;
    EXPECT_EQ(ExcuteAmEffect(inst.get(), good.image(), nullptr), -5);
    inst->size = 176;
    // A stride of exactly a row and data of exactly the rows pass.
    Frame tight(3, 2, 0);
    // Sizes one byte short were refused above, so together these pin both limits as inclusive.
    EXPECT_EQ(CheckAImage(tight.image()), 0);
}

TEST_F(EngineCore, FrameSizeChangeSetsBit32) {
    Instance inst(70);  // runs to -1 on every frame, after the size bookkeeping
    Frame a(3, 2), b(4, 2);
    inst->changeBits = 0;
    // The status is not checked, since this id answers -1. Only the recorded size and the change
    // bit matter.
    ExcuteAmEffect(inst.get(), a.image(), nullptr);
    EXPECT_EQ(inst->changeBits, 32);
    EXPECT_EQ(inst->width, 3);
    EXPECT_EQ(inst->height, 2);
    inst->changeBits = 0;
    ExcuteAmEffect(inst.get(), a.image(), nullptr);
    // Running the same size again must not set the bit, or data prepared for a frame size would be
    // rebuilt on each frame.
    EXPECT_EQ(inst->changeBits, 0);
    ExcuteAmEffect(inst.get(), b.image(), nullptr);
    // Only the width differs from the previous frame, which is enough to count as a new size.
    EXPECT_EQ(inst->changeBits, 32);
    EXPECT_EQ(inst->width, 4);
}

TEST_F(EngineCore, IdsWithoutARoutineRunToMinusOneUntouched) {
    for (int id : {70, 1043, 2051, 2190}) {
        Instance inst(id);
        Frame f(5, 3);
        f.fillPattern(id);
        const auto before = f.bytes();
        // The same frame is passed as both image arguments, so a write through either of them
        // would show up in the comparison.
        EXPECT_EQ(ExcuteAmEffect(inst.get(), f.image(), f.image()), -1) << id;
        EXPECT_EQ(f.bytes(), before) << id;
    }
}

TEST_F(EngineCore, ReleaseCheckAndSupport) {
    EXPECT_EQ(ReleaseAmEffect(nullptr), -1);
    AME_INST fake;
    std::memset(&fake, 0, sizeof fake);
    fake.size = 100;
    EXPECT_EQ(ReleaseAmEffect(&fake), -5);

    Instance inst(24);
    EXPECT_EQ(CheckAmEffect(inst.get(), 24), 0);
    EXPECT_EQ(CheckAmEffect(inst.get(), 25), -1);
    EXPECT_EQ(CheckAmEffect(nullptr, 24), -5);
    EXPECT_EQ(CheckAmEffect(&fake, 0), -5);

    EXPECT_EQ(CheckSupportParam(inst.get(), 1), 0);
    EXPECT_EQ(CheckSupportParam(inst.get(), 3), 0);  // shares a bit
    EXPECT_EQ(CheckSupportParam(inst.get(), 12), 0);
    EXPECT_EQ(CheckSupportParam(inst.get(), 8), -4);
    EXPECT_EQ(CheckSupportParam(inst.get(), 0), -4);
    EXPECT_EQ(CheckSupportParam(nullptr, 1), -2);
    EXPECT_EQ(CheckSupportParam(&fake, 1), -2);  // not an instance: its mask is not read
}

TEST_F(EngineCore, CopyEffectStatuses) {
    Instance a(1), b(1), c(2), w1(1030), w2(1030);
    AME_INST fake;
    std::memset(&fake, 0, sizeof fake);
    // With a matching engine id, the -5 answers below can only come from the wrong record size.
    fake.engineId = 1;
    EXPECT_EQ(CopyEffect(nullptr, b.get(), 4, 4), -5);
    EXPECT_EQ(CopyEffect(a.get(), nullptr, 4, 4), -5);
    EXPECT_EQ(CopyEffect(&fake, b.get(), 4, 4), -5);
    EXPECT_EQ(CopyEffect(a.get(), &fake, 4, 4), -5);
    // Both instances are valid here but have different ids, which gets its own answer, -2.
    EXPECT_EQ(CopyEffect(a.get(), c.get(), 4, 4), -2);
    EXPECT_EQ(CopyEffect(a.get(), b.get(), 4, 0), -4);
    EXPECT_EQ(CopyEffect(a.get(), b.get(), 0, 4), -4);
    EXPECT_EQ(CopyEffect(a.get(), b.get(), -4, 4), -4);
    EXPECT_EQ(CopyEffect(a.get(), b.get(), 4, -1), -4);
    // Same id and a usable size pass the earlier checks, and the call still answers -1.
    EXPECT_EQ(CopyEffect(a.get(), b.get(), 4, 4), -1);
    EXPECT_EQ(CopyEffect(w1.get(), w2.get(), 4, 4), -1);  // no state to carry yet
}

TEST_F(EngineCore, GrowOnlyBuffers) {
    Instance inst(1);
    using Getter = void* (*)(AME_INST*, int);
    // The lambda gives GetInstMem the shape of the other two getters. Its zero means that no
    // tables are marked as changed when the buffer regrows.
    const Getter getters[] = {GetInstTemp, GetInstImg,
                              [](AME_INST* i, int n) { return GetInstMem(i, n, 0); }};
    for (Getter get : getters) {
        auto* p = static_cast<uint8_t*>(get(inst.get(), 200));
        ASSERT_NE(p, nullptr);
        // Writing all 200 bytes lets the later loop prove that smaller requests did not replace or
        // clear the block.
        std::memset(p, 0x42, 200);
        // A smaller request keeps pointer and contents.
        EXPECT_EQ(get(inst.get(), 100), p);
        EXPECT_EQ(get(inst.get(), 200), p);
        for (int i = 0; i < 200; ++i) ASSERT_EQ(p[i], 0x42);
        // A larger one regrows.
        void* q = get(inst.get(), 100000);
        ASSERT_NE(q, nullptr);
        // A failed allocation leaves the buffer empty and is retried next time.
        morvane::failEngineAllocationsForTests(1);
        // The old block is not kept as a fallback when growing fails, so pointers from earlier
        // calls must not be used after a null return.
        EXPECT_EQ(get(inst.get(), 200000), nullptr);
        // After the failure the capacity is 0, so even 10 bytes need a new block. Whichever call
        // runs first allocates it and the other reuses it.
        EXPECT_EQ(get(inst.get(), 10), get(inst.get(), 10));
        EXPECT_NE(get(inst.get(), 200000), nullptr);
    }
    // Capacity equals the last size that made the buffer grow, with no rounding up.
    EXPECT_EQ(inst->tempBuf.capacity, 200000);
    EXPECT_EQ(inst->imgBuf.capacity, 200000);
    EXPECT_EQ(inst->memBuf.capacity, 200000);
}

TEST_F(EngineCore, WorkMemoryMarksTablesOnlyWhenItRegrows) {
    Instance inst(1);
    inst->changeBits = 0;
    ASSERT_NE(GetInstMem(inst.get(), 64, 1), nullptr);
    // The first request grows the buffer from nothing, so the bits passed in are set: the tables
    // kept in that memory are gone and must be rebuilt.
    EXPECT_EQ(inst->changeBits, 1);
    inst->changeBits = 0;
    // 64 bytes still fit, so the contents survive and neither of the two bits passed may be set.
    ASSERT_NE(GetInstMem(inst.get(), 64, 1 | 32), nullptr);
    EXPECT_EQ(inst->changeBits, 0);
    // One byte over the capacity forces a new block, which is the smallest request that marks
    // again.
    ASSERT_NE(GetInstMem(inst.get(), 65, 32), nullptr);
    EXPECT_EQ(inst->changeBits, 32);
    inst->changeBits = 0;
    morvane::failEngineAllocationsForTests(1);
    EXPECT_EQ(GetInstMem(inst.get(), 1000, 1), nullptr);
    // The record must not keep the old capacity after a failure, or the next request would seem to
    // fit in a block that is gone.
    EXPECT_EQ(inst->memBuf.capacity, 0);
}

TEST_F(EngineCore, BufferRecordFunctions) {
    // An empty record is a null pointer with capacity 0. Freeing one does nothing, and neither
    // does a null record.
    AME_BUFFER buf{nullptr, 0};
    FreeABuffer(&buf);  // empty: nothing to do
    FreeABuffer(nullptr);
    ASSERT_NE(MallocABuffer(&buf, 32), nullptr);
    EXPECT_EQ(buf.capacity, 32);
    void* again = ReMallocABuffer(&buf, 64);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(buf.pointer, again);
    EXPECT_EQ(buf.capacity, 64);
    morvane::failEngineAllocationsForTests(1);
    // The buffer already holds 64 bytes, yet the call fails, so ReMallocABuffer asks for a new
    // block even when the size is the same.
    EXPECT_EQ(ReMallocABuffer(&buf, 64), nullptr);
    EXPECT_EQ(buf.pointer, nullptr);
    EXPECT_EQ(buf.capacity, 0);
    // The failed call left the record empty, so it can be filled again without being freed first.
    ASSERT_NE(MallocABuffer(&buf, 8), nullptr);
    FreeABuffer(&buf);
    EXPECT_EQ(buf.pointer, nullptr);
    EXPECT_EQ(buf.capacity, 0);
}

TEST_F(EngineCore, ClampFunctions) {
    EXPECT_EQ(limit_min_max(-5, 0, 100), 0);
    EXPECT_EQ(limit_min_max(50, 0, 100), 50);
    EXPECT_EQ(limit_min_max(100, 0, 100), 100);
    EXPECT_EQ(limit_min_max(INT_MAX, 0, 100), 100);
    EXPECT_EQ(limit_min_max(INT_MIN, 0, 100), 0);
    EXPECT_EQ(limit_min_max(7, 1, 0), 0);  // empty range: the upper bound
    EXPECT_EQ(limit_float_min_max(-1.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(limit_float_min_max(2.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(limit_float_min_max(0.25f, 0.0f, 1.0f), 0.25f);
    // Both comparisons with NaN are false, so it passes through unclamped and callers have to deal
    // with it themselves.
    EXPECT_TRUE(std::isnan(limit_float_min_max(std::nanf(""), 0.0f, 1.0f)));
    EXPECT_EQ(morvane::asr(-1, 1), -1);
    // asr rounds toward minus infinity, where division would round toward zero: -3 / 2 is -1 but
    // asr gives -2, and -257 over 256 gives -2.
    EXPECT_EQ(morvane::asr(-3, 1), -2);
    EXPECT_EQ(morvane::asr(-256, 8), -1);
    EXPECT_EQ(morvane::asr(-257, 8), -2);
    // The widest shift of the smallest int leaves only copies of the sign bit, which is -1.
    EXPECT_EQ(morvane::asr(INT_MIN, 31), -1);
    EXPECT_EQ(morvane::asr(255, 8), 0);
}

}  // namespace
