/*
 * Each frame is first written into a ring of slots and only then is a slot chosen and copied out,
 * so the incoming frame is itself a candidate. The counters and generator state carry over from
 * call to call, which makes the output depend on the order of frames. After a reset, filling
 * restarts at slot 0, so slots 0 to m_nCount - 1 are the valid ones.
 */
#include "effects/time/Nervous.h"

#include "framework/params.h"

namespace morvane {
namespace {

const ParamDesc kParams[] = {
    {L"Mode", MORVANE_PARAM_SWITCH, 0, 1, 1},
};

}  // namespace

CNervous::CNervous(int width, int height)
    : CBaseFilterProc(width, height), m_frameBytes(frameByteCount(width, height)) {
    // 32 frames can be a gigabyte at large sizes: a failed allocation is retried on the
    // next frame and, until it succeeds, frames pass through unchanged.
    m_frames = allocateZeroed<unsigned char>(m_frameBytes * kSlots);
}

void CNervous::GetParamsInfo(_tagEffectParamsInfo* info, int index) {
    hostCall([&] { writeParamInfo(info, index, kParams); });
}

void CNervous::DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) {
    if (src == nullptr || dst == nullptr) return;
    if (!hostCall([&] { render(src, dst, params); })) copyFrameBytes(src, dst, m_frameBytes);
}

void CNervous::clearCounters() {
    m_nWriteSlot = 0;
    m_nCount = 0;
    m_nRemaining = 0;
    m_nStep = 0;
    m_nCurrent = 0;
}

void CNervous::render(const unsigned char* src, unsigned char* dst,
                      const _tagEffectParams* params) {
    m_nMode = paramInt(params, 0);
    // Forgetting the counters is enough: only slots written since are ever shown again.
    if (paramValue(params, 1) == 1.0) clearCounters();
    if (!m_frames) {
        m_frames = allocateZeroed<unsigned char>(m_frameBytes * kSlots);
        clearCounters();
        if (!m_frames) {
            copyFrameBytes(src, dst, m_frameBytes);
            return;
        }
    }

    unsigned char* slot0 = m_frames.get();
    copyFrameBytes(src, slot0 + static_cast<std::size_t>(m_nWriteSlot) * m_frameBytes,
                   m_frameBytes);
    // Counted before the choice, so count is at least 1 and the modulo below cannot divide by
    // zero.
    if (m_nCount < kSlots) ++m_nCount;
    const uint32_t count = static_cast<uint32_t>(m_nCount);

    if (m_nMode == 0) {
        m_uSeed = nextState(m_uSeed);
        m_nCurrent = static_cast<int>(m_uSeed % count);
    } else if (m_nRemaining != 0) {
        // Wraps within the stored frames, not all slots: with 5 stored, slot 1 and step -2 give
        // -1, then 4. Loops are needed because a step can exceed a small count.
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
        // The slot picked here is shown now, then 2 to 7 further frames step away from it before
        // the next pick.
        m_nRemaining = static_cast<int>(s3 % 6u) + 2;
    }

    m_nWriteSlot = (m_nWriteSlot + 1) % kSlots;
    copyFrameBytes(slot0 + static_cast<std::size_t>(m_nCurrent) * m_frameBytes, dst,
                   m_frameBytes);
}

}  // namespace morvane
