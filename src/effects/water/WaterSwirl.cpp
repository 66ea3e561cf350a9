#include "effects/water/WaterSwirl.h"

#include "framework/params.h"

namespace morvane {

CWaterSwirl::CWaterSwirl(int width, int height)
    : CBaseFilterProc(width, height), m_surface(width, height) {
    water::fillSineTables(m_sine, m_cosine);
}

void CWaterSwirl::FCreateSines() { water::fillSineTables(m_sine, m_cosine); }

void CWaterSwirl::CalcWater(int page, int damping) { m_surface.calc(page, damping); }

void CWaterSwirl::DrawWater(int page) {
    if (m_dst != nullptr) m_surface.drawEveryPixel(page, m_dst);
}

void CWaterSwirl::HeightBlob(int64_t x, int64_t y, int radius, int height, int page) {
    const int64_t r = radius;
    // Random placement within 2r + 1 of the radius.
    if (x < 0 && !m_surface.placeCoordinate(x, r, 2 * r + 1)) return;
    if (y < 0 && !m_surface.placeCoordinate(y, r, 2 * r + 1)) return;
    m_surface.forDisc(x, y, r, page,
                      [height](int32_t& cell, int64_t) { cell = water::wrapAdd(cell, height); });
}

void CWaterSwirl::WarpBlob(int64_t x, int64_t y, int radius, int height, int page) {
    const int64_t r = radius;
    if (x < 0 && !m_surface.placeCoordinate(x, r, 2 * r + 1)) return;
    if (y < 0 && !m_surface.placeCoordinate(y, r, 2 * r + 1)) return;
    const float scale = static_cast<float>(water::asr(height, 5));
    m_surface.forDisc(x, y, r, page, [r, scale](int32_t& cell, int64_t d2) {
        const int64_t rise = r - static_cast<int64_t>(water::isqrt64(static_cast<uint64_t>(d2)));
        const float add = static_cast<float>(rise) * scale;
        cell = water::wrapAdd(cell, toInt(static_cast<double>(add)));
    });
}

void CWaterSwirl::WaterUpData() {
    const int page = m_surface.selector;
    const int64_t x = static_cast<int64_t>(m_xPixel) +
                      water::asr(m_cosine[m_angle & 2047] * 20, 16);
    const int64_t y = static_cast<int64_t>(m_yPixel) + water::asr(m_sine[m_angle & 2047] * 20, 16);
    m_angle += 50;
    if (m_flags & kHeightBlobs)
        HeightBlob(x, y, water::asr(m_nRadius, 2), m_blobHeight, page);
    else
        WarpBlob(x, y, m_nRadius, m_blobHeight, page);
    DrawWater(page);
    CalcWater(page ^ 1, m_nDesity);
    m_surface.selector = page ^ 1;
}

void CWaterSwirl::GetParamsInfo(_tagEffectParamsInfo* info, int index) {
    hostCall([&] {
        const ParamDesc rows[] = {
            {L"Radius", MORVANE_PARAM_INT, 0, static_cast<double>(m_nRadius), 100},
            {L"Desity", MORVANE_PARAM_INT, 0, static_cast<double>(m_nDesity), 10},
            {L"X", MORVANE_PARAM_INT, 0, m_xPercent, 100},
            {L"Y", MORVANE_PARAM_INT, 0, m_yPercent, 100},
        };
        writeParamInfo(info, index, rows);
    });
}

void CWaterSwirl::DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) {
    if (src == nullptr || dst == nullptr || params == nullptr) return;
    if (!hostCall([&] { render(src, dst, params); }))
        copyFrameBytes(src, dst, m_surface.frameBytes());
    m_dst = nullptr;
}

void CWaterSwirl::render(const unsigned char* src, unsigned char* dst,
                         const _tagEffectParams* params) {
    m_nRadius = paramInt(params, 0);
    m_nDesity = paramInt(params, 1);
    m_xPercent = toFinite(paramValue(params, 2));
    m_yPercent = toFinite(paramValue(params, 3));
    m_xPixel = toInt(m_nWidth * paramValue(params, 2) / 100);
    m_yPixel = toInt(m_nHeight * paramValue(params, 3) / 100);
    if (paramValue(params, 4) == 1.0) m_surface.release();
    // Pixels the refraction leaves (the last row, offsets outside the frame) show the source.
    copyFrameBytes(src, dst, m_surface.frameBytes());
    if (!m_surface.allocate()) return;
    m_surface.takeCopy(src);
    m_dst = dst;
    WaterUpData();
}

}  // namespace morvane
