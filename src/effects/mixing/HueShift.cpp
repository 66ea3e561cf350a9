#include "effects/mixing/HueShift.h"

#include "effects/mixing/color_matrix.h"
#include "primitives/frame_words.h"
#include "framework/params.h"

namespace morvane {

CHueShift::CHueShift(int width, int height) : CBaseFilterProc(width, height) {
    UpdataMat(0);
}

void CHueShift::UpdataMat(int angle) {
    identmat(&m_mat[0][0]);
    huerotatemat(m_mat, static_cast<float>(angle));
}

int CHueShift::angleForValue(int value) {
    // The lower half runs 180 -> 0, the upper half 356 -> 180; the division is a real one.
    if (value >= 0 && value <= 50) return static_cast<int>(value / -50.0 * 180.0 + 180.0);
    if (value >= 51 && value <= 100)
        return static_cast<int>((100 - value) / 50.0 * 180.0 + 180.0);
    return 0;
}

void CHueShift::GetParamsInfo(_tagEffectParamsInfo* info, int index) {
    const ParamDesc rows[] = {{L"Hue", MORVANE_PARAM_INT, 0, m_dHue * 100.0, 100}};
    writeParamInfo(info, index, rows);
}

void CHueShift::DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) {
    if (src == nullptr || dst == nullptr) return;
    // The block's value drives this frame only; without a block the setting applies.
    const int value = params != nullptr ? toInt(params->values[0]) : toInt(m_dHue * 100.0);
    UpdataMat(angleForValue(value));
    applyMatrixToPixels(src, dst, framePixels(m_nWidth, m_nHeight), m_mat);
}

}  // namespace morvane
