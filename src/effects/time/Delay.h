// Delay: shows the picture of Delay time units ago. Each frame is stored with its time
// stamp; the output is the oldest stored frame stamped no earlier than Time - Delay.
// Parameters: 0 "Delay" (host time units), 1 "Time" (the frame's time stamp).
#ifndef MORVANE_EFFECTS_TIME_DELAY_H
#define MORVANE_EFFECTS_TIME_DELAY_H

#include <cstddef>
#include <deque>

#include "framework/zeroed_buffer.h"
#include "morvane/plugin.h"

namespace morvane {

class CDelay : public CBaseFilterProc {
public:
    // Memory the stored frames may take by default; at 1920x1080 that is about ten seconds
    // of 25 frames per second. Always at least two frames.
    static constexpr std::size_t kDefaultMemoryBudget = std::size_t(2) << 30;

    CDelay(int width, int height);
    void GetParamsInfo(_tagEffectParamsInfo* info, int index) override;
    void DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) override;

    // Caps the stored frames at bytes of memory (at least two frames).
    void setMemoryBudget(std::size_t bytes);
    std::size_t maxStoredFrames() const { return m_maxFrames; }
    std::size_t storedFrames() const { return m_entries.size(); }

private:
    struct Entry {
        double time;
        ZeroedArray<unsigned char> frame;
    };

    void render(const unsigned char* src, unsigned char* dst, const _tagEffectParams* params);
    // Forgets every stored frame, keeping one buffer for reuse in spare.
    void clearInto(ZeroedArray<unsigned char>& spare);

    double m_dDelay = 0;
    std::size_t m_frameBytes;
    std::size_t m_maxFrames = 2;
    std::deque<Entry> m_entries;  // in arrival order, stamps strictly increasing
};

}  // namespace morvane

#endif
