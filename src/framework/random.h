// The library's own random generator, used wherever an effect needs rand()-like numbers.
// Effects never touch the C library's rand/srand, so a host's own rand() sequence is left
// alone. Process-wide, like rand(): one sequence shared by every effect object.
#ifndef MORVANE_FRAMEWORK_RANDOM_H
#define MORVANE_FRAMEWORK_RANDOM_H

#include <cstdint>

namespace morvane {

constexpr int kRandMax = 2147483647;

// Next value in 0..kRandMax.
int nextRandom();
// Restarts the sequence from seed; the same seed gives the same sequence.
void seedRandom(uint32_t seed);
// Seeds from the clock, where an effect seeds from the time.
void seedRandomFromTime();

}  // namespace morvane

#endif
