/*
 * Resamples the frame by an inverse map: for each destination pixel render computes a source
 * position and copies the nearest pixel toward zero, without blending. Every destination pixel is
 * therefore written once, but src and dst must not overlap, since reads land away from the pixel
 * being written. DoEffect guards the buffers and size, and copies the source if hostCall returns
 * false.
 */
#include "effects/geometry/LensCorrection.h"

#include <cstring>

#include "framework/params.h"
#include "framework/zeroed_buffer.h"

namespace morvane {
namespace {

const ParamDesc kParams[] = {
    {L"X", MORVANE_PARAM_INT, 0, 50, 100},
    {L"Y", MORVANE_PARAM_INT, 0, 50, 100},
    {L"Center", MORVANE_PARAM_INT, 0, 50, 100},
    {L"Edges", MORVANE_PARAM_INT, 0, 50, 100},
};

}  // namespace

void CLensCorrection::GetParamsInfo(_tagEffectParamsInfo* info, int index) {
    hostCall([&] {
        // The fields hold fractions while the parameters are percentages, hence the factor of 100.
        const double current[] = {X * 100, Y * 100, Center * 100, Edges * 100};
        writeParamInfo(info, index, kParams, current);
    });
}

void CLensCorrection::DoEffect(unsigned char* src, unsigned char* dst,
                               _tagEffectParams* params) {
    // The size check also keeps the divisor of k in render above zero.
    if (src == nullptr || dst == nullptr || m_nWidth < 1 || m_nHeight < 1) return;
    if (!hostCall([&] { render(src, dst, params); }))
        copyFrameBytes(src, dst, frameByteCount(m_nWidth, m_nHeight));
}

void CLensCorrection::render(const unsigned char* src, unsigned char* dst,
                             const _tagEffectParams* params) {
    const int w = m_nWidth;
    const int h = m_nHeight;
    const double fw = static_cast<double>(w);
    const double fh = static_cast<double>(h);
    const double cx = fw * toFinite(paramValue(params, 0)) / 100;
    const double cy = fh * toFinite(paramValue(params, 1)) / 100;
    const double c1 = toFinite(paramValue(params, 2)) / 100;
    const double c2 = toFinite(paramValue(params, 3)) / 100;
    // The squares in double: exact, and never overflowing as int squares of wide frames do.
    const double k = 4.0 / (fw * fw + fh * fh);
    static const unsigned char kBlack[4] = {0, 0, 0, 255};

    for (int y = 0; y < h; ++y) {
        const double dy = y - cy;
        unsigned char* out = dst + static_cast<std::size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x, out += 4) {
            const double dx = x - cx;
            const double r2 = (dx * dx + dy * dy) * k;
            // With both coefficients 0.5 and a centred 640 x 480 frame, the pixel 160 left of the
            // centre has r2 = 0.16 and f = 1.0928, so column 160 shows source column 145. At a
            // corner r2 is 1 and f is 2, which lands outside.
            const double f = r2 * r2 * c2 + c1 * r2 + 1.0;
            const double sx = dx * f + cx;
            const double sy = f * dy + cy;
            // Truncation toward zero lands inside exactly when -1 < s < size; testing the
            // doubles first keeps huge or NaN positions away from the conversion.
            if (sx > -1.0 && sx < fw && sy > -1.0 && sy < fh) {
                // The row is widened before the multiplication so that the index cannot overflow
                // int.
                const std::size_t i =
                    static_cast<std::size_t>(static_cast<int>(sy)) * w + static_cast<int>(sx);
                std::memcpy(out, src + 4 * i, 4);
            } else {
                std::memcpy(out, kBlack, 4);
            }
        }
    }
}

}  // namespace morvane
