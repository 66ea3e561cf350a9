// Square blur (id 17): blurs the frame with a radius proportional to its larger side,
// r = max(width, height) / 2 * Size / 100. Radii up to 253 use the stack blur (rows, then
// columns; colours end at most at their pixel's alpha, alpha is kept); larger radii take the
// plain mean of the (2r + 1) x (2r + 1) box round each pixel, cut at the frame's edges, for
// all four bytes. Parameter 0 "Size" (0..100) is applied but never stored: the reported
// default stays 2. The glow and mask effects own one of these and drive it through DoEffect.
#ifndef MORVANE_EFFECTS_BLUR_SQUAREBLUR_H
#define MORVANE_EFFECTS_BLUR_SQUAREBLUR_H

#include <cstdint>

#include "framework/zeroed_buffer.h"
#include "morvane/plugin.h"

namespace morvane {

class CSquareBlur : public CBaseFilterProc {
public:
    // Largest radius that takes the stack blur; above it the box mean.
    static constexpr uint32_t kMaxStackRadius = 253;

    CSquareBlur(int width, int height);

    void GetParamsInfo(_tagEffectParamsInfo* info, int index) override;
    void DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) override;

    // Stack-blurs img (width x height, packed rows) in place: step 1 blurs every row, step 2
    // every column; any other step does nothing.
    void stackblurJob(unsigned char* img, unsigned int width, unsigned int height,
                      unsigned int radius, int step);

    // The radius a host value gives at width x height: trunc(max(width, height) * 0.5 *
    // value / 100). Negative and NaN values give 0, values too large for 32 bits saturate.
    static uint32_t radiusFor(int width, int height, double value);

    // Tests only: while set, objects made afterwards keep 64-bit box sums whatever their
    // size (the path frames of over 2^31 / 255 pixels take), so both widths can be compared
    // on small frames. The reset of process state clears it.
    static bool& wideSumsForTests();

    // DoEffect's pixels inside columns x0 .. x1-1 and rows y0 .. y1-1 (within the frame)
    // for a Size value, without blurring the rest: the stack path blurs only what those
    // pixels depend on, the rectangle and r around it, and the bytes of dst there outside
    // the rectangle are left as scratch. Returns false, writing nothing, where it does not
    // apply (the box path, src and dst overlapping); DoEffect does the whole frame then.
    bool blurInside(const unsigned char* src, unsigned char* dst, double value, int x0, int x1,
                    int y0, int y1);

    // Whether the box path has its working memory (allocated once, by the constructor).
    bool hasBoxTables() const { return m_boxWidths != nullptr; }

private:
    // dst = the box mean of src at radius r (r > kMaxStackRadius); src and dst distinct.
    void boxMean(const unsigned char* src, unsigned char* dst, uint32_t r);

    double m_dSize = 0.02;
    // Box path working memory: per column and byte, the sum over the rows of the current box
    // (32-bit where no box can add up to 2^31, else 64-bit), with zero columns on both sides
    // so that the window slides without edge tests; per column the box width and the
    // reciprocal of the box area.
    size_t m_boxPad = 0;
    ZeroedArray<uint32_t> m_columnSums32;
    ZeroedArray<uint64_t> m_columnSums64;
    ZeroedArray<uint32_t> m_boxWidths;
    ZeroedArray<double> m_reciprocals;
};

}  // namespace morvane

#endif
