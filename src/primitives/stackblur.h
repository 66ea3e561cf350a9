// Stack Blur: the line pass and its multiplier/shift tables, shared by the exported stack
// blur and the square-blur effect.
#ifndef MORVANE_PRIMITIVES_STACKBLUR_H
#define MORVANE_PRIMITIVES_STACKBLUR_H

#include <array>
#include <cstddef>
#include <cstdint>

namespace morvane {

// Largest radius the tables cover.
constexpr unsigned kStackBlurMaxRadius = 254;

namespace detail {
struct StackBlurTables {
    std::array<uint16_t, 256> mul{};
    std::array<uint8_t, 256> shr{};
};

// For each radius r the blurred value is (sum * mul[r]) >> shr[r], about sum / (r + 1)^2:
// shr[r] is the largest shift that keeps mul[r] = ceil(2^shr / (r + 1)^2) within 512.
// Entry 255 is zero and never used.
constexpr StackBlurTables makeStackBlurTables() {
    StackBlurTables t;
    for (unsigned r = 0; r <= kStackBlurMaxRadius; ++r) {
        const uint64_t d = uint64_t(r + 1) * (r + 1);
        unsigned shift = 0;
        while ((((uint64_t(1) << (shift + 1)) + d - 1) / d) <= 512) ++shift;
        t.mul[r] = uint16_t(((uint64_t(1) << shift) + d - 1) / d);
        t.shr[r] = uint8_t(shift);
    }
    return t;
}
inline constexpr StackBlurTables kStackBlurTables = makeStackBlurTables();
}  // namespace detail

inline constexpr const std::array<uint16_t, 256>& stackblur_mul = detail::kStackBlurTables.mul;
inline constexpr const std::array<uint8_t, 256>& stackblur_shr = detail::kStackBlurTables.shr;

// Stack-blurs B, G and R of rows y0 .. y1-1 horizontally, in place, for an image w pixels
// wide whose rows start every `pitch` bytes. Edges are replicated; each colour byte ends
// at most equal to its pixel's alpha, which is kept. Radius 0 is applied as given (it only
// limits colour to alpha); radii above 254 blur as 254. w must be at least 1.
void stackBlurRows(unsigned char* img, size_t w, size_t pitch, size_t y0, size_t y1,
                   unsigned radius);
// The same pass reading rows y0 .. y1-1 of src and writing them to img (the same pitch):
// a copy and the pass in place in one. src may be img; otherwise they must not overlap.
void stackBlurRowsFrom(const unsigned char* src, unsigned char* img, size_t w, size_t pitch,
                       size_t y0, size_t y1, unsigned radius);

// The same pass down columns x0 .. x1-1 of an image h rows high; adjacent columns are
// processed together, so each step reads and writes whole vectors of a row.
void stackBlurColumns(unsigned char* img, size_t h, size_t pitch, size_t x0, size_t x1,
                      unsigned radius);

// The column pass run row by row, every group of columns a step at a time, so the image is
// read in address order; stackBlurColumns takes it for images that leave the caches. Same
// results.
void stackBlurColumnsByRows(unsigned char* img, size_t h, size_t pitch, size_t x0, size_t x1,
                            unsigned radius);

// Plain-integer forms of the two passes (the ones used where no vector unit is known);
// same results.
void stackBlurRowsPortable(unsigned char* img, size_t w, size_t pitch, size_t y0, size_t y1,
                           unsigned radius);
void stackBlurColumnsPortable(unsigned char* img, size_t h, size_t pitch, size_t x0, size_t x1,
                              unsigned radius);

}  // namespace morvane

#endif
