// Glow (id 63): screens a blurred copy of the frame over it, dst = 255 - (255 - blurred) *
// (255 - src) / 255 for every byte, alpha included, so bright areas bleed light into their
// surroundings. The blur is the square blur's, parameter 0 "Blur" (0..100) being its size.
// The reported default is the value of the last frame rendered (10 until the first).
#ifndef MORVANE_EFFECTS_BLUR_GLOW_H
#define MORVANE_EFFECTS_BLUR_GLOW_H

#include <cstddef>
#include <optional>

#include "framework/effect.h"
#include "framework/zeroed_buffer.h"
#include "primitives/square_blur.h"

namespace morvane {

class CGlow final : public Effect<CGlow> {
public:
    CGlow(int width, int height) : Effect(width, height, {0, WithoutBlock::Skip}) {}

    static const ParamTable<CGlow>& parameters();
    bool render(const unsigned char* src, unsigned char* dst);

    // dst = the screen blend of a over b, byte by byte, for count bytes.
    static void screen(const unsigned char* a, const unsigned char* b, unsigned char* dst,
                       size_t count);

private:
    double m_dBlur = 0.1;   // host value / 100 of the last frame rendered
    double m_dAsked = 0.1;  // host value / 100 of the frame at hand
    // Made on the first frame (the frame first; retried on every frame until it exists)
    // and kept: the blurred frame and the blur's working memory.
    ZeroedArray<unsigned char> m_blurred;
    std::optional<SquareBlur> m_blur;
};

}  // namespace morvane

#endif
