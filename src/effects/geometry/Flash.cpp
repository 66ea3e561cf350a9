/*
 * Draws a disc of light, with each destination pixel depending only on the source pixel at the
 * same place. DoEffect rejects null buffers and empty frames, then runs render through hostCall; a
 * false result makes it copy the whole source over whatever render had written. The frame's
 * parameters go straight to render and are not stored, so GetParamsInfo keeps reporting the
 * fields.
 */
#include "effects/geometry/Flash.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "framework/clamp.h"
#include "framework/params.h"
#include "framework/zeroed_buffer.h"

namespace morvane {
namespace {

// The order is the parameter index: render reads values 0, 1 and 2, and current in GetParamsInfo
// must list the fields in the same order.
const ParamDesc kParams[] = {
    {L"X", MORVANE_PARAM_INT, 0, 50, 100},
    {L"Y", MORVANE_PARAM_INT, 0, 50, 100},
    {L"Radius", MORVANE_PARAM_INT, 0, 80, 100},
};

// An offset from the centre held to +-(2^31 - 1). The radius is an int, so an offset that
// large is outside the disc either way, and the sum of two held squares fits in 64 bits.
int64_t holdOffset(int64_t v) {
    const int64_t limit = INT32_MAX;
    return v < -limit ? -limit : (v > limit ? limit : v);
}

}  // namespace

void CFlash::GetParamsInfo(_tagEffectParamsInfo* info, int index) {
    hostCall([&] {
        const double current[] = {static_cast<double>(X), static_cast<double>(Y),
                                  static_cast<double>(Radius)};
        writeParamInfo(info, index, kParams, current);
    });
}

void CFlash::DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) {
    if (src == nullptr || dst == nullptr || m_nWidth < 1 || m_nHeight < 1) return;
    if (!hostCall([&] { render(src, dst, params); }))
        copyFrameBytes(src, dst, frameByteCount(m_nWidth, m_nHeight));
}

void CFlash::render(const unsigned char* src, unsigned char* dst,
                    const _tagEffectParams* params) {
    const int w = m_nWidth;
    const int h = m_nHeight;
    // Squaring in 64 bits or in float avoids int overflow on large frames. At 640 x 480 the
    // diagonal is 800, so a Radius of 80 gives 640 pixels.
    const float diagonal = std::sqrt(static_cast<float>(static_cast<int64_t>(h) * h) +
                                     static_cast<float>(w) * static_cast<float>(w));
    const int radius = toInt(diagonal * paramValue(params, 2) / 100);
    const int cy = toInt(h * paramValue(params, 1) / 100);
    const int cx = toInt(w * paramValue(params, 0) / 100);
    const int64_t r2 = static_cast<int64_t>(radius) * radius;
    const float fr = static_cast<float>(radius);
    static const unsigned char kBlack[4] = {0, 0, 0, 255};

    for (int y = 0; y < h; ++y) {
        const int64_t dy = holdOffset(static_cast<int64_t>(y) - cy);
        const unsigned char* in = src + static_cast<std::size_t>(y) * w * 4;
        unsigned char* out = dst + static_cast<std::size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x, in += 4, out += 4) {
            const int64_t dx = holdOffset(static_cast<int64_t>(x) - cx);
            const int64_t d2 = dx * dx + dy * dy;
            // The rim itself is black. A zero radius never gets past here, which keeps the
            // division by fr below defined.
            if (radius == 0 || d2 >= r2) {
                std::memcpy(out, kBlack, 4);
                continue;
            }
            const float t = 1.0f - std::sqrt(static_cast<float>(d2)) / fr;
            // +255 at the centre, falling through 0 to -255 at the rim.
            const int a = static_cast<int>(t * 510.0f * t - 255.0f);
            // One offset serves all three channels. At a quarter of the radius t is 0.75 and a is
            // 31, so 100 becomes 131; a reaches zero near 0.29 of the radius.
            out[0] = static_cast<unsigned char>(CLAMP0255(in[0] + a));
            out[1] = static_cast<unsigned char>(CLAMP0255(in[1] + a));
            out[2] = static_cast<unsigned char>(CLAMP0255(in[2] + a));
            out[3] = in[3];
        }
    }
}

}  // namespace morvane
