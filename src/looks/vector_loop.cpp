#include "looks/vector_loop.h"

namespace morvane {
namespace looks {
namespace {

bool g_loopPinned = false;
VectorLoop g_pinnedLoop = VectorLoop::Sse2;

bool haveAvx2() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
#else
    return false;
#endif
}

}  // namespace

bool useAvx2Loop() {
    if (g_loopPinned && g_pinnedLoop != VectorLoop::Avx2) return false;
    return haveAvx2();
}

bool vectorLoopAvailable(VectorLoop loop) { return loop == VectorLoop::Sse2 || haveAvx2(); }

void pinVectorLoopForTests(VectorLoop loop) {
    g_loopPinned = true;
    g_pinnedLoop = loop;
}

void unpinVectorLoopForTests() { g_loopPinned = false; }

}  // namespace looks
}  // namespace morvane
