#include "effects/time/Nervous.h"

#include "framework/params.h"

namespace morvane {

CNervous::CNervous(int width, int height)
    : Effect(width, height, {0, WithoutBlock::Zeros}), m_frameBytes(frameByteCount(width, height)) {
    // 32 frames can be a gigabyte at large sizes: a failed allocation is retried on the
    // next frame and, until it succeeds, frames pass through unchanged.
    m_frames = allocateZeroed<unsigned char>(m_frameBytes * kSlots);
}

// Mode reports its fixed default. The reset request forgets the counters: only slots
// written since are ever shown again.
const ParamTable<CNervous>& CNervous::parameters() {
    static const ParamTable<CNervous> table = {
        param<&CNervous::m_nMode>(L"Mode", MORVANE_PARAM_SWITCH, 0, 1, 1),
        hiddenParam<CNervous>([](CNervous& c, double v) {
            if (v == 1.0) c.clearCounters();
        }),
    };
    return table;
}

void CNervous::clearCounters() {
    m_nWriteSlot = 0;
    m_nCount = 0;
    m_nRemaining = 0;
    m_nStep = 0;
    m_nCurrent = 0;
}

bool CNervous::render(const unsigned char* src, unsigned char* dst) {
    if (!m_frames) {
        m_frames = allocateZeroed<unsigned char>(m_frameBytes * kSlots);
        clearCounters();
        if (!m_frames) return false;
    }

    unsigned char* slot0 = m_frames.get();
    copyFrameBytes(src, slot0 + static_cast<std::size_t>(m_nWriteSlot) * m_frameBytes,
                   m_frameBytes);
    if (m_nCount < kSlots) ++m_nCount;
    const uint32_t count = static_cast<uint32_t>(m_nCount);

    if (m_nMode == 0) {
        m_uSeed = nextState(m_uSeed);
        m_nCurrent = static_cast<int>(m_uSeed % count);
    } else if (m_nRemaining != 0) {
        m_nCurrent += m_nStep;
        while (m_nCurrent < 0) m_nCurrent += m_nCount;
        while (m_nCurrent >= m_nCount) m_nCurrent -= m_nCount;
        --m_nRemaining;
    } else {
        const uint32_t s1 = nextState(m_uSeed);
        m_nCurrent = static_cast<int>(s1 % count);
        const uint32_t s2 = nextState(s1);
        const int k = static_cast<int>(s2 % 5u);
        m_nStep = k < 2 ? k - 2 : k - 1;  // -2, -1, 1, 2 or 3: never standing still
        const uint32_t s3 = nextState(s2);
        m_uSeed = s3;
        m_nRemaining = static_cast<int>(s3 % 6u) + 2;
    }

    m_nWriteSlot = (m_nWriteSlot + 1) % kSlots;
    copyFrameBytes(slot0 + static_cast<std::size_t>(m_nCurrent) * m_frameBytes, dst, m_frameBytes);
    return true;
}

}  // namespace morvane
