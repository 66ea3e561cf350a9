// Which vector loops the blurs and the picture resize run: the baseline SSE2 ones, or AVX2
// ones on processors that have it, chosen once at run time. Both give the same bytes.
#ifndef MORVANE_PRIMITIVES_VECTOR_PATH_H
#define MORVANE_PRIMITIVES_VECTOR_PATH_H

namespace morvane {

enum class VectorPath { Baseline, Avx2 };

// The path in use: AVX2 where the build has it and the processor supports it, unless a
// test pinned another.
VectorPath vectorPath();
bool vectorPathAvailable(VectorPath path);

// Tests and benchmarks only: every call uses path (the baseline where path is not
// available); unpinning, part of the reset of process state, restores the best path.
void pinVectorPathForTests(VectorPath path);
void unpinVectorPathForTests();

}  // namespace morvane

#endif
