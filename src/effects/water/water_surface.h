// The machinery shared by the water effects: a height field in two pages of ints, one step
// of the damped wave equation from one page into the other, the refraction of a copy of the
// source by the field's slope, the discs that disturb it, and the small generator and sine
// tables the effects draw from.
//
// Heights are 32-bit two's-complement values. The sums and differences of the wave step and
// the blobs wrap on overflow (a field that large has long stopped meaning anything, but it
// must stay defined); right shifts of negative values round toward minus infinity.
#ifndef MORVANE_EFFECTS_WATER_WATER_SURFACE_H
#define MORVANE_EFFECTS_WATER_WATER_SURFACE_H

#include <cstddef>
#include <cstdint>

#include "framework/int_sqrt.h"
#include "framework/zeroed_buffer.h"

namespace morvane {
namespace water {

constexpr int kTableSize = 2048;

// Right shift that floors for negative values (the arithmetic shift of x86).
constexpr int32_t asr(int32_t v, int n) { return v >= 0 ? v >> n : ~(~v >> n); }
constexpr int64_t asr64(int64_t v, int n) { return v >= 0 ? v >> n : ~(~v >> n); }

// Two's-complement wrap of a 64-bit value to 32 bits.
inline int32_t wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }
inline int32_t wrapAdd(int32_t a, int64_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// The generator of the water effects: s <- s * 1103515245 + 12345, the new state returned.
inline uint32_t nextState(uint32_t& s) {
    s = s * 1103515245u + 12345u;
    return s;
}

// The library's integer square roots (framework/int_sqrt.h).
using morvane::isqrt;
using morvane::isqrt64;

// Entry i = (int)(sin(i * 2pi / 2048) * 65536), truncated; the cosine table likewise.
void fillSineTables(int* sine, int* cosine);

// Height pages, the source copy, the page selector and the generator state of one effect.
class Surface {
public:
    Surface(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    std::size_t cells() const { return m_cells; }
    std::size_t frameBytes() const { return m_frameBytes; }

    // Allocates the pages (zeroed) and the copy where missing; false when memory is short.
    bool allocate();
    // Frees both pages and the copy (the next allocate starts from a flat field).
    void release();
    bool ready() const { return m_pages[0] && m_pages[1] && m_copy; }

    // Page i (0 or 1; only the low bit counts), null before allocate.
    int32_t* page(int i) { return m_pages[i & 1].get(); }
    const int32_t* page(int i) const { return m_pages[i & 1].get(); }
    const unsigned char* copy() const {
        return reinterpret_cast<const unsigned char*>(m_copy.get());
    }
    void takeCopy(const unsigned char* src);
    // The pixels the refraction of this frame reads: src itself where the destination lies
    // apart from it, else the copy, taken now (an effect run in place overwrites src).
    const unsigned char* pixelsToRefract(const unsigned char* src, const unsigned char* dst);

    int selector = 0;
    uint32_t state = 0;
    // Tests only: always take the refraction's 64-bit arithmetic, to compare it with the
    // 32-bit lanes.
    bool wideArithmeticOnly = false;

    // One wave step into page `into` from the other: every interior cell becomes
    // n - (n >> damping) with n = (sum of its 8 neighbours in the other page >> 2) - itself;
    // damping counts modulo 32. Border cells are never written.
    void calc(int into, int damping);
    // Every pixel but the last row: pixel k takes the copy's pixel k + dx + dy * w, dx and
    // dy the slopes of page `from` to the right and downwards, >> 3; offsets outside the
    // frame leave the pixel as it is.
    void drawEveryPixel(int from, unsigned char* dst) const;
    // The pairwise walk over the interior with slope multiplier m (see the .cpp), reading
    // the copy.
    void drawPairs(int from, int multiplier, unsigned char* dst) const;
    // The same walk reading the frame's pixels from pixels, which must not overlap dst (an
    // effect run in place reads its copy).
    void drawPairs(int from, int multiplier, const unsigned char* pixels, unsigned char* dst) const;
    // One frame of a pair-walk effect in one pass over the field: dst becomes the frame
    // (pixels, apart from dst) refracted by page `from`, as a copy of the frame followed by
    // drawPairs(from, multiplier, pixels, dst) gives it, and page from ^ 1 takes the wave
    // step calc(from ^ 1, damping).
    void refractAndStep(int from, int multiplier, const unsigned char* pixels, unsigned char* dst,
                        int damping);

    // Random placement of a blob of radius r whose x (or y) is negative: one generator step,
    // then r + (s mod d) + 1. False when d is not positive: the frame has no room for the
    // blob, which is then skipped.
    bool placeCoordinate(int64_t& v, int64_t r, int64_t d);

    // Places a blob of radius r before it is added: a negative x, then a negative y, is
    // placed by placeCoordinate with d = roomX (roomY). False when it had no room: the blob
    // is skipped.
    bool placeBlob(int64_t& x, int64_t& y, int64_t r, int64_t roomX, int64_t roomY);
    // The two blob kinds over the disc of radius r round (x, y) on page `into` (see
    // forDisc): height added to every cell; or (r - isqrt64(cx^2 + cy^2)) * (height >> 5),
    // a float product truncated to an int, a cone that is highest at the centre.
    void addHeightBlob(int64_t x, int64_t y, int64_t r, int height, int into);
    void addWarpBlob(int64_t x, int64_t y, int64_t r, int height, int into);

    // Calls add(cell, cx^2 + cy^2) for every offset (cx, cy) of the disc of radius r round
    // (x, y) with cx^2 + cy^2 < r^2 (r at most INT_MAX), clipped to the interior (row and column 0
    // and the last row and column are never touched).
    template <class Add>
    void forDisc(int64_t x, int64_t y, int64_t r, int into, Add add);

private:
    int m_width;
    int m_height;
    std::size_t m_cells;
    std::size_t m_frameBytes;
    // Each page carries w + 2 zero cells past its end: the pairwise walk reads up to a row
    // past the field once its starting column has drifted, and those cells stay 0.
    ZeroedArray<int32_t> m_pages[2];
    ZeroedArray<uint32_t> m_copy;
    // One row of source positions for drawEveryPixel's 32-bit lanes (w + 2 entries).
    ZeroedArray<int32_t> m_row;

    // Whether every slope offset of page h with multiplier m, and every position it gives,
    // fits in 32 bits, so the refraction may work in 32-bit lanes with equal results.
    bool fitsIn32Bits(const int32_t* h, int multiplier) const;
    // Source positions of the n pixels from q on, in 32 bits (fitsIn32Bits holds).
    void rowPositions(const int32_t* h, int multiplier, int64_t q, int64_t n, int32_t* out) const;
};

template <class Add>
void Surface::forDisc(int64_t x, int64_t y, int64_t r, int into, Add add) {
    int32_t* h = page(into);
    if (h == nullptr || r <= 0) return;
    const int64_t w = m_width, hh = m_height;
    const int64_t cy0 = r > y - 1 ? 1 - y : -r, cy1 = r < hh - 1 - y ? r : hh - 1 - y;
    const int64_t cx0 = r > x - 1 ? 1 - x : -r, cx1 = r < w - 1 - x ? r : w - 1 - x;
    const int64_t r2 = r * r;
    // |cx|, |cy| <= r <= INT_MAX, so the squares and their sum fit in 64 bits.
    for (int64_t cy = cy0; cy < cy1; ++cy) {
        const int64_t row = (y + cy) * w;
        for (int64_t cx = cx0; cx < cx1; ++cx) {
            const int64_t d2 = cx * cx + cy * cy;
            if (d2 < r2) add(h[row + x + cx], d2);
        }
    }
}

}  // namespace water
}  // namespace morvane

#endif
