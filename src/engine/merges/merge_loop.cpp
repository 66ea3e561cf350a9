// The choice of the merge frame loop (merge_loop.h): AVX2 where the processor has it.
#include "engine/merges/merge_loop.h"

namespace morvane {
namespace {

bool g_pinned = false;
MergeLoop g_pinnedLoop = MergeLoop::Plain;

bool haveAvx2() {
#if defined(MORVANE_MERGE_SIMD)
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
#else
    return false;
#endif
}

MergeLoop bestLoop() {
    if (haveAvx2()) return MergeLoop::Avx2;
#if defined(MORVANE_MERGE_SIMD)
    return MergeLoop::Sse2;
#else
    return MergeLoop::Plain;
#endif
}

}  // namespace

bool mergeLoopAvailable(MergeLoop loop) {
    switch (loop) {
    case MergeLoop::Plain:
        return true;
    case MergeLoop::Sse2:
#if defined(MORVANE_MERGE_SIMD)
        return true;
#else
        return false;
#endif
    case MergeLoop::Avx2:
        return haveAvx2();
    }
    return false;
}

MergeLoop mergeLoop() {
    if (g_pinned) return mergeLoopAvailable(g_pinnedLoop) ? g_pinnedLoop : MergeLoop::Plain;
    static const MergeLoop best = bestLoop();
    return best;
}

void pinMergeLoopForTests(MergeLoop loop) {
    g_pinned = true;
    g_pinnedLoop = loop;
}

void unpinMergeLoopForTests() { g_pinned = false; }

}  // namespace morvane
