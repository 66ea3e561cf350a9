// Delay: shows the picture of Delay time units ago. Each frame is stored with its time
// stamp; the output is the oldest stored frame stamped no earlier than Time - Delay.
// Parameters: 0 "Delay" (host time units), 1 "Time" (the frame's time stamp).
#ifndef MORVANE_EFFECTS_TIME_DELAY_H
#define MORVANE_EFFECTS_TIME_DELAY_H

#include <cstddef>
#include <deque>

#include "framework/effect.h"
#include "framework/zeroed_buffer.h"

namespace morvane {

class CDelay final : public Effect<CDelay> {
public:
    // Memory the stored frames may take by default; at 1920x1080 that is about ten seconds
    // of 25 frames per second. Always at least two frames.
    static constexpr std::size_t kDefaultMemoryBudget = std::size_t(2) << 30;

    CDelay(int width, int height);
    static const ParamTable<CDelay>& parameters();
    bool render(const unsigned char* src, unsigned char* dst);

    // Caps the stored frames at bytes of memory (at least two frames).
    void setMemoryBudget(std::size_t bytes);
    std::size_t maxStoredFrames() const { return m_maxFrames; }
    std::size_t storedFrames() const { return m_entries.size(); }

private:
    struct Entry {
        double time;
        ZeroedArray<unsigned char> frame;
    };

    // Forgets every stored frame, keeping one buffer for reuse in spare.
    void clearInto(ZeroedArray<unsigned char>& spare);

    double m_dDelay = 0;
    double m_time = 0;  // the frame's stamp as the host gives it (NaN included)
    std::size_t m_frameBytes;
    std::size_t m_maxFrames = 2;
    std::deque<Entry> m_entries;  // in arrival order, stamps strictly increasing
};

}  // namespace morvane

#endif
