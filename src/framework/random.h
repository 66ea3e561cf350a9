// The library's own random generator, used wherever an effect needs rand()-like numbers.
// Effects never touch the C library's rand/srand, so a host's own rand() sequence is left
// alone. Process-wide, like rand(): one sequence shared by every effect object, on every
// thread; draws from many threads at once are safe (see framework/shared_lcg.h).
#ifndef MORVANE_FRAMEWORK_RANDOM_H
#define MORVANE_FRAMEWORK_RANDOM_H

#include <cstdint>

#include "framework/shared_lcg.h"

namespace morvane {

constexpr int kRandMax = 2147483647;

// PCG-XSH-RR 32: small state, good statistics, fully reproducible from a seed.
using RandomGenerator = SharedLcg<uint64_t, 6364136223846793005ULL, 1442695040888963407ULL>;
RandomGenerator& sharedRandom();

// The value drawn from a state (the state before its step), in 0..kRandMax.
inline int randomOutput(uint64_t old) {
    const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const uint32_t rot = static_cast<uint32_t>(old >> 59u);
    const uint32_t out = (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    return static_cast<int>(out >> 1);
}

// Next value in 0..kRandMax.
int nextRandom();
// Restarts the sequence from seed; the same seed gives the same sequence.
void seedRandom(uint32_t seed);
// The seed the clock gives now, and seeding from it, where an effect seeds from the time.
uint32_t timeSeed();
void seedRandomFromTime();
// The generator state a seed starts the sequence at.
uint64_t seededRandomState(uint32_t seed);
// Tests only: the sequence a newly loaded library starts with.
void resetRandomForTests();

// Reseeding that is part of a run: see RandomRun.
struct Reseed {
    uint32_t seed;
};

// The values of one pass over a frame, drawn locally: the same values, in the same order,
// as that many nextRandom() calls on one thread, without an atomic step per value. While a
// run is alive its thread draws only through it.
class RandomRun {
public:
    // count: the values the pass will draw, when known (0 when not).
    explicit RandomRun(uint64_t count = 0) : run_(sharedRandom(), count) {}
    // seedRandom(seed) and a run of count values, as one step: the values depend on the seed
    // alone, also while other threads draw.
    RandomRun(Reseed r, uint64_t count) : run_(sharedRandom(), seededRandomState(r.seed), count) {}

    int next() { return randomOutput(run_.step()); }
    // The next n values, in order, each passed to f: what n calls of next() give, drawn with
    // the generator's steps overlapping (for a pass that takes a row of values at a time).
    template <class F>
    void next(uint64_t n, F&& f) {
        run_.steps(n, [&f](uint64_t s) { f(randomOutput(s)); });
    }

private:
    RandomGenerator::Run run_;
};

}  // namespace morvane

#endif
