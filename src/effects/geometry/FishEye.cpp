#include "effects/geometry/FishEye.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "framework/params.h"
#include "framework/zeroed_buffer.h"

namespace morvane {
namespace {

const ParamDesc kParams[] = {
    {L"X", MORVANE_PARAM_INT, 0, 50, 100},
    {L"Y", MORVANE_PARAM_INT, 0, 50, 100},
    {L"Radius", MORVANE_PARAM_INT, 1, 100, 100},
};

int limitTo(int v, int hi) { return v < 0 ? 0 : (v > hi ? hi : v); }

// A source position truncated to a column or row of a line of n samples. Inside the frame
// this is the plain truncation; a negative radius or a centre set beyond the frame can
// send the position anywhere, so it is held to the line (NaN gives 0).
int sampleIndex(float v, int n) {
    const float last = static_cast<float>(n - 1);
    if (!(v > 0.0f)) return 0;
    if (v >= last) return n - 1;
    return static_cast<int>(v);
}

}  // namespace

void CFishEye::GetParamsInfo(_tagEffectParamsInfo* info, int index) {
    hostCall([&] {
        const double current[] = {static_cast<double>(X), static_cast<double>(Y),
                                  static_cast<double>(Radius)};
        writeParamInfo(info, index, kParams, current);
    });
}

void CFishEye::DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) {
    if (src == nullptr || dst == nullptr || m_nWidth < 1 || m_nHeight < 1) return;
    if (!hostCall([&] { render(src, dst, params); }))
        copyFrameBytes(src, dst, frameByteCount(m_nWidth, m_nHeight));
}

void CFishEye::render(const unsigned char* src, unsigned char* dst,
                      const _tagEffectParams* params) {
    const int w = m_nWidth;
    const int h = m_nHeight;
    // The centre is limited to the frame size in pixels, not to 100 percent.
    X = limitTo(paramInt(params, 0), w);
    Y = limitTo(paramInt(params, 1), h);
    Radius = paramInt(params, 2);

    if (Radius == 0) {
        // Every distance ratio is infinite (or 0 / 0): nothing lies inside the lens.
        copyFrameBytes(src, dst, frameByteCount(w, h));
        return;
    }

    // w * X / 100 in double equals the integer product's result wherever that fits; with
    // X up to w it may not fit an int for very wide frames, so it saturates.
    const int cx = toInt(static_cast<double>(w) * X / 100.0);
    const int cy = toInt(static_cast<double>(h) * Y / 100.0);
    const float radius = static_cast<float>(Radius);
    const float fcx = static_cast<float>(cx);
    const float fcy = static_cast<float>(cy);

    for (int y = 0; y < h; ++y) {
        const int64_t dy = static_cast<int64_t>(y) - cy;
        const double dy2 = static_cast<double>(dy) * static_cast<double>(dy);
        const float fdy = static_cast<float>(dy);
        unsigned char* row = dst + static_cast<std::size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x) {
            const int64_t dx = static_cast<int64_t>(x) - cx;
            // The squared distance is an integer; in double it is exact below 2^53.
            const double dist = std::floor(
                std::sqrt(static_cast<double>(dx) * static_cast<double>(dx) + dy2));
            const float d = static_cast<float>(dist) / radius;
            if (d <= 1.0f) {
                const int sx = sampleIndex(static_cast<float>(dx) * d + fcx, w);
                const int sy = sampleIndex(d * fdy + fcy, h);
                std::memcpy(row + 4 * static_cast<std::size_t>(x),
                            src + 4 * (static_cast<std::size_t>(sy) * w + sx), 4);
            } else {
                std::memcpy(row + 4 * static_cast<std::size_t>(x),
                            src + 4 * (static_cast<std::size_t>(y) * w + x), 4);
            }
        }
    }
}

}  // namespace morvane
