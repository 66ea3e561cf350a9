// Maskmate (id 30): blurs the frame inside a rectangle and leaves the rest as it is. The
// rectangle spans columns trunc(width * Left) .. trunc(width * Right) and rows
// trunc(height * Bottom) .. trunc(height * Top), bounds included, rows counted from row 0
// (the first in memory). Parameters, each in percent of the frame: 0 "Left", 1 "Right",
// 2 "Top", 3 "Bottom", 4 "BlurDepth" (the size of the object's own square blur, which
// blurs just what the rectangle needs where it can, else the whole frame through its
// DoEffect). Blocks of another effect id are ignored. The reported defaults are the last
// values applied.
#ifndef MORVANE_EFFECTS_BLUR_MASKMATEFILTER_H
#define MORVANE_EFFECTS_BLUR_MASKMATEFILTER_H

#include <memory>

#include "effects/blur/SquareBlur.h"
#include "morvane/plugin.h"

namespace morvane {

class CMaskmateFilter : public CBaseFilterProc {
public:
    CMaskmateFilter(int width, int height);

    void GetParamsInfo(_tagEffectParamsInfo* info, int index) override;
    void DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) override;

private:
    // The mask: rectangle edges and blur size as fractions (host value / 100), the frame
    // size and the blur, made on the first frame.
    struct Mask {
        double Left = 0.3;
        double Top = 0.6;
        double Right = 0.6;
        double Bottom = 0.3;
        double BlurDepth = 0.1;
        int width = 0;
        int height = 0;
        std::unique_ptr<CSquareBlur> blur;
    };
    Mask m_mask;
};

}  // namespace morvane

#endif
