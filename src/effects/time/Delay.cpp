#include "effects/time/Delay.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "framework/params.h"

namespace morvane {

CDelay::CDelay(int width, int height)
    : Effect(width, height, {0, WithoutBlock::Zeros}), m_frameBytes(frameByteCount(width, height)) {
    setMemoryBudget(kDefaultMemoryBudget);
}

void CDelay::setMemoryBudget(std::size_t bytes) {
    const std::size_t frames = m_frameBytes != 0 ? bytes / m_frameBytes : 2;
    m_maxFrames = frames < 2 ? 2 : frames;
    while (m_entries.size() > m_maxFrames) m_entries.pop_front();
}

// The delay is reported as last applied. Both values are kept as given, infinities
// included; a delay without a value counts as 0, a stamp without one is a seek.
const ParamTable<CDelay>& CDelay::parameters() {
    static const ParamTable<CDelay> table = {
        {{L"Delay", MORVANE_PARAM_REAL, 0, 0, 3.6e7},
         [](CDelay& c, double v) { c.m_dDelay = std::isnan(v) ? 0.0 : v; },
         [](const CDelay& c) { return c.m_dDelay; }},
        {{L"Time", MORVANE_PARAM_TIMESTAMP, 0, 0, 3.6e7},
         [](CDelay& c, double v) { c.m_time = v; }},
    };
    return table;
}

void CDelay::clearInto(ZeroedArray<unsigned char>& spare) {
    if (!spare && !m_entries.empty()) spare = std::move(m_entries.front().frame);
    m_entries.clear();
}

bool CDelay::render(const unsigned char* src, unsigned char* dst) {
    const double time = m_time;

    ZeroedArray<unsigned char> spare;
    // A stamp without a value, or one before the newest stored frame, is a seek: what is
    // stored belongs to another part of the clip.
    if (std::isnan(time)) {
        m_entries.clear();
        copyFrameBytes(src, dst, m_frameBytes);
        return true;
    }
    if (!m_entries.empty() && time < m_entries.back().time) clearInto(spare);

    // Frames stamped before the window leave; the first one's buffer is reused.
    const double oldest = time - m_dDelay;
    while (!m_entries.empty() && m_entries.front().time < oldest) {
        if (!spare) spare = std::move(m_entries.front().frame);
        m_entries.pop_front();
    }

    // A frame stamped like the newest one would never be shown (the earlier of equal
    // stamps is) and would leave with it: it is not stored, which bounds the list under a
    // constant stamp.
    if (m_entries.empty() || m_entries.back().time != time) {
        if (m_entries.size() >= m_maxFrames) {
            // Over the memory budget the oldest frame gives way, shortening the delay.
            if (!spare) spare = std::move(m_entries.front().frame);
            m_entries.pop_front();
        }
        if (!spare) spare = allocateZeroed<unsigned char>(m_frameBytes);
        if (!spare) return false;
        copyFrameBytes(src, spare.get(), m_frameBytes);
        m_entries.push_back(Entry{time, std::move(spare)});
    }
    copyFrameBytes(m_entries.front().frame.get(), dst, m_frameBytes);
    return true;
}

}  // namespace morvane
