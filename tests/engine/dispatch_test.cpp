// The filter dispatcher's table: copies, presets, status rules and the routine rows.
#include <gtest/gtest.h>

#include <set>

#include "engine/filters/dispatch.h"
#include "support/engine_frame.h"
#include "plugin/reset.h"

using namespace enginetest;

namespace {

// Checks the filter dispatcher from two sides. The table tests read filterGroups and filterEntry
// directly, while the others run filters on a small Frame and look at the status, the frame bytes
// and the fields left in the instance. SetUp resets the process state before each test, and
// TearDown sets the allocation failure hook back to 0, so a failure armed by one test cannot reach
// the next.
class FilterDispatch : public ::testing::Test {
protected:
    void SetUp() override { morvane::resetProcessStateForTests(); }
    void TearDown() override { morvane::failEngineAllocationsForTests(0); }
};

TEST_F(FilterDispatch, RowGroupsHoldEachFilterIdOnce) {
    std::set<int> seen;
    for (const morvane::FilterRows& group : morvane::filterGroups()) {
        for (std::size_t i = 0; i < group.count; ++i) {
            const morvane::FilterRow& row = group.rows[i];
            EXPECT_TRUE(morvane::isFilterId(row.id)) << row.id;
            EXPECT_NE(row.routine, nullptr) << row.id;
            // The set outlives both loops, so an id repeated in another group is caught as well as
            // one repeated within its own group.
            EXPECT_TRUE(seen.insert(row.id).second) << "id " << row.id << " in two rows";
        }
    }
    EXPECT_EQ(seen.count(70), 0u);  // id 70 has no routine
}

TEST_F(FilterDispatch, CopyAndResultColumns) {
    const std::set<int> copies = {66, 67, 68, 69, 71, 73, 74, 75, 76, 77, 78, 80, 81, 82,
                                  83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 96, 97};
    const std::set<int> results = {50, 57, 58, 60, 61, 62, 66, 67, 68, 69, 70, 71, 72, 73, 76, 77,
                                   78, 79, 82, 83, 84, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95};
    for (int id = 1; id <= 97; ++id) {
        const morvane::FilterEntry entry = morvane::filterEntry(id);
        EXPECT_EQ(entry.copy, copies.count(id) == 1) << id;
        EXPECT_EQ(entry.returnResult, results.count(id) == 1) << id;
    }
}

TEST_F(FilterDispatch, OutsideTheFamilyAndIdSeventy) {
    Frame f(4, 3);
    f.fillPattern();
    const auto before = f.bytes();
    AME_INST inst;
    InitFilterAInst(1025, &inst);
    EXPECT_EQ(DoFilterEffect(f.image(), &inst), -1);
    InitFilterAInst(0, &inst);
    EXPECT_EQ(DoFilterEffect(f.image(), &inst), -1);
    Instance seventy(70);
    // Id 70 goes through the full interface, unlike the two direct calls above. The three calls
    // share one frame, so the byte comparison below covers them together.
    EXPECT_EQ(ExcuteAmEffect(seventy.get(), f.image(), nullptr), -1);
    EXPECT_EQ(f.bytes(), before);
}

TEST_F(FilterDispatch, CopyIdsMakeBothCopiesOrFailUntouched) {
    // 75 and 89 take no instance: their buffers are requested but not filled.
    for (int id : {66, 71, 75, 85, 89, 97}) {
        for (int failing : {1, 2}) {  // the image copy, then the temporary buffer
            Instance inst(id);
            Frame f(5, 4);
            f.fillPattern(id);
            const auto before = f.bytes();
            const AME_INST presets = *inst.get();
            morvane::failEngineAllocationsForTests(0);
            if (failing == 2) {
                // The image copy succeeds, the temporary buffer fails.
                ASSERT_NE(GetInstImg(inst.get(), f.image()->dataSize), nullptr);
                morvane::failEngineAllocationsForTests(1);
            } else {
                morvane::failEngineAllocationsForTests(1);
            }
            EXPECT_EQ(ExcuteAmEffect(inst.get(), f.image(), nullptr), -6) << id;
            EXPECT_EQ(f.bytes(), before) << id;
            // No preset is written before the copies exist.
            EXPECT_EQ(inst->angle, presets.angle) << id;
        }
        Instance inst(id);
        Frame f(5, 4);
        f.fillPattern(id);
        ExcuteAmEffect(inst.get(), f.image(), nullptr);
        ASSERT_NE(inst->imgBuf.pointer, nullptr);
        ASSERT_NE(inst->tempBuf.pointer, nullptr);
        EXPECT_GE(inst->imgBuf.capacity, f.image()->dataSize);
        EXPECT_GE(inst->tempBuf.capacity, f.image()->dataSize);
    }
}

TEST_F(FilterDispatch, CornerPresetsOfIdSixtySix) {
    Instance inst(66);
    Frame f(4, 4);
    ExcuteAmEffect(inst.get(), f.image(), nullptr);
    const int32_t cx[4] = {25, 35, 85, 65}, cy[4] = {25, 75, 55, 10};
    EXPECT_EQ(std::memcmp(inst->cornerX, cx, sizeof cx), 0);
    EXPECT_EQ(std::memcmp(inst->cornerY, cy, sizeof cy), 0);
    EXPECT_EQ(inst->angle, 245.0);
}

}  // namespace
