#include "primitives/gather.h"

#include <cstring>

#include "framework/vector_path.h"

namespace morvane {
namespace {

// The map is known ahead of the loads, so the source lines of the pixels this far ahead
// are fetched while the current ones are copied: a warp's samples cross many rows, which
// the processor's own prefetching does not follow, and on frames larger than the caches
// the loop otherwise waits on memory for most of them. One line in two pixels suffices.
constexpr std::size_t kAhead = 512;

inline void gatherOne(const unsigned char* src, int32_t o, unsigned char* d, uint32_t bg) {
    if (o >= 0)
        std::memcpy(d, src + 4 * static_cast<std::size_t>(o), 4);
    else
        std::memcpy(d, &bg, 4);
}

inline void fetchAhead(const unsigned char* src, const int32_t* ahead) {
    for (int j = 0; j < 8; j += 2) {
        if (ahead[j] >= 0) __builtin_prefetch(src + 4 * static_cast<std::size_t>(ahead[j]));
    }
}

// One pixel at a time, in order: the loop that may run in place, and the plain path.
void gatherPlain(const unsigned char* src, const int32_t* offsets, std::size_t count,
                 unsigned char* dst, uint32_t bg) {
    for (std::size_t i = 0; i < count; ++i) gatherOne(src, offsets[i], dst + 4 * i, bg);
}

void gatherAhead(const unsigned char* src, const int32_t* offsets, std::size_t count,
                 unsigned char* dst, uint32_t bg) {
    std::size_t i = 0;
    for (; i + kAhead + 8 <= count; i += 8) {
        fetchAhead(src, offsets + i + kAhead);
        for (int j = 0; j < 8; ++j) gatherOne(src, offsets[i + j], dst + 4 * (i + j), bg);
    }
    for (; i < count; ++i) gatherOne(src, offsets[i], dst + 4 * i, bg);
}

}  // namespace

void gatherPixels(const unsigned char* src, std::size_t sourcePixels, const int32_t* offsets,
                  std::size_t count, unsigned char* dst, uint32_t background) {
    const auto from = reinterpret_cast<std::uintptr_t>(src);
    const auto to = reinterpret_cast<std::uintptr_t>(dst);
    const bool apart = from + 4 * sourcePixels <= to || to + 4 * count <= from;
    // The loads are scalar on every path: an AVX2 gather instruction was no faster.
    if (apart && vectorPath() != VectorPath::Plain) {
        gatherAhead(src, offsets, count, dst, background);
        return;
    }
    gatherPlain(src, offsets, count, dst, background);
}

}  // namespace morvane
