#include "effects/color/Saturation.h"

#include <cstdint>

#include "effects/color/frame_words.h"
#include "framework/clamp.h"
#include "framework/params.h"

namespace morvane {
namespace {

// v >> 16 rounded toward minus infinity, written without shifting a negative value.
inline int32_t floorShift16(int32_t v) {
    return static_cast<int32_t>((static_cast<uint32_t>(v) + 0x80000000u) >> 16) - 32768;
}
inline int64_t floorShift16(int64_t v) { return v >= 0 ? v >> 16 : -((-v + 65535) >> 16); }

struct Weights {
    int r, g, b;
};

// Weights so small that a pixel's 32-bit weighted sum cannot overflow and every output
// before limiting stays far inside the int range.
constexpr double kFastLowK = -63.0;
constexpr double kFastHighK = 65.0;

void saturateFast(const unsigned char* src, unsigned char* dst, std::size_t count, double k,
                  Weights w) {
    mapWords(src, dst, count, [=](uint32_t v) {
        const int32_t b0 = static_cast<int32_t>(byte0(v));
        const int32_t b1 = static_cast<int32_t>(byte1(v));
        const int32_t b2 = static_cast<int32_t>(byte2(v));
        const double grey = floorShift16(b2 * w.r + b1 * w.g + b0 * w.b);
        const int o0 = CLAMP0255(static_cast<int>(b0 * k + grey));
        const int o1 = CLAMP0255(static_cast<int>(b1 * k + grey));
        const int o2 = CLAMP0255(static_cast<int>(b2 * k + grey));
        return makeWord(static_cast<uint32_t>(o0), static_cast<uint32_t>(o1),
                        static_cast<uint32_t>(o2), alphaBits(v));
    });
}

// Values far outside the described range: the grey sum in 64 bits and saturating
// conversions, so no overflow whatever the factor.
void saturateWide(const unsigned char* src, unsigned char* dst, std::size_t count, double k,
                  Weights w) {
    mapWords(src, dst, count, [=](uint32_t v) {
        const int64_t b0 = byte0(v), b1 = byte1(v), b2 = byte2(v);
        const double grey =
            static_cast<double>(floorShift16(b2 * w.r + b1 * w.g + b0 * w.b));
        const int o0 = CLAMP0255(toInt(static_cast<double>(b0) * k + grey));
        const int o1 = CLAMP0255(toInt(static_cast<double>(b1) * k + grey));
        const int o2 = CLAMP0255(toInt(static_cast<double>(b2) * k + grey));
        return makeWord(static_cast<uint32_t>(o0), static_cast<uint32_t>(o1),
                        static_cast<uint32_t>(o2), alphaBits(v));
    });
}

}  // namespace

void CSaturation::GetParamsInfo(_tagEffectParamsInfo* info, int index) {
    const ParamDesc rows[] = {
        {L"Saturation", MORVANE_PARAM_INT, 0, m_dSaturation * 100.0, 100}};
    writeParamInfo(info, index, rows);
}

void CSaturation::DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) {
    if (src == nullptr || dst == nullptr) return;
    if (params != nullptr) m_dSaturation = toFinite(params->values[0]) / 100.0;
    const double k = 8.0 * m_dSaturation;
    const Weights w = {toInt(19595.0 * (1.0 - k)), toInt(38470.0 * (1.0 - k)),
                       toInt(7471.0 * (1.0 - k))};
    // Between 0 and 1 the outputs stay within 0..255 by themselves; the limit changes
    // nothing there, so one loop serves both cases.
    const std::size_t count = framePixels(m_nWidth, m_nHeight);
    if (k >= kFastLowK && k <= kFastHighK) {
        saturateFast(src, dst, count, k, w);
    } else {
        saturateWide(src, dst, count, k, w);
    }
}

}  // namespace morvane
