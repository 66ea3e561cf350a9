#include "effects/noise/Canvas.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "framework/params.h"
#include "framework/random.h"

namespace morvane {
namespace {

bool g_seedPinned = false;
uint32_t g_pinnedSeed = 0;

}  // namespace

void pinCanvasSeedForTests(uint32_t seed) {
    g_seedPinned = true;
    g_pinnedSeed = seed;
}

void unpinCanvasSeedForTests() { g_seedPinned = false; }

// Range reaches the frame but not the description: its default always reads 10.
const ParamTable<CCanvas>& CCanvas::parameters() {
    static const ParamTable<CCanvas> table = {
        param<&CCanvas::m_range>(L"Range", MORVANE_PARAM_INT, 0, 10, 100),
    };
    return table;
}

void CCanvas::render(const unsigned char* src, unsigned char* dst) {
    const int w = m_nWidth, h = m_nHeight;
    assert(src != dst && "the jitter reads pixels it has already written");
    const int range = m_range > 1 ? m_range : 1;
    const int64_t half = range / 2;
    // Whole seconds, as the effect has always seeded: the pattern holds within a second.
    // The reseed and the frame's draws are one step, so other threads drawing meanwhile
    // do not change the pattern.
    const uint32_t seed = g_seedPinned ? g_pinnedSeed : static_cast<uint32_t>(std::time(nullptr));
    RandomRun draws(Reseed{seed}, static_cast<uint64_t>(w) * static_cast<uint64_t>(h));

    const std::size_t stride = 4u * static_cast<std::size_t>(w);
    for (int y = 0; y < h; ++y) {
        const unsigned char* in = src + stride * static_cast<std::size_t>(y);
        unsigned char* out = dst + stride * static_cast<std::size_t>(y);
        for (int x = 0; x < w; ++x) {
            // In 64 bits: a range near the int limit would overflow x + offset.
            int64_t from = x + (draws.next() % range - half);
            from = from < 0 ? 0 : (from > w - 1 ? w - 1 : from);
            std::memcpy(out + 4u * static_cast<std::size_t>(x),
                        in + 4u * static_cast<std::size_t>(from), 4);
        }
    }
}

}  // namespace morvane
