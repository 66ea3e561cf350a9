// The warp family's initialiser and dispatcher: defaults and masks per id, the frame copy,
// the result rules and the failures that leave the frame untouched.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "plugin/reset.h"
#include "warp_test.h"

using namespace warptest;

// This test program's allocations go through malloc and free, and the next
// g_failingAllocations requests throw instead, so that a routine's own working memory (the
// radial blur's vectors) can be made to fail. Zero outside the one test that sets it.
namespace {
int g_failingAllocations = 0;
}  // namespace

void* operator new(std::size_t n) {
    if (g_failingAllocations > 0) {
        --g_failingAllocations;
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return operator new(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

class WarpDispatch : public ::testing::Test {
protected:
    void SetUp() override { morvane::resetProcessStateForTests(); }
    void TearDown() override { morvane::failEngineAllocationsForTests(0); }
};

TEST_F(WarpDispatch, InitialiserWritesDefaultsMaskAndResultPerId) {
    struct Case {
        int id, mask, result;
    };
    const Case cases[] = {
        {1025, 1, 0},  {1026, 0, -1}, {1027, 0, -1}, {1028, 1, 0},  {1029, 1, 0}, {1030, 1, 0},
        {1031, 1, 0},  {1032, 6, 0},  {1033, 4, 0},  {1034, 4, 0},  {1035, 4, 0}, {1036, 1, 0},
        {1037, 33, 0}, {1038, 0, -1}, {1039, 0, -1}, {1040, 0, -1}, {1041, 8, 0}, {1042, 0, 0},
        {1043, 0, -1}, {1024, 0, -1}, {7, 0, -1},
    };
    for (const Case& c : cases) {
        AME_INST inst;
        std::memset(&inst, 0, sizeof inst);
        inst.floatParam[0] = 3.0f;
        inst.mode = 9;
        EXPECT_EQ(InitWarpAInst(c.id, &inst), c.result) << c.id;
        EXPECT_EQ(inst.paramMask, c.mask) << c.id;
        EXPECT_EQ(inst.size, 176);
        EXPECT_EQ(inst.engineId, c.id);
        EXPECT_EQ(inst.param1, 50);
        EXPECT_EQ(inst.param2, 50);
        EXPECT_EQ(inst.posX, 50);
        EXPECT_EQ(inst.posY, 50);
        EXPECT_EQ(inst.changeBits, -1);
        EXPECT_EQ(inst.stateIndex, 0);
        const int32_t rect[4] = {0, c.id == 1041 ? 40 : 0, 100, c.id == 1041 ? 60 : 100};
        EXPECT_EQ(std::memcmp(inst.rect, rect, sizeof rect), 0) << c.id;
        // Fields the initialiser does not name keep what they had.
        EXPECT_EQ(inst.floatParam[0], 3.0f);
        EXPECT_EQ(inst.mode, 9);
    }
    EXPECT_EQ(InitWarpAInst(1025, nullptr), -5);
}

TEST_F(WarpDispatch, CreatedInstancesCarryTheMask) {
    Instance tunnel(1032);
    ASSERT_EQ(tunnel.status(), 0);
    EXPECT_EQ(tunnel->paramMask, 6);
    const int32_t pos[2] = {10, 90};
    EXPECT_EQ(SetAmEffect(tunnel.get(), AME_POSITION, pos), 0);
    EXPECT_EQ(SetAmEffect(tunnel.get(), AME_PARAM1, pos), -4);
    Instance sharpen(1026);
    EXPECT_EQ(sharpen->paramMask, 0);
    EXPECT_EQ(sharpen->changeBits, -1);
}

// Ids whose routine is not attached answer -1 after the copy; the frame stays as it was.
TEST_F(WarpDispatch, IdsWithoutARoutineAnswerMinusOneAfterTheCopy) {
    for (int id : {1043}) {
        Instance inst(id);
        Frame f(5, 4);
        f.fillPattern(static_cast<uint32_t>(id));
        const auto before = f.bytes();
        EXPECT_EQ(run(inst, f), -1) << id;
        EXPECT_EQ(f.bytes(), before) << id;
        EXPECT_GE(inst->imgBuf.capacity, f.image()->dataSize) << id;
        EXPECT_EQ(std::memcmp(inst->imgBuf.pointer, f.image()->bits,
                              static_cast<size_t>(f.image()->dataSize)),
                  0);
    }
    // Called directly, the dispatcher checks what it is given.
    Frame f(3, 3);
    EXPECT_EQ(DoWarpEffect(f.image(), nullptr), -5);
    Instance inst(1026);
    f.image()->stride = 4;
    EXPECT_EQ(DoWarpEffect(f.image(), inst.get()), -3);
}

TEST_F(WarpDispatch, EveryRoutineRunsAndReportsSuccess) {
    for (int id : {1025, 1026, 1027, 1028, 1029, 1030, 1031, 1032, 1033, 1034, 1035, 1036, 1037,
                   1038, 1039, 1040, 1041, 1042}) {
        Instance inst(id);
        Frame f(9, 7);
        f.fillPattern(3);
        EXPECT_EQ(run(inst, f), 0) << id;
        EXPECT_TRUE(f.outsideIntact()) << id;
        EXPECT_NE(morvane::findWarpRoutine(id), nullptr) << id;
    }
}

TEST_F(WarpDispatch, NoCopyBufferMeansMinusSixUntouched) {
    for (int id = 1025; id <= 1043; ++id) {
        Instance inst(id);
        Frame f(6, 5);
        f.fillPattern(static_cast<uint32_t>(id));
        const auto before = f.bytes();
        morvane::failEngineAllocationsForTests(1);
        EXPECT_EQ(run(inst, f), -6) << id;
        EXPECT_EQ(f.bytes(), before) << id;
    }
    // A buffer record that claims room but holds none is no copy either.
    Instance inst(1026);
    inst->imgBuf.capacity = 1 << 20;
    Frame f(4, 4);
    f.fillPattern(1);
    const auto before = f.bytes();
    EXPECT_EQ(run(inst, f), -6);
    EXPECT_EQ(f.bytes(), before);
    inst->imgBuf.capacity = 0;
}

// A routine whose work memory cannot be had fails the frame, also where the dispatcher
// otherwise reports 0; the three routines without work memory still run.
TEST_F(WarpDispatch, NoWorkMemoryMeansMinusSixUntouched) {
    for (int id = 1025; id <= 1040; ++id) {
        if (id == 1036 || id == 1037) continue;
        Instance inst(id);
        Frame f(6, 5);
        f.fillPattern(static_cast<uint32_t>(id));
        const auto before = f.bytes();
        ASSERT_NE(GetInstImg(inst.get(), f.image()->dataSize), nullptr);
        morvane::failEngineAllocationsForTests(1);
        const bool usesMemory = id >= 1028;
        EXPECT_EQ(run(inst, f), usesMemory ? -6 : 0) << id;
        if (usesMemory) {
            EXPECT_EQ(f.bytes(), before) << id;
        }
        morvane::failEngineAllocationsForTests(0);
    }
}

// The radial blur (one of the ids whose result the dispatcher replaces by 0) needs working
// memory of its own beyond the copy; when that cannot be had the frame is left as it was, and
// the failure comes through as -6 instead of being reported as done.
TEST_F(WarpDispatch, RadialBlurWithoutItsWorkingMemoryAnswersMinusSixUntouched) {
    Instance inst(1042);
    Frame f(9, 7);
    f.fillPattern(4);
    ASSERT_EQ(run(inst, f), 0);  // the copy buffer now exists
    const auto before = f.bytes();
    g_failingAllocations = 1;
    const int status = run(inst, f);
    const int unused = g_failingAllocations;
    g_failingAllocations = 0;
    EXPECT_EQ(unused, 0);  // the routine did ask
    EXPECT_EQ(status, -6);
    EXPECT_EQ(f.bytes(), before);
    EXPECT_EQ(run(inst, f), 0);
    EXPECT_NE(f.bytes(), before);
}

// The routines are exported: reached without the dispatcher they refuse what they cannot
// use instead of reading it.
TEST_F(WarpDispatch, RoutinesCalledDirectlyCheckTheirInputs) {
    const morvane::WarpRoutine routines[] = {
        DoWarpOil_A, DoWarpSharpen,  DoWarpBlur,   DoWarpSketch,     DoWarpNeon,
        DoWarpShake, DoWarpRipple,   DoWarpTunnel, DoWarpEnlarge,    DoWarpNarrow,
        DoWarpWhirl, DoWarpSketch_B, DoWarpNeon_B, DoWarpColorPencil};
    for (const morvane::WarpRoutine routine : routines) {
        Instance inst(1025);
        Frame f(8, 6);
        f.fillPattern(5);
        const auto before = f.bytes();
        EXPECT_EQ(routine(f.image(), nullptr), -5);
        EXPECT_EQ(routine(f.image(), inst.get()), -6);  // no copy made yet
        EXPECT_EQ(f.bytes(), before);
        AME_IMAGE bad = *f.image();
        bad.dataSize = 10;
        EXPECT_EQ(routine(&bad, inst.get()), -3);
        // With a copy of a smaller frame only.
        ASSERT_NE(GetInstImg(inst.get(), 16), nullptr);
        EXPECT_EQ(routine(f.image(), inst.get()), -6);
        EXPECT_EQ(f.bytes(), before);
    }
}

}  // namespace
