#include "effects/edges/relief.h"

#include <cstddef>
#include <cstdint>

#include "effects/edges/edge_kernels.h"
#include "framework/clamp.h"
#include "framework/params.h"

namespace morvane {
namespace {

const wchar_t kLowestName[] = L"Lowest";
const wchar_t kHighName[] = L"High";

// value x 255 / 100, truncated and limited to 0..255.
int percentOf255(double value) { return CLAMP0255(toInt(toFinite(value) * 255.0 / 100.0)); }

}  // namespace

void renderRelief(const unsigned char* src, unsigned char* dst, int width, int height,
                  const _tagEffectParams* params, bool below) {
    if (src == nullptr || dst == nullptr || width < 1 || height < 1) return;
    const int lo = percentOf255(paramValue(params, 0));
    const int hi = percentOf255(paramValue(params, 1));
    const std::size_t stride = 4u * static_cast<std::size_t>(width);
    for (int y = 0; y < height; ++y) {
        int n;
        if (height == 1) {
            n = 0;
        } else if (below) {
            n = y < height - 1 ? y + 1 : height - 2;
        } else {
            n = y > 0 ? y - 1 : 1;
        }
        reliefRow(src + stride * y, src + stride * n, width, lo, hi, dst + stride * y);
    }
}

void describeRelief(_tagEffectParamsInfo* info, int index, int lowest, int high) {
    const ParamDesc rows[] = {
        {kLowestName, MORVANE_PARAM_INT, 0, static_cast<double>(lowest), 100},
        {kHighName, MORVANE_PARAM_INT, 0, static_cast<double>(high), 100},
    };
    writeParamInfo(info, index, rows);
}

}  // namespace morvane
