// The library's heap arrays: allocations that are checked rather than thrown, so a caller
// tests the pointer and takes its fallback (an effect passes the source through, a look
// answers that memory is short). allocateZeroed gives zero-filled elements, allocateBuffer
// elements left as they come, for memory that is written before it is read; both give the
// same owner type and honour the element type's alignment.
#ifndef MORVANE_FRAMEWORK_ZEROED_BUFFER_H
#define MORVANE_FRAMEWORK_ZEROED_BUFFER_H

#include <cstddef>
#include <cstdint>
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

namespace detail {

// count elements (at least one, so an empty geometry still gets a valid pointer), or null
// when memory is short or count * sizeof(T) overflows. Types aligned beyond what malloc
// guarantees (whole vectors) come from aligned_alloc; sizeof(T) is a multiple of the
// alignment, so the size is too.
template <class T>
T* allocateElements(std::size_t count, bool zeroed) {
    static_assert(std::is_trivially_copyable<T>::value, "plain data only");
    const std::size_t n = count != 0 ? count : 1;
    if (n > SIZE_MAX / sizeof(T)) return nullptr;
    if constexpr (alignof(T) <= alignof(std::max_align_t)) {
        return static_cast<T*>(zeroed ? std::calloc(n, sizeof(T)) : std::malloc(n * sizeof(T)));
    } else {
        void* p = std::aligned_alloc(alignof(T), n * sizeof(T));
        if (p != nullptr && zeroed) std::memset(p, 0, n * sizeof(T));
        return static_cast<T*>(p);
    }
}

}  // namespace detail

// Tests only: while positive, each allocateZeroed call fails and counts it down, so the
// fallbacks of failed allocations can be exercised. The reset of process state clears it.
// allocateBuffer does not take part: the tests count the allocations of the effects they
// drive, not the working memory of the routines those call.
inline int& zeroedAllocationFailuresForTests() {
    static int failures = 0;
    return failures;
}

inline void resetZeroedAllocationFailuresForTests() { zeroedAllocationFailuresForTests() = 0; }

// count zeroed elements (at least one), or null when memory is short or the size
// overflows.
template <class T>
ZeroedArray<T> allocateZeroed(std::size_t count) {
    int& failures = zeroedAllocationFailuresForTests();
    if (failures > 0) {
        --failures;
        return nullptr;
    }
    return ZeroedArray<T>(detail::allocateElements<T>(count, true));
}

// count elements (at least one) whose bytes are not set, or null when memory is short or
// the size overflows.
template <class T>
ZeroedArray<T> allocateBuffer(std::size_t count) {
    return ZeroedArray<T>(detail::allocateElements<T>(count, false));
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
