#include "effects/mixing/HueShift.h"

#include "effects/mixing/color_matrix.h"
#include "primitives/frame_words.h"
#include "framework/params.h"

namespace morvane {

CHueShift::CHueShift(int width, int height) : Effect(width, height, {0, WithoutBlock::Defaults}) {
    UpdataMat(0);
}

void CHueShift::UpdataMat(int angle) {
    identmat(&m_mat[0][0]);
    huerotatemat(m_mat, static_cast<float>(angle));
}

int CHueShift::angleForValue(int value) {
    // The lower half runs 180 -> 0, the upper half 356 -> 180; the division is a real one.
    if (value >= 0 && value <= 50) return static_cast<int>(value / -50.0 * 180.0 + 180.0);
    if (value >= 51 && value <= 100) return static_cast<int>((100 - value) / 50.0 * 180.0 + 180.0);
    return 0;
}

// The block's value drives its frame only; without a block the setting, the reported
// default, applies.
const ParamTable<CHueShift>& CHueShift::parameters() {
    static const ParamTable<CHueShift> table = {
        {{L"Hue", MORVANE_PARAM_INT, 0, 0, 100},
         [](CHueShift& c, double v) { c.m_nValue = toInt(v); },
         [](const CHueShift& c) { return c.m_dHue * 100.0; }},
    };
    return table;
}

void CHueShift::render(const unsigned char* src, unsigned char* dst) {
    UpdataMat(angleForValue(m_nValue));
    applyMatrixToPixels(src, dst, framePixels(m_nWidth, m_nHeight), m_mat);
}

}  // namespace morvane
