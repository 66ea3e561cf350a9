// Glow (id 63): screens a blurred copy of the frame over it, dst = 255 - (255 - blurred) *
// (255 - src) / 255 for every byte, alpha included, so bright areas bleed light into their
// surroundings. The blur is the object's own square blur, driven through its DoEffect with
// parameter 0 "Blur" (0..100) as its size. The reported default is the last value applied
// (10 until the first frame).
#ifndef MORVANE_EFFECTS_BLUR_GLOW_H
#define MORVANE_EFFECTS_BLUR_GLOW_H

#include <memory>

#include "effects/blur/SquareBlur.h"
#include "framework/zeroed_buffer.h"
#include "morvane/plugin.h"

namespace morvane {

class CGlow : public CBaseFilterProc {
public:
    CGlow(int width, int height) : CBaseFilterProc(width, height) {}

    void GetParamsInfo(_tagEffectParamsInfo* info, int index) override;
    void DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) override;

    // dst = the screen blend of a over b, byte by byte, for count bytes.
    static void screen(const unsigned char* a, const unsigned char* b, unsigned char* dst,
                       size_t count);

private:
    double m_dBlur = 0.1;  // host value / 100
    // Made on the first frame (the frame first; retried on every frame until both exist)
    // and kept: the blurred frame and the blur that fills it.
    ZeroedArray<unsigned char> m_blurred;
    std::unique_ptr<CSquareBlur> m_blur;
};

}  // namespace morvane

#endif
