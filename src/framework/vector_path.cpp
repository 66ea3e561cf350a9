#include "framework/vector_path.h"

#include <atomic>

namespace morvane {
namespace {

// -1 when nothing is pinned, else the pinned VectorPath; read on every frame by any thread.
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
    switch (path) {
        case VectorPath::Plain:
            return true;
        case VectorPath::Sse2:
#if defined(__SSE2__)
            return true;
#else
            return false;
#endif
        case VectorPath::Avx2:
            return haveAvx2();
    }
    return false;
}

VectorPath vectorPath() {
    const int pinned = g_pinned.load(std::memory_order_relaxed);
    if (pinned >= 0) {
        const VectorPath p = static_cast<VectorPath>(pinned);
        return vectorPathAvailable(p) ? p : VectorPath::Plain;
    }
    if (haveAvx2()) return VectorPath::Avx2;
    return vectorPathAvailable(VectorPath::Sse2) ? VectorPath::Sse2 : VectorPath::Plain;
}

void pinVectorPathForTests(VectorPath path) {
    g_pinned.store(static_cast<int>(path), std::memory_order_relaxed);
}

void unpinVectorPathForTests() { g_pinned.store(-1, std::memory_order_relaxed); }

}  // namespace morvane
