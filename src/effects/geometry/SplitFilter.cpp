// The split effect. Only the mode (the sixth value) changes anything; the other five are
// described for hosts but not read. Each mode has its own seam direction, limits and the
// shift of the copy shown beyond the seam.
#include "effects/geometry/SplitFilter.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "effects/geometry/layout_pixels.h"
#include "framework/params.h"
#include "framework/zeroed_buffer.h"

namespace morvane {

namespace {

// Phase directions and lengths: phase i >= 1 lasts kDir[i] * kLen[i] frames, phase 0 lasts
// kFirstPhaseEnd frames.
constexpr int kDir[6] = {1, -1, 1, -1, 1, -1};
constexpr int kLen[6] = {20, -5, 10, -8, 15, -7};
constexpr int kPhaseCount = 6;
constexpr int kFirstPhaseEnd = 20;

// The end of each phase: kFirstPhaseEnd, then each phase's length added.
constexpr int phaseEndOf(int index) {
    int end = kFirstPhaseEnd;
    for (int i = 1; i <= index; ++i) end += kDir[i] * kLen[i];
    return end;
}

// Process-wide, as every instance shares one clock, and held in one word so that every
// instance on every thread steps it as a whole: four 15-bit counters, then the phase index
// (the phase end follows from the index). A counter is only ever compared with a phase
// end, at most 65, so holding it at 0x7FFF changes nothing.
constexpr int kCounterBits = 15;
constexpr uint64_t kCounterMax = (1u << kCounterBits) - 1;
std::atomic<uint64_t> g_clock{0};

SplitClock decodeClock(uint64_t v) {
    SplitClock c{};
    for (int i = 0; i < 4; ++i)
        c.counters[i] = static_cast<int>((v >> (kCounterBits * i)) & kCounterMax);
    c.phaseIndex = static_cast<int>(v >> (4 * kCounterBits));
    c.phaseEnd = phaseEndOf(c.phaseIndex);
    return c;
}

uint64_t encodeClock(const SplitClock& c) {
    uint64_t v = static_cast<uint64_t>(c.phaseIndex) << (4 * kCounterBits);
    for (int i = 0; i < 4; ++i) v |= static_cast<uint64_t>(c.counters[i]) << (kCounterBits * i);
    return v;
}

int counterSlot(int mode) {
    switch (mode) {
        case 1:
            return 0;
        case -1:
            return 1;
        case 2:
            return 2;
        case -2:
            return 3;
        default:
            return -1;
    }
}

int saturate(int64_t v) {
    return static_cast<int>(std::min<int64_t>(std::max<int64_t>(v, std::numeric_limits<int>::min()),
                                              std::numeric_limits<int>::max()));
}

// One frame of the shared clock for a mode's counter, as one atomic step. Returns the
// phase's direction (1 or -1) when the seam moves this frame, 0 when the phase moves on.
int stepClock(int slot) {
    uint64_t old = g_clock.load(std::memory_order_relaxed);
    for (;;) {
        SplitClock c = decodeClock(old);
        int& counter = c.counters[slot];
        if (counter < static_cast<int>(kCounterMax)) ++counter;
        int d = 0;
        if (counter < c.phaseEnd) {
            d = kDir[c.phaseIndex];
        } else {
            // A counter at or past the phase end advances the phase. Counting past the end
            // happens when another mode moved the shared phase on; the phase then catches
            // up instead of never being reached again.
            ++c.phaseIndex;
            if (c.phaseIndex >= kPhaseCount) {
                counter = 0;
                c.phaseIndex = 0;
            }
        }
        if (g_clock.compare_exchange_weak(old, encodeClock(c), std::memory_order_relaxed)) return d;
    }
}

// One frame of the seam's animation for mode m.
int animateSeam(int seam, int m, int h) {
    const int64_t step = h / 25;
    if (seam == 0) {
        if (m == 2) seam = h;
        if (m == -2) seam = saturate(3 * static_cast<int64_t>(h));
        if (m == -1) seam = saturate(-2 * static_cast<int64_t>(h));
    }
    const int d = stepClock(counterSlot(m));
    if (d != 0) {
        bool move = false;
        switch (m) {
            case 1:
                move = d < 0 ? seam > 0 : seam < (4 * static_cast<int64_t>(h)) / 5;
                break;
            case 2:
                move = d > 0 || seam > h / 6;
                break;
            case -2:
                move = d > 0 || seam > toInt(h * 1.9);
                break;
            case -1:
                move = d < 0 || seam < -static_cast<int64_t>(h);
                break;
            default:
                break;
        }
        if (move) seam = saturate(seam + d * step);
    }
    return seam;
}

}  // namespace

SplitClock splitClockForTests() { return decodeClock(g_clock.load(std::memory_order_relaxed)); }

void resetSplitClockForTests() { g_clock.store(0, std::memory_order_relaxed); }

// Ranges in the frame's own pixels. The first five values are described but not read.
const ParamTable<CSplitFilter>& CSplitFilter::parameters() {
    using P = Param<CSplitFilter>;
    const auto unread = [](CSplitFilter&, double) {};
    static const ParamTable<CSplitFilter> table = {
        P{{},
          unread,
          nullptr,
          [](const CSplitFilter& c) {
              return ParamDesc{L"Param1", MORVANE_PARAM_INT, 0, 0, double(c.m_nHeight)};
          }},
        P{{},
          unread,
          nullptr,
          [](const CSplitFilter& c) {
              return ParamDesc{L"Param2", MORVANE_PARAM_INT, 1, 1, double(c.m_nWidth)};
          }},
        P{{},
          unread,
          nullptr,
          [](const CSplitFilter& c) {
              const double h = c.m_nHeight;
              return ParamDesc{L"Param3", MORVANE_PARAM_INT, -h, 0, h};
          }},
        P{{L"Param4", MORVANE_PARAM_INT, -10, 1, 10}, unread},
        P{{},
          unread,
          nullptr,
          [](const CSplitFilter& c) {
              const double h = c.m_nHeight;
              return ParamDesc{L"Param5", MORVANE_PARAM_INT, -h, 1, h};
          }},
        P{{L"Param6", MORVANE_PARAM_INT, -2, -1, 2},
          [](CSplitFilter& c, double v) { c.m_nMode = toInt(v); }},
    };
    return table;
}

void CSplitFilter::render(const unsigned char* src, unsigned char* dst) {
    const int w = m_nWidth, h = m_nHeight;
    const int m = m_nMode;
    if (counterSlot(m) < 0) {
        // A mode without a seam shows the frame as it is.
        copyFrameBytes(src, dst, frameByteCount(w, h));
        return;
    }
    m_nSeam = animateSeam(m_nSeam, m, h);

    // Row and pixel shift of the copy beyond the seam.
    int rowShift = 0, pixelShift = 0;
    switch (m) {
        case 1:
            rowShift = 10;
            pixelShift = 50;
            break;
        case 2:
            rowShift = -40;
            pixelShift = 50;
            break;
        case -2:
            rowShift = -50;
            pixelShift = -50;
            break;
        default:
            rowShift = 50;
            pixelShift = -50;
            break;  // -1
    }
    const int64_t gap = h / 100;
    const int64_t seam = m_nSeam;
    const int64_t last = static_cast<int64_t>(w) * h - 1;
    // t runs along x with slope +1 or -1; the diagonal modes 1 and -1 show the copy below
    // the seam, 2 and -2 above it.
    const int slope = (m == 1 || m == -2) ? 1 : -1;
    const bool copyBelow = (m == 1 || m == -1);
    for (int y = 0; y < h; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * w;
        // Flat index of the shifted sample at x = 0; it can lie outside the frame, so every
        // read is clamped to the first or last pixel.
        const int64_t shiftedBase =
            static_cast<int64_t>(y) * w + pixelShift + static_cast<int64_t>(rowShift) * w;
        for (int x = 0; x < w; ++x) {
            const int64_t t = static_cast<int64_t>(y) + static_cast<int64_t>(slope) * x;
            uint32_t v;
            bool shifted;
            if (copyBelow) {
                if (t > seam - gap && t < seam) {
                    layout::storePixel(dst, row + x, 0);
                    continue;
                }
                shifted = t < seam - gap;
            } else {
                if (t > seam && t < seam + gap) {
                    layout::storePixel(dst, row + x, 0);
                    continue;
                }
                shifted = t > seam + gap;
            }
            if (shifted) {
                const int64_t i = std::min(std::max<int64_t>(shiftedBase + x, 0), last);
                v = layout::loadPixel(src, static_cast<std::size_t>(i));
            } else {
                v = layout::loadPixel(src, row + x);
            }
            layout::storePixel(dst, row + x, v);
        }
    }
    (void)m_dPi;
}

}  // namespace morvane
