// The library's checked heap arrays: both allocations honour the element type's alignment
// (the vector loops store whole aligned registers into them), give a usable pointer for
// zero elements, fail without throwing when the size overflows, and only allocateZeroed
// answers the tests' failure counter.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "framework/zeroed_buffer.h"
#include "plugin/reset.h"

namespace {

using morvane::allocateBuffer;
using morvane::allocateZeroed;

struct alignas(32) Vector32 {
    uint8_t bytes[32];
};
struct alignas(64) Line64 {
    uint8_t bytes[64];
};

template <class T>
bool aligned(const T* p) {
    return reinterpret_cast<std::uintptr_t>(p) % alignof(T) == 0;
}

class Buffers : public ::testing::Test {
protected:
    void TearDown() override { morvane::resetProcessStateForTests(); }
};

TEST_F(Buffers, EveryElementTypeGetsItsAlignment) {
    for (std::size_t n : {0u, 1u, 3u, 100u, 4097u}) {
        const auto v = allocateBuffer<Vector32>(n);
        const auto z = allocateZeroed<Vector32>(n);
        const auto l = allocateBuffer<Line64>(n);
        ASSERT_TRUE(v && z && l) << n;
        EXPECT_TRUE(aligned(v.get())) << n;
        EXPECT_TRUE(aligned(z.get())) << n;
        EXPECT_TRUE(aligned(l.get())) << n;
        // The whole of the last element is there to write.
        const std::size_t count = n != 0 ? n : 1;
        v[count - 1].bytes[31] = 1;
        l[count - 1].bytes[63] = 1;
    }
}

TEST_F(Buffers, ZeroedElementsAreZeroWhateverTheirAlignment) {
    const auto bytes = allocateZeroed<uint8_t>(1000);
    const auto vectors = allocateZeroed<Vector32>(40);
    ASSERT_TRUE(bytes && vectors);
    for (std::size_t i = 0; i < 1000; ++i) ASSERT_EQ(bytes[i], 0) << i;
    for (std::size_t i = 0; i < 40; ++i)
        for (uint8_t b : vectors[i].bytes) ASSERT_EQ(b, 0) << i;
}

// Counts whose byte size does not fit a size_t: refused before any allocator sees them.
TEST_F(Buffers, SizesPastTheAddressRangeFailWithoutThrowing) {
    EXPECT_EQ(allocateBuffer<uint32_t>(SIZE_MAX / 4 + 1), nullptr);
    EXPECT_EQ(allocateZeroed<uint32_t>(SIZE_MAX / 4 + 1), nullptr);
    EXPECT_EQ(allocateBuffer<Vector32>(SIZE_MAX / 32 + 1), nullptr);
    EXPECT_EQ(allocateZeroed<Vector32>(SIZE_MAX / 32 + 1), nullptr);
}

TEST_F(Buffers, TheFailureCounterCountsZeroedAllocationsOnly) {
    morvane::zeroedAllocationFailuresForTests() = 2;
    EXPECT_NE(allocateBuffer<uint8_t>(16), nullptr);
    EXPECT_EQ(allocateZeroed<uint8_t>(16), nullptr);
    EXPECT_NE(allocateBuffer<uint8_t>(16), nullptr);
    EXPECT_EQ(allocateZeroed<uint8_t>(16), nullptr);
    EXPECT_NE(allocateZeroed<uint8_t>(16), nullptr);
}

}  // namespace
