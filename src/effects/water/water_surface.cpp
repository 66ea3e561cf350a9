#include "effects/water/water_surface.h"

#include <cmath>
#include <cstring>

#include "framework/params.h"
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

// Rows from y0 up to y1 (only interior rows are written).
__attribute__((always_inline)) inline void stepBody(const int32_t* __restrict old,
                                                    int32_t* __restrict nw, int width, int height,
                                                    int d, int y0, int y1) {
    const std::size_t w = static_cast<std::size_t>(width);
    const int first = y0 > 1 ? y0 : 1;
    const int stop = y1 < height - 1 ? y1 : height - 1;
    // Rows go two at a time: the row sums of the three cells round x in rows y and y + 1
    // serve both. The 8-neighbour sum is the 3 x 3 sum less the centre; every sum wraps in
    // 32 bits, so the grouping does not change it.
    auto triple = [](const int32_t* r, std::size_t x) {
        return u32(r[x - 1]) + u32(r[x]) + u32(r[x + 1]);
    };
    int y = first;
    for (; y + 1 < stop; y += 2) {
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
    for (; y < stop; ++y) {
        const int32_t* __restrict r0 = old + (y - 1) * w;
        const int32_t* __restrict r1 = r0 + w;
        const int32_t* __restrict r2 = r1 + w;
        int32_t* __restrict out = nw + y * w;
        for (std::size_t x = 1; x + 1 < w; ++x)
            out[x] =
                stepCell(triple(r0, x) + triple(r1, x) + triple(r2, x) - u32(r1[x]), out[x], d);
    }
}

void stepRows(const int32_t* old, int32_t* nw, int width, int height, int d) {
    stepBody(old, nw, width, height, d, 1, height - 1);
}

#if defined(MORVANE_AVX2_PATH)
__attribute__((target("avx2"))) void stepRowsAvx2(const int32_t* old, int32_t* nw, int width,
                                                  int height, int d) {
    stepBody(old, nw, width, height, d, 1, height - 1);
}
#endif

}  // namespace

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

const unsigned char* Surface::pixelsToRefract(const unsigned char* src, const unsigned char* dst) {
    const auto from = reinterpret_cast<std::uintptr_t>(src);
    const auto to = reinterpret_cast<std::uintptr_t>(dst);
    if (from + m_frameBytes <= to || to + m_frameBytes <= from) return src;
    takeCopy(src);
    return copy();
}

bool Surface::placeCoordinate(int64_t& v, int64_t r, int64_t d) {
    const uint32_t s = nextState(state);
    if (d <= 0) return false;
    v = r + static_cast<int64_t>(s % static_cast<uint64_t>(d)) + 1;
    return true;
}

bool Surface::placeBlob(int64_t& x, int64_t& y, int64_t r, int64_t roomX, int64_t roomY) {
    if (x < 0 && !placeCoordinate(x, r, roomX)) return false;
    if (y < 0 && !placeCoordinate(y, r, roomY)) return false;
    return true;
}

void Surface::addHeightBlob(int64_t x, int64_t y, int64_t r, int height, int into) {
    forDisc(x, y, r, into, [height](int32_t& cell, int64_t) { cell = wrapAdd(cell, height); });
}

