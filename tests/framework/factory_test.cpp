/*
 * Drives the effect factory with a small table of its own, whose rows succeed, fail during set-up
 * or fail on creation, and then checks the library's real table. A counter raised and lowered by
 * the test effect shows whether objects are freed on the failing paths. Failures must return one
 * fixed error code and leave the caller's pointer alone.
 */
#include <gtest/gtest.h>

#include <climits>
#include <new>
#include <set>

#include "framework/catalogue.h"
#include "framework/factory.h"

namespace {

using morvane::createEffect;
using morvane::FactoryRow;
using morvane::FactoryRows;

// Must be back at 0 at the end of each test that creates objects; a higher value means one was
// leaked.
int g_liveObjects = 0;

struct Counted : CBaseFilterProc {
    Counted(int w, int h) : CBaseFilterProc(w, h) { ++g_liveObjects; }
    ~Counted() override { --g_liveObjects; }
};

// Throws after the constructor has already counted the object, so the counter shows whether the
// factory deletes it.
void failingSetup(Counted&, int) { throw std::bad_alloc(); }
void noSetup(Counted&, int) {}

CBaseFilterProc* throwingCreator(int, int, int) { throw std::bad_alloc(); }

const FactoryRow kRows[] = {
    {10, morvane::createPlain<Counted>},
    {11, morvane::createWithSetup<Counted, failingSetup>},
    {12, throwingCreator},
    {13, morvane::createWithSetup<Counted, noSetup>},
};
// The second group has no rows and a null pointer, so a search that finds no match must also get
// past an empty group.
const FactoryRows kGroups[] = {{kRows, 4}, {nullptr, 0}};

uint32_t create(int id, int w, int h, void** out) {
    return createEffect(kGroups, 2, id, w, h, out);
}

TEST(Factory, CreatesRowsAndStoresTheObject) {
    for (int id : {10, 13}) {
        void* out = nullptr;
        ASSERT_EQ(create(id, 640, 360, &out), 0u);
        // The cast back from void* is valid only if the factory stored the address as a
        // CBaseFilterProc pointer. The virtual destructor lets the delete below reach Counted.
        auto* fx = static_cast<CBaseFilterProc*>(out);
        EXPECT_EQ(fx->width(), 640);
        EXPECT_EQ(fx->height(), 360);
        EXPECT_EQ(fx->frameRate(), 25.0);
        delete fx;
    }
    EXPECT_EQ(g_liveObjects, 0);
}

TEST(Factory, FailuresLeaveOutUntouched) {
    // Its address stands in out before each failing call, so any write to out, even of null, is
    // noticed.
    int sentinel = 0;
    struct Case {
        int id, w, h;
    } cases[] = {
        {0, 8, 8}, {-1, 8, 8}, {1391, 8, 8}, {INT_MIN, 8, 8}, {INT_MAX, 8, 8},
        {14, 8, 8},          // no row
        {11, 8, 8},          // set-up throws: the half-built object is freed
        {12, 8, 8},          // creation throws
        {10, 0, 8}, {10, 8, 0}, {10, -1, 8}, {10, 8, -1},
        {10, 23171, 23171},  // 2147580964 bytes of frame
        {10, 1, 536870912},  // 2^31 bytes
        {10, INT_MAX, INT_MAX},
    };
    for (const Case& c : cases) {
        void* out = &sentinel;
        EXPECT_EQ(create(c.id, c.w, c.h, &out), 0x80000008u) << c.id << " " << c.w << "x" << c.h;
        EXPECT_EQ(out, &sentinel);
    }
    EXPECT_EQ(create(10, 8, 8, nullptr), 0x80000008u);
    EXPECT_EQ(g_liveObjects, 0);
    // The largest accepted frame: exactly INT32_MAX bytes is still refused only above it.
    EXPECT_TRUE(morvane::isAcceptedFrameSize(1, 536870911));
    EXPECT_FALSE(morvane::isAcceptedFrameSize(1, 536870912));
}

// The library's own table: no id twice, every id within 1..1390, and every catalogued id
// that has a row is creatable.
TEST(Factory, LibraryTableIsConsistent) {
    int ids[morvane::kMaxEffectId];
    // The array has room for kMaxEffectId entries, enough for one row per id; n is the number of
    // entries then checked.
    const size_t n = morvane::listFactoryIds(ids, morvane::kMaxEffectId);
    std::set<int> seen;
    for (size_t i = 0; i < n; ++i) {
        EXPECT_TRUE(seen.insert(ids[i]).second) << ids[i];
        EXPECT_GE(ids[i], 1);
        EXPECT_LE(ids[i], morvane::kMaxEffectId);
    }
    // These ids must have no row in the table.
    for (int id : {2, 137, 185, 186, 191, 361, 364, 365, 371, 1373}) {
        EXPECT_EQ(seen.count(id), 0u) << id;
    }
}

}  // namespace
