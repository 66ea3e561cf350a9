#include "effects/tone/Contrast.h"

#include "effects/tone/tone_lut.h"
#include "framework/params.h"

namespace morvane {

CContrast::CContrast(int width, int height) : Effect(width, height, {0, WithoutBlock::Skip}) {
    UpdataTable();
}

// The host's 0..100 is stored as an offset of -256..256; the stored offset is reported back
// on the host's scale (61.71875 after construction).
const ParamTable<CContrast>& CContrast::parameters() {
    static const ParamTable<CContrast> table = {
        {{L"Contranst", MORVANE_PARAM_INT, 0, 0, 100},
         [](CContrast& c, double v) { c.m_nContrast = toInt((v / 100 - 0.5) * 512); },
         [](const CContrast& c) {
             return (static_cast<double>(c.m_nContrast) + 256) * 0.001953125 * 100;
         }},
    };
    return table;
}

void CContrast::UpdataTable() {
    // Products in 64 bits so that any stored offset is exact; the shifts floor.
    const int64_t c = m_nContrast;
    for (int i = 0; i < 256; ++i) {
        const int64_t v = i < 128 ? i - floorShift8(c * (128 - i)) : i + floorShift8(c * (i - 128));
        m_table[i] = static_cast<unsigned char>(clampByte(v));
    }
}

void CContrast::render(const unsigned char* src, unsigned char* dst) {
    UpdataTable();
    PixelLut lut;
    lut.build(m_table);
    lut.map(src, dst, pixelCount(m_nWidth, m_nHeight));
}

}  // namespace morvane
