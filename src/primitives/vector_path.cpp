#include "primitives/vector_path.h"

#include <atomic>

#include "primitives/simd_lanes.h"

namespace morvane {
namespace {

// -1 when nothing is pinned, else the pinned VectorPath.
std::atomic<int> g_pinned{-1};

bool haveAvx2() {
#if defined(MORVANE_AVX2_PATH)
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
#else
    return false;
#endif
}

}  // namespace

bool vectorPathAvailable(VectorPath path) {
    return path == VectorPath::Baseline || haveAvx2();
}

VectorPath vectorPath() {
    const int pinned = g_pinned.load(std::memory_order_relaxed);
    if (pinned >= 0) {
        const VectorPath p = static_cast<VectorPath>(pinned);
        return vectorPathAvailable(p) ? p : VectorPath::Baseline;
    }
    return haveAvx2() ? VectorPath::Avx2 : VectorPath::Baseline;
}

void pinVectorPathForTests(VectorPath path) {
    g_pinned.store(static_cast<int>(path), std::memory_order_relaxed);
}

void unpinVectorPathForTests() { g_pinned.store(-1, std::memory_order_relaxed); }

}  // namespace morvane
