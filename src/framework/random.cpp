#include "framework/random.h"

#include <chrono>

namespace morvane {
namespace {

constexpr uint64_t kIncrement = 1442695040888963407ULL;
constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint32_t kDefaultSeed = 1;  // like rand() before any srand()

constexpr uint64_t seededState(uint32_t seed) {
    return ((kIncrement + seed) * kMultiplier) + kIncrement;
}

// Constant-initialised, so it is valid before any other static initialiser runs.
RandomGenerator g_random(seededState(kDefaultSeed));

}  // namespace

RandomGenerator& sharedRandom() { return g_random; }

uint64_t seededRandomState(uint32_t seed) { return seededState(seed); }

int nextRandom() { return randomOutput(g_random.step()); }

void seedRandom(uint32_t seed) { g_random.store(seededState(seed)); }

uint32_t timeSeed() {
    const uint64_t now =
        static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    return static_cast<uint32_t>(now ^ (now >> 32));
}

void seedRandomFromTime() { seedRandom(timeSeed()); }

void resetRandomForTests() { seedRandom(kDefaultSeed); }

}  // namespace morvane
