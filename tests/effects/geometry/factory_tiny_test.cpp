// The eight layout effects as the factory creates them: tiny frames (1x1, 1x3, 3x1) and a
// small odd one over several frames with preset, edge and hostile parameter values, checked
// for reads and writes outside the frame (under the sanitizer build, for any undefined
// behaviour).
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "plugin/factory.h"
#include "plugin/reset.h"
#include "layouts_support.h"

namespace {

using namespace layouts_test;

TEST(LayoutsFactory, EveryIdRunsOnTinyFramesWithAnyValues) {
    morvane::resetProcessStateForTests();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const int ids[] = {3, 4, 15, 18, 32, 53, 56, 73};
    const int sizes[][2] = {{1, 1}, {1, 3}, {3, 1}, {2, 2}, {5, 3}, {3, 101}};
    const double values[] = {0,        1,   -1,  2,   -2,  3,    50,   100,
                             0.999999, -50, 1e9, nan, inf, -inf, 1e300};
    for (int id : ids) {
        ASSERT_NE(morvane::findFactoryRow(id), nullptr) << id;
        for (const auto& size : sizes) {
            const int w = size[0], h = size[1];
            void* raw = nullptr;
            ASSERT_EQ(morvane::createEffect(morvane::factoryGroups().data(),
                                            morvane::factoryGroups().size(), id, w, h, &raw),
                      0u);
            std::unique_ptr<CBaseFilterProc> fx(static_cast<CBaseFilterProc*>(raw));
            Frame src = noiseFrame(w, h, static_cast<uint32_t>(id));
            for (double v : values) {
                for (int f = 0; f < 3; ++f) {
                    src = render(*fx, src, block(id, {v, v, v, v, v, v, v, v}));
                }
            }
        }
    }
    morvane::resetProcessStateForTests();
}

}  // namespace
