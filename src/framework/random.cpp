#include "framework/random.h"

#include <chrono>

#include "framework/reset.h"

namespace morvane {
namespace {

// PCG-XSH-RR 32: small state, good statistics, fully reproducible from a seed.
constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint64_t kIncrement = 1442695040888963407ULL;
constexpr uint32_t kDefaultSeed = 1;  // like rand() before any srand()

constexpr uint64_t seededState(uint32_t seed) {
    return ((kIncrement + seed) * kMultiplier) + kIncrement;
}

// Constant-initialised, so it is valid before any other static initialiser runs.
uint64_t g_state = seededState(kDefaultSeed);

}  // namespace

int nextRandom() {
    const uint64_t old = g_state;
    g_state = old * kMultiplier + kIncrement;
    const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const uint32_t rot = static_cast<uint32_t>(old >> 59u);
    const uint32_t out = (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    return static_cast<int>(out >> 1);
}

void seedRandom(uint32_t seed) { g_state = seededState(seed); }

void seedRandomFromTime() {
    const uint64_t now =
        static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    seedRandom(static_cast<uint32_t>(now ^ (now >> 32)));
}

void resetRandomForTests() { seedRandom(kDefaultSeed); }

}  // namespace morvane
