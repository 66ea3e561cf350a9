// Every engine id created, run on a few frame sizes with default and extreme parameters,
// and released; under the sanitizer build this proves no overrun, leak or undefined
// behaviour, also for ids that no effect class reaches.
#include <gtest/gtest.h>

#include <climits>

#include "engine/core.h"
#include "support/engine_frame.h"
#include "plugin/reset.h"

using namespace enginetest;

namespace {

struct Size {
    int w, h;
};
const Size kSizes[] = {{1, 1}, {3, 2}, {17, 9}, {64, 48}, {1, 7}, {7, 1}};

void setAll(AME_INST* inst, int v) {
    inst->param1 = v;
    inst->param2 = v;
    inst->posX = v;
    inst->posY = v;
    for (int& r : inst->rect) r = v;
    inst->changeBits = -1;
}

void sweepRange(int first, int last) {
    morvane::resetProcessStateForTests();
    for (int id = first; id <= last; ++id) {
        for (const Size& s : kSizes) {
            Instance inst(id);
            ASSERT_EQ(inst.status(), 0) << id;
            Frame f(s.w, s.h);
            Frame picture(s.w, s.h);
            picture.fillPattern(7);
            for (int v : {50, 0, 100, -1, 1000, INT_MIN, INT_MAX}) {
                setAll(inst.get(), v);
                f.fillPattern(static_cast<uint32_t>(id) + static_cast<uint32_t>(v));
                const int status = ExcuteAmEffect(inst.get(), f.image(), picture.image());
                EXPECT_LE(status, 0) << id;
                EXPECT_GE(status, -6) << id;
                ASSERT_TRUE(f.outsideIntact())
                    << "id " << id << " at " << s.w << "x" << s.h << " value " << v;
            }
        }
    }
}

TEST(EngineSweep, Filters) { sweepRange(1, 97); }
TEST(EngineSweep, Warps) { sweepRange(1025, 1043); }
TEST(EngineSweep, Merges) { sweepRange(2049, 2206); }

}  // namespace
