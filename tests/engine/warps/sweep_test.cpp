// Every warp of the family on frame sizes from 1 x 1 to 64 x 48, with the centre at 0 % and
// 100 % and strengths and radii 0 and 100, for several frames each: no byte outside the
// frame changes, the looks that write colour keep the A bytes, and under the sanitizer build
// nothing reads or writes out of bounds.
#include <gtest/gtest.h>

#include "plugin/reset.h"
#include "warp_test.h"

using namespace warptest;

namespace {

TEST(WarpSweep, SmallAndEdgeFramesAtExtremeParameters) {
    morvane::resetProcessStateForTests();
    struct Size {
        int w, h;
    };
    const Size sizes[] = {{1, 1}, {1, 2}, {2, 1}, {2, 2},  {3, 1},  {1, 3},
                          {3, 3}, {4, 7}, {7, 4}, {17, 9}, {63, 2}, {64, 48}};
    const int ids[] = {1025, 1026, 1027, 1028, 1029, 1030, 1031, 1032,
                       1033, 1034, 1035, 1038, 1039, 1040, 1043};
    for (int id : ids) {
        // Oil paint moves whole pixels like the displacements.
        const bool keepsAlpha = (id >= 1026 && id <= 1029) || id >= 1038;
        for (const Size s : sizes)
            for (int pos : {0, 100})
                for (int strength : {0, 100}) {
                    Instance inst(id);
                    inst->posX = pos;
                    inst->posY = 100 - pos;
                    inst->param1 = strength;
                    inst->param2 = strength;
                    Frame f(s.w, s.h, 6);
                    for (int frame = 0; frame < 3; ++frame) {
                        f.fillPattern(static_cast<uint32_t>(id + frame));
                        const Pixels before = pixelsOf(f);
                        const int status = run(inst, f);
                        ASSERT_EQ(status, id == 1043 ? -1 : 0) << id;
                        ASSERT_TRUE(f.outsideIntact())
                            << id << " at " << s.w << "x" << s.h << " pos " << pos;
                        if (!keepsAlpha) continue;
                        for (int y = 0; y < s.h; ++y)
                            for (int x = 0; x < s.w; ++x)
                                ASSERT_EQ(f.at(x, y).a, before.get(x, y, 3)) << id;
                    }
                    // The centre moves between frames, as a host's slider does.
                    inst->posX = 100 - pos;
                    inst->changeBits |= AME_CHANGE_POSITION | AME_CHANGE_PARAM1;
                    f.fillPattern(1);
                    ASSERT_LE(run(inst, f), 0);
                    ASSERT_TRUE(f.outsideIntact()) << id;
                }
    }
}

}  // namespace
