#include "effects/water/WaterSuffer.h"

#include <cmath>

#include "framework/params.h"

namespace morvane {
namespace {

// Angle advance per frame for a speed per second; a rate that is not positive (or not a
// number) counts as 25 frames per second.
uint32_t angleStep(double perSecond, double fps) {
    if (!(fps > 0.0)) fps = 25.0;
    return toUInt32(perSecond / fps);
}

}  // namespace

CWaterSuffer::CWaterSuffer(int width, int height)
    : WaterEffect(width, height, {0, WithoutBlock::Keep}) {
    water::fillSineTables(m_sine, m_cosine);
    m_a1 = water::nextState(m_surface.state) & 2047u;
    m_a2 = water::nextState(m_surface.state) & 2047u;
}

void CWaterSuffer::FCreateSines() { water::fillSineTables(m_sine, m_cosine); }

void CWaterSuffer::SineBlob(int64_t x, int64_t y, int radius, int height, int page) {
    const int64_t r = radius;
    if (!placeInFrame(x, y, r) || r <= 0) return;
    const double q = 1024.0 / static_cast<double>(r);
    const float q2 = static_cast<float>(q * q);
    const int* cosine = m_cosine;
    m_surface.forDisc(x, y, r, page, [q2, height, cosine](int32_t& cell, int64_t d2) {
        const float scaled = static_cast<float>(d2) * q2;
        const unsigned d = water::isqrt(toUInt32(static_cast<double>(scaled)));
        const int64_t add =
            water::asr64((static_cast<int64_t>(cosine[d & 2047]) + 65535) * height, 19);
        cell = water::wrapAdd(cell, add);
    });
}

void CWaterSuffer::surf(int page) {
    const int64_t w = m_nWidth, h = m_nHeight;
    const int* s = m_sine;
    const int64_t x =
        water::asr64(water::asr64(w - 8, 1) * water::asr(s[((m_a1 * 65u) >> 8) & 2047], 8) *
                         water::asr(s[((m_a1 * 349u) >> 8) & 2047], 8),
                     16) +
        (w >> 1);
    const int64_t y =
        water::asr64(water::asr64(h - 8, 1) * water::asr(s[((m_a2 * 377u) >> 8) & 2047], 8) *
                         water::asr(s[((m_a2 * 84u) >> 8) & 2047], 8),
                     16) +
        (h >> 1);
    const double fps = frameRate();
    m_a1 += angleStep(325.0, fps);
    m_a2 += angleStep(300.0, fps);
    if (!(m_flags & kPointPokes)) {
        SineBlob(water::asr64(m_px + x, 1), water::asr64(m_py + y, 1), 3, -1200, page);
        SineBlob(x, y, 4, -2000, page);
    } else {
        // Point pokes: a cell and its four neighbours take set heights; cells outside the
        // field are skipped.
        int32_t* field = m_surface.page(page);
        const int64_t cells = static_cast<int64_t>(m_surface.cells());
        auto poke = [&](int64_t c, int64_t centre, int64_t around) {
            const int64_t at[5] = {c, c - 1, c + 1, c - w, c + w};
            for (int i = 0; i < 5; ++i) {
                if (at[i] >= 0 && at[i] < cells)
                    field[at[i]] = water::wrap32(i == 0 ? centre : around);
            }
        };
        const int64_t height = m_pokeHeight;
        poke(water::asr64(m_px + x, 1) + (m_py + y) / 2 * w, height, height / 2);
        poke(y * w + x, 2 * height, height);
    }
    m_px = x;
    m_py = y;
}

void CWaterSuffer::WaterUpData() {
    const int page = m_surface.selector;
    surf(page);
    drawAndStep(page, m_damping);
}

}  // namespace morvane
