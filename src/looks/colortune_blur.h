// The old photo's pieces, row by row: the separable blur (the same integers as
// GuassianBlurSeperately_2D_BGRA, written as a horizontal pass over each row and a
// vertical pass over whole rows, on the colour bytes alone) and the mean of the blur with the
// stretched luma.
#ifndef MORVANE_LOOKS_COLORTUNE_BLUR_H
#define MORVANE_LOOKS_COLORTUNE_BLUR_H

#include <cstddef>
#include <cstdint>

#include "framework/vector_path.h"

namespace morvane {
namespace colortune {

// One pass of the blur over rows of bytes: out[i] = toByte(sum over j of k[j] * src[j][i])
// for the 2 r + 1 rows src[j], the sum in wrapping 32-bit arithmetic and toByte(s) = 255
// above 0x3FFFF, else (s >> 10) & 255. Fed the rows of a frame padded with copies of its
// edge pixels it is the horizontal pass; fed whole rows, edge rows repeated, the vertical.
class RowConvolver {
public:
    static constexpr int kMaxRadius = 31;

    // Takes the 2 radius + 1 weights; false (and nothing kept) for a radius outside
    // 0..kMaxRadius.
    bool setKernel(const uint32_t* kernel, int radius);
    int radius() const { return m_radius; }
    // Whether the vector loops take this kernel: symmetric, weights 0..64 and 255 times
    // their sum at most 0x3FFFF (so toByte is s >> 10). Other kernels take the plain loop.
    bool vectorKernel() const { return m_vector; }

    void convolve(const uint8_t* const* src, uint8_t* out, std::size_t n, VectorPath path) const;

    // The terms of the vector loops: pairs of rows at equal distance from the centre with
    // their common weight, then the centre row alone (b = nullptr); grouped so that the
    // 16-bit sum of each group's products cannot pass 65535.
    struct Term {
        int a, b;  // tap indices; b < 0 for the centre
        int weight;
    };

private:
    int m_radius = -1;
    bool m_vector = false;
    uint32_t m_kernel[2 * kMaxRadius + 1] = {};
    Term m_terms[kMaxRadius + 1] = {};
    int m_groupEnd[kMaxRadius + 1] = {};  // terms of group g end at m_groupEnd[g]
    int m_groups = 0;
};

// B, G and R of each of w pixels of 4 bytes, stored 3 bytes a pixel (3 w bytes written).
void packColourRow(const uint8_t* src, uint8_t* out, int w, VectorPath path);

// One row of w pixels of the old photo, from the blur's row of w pixels of 3 bytes (B, G,
// R): B, G and R of out become v = (blur + s) >> 1 with s the luma stretch of the source pixel,
// ((clamp(Y, 50, 200) - 50) * 255) / 150 for the rounded luma Y = (76 R + 150 G + 29 B + 255) >> 8,
// and A becomes 255. Unless over is null the picture row is then blended over it: (o a + v (255 -
// a)) >> 8 with a the picture pixel's alpha, A 255 again. out may be src itself (each pixel is read
// before it is written) but shares no memory with blur or over.
void oldPhotoRow(const uint8_t* src, const uint8_t* blur, const uint8_t* over, uint8_t* out, int w,
                 VectorPath path);

}  // namespace colortune
}  // namespace morvane

#endif
