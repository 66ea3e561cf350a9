#include "effects/noise/NoiseFilter.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "framework/params.h"
#include "framework/random.h"
#include "framework/zeroed_buffer.h"

namespace morvane {
namespace {

// The fraction of the frame limited to 0..1.
double densityOf(double value) {
    const double density = toFinite(value) / 100.0;
    return density < 0.0 ? 0.0 : (density > 1.0 ? 1.0 : density);
}

}  // namespace

// The density is limited to the described 0..100 percent: beyond it the number of draws
// would grow without bound (and past any integer) while covering nothing more.
const ParamTable<CNoiseFilter>& CNoiseFilter::parameters() {
    static const ParamTable<CNoiseFilter> table = {
        {{L"NoiseDency", MORVANE_PARAM_INT, 0, 3, 100},
         [](CNoiseFilter& c, double v) { c.m_dDensity = densityOf(v); },
         [](const CNoiseFilter& c) { return c.m_dDensity * 100.0; }},
        param<&CNoiseFilter::m_nFillWithColor>(L"FillWithColor", MORVANE_PARAM_SWITCH, 0, 1, 1,
                                               Reports::Current),
    };
    return table;
}

void CNoiseFilter::render(const unsigned char* src, unsigned char* dst) {
    const int w = m_nWidth, h = m_nHeight;
    const double density = m_dDensity;
    copyFrameBytes(src, dst, frameByteCount(w, h));
    // At most width x height, which the factory keeps within int range.
    const int64_t count = static_cast<int64_t>(static_cast<double>(h) * (w * density));
    const std::size_t stride = 4u * static_cast<std::size_t>(w);
    RandomRun draws(count > 0 ? 5 * static_cast<uint64_t>(count) : 0);
    for (int64_t i = 0; i < count; ++i) {
        const int x = draws.next() % w;
        const int y = draws.next() % h;
        const int r3 = draws.next();
        const int r4 = draws.next();
        const int r5 = draws.next();
        unsigned char* p =
            dst + stride * static_cast<std::size_t>(y) + 4u * static_cast<std::size_t>(x);
        if (m_nFillWithColor != 0) {
            p[2] = static_cast<unsigned char>(r3 % 256);
            p[1] = static_cast<unsigned char>(r4 % 256);
            p[0] = static_cast<unsigned char>(r5 % 256);
        } else {
            p[0] = p[1] = p[2] = static_cast<unsigned char>(r3 % 256);
        }
        p[3] = 255;
    }
}

}  // namespace morvane
