// The instruction sets a hot loop may choose between at run time, and a hook that pins the
// choice, so that tests run every path on the same input and compare the bytes.
#ifndef MORVANE_FRAMEWORK_VECTOR_PATH_H
#define MORVANE_FRAMEWORK_VECTOR_PATH_H

// Defined where the compiler can build AVX2 functions (target attribute) for a processor
// check at run time; the library itself is built for baseline x86-64.
#if defined(__x86_64__) && defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#define MORVANE_AVX2_PATH 1
#endif

namespace morvane {

// Plain: one pixel at a time; Sse2: the baseline vector loop; Avx2: the wide loop, for
// processors that have it. Every path gives the same bytes.
enum class VectorPath { Plain, Sse2, Avx2 };

bool vectorPathAvailable(VectorPath path);
// The path to take: the pinned one (the plain one where it is not available), else the
// widest available.
VectorPath vectorPath();

// Tests and benchmarks only; unpinning is part of the reset of process state.
void pinVectorPathForTests(VectorPath path);
void unpinVectorPathForTests();

}  // namespace morvane

#endif
