#include "framework/vector_path.h"

namespace morvane {
namespace {

bool g_pinned = false;
VectorPath g_pinnedPath = VectorPath::Plain;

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
    if (g_pinned) return vectorPathAvailable(g_pinnedPath) ? g_pinnedPath : VectorPath::Plain;
    if (haveAvx2()) return VectorPath::Avx2;
    return vectorPathAvailable(VectorPath::Sse2) ? VectorPath::Sse2 : VectorPath::Plain;
}

void pinVectorPathForTests(VectorPath path) {
    g_pinned = true;
    g_pinnedPath = path;
}

void unpinVectorPathForTests() {
    g_pinned = false;
}

}  // namespace morvane
