#include "effects/color/Tint.h"

#include <cstdint>

#include "effects/color/frame_words.h"
#include "framework/params.h"

namespace morvane {
namespace {

// An output fraction as a byte: negatives (and NaN) give 0, values above 1 give 255.
// Limiting the product gives the same byte as limiting the fraction to 1 first, since
// the product is monotone, and keeps the loop free of branches.
inline uint32_t fractionToByte(float o) {
    const float scaled = o * 255.0f;
    const float low = scaled > 0.0f ? scaled : 0.0f;
    const float limited = low < 255.0f ? low : 255.0f;
    // The cast truncates: 0.5 becomes 127.5 and then 127.
    return static_cast<uint32_t>(static_cast<int>(limited));
}

}  // namespace

void CTint::GetParamsInfo(_tagEffectParamsInfo* info, int index) {
    // Row order must match the values[] indices read in DoEffect. The third number comes from the
    // current members, so it follows the last settings applied.
    const ParamDesc rows[] = {
        {L"WhiteColorR", MORVANE_PARAM_INT, 0, m_dWhiteR * 255.0, 255},
        {L"WhiteColorG", MORVANE_PARAM_INT, 0, m_dWhiteG * 255.0, 255},
        {L"WhiteColorB", MORVANE_PARAM_INT, 0, m_dWhiteB * 255.0, 255},
        {L"BlackColorR", MORVANE_PARAM_INT, 0, m_dBlackR * 255.0, 255},
        {L"BlackColorG", MORVANE_PARAM_INT, 0, m_dBlackG * 255.0, 255},
        {L"BlackColorB", MORVANE_PARAM_INT, 0, m_dBlackB * 255.0, 255},
        {L"Amount", MORVANE_PARAM_INT, 0, m_dAmount * 100.0, 100},
    };
    writeParamInfo(info, index, rows);
}

void CTint::DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) {
    if (src == nullptr || dst == nullptr) return;
    if (params != nullptr) {
        m_dWhiteR = toFinite(params->values[0]) / 255.0;
        m_dWhiteG = toFinite(params->values[1]) / 255.0;
        m_dWhiteB = toFinite(params->values[2]) / 255.0;
        m_dBlackR = toFinite(params->values[3]) / 255.0;
        m_dBlackG = toFinite(params->values[4]) / 255.0;
        m_dBlackB = toFinite(params->values[5]) / 255.0;
        m_dAmount = toFinite(params->values[6]) / 100.0;
    }
    // The ramp and the mix run in single precision.
    const float whiteR = toFloat(m_dWhiteR), blackR = toFloat(m_dBlackR);
    const float whiteG = toFloat(m_dWhiteG), blackG = toFloat(m_dBlackG);
    const float whiteB = toFloat(m_dWhiteB), blackB = toFloat(m_dBlackB);
    const float spanR = whiteR - blackR, spanG = whiteG - blackG, spanB = whiteB - blackB;
    const float amount = toFloat(m_dAmount);
    const float keep = 1.0f - amount;
    mapWords(src, dst, framePixels(m_nWidth, m_nHeight), [=](uint32_t v) {
        // b / 255 in float equals the double quotient rounded to float for every byte.
        const float x0 = static_cast<float>(static_cast<int>(byte0(v))) / 255.0f;
        const float x1 = static_cast<float>(static_cast<int>(byte1(v))) / 255.0f;
        const float x2 = static_cast<float>(static_cast<int>(byte2(v))) / 255.0f;
        const float lum = static_cast<float>(0.299 * static_cast<double>(x0) +
                                             0.587 * static_cast<double>(x1) +
                                             0.114 * static_cast<double>(x2));
        const float tR = spanR * lum + blackR;
        const float tG = spanG * lum + blackG;
        const float tB = spanB * lum + blackB;
        return makeWord(fractionToByte(tB * amount + x0 * keep),
                        fractionToByte(tG * amount + x1 * keep),
                        fractionToByte(tR * amount + x2 * keep), alphaBits(v));
    });
}

}  // namespace morvane
