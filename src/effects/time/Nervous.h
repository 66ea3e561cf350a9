// Nervous: keeps the last 32 frames and shows one of them, picked at random every frame
// (Mode 0) or by short random walks through the stored frames (Mode 1).
// Parameters: 0 "Mode" (switch). The value after it is a reset request: exactly 1.0 forgets
// the stored frames before the frame is processed.
#ifndef MORVANE_EFFECTS_TIME_NERVOUS_H
#define MORVANE_EFFECTS_TIME_NERVOUS_H

#include <cstddef>
#include <cstdint>

#include "framework/effect.h"
#include "framework/zeroed_buffer.h"

namespace morvane {

class CNervous final : public Effect<CNervous> {
public:
    static constexpr int kSlots = 32;

    CNervous(int width, int height);
    static const ParamTable<CNervous>& parameters();
    bool render(const unsigned char* src, unsigned char* dst);

    // Slot shown by the last frame and the number of stored frames (for tests).
    int currentSlot() const { return m_nCurrent; }
    int storedCount() const { return m_nCount; }

private:
    void clearCounters();
    uint32_t nextState(uint32_t s) const { return s * 1103515245u + 12345u; }

    int m_nMode = 1;
    int m_nWriteSlot = 0;
    int m_nCount = 0;
    int m_nRemaining = 0;
    int m_nStep = 0;
    int m_nCurrent = 0;
    uint32_t m_uSeed = 0;  // per-object generator; a reset keeps it
    std::size_t m_frameBytes;
    ZeroedArray<unsigned char> m_frames;  // kSlots frames of m_frameBytes
};

}  // namespace morvane

#endif
