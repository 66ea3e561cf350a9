// Maskmate (id 30): blurs the frame inside a rectangle and leaves the rest as it is. The
// rectangle spans columns trunc(width * Left) .. trunc(width * Right) and rows
// trunc(height * Bottom) .. trunc(height * Top), bounds included, rows counted from row 0
// (the first in memory). Parameters, each in percent of the frame: 0 "Left", 1 "Right",
// 2 "Top", 3 "Bottom", 4 "BlurDepth" (the square blur's size; the blur covers just what
// the rectangle needs where it can, else the whole frame). Blocks of another effect id are
// ignored. The reported defaults are the last values applied.
#ifndef MORVANE_EFFECTS_BLUR_MASKMATEFILTER_H
#define MORVANE_EFFECTS_BLUR_MASKMATEFILTER_H

#include <optional>

#include "framework/effect.h"
#include "primitives/square_blur.h"

namespace morvane {

class CMaskmateFilter final : public Effect<CMaskmateFilter> {
public:
    CMaskmateFilter(int width, int height) : Effect(width, height, {30, WithoutBlock::Skip}) {}

    static const ParamTable<CMaskmateFilter>& parameters();
    void render(const unsigned char* src, unsigned char* dst);

private:
    // The rectangle's edges and the blur size as fractions (host value / 100).
    double m_left = 0.3;
    double m_top = 0.6;
    double m_right = 0.6;
    double m_bottom = 0.3;
    double m_blurDepth = 0.1;
    // The blur's working memory, made on the first frame.
    std::optional<SquareBlur> m_blur;
};

}  // namespace morvane

#endif
