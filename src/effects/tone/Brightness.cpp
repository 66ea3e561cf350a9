#include "effects/tone/Brightness.h"

#include "effects/tone/tone_lut.h"
#include "framework/params.h"

namespace morvane {

CBrightness::CBrightness(int width, int height) : Effect(width, height, {0, WithoutBlock::Skip}) {
    UpdataTable();
}

// The host's 0..100 is stored as an offset of -256..256; the stored offset is reported back
// on the host's scale (60.546875 after construction).
const ParamTable<CBrightness>& CBrightness::parameters() {
    static const ParamTable<CBrightness> table = {
        {{L"Bringhtness", MORVANE_PARAM_INT, 0, 0, 100},
         [](CBrightness& c, double v) { c.m_nBrightness = toInt((v / 100 - 0.5) * 512); },
         [](const CBrightness& c) {
             return (static_cast<double>(c.m_nBrightness) + 256) * 0.001953125 * 100;
         }},
    };
    return table;
}

void CBrightness::UpdataTable() {
    // Products in 64 bits so that any stored offset is exact; the shifts floor.
    const int64_t b = m_nBrightness;
    for (int i = 0; i < 256; ++i) {
        const int64_t v = b < 0 ? floorShift8(i * (b + 256)) : i + floorShift8(b * (256 - i));
        m_table[i] = static_cast<unsigned char>(clampByte(v));
    }
}

void CBrightness::render(const unsigned char* src, unsigned char* dst) {
    UpdataTable();
    PixelLut lut;
    lut.build(m_table);
    lut.map(src, dst, pixelCount(m_nWidth, m_nHeight));
}

}  // namespace morvane
