// Zero-filled heap arrays whose allocation is checked rather than thrown: effects that keep
// large frame histories test the pointer and fall back to passing the source through.
#ifndef MORVANE_FRAMEWORK_ZEROED_BUFFER_H
#define MORVANE_FRAMEWORK_ZEROED_BUFFER_H

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>

namespace morvane {

struct FreeDeleter {
    void operator()(void* p) const noexcept { std::free(p); }
};

template <class T>
using ZeroedArray = std::unique_ptr<T[], FreeDeleter>;

// count zeroed elements (at least one, so an empty geometry still gets a valid pointer), or
// null when memory is short or count * sizeof(T) overflows (calloc checks the product).
// Tests only: while positive, each allocateZeroed call fails and counts it down, so the
// fallbacks of failed allocations can be exercised. The reset of process state clears it.
inline int& zeroedAllocationFailuresForTests() {
    static int failures = 0;
    return failures;
}

inline void resetZeroedAllocationFailuresForTests() { zeroedAllocationFailuresForTests() = 0; }

template <class T>
ZeroedArray<T> allocateZeroed(std::size_t count) {
    static_assert(std::is_trivially_copyable<T>::value, "plain data only");
    int& failures = zeroedAllocationFailuresForTests();
    if (failures > 0) {
        --failures;
        return nullptr;
    }
    return ZeroedArray<T>(static_cast<T*>(std::calloc(count != 0 ? count : 1, sizeof(T))));
}

// Bytes of one packed BGRA frame; the factory guarantees it fits in an int, but sums of
// several frames do not, so every frame size is carried as size_t.
inline std::size_t frameByteCount(int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u;
}

inline void copyFrameBytes(const unsigned char* src, unsigned char* dst, std::size_t bytes) {
    if (bytes != 0) std::memcpy(dst, src, bytes);
}

}  // namespace morvane

#endif
