// Row loops of the classic sketch and the neon light: one pixel at a time, or 16 (SSE2) or
// 32 (AVX2, chosen at run time) at a time, all giving the same bytes. The vector loops do
// the work of the 64 KiB tables of sketch_common.h in integer lanes (see sketch_rows.cpp).
// Every loop reads only its input rows and the alpha bytes it keeps, so a block may be
// computed twice: the last block of a row ends at the row's end and overlaps the one
// before.
#ifndef MORVANE_LOOKS_SKETCH_ROWS_H
#define MORVANE_LOOKS_SKETCH_ROWS_H

#include <cstdint>

#include "framework/vector_path.h"

namespace morvane {
namespace sketch {

// grey[x] = pencil grey of BGRA pixel x, x < n.
void greyRow(const uint8_t* bgra, uint8_t* grey, int n, VectorPath path);

// Columns 1..w-2 of one classic row: with m the 3 x 3 maximum of the grey rows up, mid and
// down round column x, v the soft light of mid[x] with the picture's blue byte pic[4x],
// B, G and R of out pixel x become the dodge of v by m; the alpha bytes and columns 0 and
// w - 1 are left alone.
void classicRow(const uint8_t* up, const uint8_t* mid, const uint8_t* down, const uint8_t* pic,
                uint8_t* out, int w, VectorPath path);

// Columns 1..w-2 of the neon light's mean plane: the 3 x 3 sum of the grey rows / 9.
void meanRow(const uint8_t* up, const uint8_t* mid, const uint8_t* down, uint8_t* out, int w,
             VectorPath path);

// The neon colour of every range 0..255 as B | G << 8 | R << 16, with the form the wide
// loop looks it up in: where every range from 63 on has one colour, the colours of 0..63
// as four 16-byte blocks per channel, each block the exclusive or of itself and the one
// before.
struct NeonColours {
    uint32_t colour[256];
    bool capped;
    alignas(16) uint8_t blocks[3][4][16];
    // Call once colour is filled.
    void prepare();
};

// Columns 1..w-2 of one neon row: B, G and R of out pixel x become the colour of the range
// of the mean rows round column x (the 3 x 3 maximum less the 3 x 3 minimum); alpha is kept.
void neonRow(const uint8_t* up, const uint8_t* mid, const uint8_t* down, const NeonColours& colours,
             uint8_t* out, int w, VectorPath path);

}  // namespace sketch
}  // namespace morvane

#endif
