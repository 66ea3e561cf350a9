#include "effects/blur/SquareBlur.h"

#include "primitives/stackblur.h"

namespace morvane {

// Size reaches the blur but not the description: its default always reads 2.
const ParamTable<CSquareBlur>& CSquareBlur::parameters() {
    static const ParamTable<CSquareBlur> table = {
        {{L"Size", MORVANE_PARAM_INT, 0, 2, 100}, [](CSquareBlur& c, double v) { c.m_size = v; }},
    };
    return table;
}

void CSquareBlur::stackblurJob(unsigned char* img, unsigned int width, unsigned int height,
                               unsigned int radius, int step) {
    if (img == nullptr || width == 0 || height == 0) return;
    const size_t pitch = static_cast<size_t>(width) * 4;
    if (step == 1) {
        stackBlurRows(img, width, pitch, 0, height, radius);
    } else if (step == 2) {
        stackBlurColumns(img, height, pitch, 0, width, radius);
    }
}

void CSquareBlur::render(const unsigned char* src, unsigned char* dst) {
    m_blur.blur(src, dst, m_nWidth, m_nHeight, SquareBlur::radiusFor(m_nWidth, m_nHeight, m_size));
}

}  // namespace morvane