void Surface::addWarpBlob(int64_t x, int64_t y, int64_t r, int height, int into) {
    const float scale = static_cast<float>(asr(height, 5));
    forDisc(x, y, r, into, [r, scale](int32_t& cell, int64_t d2) {
        const int64_t rise = r - static_cast<int64_t>(isqrt64(static_cast<uint64_t>(d2)));
        const float add = static_cast<float>(rise) * scale;
        cell = wrapAdd(cell, toInt(static_cast<double>(add)));
    });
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
//
// A stretch of a row at a time: first the sources of its pixels (the pixel offset, or -1
// outside the frame), then the walk over them. Where a run of eight pixels lies inside,
// the walk takes its four pairs at once. The body is compiled for the baseline and for
// AVX2.
namespace {

// Whether the sources of pixels from q on in a row of width pixels fit in 32-bit lanes, when
// the heights they read are of magnitude at most top: every slope, offset and position.
__attribute__((always_inline)) inline bool rowFitsIn32Bits(int64_t top, int64_t multiplier,
                                                           int64_t q, int64_t width) {
    // |difference * m| <= 2 * top * |m|; the shifted slope is at most that / 8 + 1.
    int64_t m = multiplier < 0 ? -multiplier : multiplier;
    if (m == 0) m = 1;  // the difference itself must fit too
    const int64_t product = 2 * top * m;
    if (product >= (INT64_C(1) << 31)) return false;
    const int64_t slope = product / 8 + 1;
    return q + width + slope * (width + 1) < (INT64_C(1) << 31);
}

// |v| <= (v ^ (v >> 31)) + 1: the ones' complement of a negative value is one short of its
// magnitude. An OR of such values bounds them all.
__attribute__((always_inline)) inline uint32_t magnitudeBits(int32_t v) {
    return u32(v) ^ u32(asr(v, 31));
}

// Sources of the n pixels from q on, in wrapping 32-bit lanes, and a bound on the heights
// they read (cells q .. q + n and q + w .. q + w + n - 1): where rowFitsIn32Bits holds for
// it, every difference, slope and position fitted and the sources are exact.
__attribute__((always_inline)) inline int64_t rowSources32(const int32_t* h, int32_t m, int32_t w,
                                                           int32_t q, int32_t n, uint32_t cells,
                                                           int32_t* __restrict out) {
    const int32_t* __restrict at = h + q;
    const int32_t* __restrict right = at + 1;
    const int32_t* __restrict below = at + w;
    const uint32_t um = u32(m), uw = u32(w);
    uint32_t bits = magnitudeBits(at[n]);
    for (int32_t i = 0; i < n; ++i) {
        bits |= magnitudeBits(at[i]) | magnitudeBits(below[i]);
        const int32_t dx = asr(s32((u32(at[i]) - u32(right[i])) * um), 3);
        const int32_t dy = asr(s32((u32(at[i]) - u32(below[i])) * um), 3);
        const uint32_t o = u32(q + i) + u32(dx) + u32(dy) * uw;
        out[i] = o < cells ? s32(o) : -1;
    }
    return static_cast<int64_t>(bits) + 1;
}

__attribute__((always_inline)) inline void rowSources64(const int32_t* h, int64_t m, int64_t w,
                                                        int64_t q, int64_t n, int64_t cells,
                                                        int32_t* __restrict out) {
    for (int64_t i = 0; i < n; ++i) {
        const int64_t k = q + i;
        const int64_t dx = boundOffset(asr64((static_cast<int64_t>(h[k]) - h[k + 1]) * m, 3));
        const int64_t dy = boundOffset(asr64((static_cast<int64_t>(h[k]) - h[k + w]) * m, 3));
        const int64_t o = k + dx + dy * w;
        out[i] = o >= 0 && o < cells ? static_cast<int32_t>(o) : -1;
    }
}

// Pixels whose sources are worked out at a time, on the stack, and how far ahead of the walk
// their source pixels are fetched.
constexpr int64_t kChunk = 1024;
constexpr int64_t kAhead = 256;

inline void fillPixels(unsigned char* dst, const uint32_t* pixels, int64_t from, int64_t to) {
    if (to > from)
        std::memcpy(dst + 4 * from, pixels + from, 4 * static_cast<std::size_t>(to - from));
}

// With kWhole, every pixel the walk leaves alone takes the frame's own pixel, so that dst
// needs no copy of the frame beforehand; and step, when not null, makes the wave step from
// h into it, rows at a time just behind the walk (which reads the same rows of h), since
// neither writes what the other reads.
template <bool kWhole>
__attribute__((always_inline)) inline void pairWalk(const int32_t* h, int64_t w, int64_t height,
                                                    int64_t cells, int multiplier, bool wide,
                                                    const uint32_t* pixels, unsigned char* dst,
                                                    int32_t* step, int damping) {
    const int64_t limit = (height - 1) * w;
    const int64_t end = w - 2;
    int32_t sources[kChunk + 9];
    int64_t p = w + 1;
    int64_t stepped = 1;  // rows below this one have their step
    if (kWhole) fillPixels(dst, pixels, 0, p < cells ? p : cells);
    while (p < limit) {
        unsigned char* out = dst + 4 * p;
        int64_t i = 0;
        while (i < end) {
            // Sources of pixels i .. i + n - 1 of the row (at most w - 1 of them): a walk
            // stopping before i + kChunk looks at most 8 ahead. They read the cells from q
            // to q + n and from q + w to q + w + n - 1.
            const int64_t base = i;
            const int64_t q = p + base;
            const int64_t n = kChunk + 9 < w - 1 - base ? kChunk + 9 : w - 1 - base;
            bool narrow = !wide;
            if (narrow) {
                const int64_t top =
                    rowSources32(h, multiplier, static_cast<int32_t>(w), static_cast<int32_t>(q),
                                 static_cast<int32_t>(n), static_cast<uint32_t>(cells), sources);
                narrow = rowFitsIn32Bits(top, multiplier, q, w);
            }
            if (!narrow) rowSources64(h, multiplier, w, q, n, cells, sources);
            const int32_t* row = sources - base;
            const int64_t stop = base + kChunk < end ? base + kChunk : end;
            while (i < stop) {
                if (i + 8 <= end && (row[i] | row[i + 1] | row[i + 2] | row[i + 3] | row[i + 4] |
                                     row[i + 5] | row[i + 6] | row[i + 7]) >= 0) {
                    // The sources run across several rows, which the processor's own
                    // prefetching does not follow: the eight this far ahead are asked for
                    // now (a prefetch never faults, also for the -1 of a pixel outside).
                    if (i + kAhead + 8 <= base + n) {
                        for (int j = 0; j < 8; ++j)
                            __builtin_prefetch(pixels + row[i + kAhead + j]);
                    }
                    for (int j = 0; j < 8; ++j) copyPixel(out, i + j, pixels, row[i + j]);
                    i += 8;
                    continue;
                }
                const int32_t o = row[i];
                if (o >= 0) {
                    copyPixel(out, i, pixels, o);
                    const int32_t o1 = row[i + 1];
                    if (o1 >= 0)
                        copyPixel(out, i + 1, pixels, o1);
                    else if (kWhole)
                        copyPixel(out, i + 1, pixels, p + i + 1);
                    i += 2;
                } else {
                    if (kWhole) copyPixel(out, i, pixels, p + i);
                    i += 1;
                }
            }
        }
        // The two pixels between this row's walk and the next (p + w < cells).
        if (kWhole) fillPixels(dst, pixels, p + i, p + i + 2);
        p += i + 2;
        if (step != nullptr && p / w > stepped + 1) {
            stepBody(h, step, static_cast<int>(w), static_cast<int>(height), damping,
                     static_cast<int>(stepped), static_cast<int>(p / w));
            stepped = p / w;
        }
    }
    if (kWhole) fillPixels(dst, pixels, p < cells ? p : cells, cells);
    if (step != nullptr)
        stepBody(h, step, static_cast<int>(w), static_cast<int>(height), damping,
                 static_cast<int>(stepped), static_cast<int>(height) - 1);
}

void pairWalkBaseline(const int32_t* h, int64_t w, int64_t height, int64_t cells, int multiplier,
                      bool wide, const uint32_t* pixels, unsigned char* dst) {
    pairWalk<false>(h, w, height, cells, multiplier, wide, pixels, dst, nullptr, 0);
}

void refractBaseline(const int32_t* h, int64_t w, int64_t height, int64_t cells, int multiplier,
                     bool wide, const uint32_t* pixels, unsigned char* dst, int32_t* step,
                     int damping) {
    pairWalk<true>(h, w, height, cells, multiplier, wide, pixels, dst, step, damping);
}

#if defined(MORVANE_AVX2_PATH)
__attribute__((target("avx2"))) void pairWalkAvx2(const int32_t* h, int64_t w, int64_t height,
                                                  int64_t cells, int multiplier, bool wide,
                                                  const uint32_t* pixels, unsigned char* dst) {
    pairWalk<false>(h, w, height, cells, multiplier, wide, pixels, dst, nullptr, 0);
}

__attribute__((target("avx2"))) void refractAvx2(const int32_t* h, int64_t w, int64_t height,
                                                 int64_t cells, int multiplier, bool wide,
                                                 const uint32_t* pixels, unsigned char* dst,
                                                 int32_t* step, int damping) {
    pairWalk<true>(h, w, height, cells, multiplier, wide, pixels, dst, step, damping);
}
#endif

}  // namespace

void Surface::refractAndStep(int from, int multiplier, const unsigned char* pixels,
                             unsigned char* dst, int damping) {
    const int32_t* h = page(from);
    int32_t* step = page(from ^ 1);
    if (pixels == nullptr) {
        calc(from ^ 1, damping);
        return;
    }
    if (h == nullptr || step == nullptr || m_width < 3 || m_height < 1) {
        // No interior to walk.
        copyFrameBytes(pixels, dst, m_frameBytes);
        calc(from ^ 1, damping);
        return;
    }
    const auto* words = reinterpret_cast<const uint32_t*>(pixels);
#if defined(MORVANE_AVX2_PATH)
    if (vectorPath() == VectorPath::Avx2) {
        refractAvx2(h, m_width, m_height, static_cast<int64_t>(m_cells), multiplier,
                    wideArithmeticOnly, words, dst, step, damping & 31);
        return;
    }
#endif
    refractBaseline(h, m_width, m_height, static_cast<int64_t>(m_cells), multiplier,
                    wideArithmeticOnly, words, dst, step, damping & 31);
}

void Surface::drawPairs(int from, int multiplier, unsigned char* dst) const {
    if (!m_copy) return;
    drawPairs(from, multiplier, reinterpret_cast<const unsigned char*>(m_copy.get()), dst);
}

void Surface::drawPairs(int from, int multiplier, const unsigned char* pixels,
                        unsigned char* dst) const {
    const int32_t* h = page(from);
    // Without three columns there is no interior to walk.
    if (h == nullptr || pixels == nullptr || m_height < 1 || m_width < 3) return;
    const auto* words = reinterpret_cast<const uint32_t*>(pixels);
#if defined(MORVANE_AVX2_PATH)
    if (vectorPath() == VectorPath::Avx2) {
        pairWalkAvx2(h, m_width, m_height, static_cast<int64_t>(m_cells), multiplier,
                     wideArithmeticOnly, words, dst);
        return;
    }
#endif
    pairWalkBaseline(h, m_width, m_height, static_cast<int64_t>(m_cells), multiplier,
                     wideArithmeticOnly, words, dst);
}

}  // namespace water
}  // namespace morvane
