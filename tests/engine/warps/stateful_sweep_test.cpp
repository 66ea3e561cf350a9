// The animated and blur warps, and the routines no id runs, on frames from 1 x 1 to
// 64 x 48 at extreme parameter values, for several frames each: no byte outside the frame
// changes, the blurs keep the A bytes, and under the sanitizer build nothing reads or
// writes out of bounds or overflows.
#include <gtest/gtest.h>

#include <climits>

#include "plugin/reset.h"
#include "refs.h"

using namespace warps2;

namespace {

TEST(StatefulWarpSweep, SmallFramesAtExtremeValues) {
    morvane::resetProcessStateForTests();
    struct Size {
        int w, h;
    };
    const Size sizes[] = {{1, 1}, {1, 2}, {2, 1}, {2, 2},  {3, 1},  {1, 3},
                          {3, 3}, {4, 7}, {7, 4}, {17, 9}, {63, 2}, {64, 48}};
    const int values[] = {0, 100, -1000, INT_MAX, INT_MIN};
    const int32_t rects[][4] = {
        {0, 40, 100, 60}, {0, 0, 100, 100}, {INT_MIN, INT_MAX, INT_MAX, INT_MIN}};
    using Routine = int (*)(AME_IMAGE*, AME_INST*);
    struct Target {
        int id;
        Routine direct;  // null: run through the engine
        bool keepsAlpha;
    };
    const Target targets[] = {
        {1036, nullptr, false},          {1037, nullptr, true},         {1041, nullptr, true},
        {1042, nullptr, true},           {1025, DoWarpOil, false},      {1025, DoWarpOil_B, true},
        {1025, DoWarpAverageBlur, true}, {1025, DoWarpHLineBlur, true},
    };
    for (const Target& t : targets)
        for (const Size s : sizes)
            for (int value : values)
                for (const auto& rect : rects) {
                    // The huge lengths run long on larger frames without finding more.
                    if (t.id == 1042 && value == INT_MAX && s.w * s.h > 100) continue;
                    Instance inst(t.id);
                    inst->param1 = value;
                    inst->param2 = value;
                    inst->posX = value;
                    inst->posY = value == INT_MIN ? INT_MAX : -value;
                    inst->mode = value == 100 ? 1 : value;
                    std::memcpy(inst->rect, rect, sizeof inst->rect);
                    Frame f(s.w, s.h, 5);
                    for (int frame = 0; frame < 3; ++frame) {
                        f.fillPattern(static_cast<uint32_t>(t.id + frame));
                        const Pixels before = pixelsOf(f);
                        const int status =
                            t.direct ? (primeCopy(inst.get(), f), t.direct(f.image(), inst.get()))
                                     : run(inst, f);
                        ASSERT_EQ(status, 0)
                            << t.id << " at " << s.w << "x" << s.h << " value " << value;
                        ASSERT_TRUE(f.outsideIntact()) << t.id << " at " << s.w << "x" << s.h;
                        if (!t.keepsAlpha) continue;
                        for (int y = 0; y < s.h; ++y)
                            for (int x = 0; x < s.w; ++x)
                                ASSERT_EQ(f.at(x, y).a, before.get(x, y, 3)) << t.id;
                    }
                    // The state carried over to another instance, then run there.
                    if (t.id == 1036 || t.id == 1037) {
                        Instance dst(t.id);
                        ASSERT_EQ(CopyEffect(inst.get(), dst.get(), s.h, s.w), 0);
                        Frame g(s.h, s.w, 3);
                        g.fillPattern(4);
                        ASSERT_EQ(run(dst, g), 0);
                        ASSERT_TRUE(g.outsideIntact());
                    }
                }
}

}  // namespace
