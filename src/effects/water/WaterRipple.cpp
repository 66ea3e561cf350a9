#include "effects/water/WaterRipple.h"

#include <algorithm>

#include "framework/params.h"

namespace morvane {

CWaterRipple::CWaterRipple(int width, int height)
    : CBaseFilterProc(width, height), m_surface(width, height) {}

int CWaterRipple::multiplier() const {
    const float f = static_cast<float>(m_nWidth) / 640.0f;
    return f < 2.0f ? 1 : toInt(static_cast<double>(f));
}

void CWaterRipple::CalcWater(int page, int damping) { m_surface.calc(page, damping); }

void CWaterRipple::DrawWater(int page) {
    if (m_dst != nullptr) m_surface.drawPairs(page, multiplier(), m_pixels, m_dst);
}

void CWaterRipple::WarpBlob(int64_t x, int64_t y, int radius, int height, int page) {
    const float f = std::max(1.0f, static_cast<float>(m_nWidth) / 640.0f);
    const int64_t r = toInt(static_cast<double>(static_cast<float>(radius) * f));
    const int64_t w = m_nWidth, h = m_nHeight;
    if (x < 0 && !m_surface.placeCoordinate(x, r, w - 2 * r - 1)) return;
    if (y < 0 && !m_surface.placeCoordinate(y, r, h - 2 * r - 1)) return;
    const float scale = static_cast<float>(water::asr(height, 5));
    m_surface.forDisc(x, y, r, page, [r, scale](int32_t& cell, int64_t d2) {
        const int64_t rise = r - static_cast<int64_t>(water::isqrt64(static_cast<uint64_t>(d2)));
        const float add = static_cast<float>(rise) * scale;
        cell = water::wrapAdd(cell, toInt(static_cast<double>(add)));
    });
}

void CWaterRipple::WaterDrop(int64_t x, int64_t y) {
    WarpBlob(x, y, m_nLevel, m_dropHeight, m_surface.selector);
}

void CWaterRipple::WaterUpData() {
    const int page = m_surface.selector;
    // The factory's sizes are at least 1x1.
    const int64_t x = water::nextState(m_surface.state) % static_cast<uint32_t>(m_nWidth);
    const int64_t y = water::nextState(m_surface.state) % static_cast<uint32_t>(m_nHeight);
    WarpBlob(x, y, m_nLevel, m_dropHeight, page);
    // DrawWater and CalcWater, in one pass.
    if (m_dst != nullptr)
        m_surface.refractAndStep(page, multiplier(), m_pixels, m_dst, m_damping);
    else
        CalcWater(page ^ 1, m_damping);
    m_surface.selector = page ^ 1;
}

void CWaterRipple::GetParamsInfo(_tagEffectParamsInfo* info, int index) {
    hostCall([&] {
        const ParamDesc rows[] = {
            {L"Level", MORVANE_PARAM_INT, 0, static_cast<double>(m_nLevel), 100},
            {L"Height", MORVANE_PARAM_INT, 0, static_cast<double>(m_dropHeight), 1000},
        };
        writeParamInfo(info, index, rows);
    });
}

void CWaterRipple::DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) {
    if (src == nullptr || dst == nullptr || params == nullptr) return;
    if (params->effectId != kEffectId) return;
    if (!hostCall([&] { render(src, dst, params); }))
        copyFrameBytes(src, dst, m_surface.frameBytes());
    m_dst = nullptr;
    m_pixels = nullptr;
}

void CWaterRipple::render(const unsigned char* src, unsigned char* dst,
                          const _tagEffectParams* params) {
    m_nLevel = paramInt(params, 0);
    m_dropHeight = paramInt(params, 1);
    if (!m_surface.allocate()) {
        copyFrameBytes(src, dst, m_surface.frameBytes());
        return;
    }
    m_pixels = m_surface.pixelsToRefract(src, dst);
    m_dst = dst;
    WaterUpData();
}

}  // namespace morvane
