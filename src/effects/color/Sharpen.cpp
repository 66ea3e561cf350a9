#include "effects/color/Sharpen.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "effects/color/edge_kernels.h"
#include "framework/params.h"

namespace morvane {
namespace {

const wchar_t kLowestName[] = L"Lowest";

// Sharpens the bytes of pixels 0 .. width - 2 of row against next (the row below).
// f is finite, so f * g is finite or infinite but never NaN, and the limit makes the
// conversion defined.
void sharpenRow(const uint8_t* row, const uint8_t* next, int width, double f, uint8_t* out) {
    const std::size_t end = 4u * static_cast<std::size_t>(width - 1);
    for (std::size_t j = 0; j < end; ++j) {
        const int g = row[j] + row[j + 4] - next[j] - next[j + 4];
        double v = f * g + row[j];
        v = v < 0.0 ? 0.0 : v;
        v = v > 255.0 ? 255.0 : v;
        out[j] = static_cast<uint8_t>(static_cast<int>(v));
    }
}

}  // namespace

void CSharpen::GetParamsInfo(_tagEffectParamsInfo* info, int index) {
    const ParamDesc rows[] = {
        {kLowestName, MORVANE_PARAM_INT, 0, static_cast<double>(m_nLowest), 1000},
    };
    writeParamInfo(info, index, rows);
}

void CSharpen::DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) {
    const int w = m_nWidth, h = m_nHeight;
    if (src == nullptr || dst == nullptr || w < 1 || h < 1) return;
    const double f = toFinite(paramValue(params, 0)) / 100.0;
    const std::size_t stride = 4u * static_cast<std::size_t>(w);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = src + stride * y;
        uint8_t* out = dst + stride * y;
        if (y == h - 1) {
            std::memcpy(out, row, stride);
            continue;
        }
        sharpenRow(row, row + stride, w, f, out);
        std::memcpy(out + stride - 4, row + stride - 4, 4);
        copyAlpha(row, out, static_cast<std::size_t>(w));
    }
}

}  // namespace morvane
