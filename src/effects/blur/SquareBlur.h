// Square blur (id 17): blurs the frame with a radius proportional to its larger side,
// r = max(width, height) / 2 * Size / 100, through the square-blur primitive (the stack
// blur up to radius 253, the box mean above it). Parameter 0 "Size" (0..100) is applied
// but never stored: the reported default stays 2.
#ifndef MORVANE_EFFECTS_BLUR_SQUAREBLUR_H
#define MORVANE_EFFECTS_BLUR_SQUAREBLUR_H

#include "framework/effect.h"
#include "primitives/square_blur.h"

namespace morvane {

class CSquareBlur final : public Effect<CSquareBlur> {
public:
    CSquareBlur(int width, int height)
        : Effect(width, height, {0, WithoutBlock::Skip}), m_blur(width, height) {}

    static const ParamTable<CSquareBlur>& parameters();
    void render(const unsigned char* src, unsigned char* dst);

    // Stack-blurs img (width x height, packed rows) in place: step 1 blurs every row, step 2
    // every column; any other step does nothing.
    void stackblurJob(unsigned char* img, unsigned int width, unsigned int height,
                      unsigned int radius, int step);

    // Whether the box path has its working memory (allocated once, by the constructor).
    bool hasBoxTables() const { return m_blur.hasBoxMemory(); }

private:
    double m_size = 0;  // the frame's Size as the host sent it
    SquareBlur m_blur;
};

}  // namespace morvane

#endif
