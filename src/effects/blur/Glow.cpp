#include "effects/blur/Glow.h"

#include <cstdint>

#include "framework/params.h"

namespace morvane {

// A frame that cannot be rendered (no memory for the blurred frame) keeps the value
// reported before it.
const ParamTable<CGlow>& CGlow::parameters() {
    static const ParamTable<CGlow> table = {
        {{L"Blur", MORVANE_PARAM_INT, 0, 10, 100},
         [](CGlow& c, double v) { c.m_dAsked = toFinite(v) / 100; },
         [](const CGlow& c) { return c.m_dBlur * 100; }},
    };
    return table;
}

void CGlow::screen(const unsigned char* a, const unsigned char* b, unsigned char* dst,
                   size_t count) {
    for (size_t i = 0; i < count; ++i) {
        // x / 255 for x <= 65025 is (x + 1 + (x >> 8)) >> 8, in 16-bit lanes.
        const uint16_t x = static_cast<uint16_t>((255 - a[i]) * (255 - b[i]));
        const uint16_t q = static_cast<uint16_t>((x + 1 + (x >> 8)) >> 8);
        dst[i] = static_cast<unsigned char>(255 - q);
    }
}

bool CGlow::render(const unsigned char* src, unsigned char* dst) {
    const size_t bytes = frameBytes();
    if (!m_blurred) m_blurred = allocateZeroed<unsigned char>(bytes);
    if (!m_blurred) return false;
    if (!m_blur) m_blur.emplace(m_nWidth, m_nHeight);

    m_dBlur = m_dAsked;
    m_blur->blur(src, m_blurred.get(), m_nWidth, m_nHeight,
                 SquareBlur::radiusFor(m_nWidth, m_nHeight, m_dBlur * 100));
    screen(m_blurred.get(), src, dst, bytes);
    return true;
}

}  // namespace morvane
