// The square blur of a frame, shared by the square-blur, glow and mask effects. Radii up to
// 253 take the stack blur (rows, then columns; colours end at most at their pixel's alpha,
// alpha is kept); larger radii take the plain mean of the (2r + 1) x (2r + 1) box round
// each pixel, cut at the frame's edges, for all four bytes. The box path needs working
// memory, allocated once for frames of one size and kept by the caller in a SquareBlur.
#ifndef MORVANE_PRIMITIVES_SQUARE_BLUR_H
#define MORVANE_PRIMITIVES_SQUARE_BLUR_H

#include <cstddef>
#include <cstdint>

#include "framework/zeroed_buffer.h"

namespace morvane {

class SquareBlur {
public:
    // Largest radius that takes the stack blur; above it the box mean.
    static constexpr uint32_t kMaxStackRadius = 253;

    // The radius a size value gives at width x height: trunc(max(width, height) * 0.5 *
    // value / 100). Negative and NaN values give 0, values too large for 32 bits saturate.
    static uint32_t radiusFor(int width, int height, double value);

    // Without working memory: the box path copies the frame.
    SquareBlur() = default;
    // The box path's memory for frames of width x height (none for an empty size, and
    // none when any of its three allocations fails: the sums, the widths, the reciprocals).
    SquareBlur(int width, int height);

    // dst = src (width x height, packed rows) blurred at radius. src and dst may be the
    // same frame. The box path reads rows it has already passed, so it copies the frame
    // instead where src is dst, or where it has no memory for this size.
    void blur(const unsigned char* src, unsigned char* dst, int width, int height, uint32_t radius);

    // blur's pixels inside columns x0 .. x1-1 and rows y0 .. y1-1 (within the frame),
    // without blurring the rest: the stack path blurs only what those pixels depend on, the
    // rectangle and radius around it, and leaves the bytes of dst there outside the
    // rectangle as scratch. Returns false, writing nothing, where it does not apply (the
    // box path, an empty or outside rectangle, src and dst overlapping).
    static bool blurInside(const unsigned char* src, unsigned char* dst, int width, int height,
                           uint32_t radius, int x0, int x1, int y0, int y1);

    // Whether the box path has its memory (for the size it was made for).
    bool hasBoxMemory() const { return m_boxWidths != nullptr; }

    // Tests only: while set, memory made afterwards keeps 64-bit box sums whatever the
    // size (the sums frames of over 2^31 / 255 pixels take), so both widths can be compared
    // on small frames. The reset of process state clears it.
    static bool& wideSumsForTests();

private:
    // dst = the box mean of src at radius r (r > kMaxStackRadius); src and dst distinct.
    void boxMean(const unsigned char* src, unsigned char* dst, uint32_t r);

    int m_width = 0;
    int m_height = 0;
    // Per column and byte, the sum over the rows of the current box (32-bit where no box
    // can add up to 2^31, else 64-bit), with zero columns on both sides so that the window
    // slides without edge tests; per column the box width and the reciprocal of the box
    // area.
    std::size_t m_boxPad = 0;
    ZeroedArray<uint32_t> m_columnSums32;
    ZeroedArray<uint64_t> m_columnSums64;
    ZeroedArray<uint32_t> m_boxWidths;
    ZeroedArray<double> m_reciprocals;
};

}  // namespace morvane

#endif
