#include "effects/mixing/ColorDistanceFilter.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "primitives/frame_words.h"
#include "framework/clamp.h"
#include "framework/params.h"

namespace morvane {
namespace {

constexpr double kDistanceScale = 0.705724361914764;
// Largest sum of three squared byte differences.
constexpr int kMaxSquaredDistance = 3 * 255 * 255;

// Grey of every squared distance a colour within 0..255 can have; built once.
const std::array<uint8_t, kMaxSquaredDistance + 1>& greyTable() {
    static const auto table = [] {
        std::array<uint8_t, kMaxSquaredDistance + 1> t{};
        for (int s = 0; s <= kMaxSquaredDistance; ++s)
            t[s] = static_cast<uint8_t>(
                CColorDistanceFilter::greyOfSquaredDistance(static_cast<float>(s)));
        return t;
    }();
    return table;
}

}  // namespace

uint32_t CColorDistanceFilter::greyOfSquaredDistance(float squared) {
    // Distances beyond 361 would exceed a byte; they stay white rather than wrap.
    const double g = std::rint(std::sqrt(static_cast<double>(squared)) * kDistanceScale);
    return static_cast<uint32_t>(CLAMP0255(toInt(g)));
}

// The colour of the last frame is reported.
const ParamTable<CColorDistanceFilter>& CColorDistanceFilter::parameters() {
    using C = CColorDistanceFilter;
    static const ParamTable<C> table = {
        param<&C::m_nR>(L"RedScale", MORVANE_PARAM_INT, 0, 44, 255, Reports::Current),
        param<&C::m_nG>(L"GreenScale", MORVANE_PARAM_INT, 0, 21, 255, Reports::Current),
        param<&C::m_nB>(L"BlueScale", MORVANE_PARAM_INT, 0, 89, 255, Reports::Current),
    };
    return table;
}

void CColorDistanceFilter::render(const unsigned char* src, unsigned char* dst) {
    const std::size_t count = framePixels(m_nWidth, m_nHeight);
    const int r = m_nR, g = m_nG, b = m_nB;
    if (r >= 0 && r <= 255 && g >= 0 && g <= 255 && b >= 0 && b <= 255) {
        // Byte differences square and sum exactly in float, so the integer sum indexes
        // the grey of its distance.
        const uint8_t* table = greyTable().data();
        mapWords(src, dst, count, [=](uint32_t v) {
            const int d0 = r - static_cast<int>(byte0(v));
            const int d1 = g - static_cast<int>(byte1(v));
            const int d2 = b - static_cast<int>(byte2(v));
            return alphaBits(v) | table[d2 * d2 + d1 * d1 + d0 * d0] * 0x010101u;
        });
        return;
    }
    // A colour outside the byte range: the distance in float as it stands.
    const float fr = static_cast<float>(r), fg = static_cast<float>(g), fb = static_cast<float>(b);
    mapWords(src, dst, count, [=](uint32_t v) {
        const float d0 = fr - static_cast<float>(static_cast<int>(byte0(v)));
        const float d1 = fg - static_cast<float>(static_cast<int>(byte1(v)));
        const float d2 = fb - static_cast<float>(static_cast<int>(byte2(v)));
        return alphaBits(v) | greyOfSquaredDistance(d2 * d2 + d1 * d1 + d0 * d0) * 0x010101u;
    });
}

}  // namespace morvane
