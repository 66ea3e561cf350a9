#include "effects/geometry/water_surface.h"

#include <cmath>
#include <cstring>

#include "framework/vector_path.h"

namespace morvane {
namespace water {
namespace {

inline uint32_t u32(int32_t v) { return static_cast<uint32_t>(v); }
inline int32_t s32(uint32_t v) { return static_cast<int32_t>(v); }

// A slope offset beyond the int range can only come from a field far outside any sensible
// height; bounding it keeps the offset arithmetic within 64 bits.
inline int64_t boundOffset(int64_t v) {
    const int64_t limit = INT64_C(1) << 31;
    return v > limit ? limit : (v < -limit ? -limit : v);
}

inline void copyPixel(unsigned char* dst, int64_t at, const uint32_t* copy, int64_t from) {
    std::memcpy(dst + 4 * at, copy + from, 4);
}

// The wave step over the interior rows (see Surface::calc). Written once and compiled twice,
// for the baseline and for AVX2, where the compiler turns the inner loop into vector code
// of either width; the arithmetic is the same wrapping 32-bit integers.
// One cell from the 3 x 3 sum of the old page round it less its centre, and its old value.
__attribute__((always_inline)) inline int32_t stepCell(uint32_t sum, int32_t was, int d) {
    const int32_t n = s32(u32(asr(s32(sum), 2)) - u32(was));
    return s32(u32(n) - u32(asr(n, d)));
}

__attribute__((always_inline)) inline void stepBody(const int32_t* __restrict old,
                                                    int32_t* __restrict nw, int width,
                                                    int height, int d) {
    const std::size_t w = static_cast<std::size_t>(width);
    // Rows go two at a time: the row sums of the three cells round x in rows y and y + 1
    // serve both. The 8-neighbour sum is the 3 x 3 sum less the centre; every sum wraps in
    // 32 bits, so the grouping does not change it.
    auto triple = [](const int32_t* r, std::size_t x) {
        return u32(r[x - 1]) + u32(r[x]) + u32(r[x + 1]);
    };
    int y = 1;
    for (; y + 1 < height - 1; y += 2) {
        const int32_t* __restrict r0 = old + (y - 1) * w;
        const int32_t* __restrict r1 = r0 + w;
        const int32_t* __restrict r2 = r1 + w;
        const int32_t* __restrict r3 = r2 + w;
        int32_t* __restrict out0 = nw + y * w;
        int32_t* __restrict out1 = out0 + w;
        for (std::size_t x = 1; x + 1 < w; ++x) {
            const uint32_t shared = triple(r1, x) + triple(r2, x);
            out0[x] = stepCell(triple(r0, x) + shared - u32(r1[x]), out0[x], d);
            out1[x] = stepCell(shared + triple(r3, x) - u32(r2[x]), out1[x], d);
        }
    }
    for (; y < height - 1; ++y) {
        const int32_t* __restrict r0 = old + (y - 1) * w;
        const int32_t* __restrict r1 = r0 + w;
        const int32_t* __restrict r2 = r1 + w;
        int32_t* __restrict out = nw + y * w;
        for (std::size_t x = 1; x + 1 < w; ++x)
            out[x] = stepCell(triple(r0, x) + triple(r1, x) + triple(r2, x) - u32(r1[x]), out[x],
                              d);
    }
}

void stepRows(const int32_t* old, int32_t* nw, int width, int height, int d) {
    stepBody(old, nw, width, height, d);
}

#if defined(MORVANE_AVX2_PATH)
__attribute__((target("avx2"))) void stepRowsAvx2(const int32_t* old, int32_t* nw, int width,
                                                  int height, int d) {
    stepBody(old, nw, width, height, d);
}
#endif

}  // namespace

unsigned isqrt(unsigned x) {
    unsigned root = 0;
    for (unsigned bit = 0x40000000u; bit != 0; bit >>= 2) {
        const unsigned trial = root | bit;
        root >>= 1;
        if (x >= trial) {
            x -= trial;
            root |= bit;
        }
    }
    return root;
}

uint64_t isqrt64(uint64_t x) {
    // Below 2^52 the correctly rounded square root never reaches the next integer, so its
    // truncation is exact.
    if (x < (UINT64_C(1) << 52)) return static_cast<uint64_t>(std::sqrt(static_cast<double>(x)));
    uint64_t root = 0;
    for (uint64_t bit = UINT64_C(1) << 62; bit != 0; bit >>= 2) {
        const uint64_t trial = root | bit;
        root >>= 1;
        if (x >= trial) {
            x -= trial;
            root |= bit;
        }
    }
    return root;
}

void fillSineTables(int* sine, int* cosine) {
    for (int i = 0; i < kTableSize; ++i) {
        const double a = static_cast<double>(static_cast<float>(i)) * 0.0030679615757712823;
        sine[i] = static_cast<int>(std::sin(a) * 65536);
        cosine[i] = static_cast<int>(std::cos(a) * 65536);
    }
}

Surface::Surface(int width, int height)
    : m_width(width > 0 ? width : 0),
      m_height(height > 0 ? height : 0),
      m_cells(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height)),
      m_frameBytes(frameByteCount(m_width, m_height)) {}

bool Surface::allocate() {
    for (auto& p : m_pages) {
        if (!p) p = allocateZeroed<int32_t>(m_cells + static_cast<std::size_t>(m_width) + 2);
    }
    if (!m_copy) m_copy = allocateZeroed<uint32_t>(m_cells);
    // Optional: the refraction takes the 64-bit path without it.
    if (!m_row) m_row = allocateZeroed<int32_t>(static_cast<std::size_t>(m_width) + 2);
    return ready();
}

void Surface::release() {
    m_pages[0].reset();
    m_pages[1].reset();
    m_copy.reset();
    m_row.reset();
}

bool Surface::fitsIn32Bits(const int32_t* h, int multiplier) const {
    if (!m_row || wideArithmeticOnly) return false;
    uint32_t top = 0;
    for (std::size_t k = 0; k < m_cells; ++k) {
        const uint32_t v = u32(h[k]);
        const uint32_t sign = u32(asr(h[k], 31));
        const uint32_t magnitude = (v ^ sign) - sign;  // |h|, 2^31 for INT32_MIN
        top = magnitude > top ? magnitude : top;
    }
    // |difference * m| <= 2 * top * |m|; the shifted slope is at most that / 8 + 1.
    int64_t m = multiplier < 0 ? -static_cast<int64_t>(multiplier) : multiplier;
    if (m == 0) m = 1;  // the difference itself must fit too
    const int64_t product = 2 * static_cast<int64_t>(top) * m;
    if (product >= (INT64_C(1) << 31)) return false;
    const int64_t slope = product / 8 + 1;
    const int64_t reach = static_cast<int64_t>(m_cells) + static_cast<int64_t>(m_width) +
                          slope * (static_cast<int64_t>(m_width) + 1);
    return reach < (INT64_C(1) << 31);
}

void Surface::rowPositions(const int32_t* h, int multiplier, int64_t q, int64_t n,
                           int32_t* out) const {
    const int32_t m = multiplier, w = m_width;
    const int32_t* __restrict at = h + q;
    const int32_t* __restrict right = at + 1;
    const int32_t* __restrict below = at + w;
    const int32_t first = static_cast<int32_t>(q);
    for (int32_t i = 0; i < static_cast<int32_t>(n); ++i) {
        const int32_t dx = asr((at[i] - right[i]) * m, 3);
        const int32_t dy = asr((at[i] - below[i]) * m, 3);
        out[i] = first + i + dx + dy * w;
    }
}

void Surface::takeCopy(const unsigned char* src) {
    if (m_copy) copyFrameBytes(src, reinterpret_cast<unsigned char*>(m_copy.get()), m_frameBytes);
}

bool Surface::placeCoordinate(int64_t& v, int64_t r, int64_t d) {
    const uint32_t s = nextState(state);
    if (d <= 0) return false;
    v = r + static_cast<int64_t>(s % static_cast<uint64_t>(d)) + 1;
    return true;
}

void Surface::calc(int into, int damping) {
    int32_t* nw = page(into);
    const int32_t* old = page(into ^ 1);
    if (nw == nullptr || old == nullptr) return;
#if defined(MORVANE_AVX2_PATH)
    if (vectorPath() == VectorPath::Avx2) {
        stepRowsAvx2(old, nw, m_width, m_height, damping & 31);
        return;
    }
#endif
    stepRows(old, nw, m_width, m_height, damping & 31);
}

void Surface::drawEveryPixel(int from, unsigned char* dst) const {
    const int32_t* h = page(from);
    if (h == nullptr || !m_copy || m_height < 1) return;
    const int64_t w = m_width, cells = static_cast<int64_t>(m_cells);
    const int64_t limit = (static_cast<int64_t>(m_height) - 1) * w;
    const uint32_t* copy = m_copy.get();
    if (fitsIn32Bits(h, 1)) {
        int32_t* row = m_row.get();
        const uint32_t n = static_cast<uint32_t>(cells);
        for (int64_t k0 = 0; k0 < limit; k0 += w) {
            // Row h - 2 looks below into the last row, whose cells are all in the field.
            rowPositions(h, 1, k0, w, row);
            for (int64_t x = 0; x < w; ++x) {
                const uint32_t o = u32(row[x]);
                if (o < n) copyPixel(dst, k0 + x, copy, o);
            }
        }
        return;
    }
    for (int64_t k = 0; k < limit; ++k) {
        const int64_t below = k + w < cells - 1 ? k + w : cells - 1;
        const int64_t dx = asr64(static_cast<int64_t>(h[k]) - h[k + 1], 3);
        const int64_t dy = asr64(static_cast<int64_t>(h[k]) - h[below], 3);
        const int64_t o = k + dx + dy * w;
        if (o >= 0 && o < cells) copyPixel(dst, k, copy, o);
    }
}

// The walk visits the interior two pixels at a time: a pixel whose displaced position lies
// in the frame is drawn together with its right neighbour, and the walk steps by 2; one
// that falls outside is left alone and the walk steps by 1. Each row ends 2 short of the
// next row's start, so a row whose last pair stepped past its end starts the next row one
// column further on. Near the bottom that drift makes the walk read up to a row past the
// field, which the pages' zero padding covers.
void Surface::drawPairs(int from, int multiplier, unsigned char* dst) const {
    const int32_t* h = page(from);
    if (h == nullptr || !m_copy || m_height < 1) return;
    const int64_t w = m_width, cells = static_cast<int64_t>(m_cells);
    const int64_t limit = (static_cast<int64_t>(m_height) - 1) * w;
    const int64_t m = multiplier;
    const uint32_t* copy = m_copy.get();
    auto source = [&](int64_t q) {
        const int64_t dx = boundOffset(asr64((static_cast<int64_t>(h[q]) - h[q + 1]) * m, 3));
        const int64_t dy = boundOffset(asr64((static_cast<int64_t>(h[q]) - h[q + w]) * m, 3));
        return q + dx + dy * w;
    };
    int64_t p = w + 1;
    if (w >= 3 && fitsIn32Bits(h, multiplier)) {
        int32_t* row = m_row.get();
        const uint32_t n = static_cast<uint32_t>(cells);
        while (p < limit) {
            // Positions of the row's pixels p .. p + w - 2, then the same walk over them.
            rowPositions(h, multiplier, p, w - 1, row);
            int64_t i = 0;
            while (i < w - 2) {
                const uint32_t o = u32(row[i]);
                if (o < n) {
                    copyPixel(dst, p + i, copy, o);
                    const uint32_t o1 = u32(row[i + 1]);
                    if (o1 < n) copyPixel(dst, p + i + 1, copy, o1);
                    i += 2;
                } else {
                    i += 1;
                }
            }
            p += i + 2;
        }
        return;
    }
    while (p < limit) {
        const int64_t rowEnd = p + w - 2;
        while (p < rowEnd) {
            const int64_t o = source(p);
            if (o >= 0 && o < cells) {
                copyPixel(dst, p, copy, o);
                const int64_t o1 = source(p + 1);
                if (o1 >= 0 && o1 < cells) copyPixel(dst, p + 1, copy, o1);
                p += 2;
            } else {
                p += 1;
            }
        }
        p += 2;
    }
}

}  // namespace water
}  // namespace morvane
