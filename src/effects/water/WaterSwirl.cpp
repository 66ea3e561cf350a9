#include "effects/water/WaterSwirl.h"

#include "framework/params.h"

namespace morvane {

CWaterSwirl::CWaterSwirl(int width, int height)
    : WaterEffect(width, height, {0, WithoutBlock::Skip}) {
    water::fillSineTables(m_sine, m_cosine);
}

// X and Y are kept in percent as given and as pixels of the frame.
const ParamTable<CWaterSwirl>& CWaterSwirl::parameters() {
    static const ParamTable<CWaterSwirl> table = {
        param<&CWaterSwirl::m_nRadius>(L"Radius", MORVANE_PARAM_INT, 0, 59, 100, Reports::Current),
        param<&CWaterSwirl::m_nDesity>(L"Desity", MORVANE_PARAM_INT, 0, 4, 10, Reports::Current),
        {{L"X", MORVANE_PARAM_INT, 0, 50, 100},
         [](CWaterSwirl& c, double v) {
             c.m_xPercent = toFinite(v);
             c.m_xPixel = toInt(c.m_nWidth * v / 100);
         },
         [](const CWaterSwirl& c) { return c.m_xPercent; }},
        {{L"Y", MORVANE_PARAM_INT, 0, 40, 100},
         [](CWaterSwirl& c, double v) {
             c.m_yPercent = toFinite(v);
             c.m_yPixel = toInt(c.m_nHeight * v / 100);
         },
         [](const CWaterSwirl& c) { return c.m_yPercent; }},
        hiddenParam<CWaterSwirl>([](CWaterSwirl& c, double v) {
            if (v == 1.0) c.m_surface.release();
        }),
    };
    return table;
}

void CWaterSwirl::FCreateSines() { water::fillSineTables(m_sine, m_cosine); }

void CWaterSwirl::DrawWater(int page) {
    if (m_dst != nullptr) m_surface.drawEveryPixel(page, m_dst);
}

void CWaterSwirl::HeightBlob(int64_t x, int64_t y, int radius, int height, int page) {
    const int64_t r = radius;
    // Random placement within 2r + 1 of the radius.
    if (m_surface.placeBlob(x, y, r, 2 * r + 1, 2 * r + 1))
        m_surface.addHeightBlob(x, y, r, height, page);
}

void CWaterSwirl::WarpBlob(int64_t x, int64_t y, int radius, int height, int page) {
    const int64_t r = radius;
    if (m_surface.placeBlob(x, y, r, 2 * r + 1, 2 * r + 1))
        m_surface.addWarpBlob(x, y, r, height, page);
}

void CWaterSwirl::WaterUpData() {
    const int page = m_surface.selector;
    const int64_t x =
        static_cast<int64_t>(m_xPixel) + water::asr(m_cosine[m_angle & 2047] * 20, 16);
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

void CWaterSwirl::render(const unsigned char* src, unsigned char* dst) {
    // Pixels the refraction leaves (the last row, offsets outside the frame) show the source.
    copyFrameBytes(src, dst, m_surface.frameBytes());
    if (!m_surface.allocate()) return;
    m_surface.takeCopy(src);
    const FrameTargets targets(*this, nullptr, dst);
    WaterUpData();
}

}  // namespace morvane
