// The vector loops of the look kernels (box blurs, Gaussian, minimum filter, CLAHE): the
// SSE2 baseline or an AVX2 form chosen at run time where the processor has it. Both give
// the same bytes; tests pin each in turn.
#ifndef MORVANE_LOOKS_VECTOR_LOOP_H
#define MORVANE_LOOKS_VECTOR_LOOP_H

namespace morvane {
namespace looks {

enum class VectorLoop { Sse2, Avx2 };

// True when the AVX2 forms are to run: the processor has AVX2 and no test pinned SSE2.
bool useAvx2Loop();

bool vectorLoopAvailable(VectorLoop loop);
// Tests only: every look kernel uses loop (SSE2 where loop is not available); unpinning,
// part of the reset of process state, restores the best loop.
void pinVectorLoopForTests(VectorLoop loop);
void unpinVectorLoopForTests();

}  // namespace looks
}  // namespace morvane

#endif
