#include "effects/time/VertigoFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/params.h"

namespace morvane {
namespace {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "pixels are handled as words with B in the low byte");

// Real to 16.16 fixed point, truncating like a cast; NaN gives 0. The transform keeps
// every finite value far inside the clamp, which only keeps the conversion defined.
int64_t toFixed(double v) {
    const double limit = 281474976710656.0;  // 2^48
    if (std::isnan(v)) return 0;
    if (v >= limit) return static_cast<int64_t>(limit);
    if (v <= -limit) return -static_cast<int64_t>(limit);
    return static_cast<int64_t>(v);
}

// Whole part of a 16.16 value, rounding toward minus infinity.
int64_t fixedFloor(int64_t v) { return v >= 0 ? (v >> 16) : ~((~v) >> 16); }

}  // namespace

CVertigoFilter::CVertigoFilter(int width, int height)
    : Effect(width, height, {0, WithoutBlock::Zeros}),
      m_nPixels(frameByteCount(width, height) / 4) {
    Init();
}

void CVertigoFilter::Init() {
    m_buffer.reset();
    m_current = m_other = nullptr;
    m_dPhaseIncrement = 0.01;
    m_dZoomRate = 1.04;
    m_dTFactor = 0;
    m_dPhase = 0;
    m_dx = m_dy = m_sx = m_sy = 0;
    m_hasState = true;
}

void CVertigoFilter::UnInit() {
    m_buffer.reset();
    m_current = m_other = nullptr;
    m_hasState = false;
}

// Both are reported as applied, on the host's scale; without a state, the presets. The
// zoom applies from the frame's render: below 1 it pauses the motion and keeps the last.
const ParamTable<CVertigoFilter>& CVertigoFilter::parameters() {
    static const ParamTable<CVertigoFilter> table = {
        {{L"PhaseIncrement", MORVANE_PARAM_INT, 0, 1, 100},
         [](CVertigoFilter& c, double v) { c.m_dPhaseIncrement = toFinite(v) / 100.0; },
         [](const CVertigoFilter& c) { return (c.m_hasState ? c.m_dPhaseIncrement : 0.01) * 100; }},
        {{L"ZoomRate", MORVANE_PARAM_INT, 0, 4, 100},
         [](CVertigoFilter& c, double v) { c.m_zoomAsked = v; },
         [](const CVertigoFilter& c) {
             return ((c.m_hasState ? c.m_dZoomRate : 1.04) - 1.0) * 100;
         }},
    };
    return table;
}

bool CVertigoFilter::render(const unsigned char* src, unsigned char* dst) {
    const std::size_t bytes = m_nPixels * 4;
    // After a failed allocation the state is gone for good: pass frames through.
    if (!m_hasState) return false;
    const int w = m_nWidth, h = m_nHeight;
    m_xc = w >> 1;
    m_yc = h >> 1;
    m_xc2 = static_cast<int64_t>(m_xc) * m_xc;
    m_yc2 = static_cast<int64_t>(m_yc) * m_yc;
    if (toInt(m_zoomAsked) < 1) {
        copyFrameBytes(src, dst, bytes);
        return true;
    }
    m_dZoomRate = toFinite(m_zoomAsked) / 100.0 + 1.0;
    m_dTFactor = static_cast<double>(m_xc2 + m_yc2) * m_dZoomRate;
    // A 1x1 frame has no centre to turn about (the factor is 0): nothing moves.
    if (!(m_dTFactor > 0.0)) {
        copyFrameBytes(src, dst, bytes);
        return true;
    }
    if (!m_buffer) {
        if (m_nPixels <= SIZE_MAX / 2) m_buffer = allocateZeroed<uint32_t>(m_nPixels * 2);
        if (!m_buffer) {
            UnInit();
            return false;
        }
        m_current = m_buffer.get();
        m_other = m_buffer.get() + m_nPixels;
    }

    const double x = m_dPhase;
    const double xc = m_xc, yc = m_yc;
    const double dizz = std::sin(x) * 10.0 + std::sin(1.9 * x + 5.0) * 5.0;
    double vx, vy;
    if (w > h) {
        const double t = std::min(std::max(dizz, -xc), xc);
        vx = (static_cast<double>(m_yc2) + (xc - std::fabs(t)) * xc) / m_dTFactor;
        vy = t * yc / m_dTFactor;
    } else {
        const double t = std::min(std::max(dizz, -yc), yc);
        vx = ((yc - std::fabs(t)) * yc + static_cast<double>(m_xc2)) / m_dTFactor;
        vy = t * xc / m_dTFactor;
    }
    m_dx = toFixed(vx * 65536.0);
    m_dy = toFixed(vy * 65536.0);
    m_sx = toFixed((-vx * xc + vy * yc + xc + 2.0 * std::cos(5.0 * x)) * 65536.0);
    m_sy = toFixed((-vx * yc - vy * xc + yc + 2.0 * std::sin(6.0 * x)) * 65536.0);

    m_dPhase += m_dPhaseIncrement;
    if (m_dPhase > 5.7e6) m_dPhase = 0;

    const uint32_t* const feedback = m_current;
    uint32_t* const next = m_other;
    const int64_t last = static_cast<int64_t>(m_nPixels) - 1;
    int64_t rowX = m_sx, rowY = m_sy;
    std::size_t k = 0;
    for (int y = 0; y < h; ++y) {
        int64_t px = rowX, py = rowY;
        for (int xpos = 0; xpos < w; ++xpos, ++k) {
            // The linear index is clamped, not the coordinates: rows wrap into each other.
            int64_t i = fixedFloor(px) + fixedFloor(py) * w;
            i = i < 0 ? 0 : (i > last ? last : i);
            const uint32_t p = feedback[i];
            uint32_t s;
            std::memcpy(&s, src + 4 * k, 4);
            // 3:1 blend of feedback and source; B keeps all 8 bits, G and R lose their low
            // two bits before the blend. The three sums never overlap within the word.
            const uint32_t v = ((p & 0xFCFCFFu) * 3u + (s & 0xFCFCFFu)) >> 2;
            const uint32_t out = v | 0xFF000000u;
            std::memcpy(dst + 4 * k, &out, 4);
            next[k] = v;
            px += m_dx;
            py += m_dy;
        }
        rowX -= m_dy;
        rowY += m_dx;
    }
    std::swap(m_current, m_other);
    return true;
}

}  // namespace morvane
