// Background patterns drawn into a backdrop buffer.
#include "effects/fills/BackGroundEffect.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "framework/params.h"
#include "morvane/primitives.h"
#include "primitives/simd_lanes.h"
#include "framework/vector_path.h"

namespace morvane {
namespace {

// The xorshift generator: process-wide, never reseeded, shared by every background fill.
// Its state is not kept as such but as the number of values drawn so far: a pattern takes
// its values with one atomic add and computes the state at that count by a jump, so fills
// on many threads draw from the one sequence without a lock, and on one thread the values
// are those of the plain generator.
struct XorshiftState {
    uint64_t w[3];  // x, y, z
};
constexpr XorshiftState kXorshiftStart = {{123456789, 362436069, 521288629}};
std::atomic<uint64_t> g_drawn{0};

inline uint64_t xorshiftStep(XorshiftState& s) {
    uint64_t t = s.w[0] ^ (s.w[0] << 16);
    t ^= t >> 5;
    t ^= t << 1;
    s.w[0] = s.w[1];
    s.w[1] = s.w[2];
    s.w[2] = t ^ s.w[0] ^ s.w[1];
    return s.w[2];
}

// The step is linear over the 192 state bits. Column i of power k is what 2^k steps make
// of the state with only bit i set; a jump of n steps adds up the columns of the powers
// in n's binary form.
constexpr int kStateBits = 192;
struct XorshiftJumps {
    XorshiftState column[64][kStateBits];
};

XorshiftState applyColumns(const XorshiftState (&column)[kStateBits], const XorshiftState& v) {
    XorshiftState r = {{0, 0, 0}};
    for (int word = 0; word < 3; ++word) {
        for (uint64_t bits = v.w[word]; bits != 0; bits &= bits - 1) {
            const XorshiftState& c = column[64 * word + __builtin_ctzll(bits)];
            for (int i = 0; i < 3; ++i) r.w[i] ^= c.w[i];
        }
    }
    return r;
}

const XorshiftJumps& xorshiftJumps() {
    // Built once, on the first draw (about 300 KB); safe when threads race to it.
    static const std::unique_ptr<XorshiftJumps> jumps = [] {
        auto j = std::make_unique<XorshiftJumps>();
        for (int i = 0; i < kStateBits; ++i) {
            XorshiftState unit = {{0, 0, 0}};
            unit.w[i / 64] = uint64_t{1} << (i % 64);
            xorshiftStep(unit);
            j->column[0][i] = unit;
        }
        for (int k = 1; k < 64; ++k)
            for (int i = 0; i < kStateBits; ++i)
                j->column[k][i] = applyColumns(j->column[k - 1], j->column[k - 1][i]);
        return j;
    }();
    return *jumps;
}

// The state after n draws.
XorshiftState xorshiftStateAfter(uint64_t n) {
    XorshiftState s = kXorshiftStart;
    if (n == 0) return s;
    const XorshiftJumps& jumps = xorshiftJumps();
    for (int k = 0; n != 0; ++k, n >>= 1)
        if (n & 1u) s = applyColumns(jumps.column[k], s);
    return s;
}

// The next count values of the shared sequence, drawn locally; a run draws no more.
class XorshiftRun {
public:
    explicit XorshiftRun(uint64_t count)
        : state_(xorshiftStateAfter(g_drawn.fetch_add(count, std::memory_order_relaxed))) {}
    uint64_t next() { return xorshiftStep(state_); }

private:
    XorshiftState state_;
};

inline uint8_t* px(unsigned char* buf, int w, int x, int y) {
    return buf + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
}

inline int clampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

bool usable(const unsigned char* buf, int w, int h) { return buf != nullptr && w > 0 && h > 0; }

size_t bytesOf(int w, int h) { return static_cast<size_t>(w) * static_cast<size_t>(h) * 4; }

// Pixels as 32-bit words: B in the low byte, alpha in the high one.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixels are read as little-endian words");
constexpr uint32_t kAlpha = 0xFF000000u;

inline uint32_t load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// n pixels take B, G and R from src and keep their alpha. Forward, a vector at a time
// (each read before its write), so src may overlap dst from dst on.
void copyColours(uint8_t* dst, const uint8_t* src, size_t n) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(kAlpha));
    for (; i + 4 <= n; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + 4 * i));
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * i),
                         _mm_or_si128(_mm_and_si128(d, alpha), _mm_andnot_si128(alpha, s)));
    }
#endif
    for (; i < n; ++i)
        store32(dst + 4 * i, (load32(dst + 4 * i) & kAlpha) | (load32(src + 4 * i) & ~kAlpha));
}

// n pixels take the colour (B, G, R of a word whose alpha byte is 0) and keep their alpha.
void fillColour(uint8_t* dst, size_t n, uint32_t colour) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(kAlpha));
    const __m128i c = _mm_set1_epi32(static_cast<int>(colour));
    for (; i + 4 <= n; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + 4 * i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * i),
                         _mm_or_si128(_mm_and_si128(d, alpha), c));
    }
#endif
    for (; i < n; ++i) store32(dst + 4 * i, (load32(dst + 4 * i) & kAlpha) | colour);
}

// B, G and R of n pixels halved; alpha kept.
void halveColours(uint8_t* dst, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const uint32_t v = load32(dst + 4 * i);
        store32(dst + 4 * i, (v & kAlpha) | ((v >> 1) & 0x007F7F7Fu));
    }
}

inline uint32_t colourOf(const uint8_t* p) { return load32(p) & ~kAlpha; }

// v resized to n elements; false when the memory cannot be had.
template <class T>
bool ensure(std::vector<T>& v, size_t n) {
    try {
        if (v.size() != n) v.resize(n);
    } catch (...) {
        v.clear();
        return false;
    }
    return true;
}

// The buffer's copy in the work's memory; false (and the pattern leaves the buffer) when
// the memory cannot be had.
bool copyInto(PatternWork& work, const unsigned char* buf, int w, int h) {
    if (!ensure(work.copy, bytesOf(w, h))) return false;
    std::memcpy(work.copy.data(), buf, bytesOf(w, h));
    return true;
}

void blur(unsigned char* buf, int w, int h, int radius) {
    if (radius > 0) gaussianBlurMulThread(buf, w, h, radius);
}

// The blur radius of the cells and bars: (level x 0.7 + 0.3) x min(w, h) / 8.8.
int cellBlurRadius(float level, int w, int h) {
    return toInt((level * 0.7 + 0.3) * (w < h ? w : h) / 8.8);
}

// floor(a / b) for b > 0.
inline int64_t floorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// The dx of a tile's shape on the row dy of its window: an interval [lo, hi], empty when
// lo > hi.
struct Span {
    int64_t lo, hi;
};

// A shape tile pattern: centres every `step` pixels from 0 while below size + step, a
// window of offsets -r .. r - 1 around each, pixels inside the buffer only. centreAt maps a
// centre to the pixel whose colour the tile takes, read when the tile's turn comes (earlier
// tiles may have painted it). spanAt(dy) gives the shape's pixels on a row of the window,
// which take the colour; outside(pixels, n) is applied to the window's other pixels. Tiles
// go in the order of their centres, rows first, each painting over the ones before.
template <class CentreAt, class SpanAt, class Outside>
void tiles(unsigned char* buf, int w, int h, int step, int r, CentreAt centreAt, SpanAt spanAt,
           Outside outside) {
    for (int64_t cy = 0; cy < static_cast<int64_t>(h) + step; cy += step) {
        // Only the part of the window inside the buffer is visited.
        const int64_t y0 = cy - r < 0 ? 0 : cy - r, y1 = cy + r - 1 > h - 1 ? h - 1 : cy + r - 1;
        for (int64_t cx = 0; cx < static_cast<int64_t>(w) + step; cx += step) {
            int sx, sy;
            centreAt(cx, cy, sx, sy);
            const uint32_t colour = colourOf(px(buf, w, sx, sy));
            const int64_t x0 = cx - r < 0 ? 0 : cx - r,
                          x1 = cx + r - 1 > w - 1 ? w - 1 : cx + r - 1;
            if (x0 > x1) continue;
            for (int64_t y = y0; y <= y1; ++y) {
                uint8_t* row = px(buf, w, 0, static_cast<int>(y));
                const Span s = spanAt(y - cy);
                const int64_t lo = s.lo + cx < x0 ? x0 : s.lo + cx;
                const int64_t hi = s.hi + cx > x1 ? x1 : s.hi + cx;
                if (lo > hi) {
                    outside(row + 4 * x0, static_cast<size_t>(x1 - x0 + 1));
                    continue;
                }
                outside(row + 4 * x0, static_cast<size_t>(lo - x0));
                fillColour(row + 4 * lo, static_cast<size_t>(hi - lo + 1), colour);
                outside(row + 4 * (hi + 1), static_cast<size_t>(x1 - hi));
            }
        }
    }
}

// The integers dx with dx * dx < rem, rem > 0: -t .. t.
Span discSpan(int64_t rem) {
    if (rem <= 0) return {1, 0};
    int64_t t = static_cast<int64_t>(std::sqrt(static_cast<double>(rem)));
    while (t > 0 && static_cast<__int128>(t) * t >= rem) --t;
    while (static_cast<__int128>(t + 1) * (t + 1) < rem) ++t;
    return {-t, t};
}

inline int64_t tileSize(float level, float scale, int h, int divisor) {
    return toInt(static_cast<double>((level * scale + 1.0f) * static_cast<float>(h) /
                                     static_cast<float>(divisor)));
}

}  // namespace

void resetBackgroundRandomForTests() { g_drawn.store(0, std::memory_order_relaxed); }

void setBackgroundDrawsForTests(uint64_t drawn) { g_drawn.store(drawn, std::memory_order_relaxed); }

uint64_t BackGroundEffect::xorshf96() { return XorshiftRun(1).next(); }

int BackGroundEffect::getRandomInt(int lo, int hi) {
    const uint64_t r = xorshf96();
    const int64_t span = static_cast<int64_t>(hi) - lo;
    if (span == 0) return lo;  // an empty range has only lo
    const uint64_t m = static_cast<uint64_t>(span);
    return static_cast<int>(
        static_cast<uint32_t>(static_cast<int64_t>(lo) + static_cast<int64_t>(r % m)));
}

float BackGroundEffect::qckSqrt(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const uint32_t i = 0x5F3759DFu - (bits >> 1);
    float y;
    std::memcpy(&y, &i, sizeof y);
    const float half = 0.5f * v;
    y = y * (1.5f - half * y * y);
    y = y * (1.5f - half * y * y);
    return 1.0f / y;
}

void BackGroundEffect::threeD(unsigned char* buf, int w, int h, float level, PatternWork* work) {
    if (!usable(buf, w, h)) return;
    const int cell = h / 10;
    if (cell == 0) return;  // cells need at least 10 rows
    PatternWork own;
    PatternWork& wk = work != nullptr ? *work : own;
    if (!copyInto(wk, buf, w, h)) return;
    const uint8_t* sharp = wk.copy.data();
    blur(buf, w, h, cellBlurRadius(level, w, h));
    // The lines between the cells stay sharp: rows whose offset in the cell passes inner,
    // and on the other rows the columns whose offset does.
    const int inner = static_cast<int>(cell * 0.92);
    const size_t line = static_cast<size_t>(cell - inner - 1);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = px(buf, w, 0, y);
        const uint8_t* from = sharp + (row - buf);
        if ((y % cell) > inner) {
            copyColours(row, from, static_cast<size_t>(w));
            continue;
        }
        for (int64_t x = inner + 1; x < w; x += cell) {
            const size_t n = static_cast<size_t>(w - x) < line ? static_cast<size_t>(w - x) : line;
            copyColours(row + 4 * x, from + 4 * x, n);
        }
    }
}

// Rings of a period of h / 8: the value added rises over each half period. The value of
// each pixel depends only on the size and the centre; it is computed once into the work's
// ring and added (saturating) to B, G and R every frame.
static void ringPattern(unsigned char* buf, int w, int h, bool diamond, int cx, int cy,
                        PatternWork* work) {
    if (buf == nullptr || w < 1 || h < 1) return;
    const int period = h >> 3, half = h >> 4;
    if (period == 0) return;  // rings need at least 8 rows
    PatternWork own;
    PatternWork& wk = work != nullptr ? *work : own;
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    if (wk.ring.size() != n || wk.ringW != w || wk.ringH != h || wk.ringCx != cx ||
        wk.ringCy != cy || wk.ringDiamond != diamond) {
        wk.ringW = 0;
        if (!ensure(wk.ring, n)) return;
        for (int y = 0; y < h; ++y) {
            const int64_t dy = static_cast<int64_t>(y) - cy;
            uint8_t* out = wk.ring.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
            for (int x = 0; x < w; ++x) {
                const int64_t dx = static_cast<int64_t>(x) - cx;
                int64_t d;
                if (diamond) {
                    d = (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy);
                } else {
                    d = toInt(BackGroundEffect::qckSqrt(static_cast<float>(dx * dx + dy * dy)));
                }
                const int64_t m = d % period;
                // Below 128: m < period, so m * 256 / period < 256.
                out[x] = static_cast<uint8_t>(
                    (m < half ? (m * 256) / period : ((m - half) * 256) / period) >> 1);
            }
        }
        wk.ringW = w;
        wk.ringH = h;
        wk.ringCx = cx;
        wk.ringCy = cy;
        wk.ringDiamond = diamond;
    }
    const uint8_t* add = wk.ring.data();
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i colours = _mm_set1_epi32(0x00FFFFFF);
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(add + i));
        const __m128i lo = _mm_unpacklo_epi8(v, v), hi = _mm_unpackhi_epi8(v, v);
        const __m128i quads[4] = {_mm_unpacklo_epi16(lo, lo), _mm_unpackhi_epi16(lo, lo),
                                  _mm_unpacklo_epi16(hi, hi), _mm_unpackhi_epi16(hi, hi)};
        for (int k = 0; k < 4; ++k) {
            __m128i* p = reinterpret_cast<__m128i*>(buf + 4 * (i + 4 * static_cast<size_t>(k)));
            _mm_storeu_si128(p,
                             _mm_adds_epu8(_mm_loadu_si128(p), _mm_and_si128(quads[k], colours)));
        }
    }
#endif
    for (; i < n; ++i) {
        uint8_t* p = buf + 4 * i;
        for (int c = 0; c < 3; ++c)
            p[c] = static_cast<uint8_t>(p[c] + add[i] > 255 ? 255 : p[c] + add[i]);
    }
}

void BackGroundEffect::wave(unsigned char* buf, int w, int h, int cx, int cy, float,
                            PatternWork* work) {
    ringPattern(buf, w, h, false, cx, cy, work);
}

void BackGroundEffect::diamondWave(unsigned char* buf, int w, int h, int cx, int cy, float,
                                   PatternWork* work) {
    ringPattern(buf, w, h, true, cx, cy, work);
}

void BackGroundEffect::mosic(unsigned char* buf, int w, int h, float level) {
    if (!usable(buf, w, h)) return;
    int64_t block = tileSize(level, 4.0f, h, 40);
    if (block < 1) block = 1;
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y) {
        uint8_t* row = px(buf, w, 0, y);
        if (y % block != 0) {
            copyColours(row, row - rowBytes, static_cast<size_t>(w));  // alpha stays
            continue;
        }
        for (int64_t x = 0; x < w; x += block) {
            const int64_t n = w - x < block ? w - x : block;
            fillColour(row + 4 * x, static_cast<size_t>(n), colourOf(row + 4 * x));
        }
    }
}

// B, G and R of n pixels set to the mean of the three, halved where half is set.
static void greyRow(uint8_t* p, size_t n, bool half) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i byte = _mm_set1_epi32(0xFF), third = _mm_set1_epi32(0xAAAB);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(kAlpha));
    const __m128i shift = _mm_cvtsi32_si128(half ? 2 : 1);
    for (; i + 4 <= n; i += 4) {
        __m128i* q = reinterpret_cast<__m128i*>(p + 4 * i);
        const __m128i v = _mm_loadu_si128(q);
        const __m128i sum = _mm_add_epi32(
            _mm_add_epi32(_mm_and_si128(v, byte), _mm_and_si128(_mm_srli_epi32(v, 8), byte)),
            _mm_and_si128(_mm_srli_epi32(v, 16), byte));
        // sum / 3 = (sum x 0xAAAB) >> 17 for sum <= 765; the upper 16 bits of each lane are 0.
        const __m128i g = _mm_srl_epi32(_mm_mulhi_epu16(sum, third), shift);
        const __m128i grey =
            _mm_or_si128(g, _mm_or_si128(_mm_slli_epi32(g, 8), _mm_slli_epi32(g, 16)));
        _mm_storeu_si128(q, _mm_or_si128(_mm_and_si128(v, alpha), grey));
    }
#endif
    for (; i < n; ++i) {
        uint8_t* c = p + 4 * i;
        const int g = (c[0] + c[1] + c[2]) / 3;
        c[0] = c[1] = c[2] = static_cast<uint8_t>(half ? g >> 1 : g);
    }
}

void BackGroundEffect::blackNet(unsigned char* buf, int w, int h, float level) {
    if (!usable(buf, w, h)) return;
    int64_t cell = tileSize(level, 8.0f, h, 81);
    if (cell < 4) cell = 4;
    const int64_t half = cell / 2;
    for (int y = 0; y < h; ++y) {
        uint8_t* row = px(buf, w, 0, y);
        if ((y % cell) >= half) {
            greyRow(row, static_cast<size_t>(w), true);
            continue;
        }
        // The first half of each cell's columns keeps the grey, the rest halves it.
        for (int64_t x = 0; x < w; x += cell) {
            const int64_t full = w - x < half ? w - x : half;
            const int64_t rest = w - x - full < cell - half ? w - x - full : cell - half;
            greyRow(row + 4 * x, static_cast<size_t>(full), false);
            greyRow(row + 4 * (x + full), static_cast<size_t>(rest), true);
        }
    }
}

#if defined(MORVANE_AVX2_PATH)
MORVANE_AVX2_BEGIN
// Eight pixels of a perspective row from the copy, read at first + i x stride (in pixels),
// B, G and R only.
static void perspectEightAvx2(uint8_t* row, const uint8_t* copy, int64_t first, int64_t stride) {
    const __m256i index =
        _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(first)),
                         _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7),
                                            _mm256_set1_epi32(static_cast<int>(stride))));
    const __m256i from = _mm256_i32gather_epi32(reinterpret_cast<const int*>(copy), index, 4);
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(kAlpha));
    __m256i* p = reinterpret_cast<__m256i*>(row);
    _mm256_storeu_si256(p, _mm256_or_si256(_mm256_and_si256(_mm256_loadu_si256(p), alpha),
                                           _mm256_andnot_si256(alpha, from)));
}
MORVANE_AVX2_END
#endif

void BackGroundEffect::perspect(unsigned char* buf, int w, int h, float level, PatternWork* work) {
    if (!usable(buf, w, h)) return;
    PatternWork own;
    PatternWork& wk = work != nullptr ? *work : own;
    if (!copyInto(wk, buf, w, h)) return;
    const uint8_t* copy = wk.copy.data();
    const size_t rowBytes = static_cast<size_t>(w) * 4;
#if defined(MORVANE_AVX2_PATH)
    const bool avx2 = vectorPath() == VectorPath::Avx2;
#endif
    for (int y = 0; y < h; ++y) {
        // Pixel (x, y) shows (2 (x + y) mod w, 2 |y - x| mod h), both followed step by step
        // along the row: sx moves on by 2 (mod w), sy back by 2 (mod h) while x < y, then on.
        int64_t sx = (2 * static_cast<int64_t>(y)) % w;
        int64_t sy = (2 * static_cast<int64_t>(y)) % h;
        uint8_t* row = px(buf, w, 0, y);
        for (int x = 0; x < w; ++x) {
#if defined(MORVANE_AVX2_PATH)
            // Eight at once where neither coordinate wraps within them and all eight steps
            // go the same way: the source moves by a fixed stride.
            if (avx2 && x + 8 <= w && sx + 14 < w) {
                const bool back = x + 7 < y, on = x >= y;
                if ((back && sy >= 14) || (on && sy + 14 < h)) {
                    perspectEightAvx2(
                        row + 4 * x, copy, sy * w + sx,
                        back ? 2 - 2 * static_cast<int64_t>(w) : 2 + 2 * static_cast<int64_t>(w));
                    sx += 16;
                    while (sx >= w) sx -= w;
                    sy += back ? -16 : 16;
                    while (sy < 0) sy += h;
                    while (sy >= h) sy -= h;
                    x += 7;
                    continue;
                }
            }
#endif
            store32(row + 4 * x, (load32(row + 4 * x) & kAlpha) |
                                     (load32(copy + static_cast<size_t>(sy) * rowBytes +
                                             4 * static_cast<size_t>(sx)) &
                                      ~kAlpha));
            sx += 2;
            while (sx >= w) sx -= w;
            if (x < y) {
                sy -= 2;
                while (sy < 0) sy += h;
            } else {
                sy += 2;
                while (sy >= h) sy -= h;
            }
        }
    }
    blur(buf, w, h, toInt((w < h ? w : h) * static_cast<double>(level) / 8.8));
}

void BackGroundEffect::hola(unsigned char* buf, int w, int h, float) {
    if (!usable(buf, w, h)) return;
    const int d = h / 6;
    const int step = h > 11 ? d : 3;
    const int r = d >> 1;
    const int64_t limit = (static_cast<int64_t>(d) * d) >> 2;
    // A centre past the last column or row reads inside the buffer: the column clamps to
    // w - 1 (changing only the last column of discs) and the row to h - 4, then to the frame.
    auto centre = [&](int64_t cx, int64_t cy, int& sx, int& sy) {
        sx = static_cast<int>(cx < w ? cx : w - 1);
        sy = clampInt(static_cast<int>(cy < h ? cy : h - 4), 0, h - 1);
    };
    // Discs: dx * dx + dy * dy < limit.
    tiles(
        buf, w, h, step, r, centre, [&](int64_t dy) { return discSpan(limit - dy * dy); },
        [](uint8_t*, size_t) {});
}

void BackGroundEffect::brick(unsigned char* buf, int w, int h, float level) {
    if (!usable(buf, w, h)) return;
    const int64_t s = tileSize(level, 4.0f, h, 40);
    // A size of 0 or below (a negative level too) takes the step of 3; the window is then
    // empty when s is negative.
    const int step = s > 0 ? static_cast<int>(s) : 3;
    const int r = static_cast<int>(s >> 1);
    const int64_t limit = (s * s) >> 2;
    auto centre = [&](int64_t cx, int64_t cy, int& sx, int& sy) {
        sx = static_cast<int>(cx < w - 1 ? cx : w - 1);
        sy = static_cast<int>(cy < h - 1 ? cy : h - 1);
    };
    // 2 dx dy < limit: every dx on the centre row (when limit > 0), below a bound under it
    // and above one over it.
    auto span = [&](int64_t dy) -> Span {
        if (dy == 0) return limit > 0 ? Span{INT64_MIN / 2, INT64_MAX / 2} : Span{1, 0};
        if (dy > 0) return {INT64_MIN / 2, floorDiv(limit - 1, 2 * dy)};
        return {floorDiv(-limit, -2 * dy) + 1, INT64_MAX / 2};
    };
    tiles(buf, w, h, step, r, centre, span, halveColours);
}

void BackGroundEffect::oyster(unsigned char* buf, int w, int h, float level) {
    if (!usable(buf, w, h)) return;
    const int64_t s = tileSize(level, 4.0f, h, 20);
    const int64_t half = s >> 1;
    const int step = half > 0 ? static_cast<int>(half) : 2;
    const int r = static_cast<int>(half);
    const int64_t limit = (s * s) >> 2;
    auto centre = [&](int64_t cx, int64_t cy, int& sx, int& sy) {
        sx = clampInt(static_cast<int>(cx < w ? cx : w - 3), 0, w - 1);
        sy = clampInt(static_cast<int>(cy < h ? cy : h - 3), 0, h - 1);
    };
    // Discs: dx * dx + dy * dy < limit.
    tiles(
        buf, w, h, step, r, centre, [&](int64_t dy) { return discSpan(limit - dy * dy); },
        [](uint8_t*, size_t) {});
}

void BackGroundEffect::diamondBlur(unsigned char* buf, int w, int h, float level) {
    if (!usable(buf, w, h)) return;
    const int64_t s = tileSize(level, 4.0f, h, 24);
    const int step = s > 0 ? static_cast<int>(s) : 4;
    const int r = static_cast<int>(s >> 1);
    auto centre = [&](int64_t cx, int64_t cy, int& sx, int& sy) {
        sx = clampInt(static_cast<int>(cx < w ? cx : w - 2), 0, w - 1);
        sy = clampInt(static_cast<int>(cy < h ? cy : h - 2), 0, h - 1);
    };
    // Diamonds: |dx + dy| < r and |dx - dy| < r, so |dy| - r < dx < r - |dy|.
    auto span = [&](int64_t dy) -> Span {
        const int64_t a = dy < 0 ? -dy : dy;
        return {a - r + 1, r - a - 1};
    };
    tiles(buf, w, h, step, r, centre, span, [](uint8_t*, size_t) {});
}

void BackGroundEffect::frosted(unsigned char* buf, int w, int h, float level, PatternWork* work) {
    PatternWork own;
    PatternWork& wk = work != nullptr ? *work : own;
    // The table: 100 x 100 draws, then what each moves by (below amp).
    if (!ensure(wk.columns, 100 * 100)) return;
    int* table = wk.columns.data();
    XorshiftRun draws(100 * 100);
    for (int i = 0; i < 100 * 100; ++i) table[i] = static_cast<int>(draws.next() % 123455) + 1;
    if (!usable(buf, w, h)) return;
    const int tile = h / 200 > 1 ? h / 200 : 1;
    int amp = toInt(static_cast<double>((level * 4.0f + 1.0f) * static_cast<float>(h >> 6)));
    if (amp < 3) amp = 3;
    for (int i = 0; i < 100 * 100; ++i) table[i] %= amp;
    // Pixel (x, y) shows (x + d, y + d), clamped to the frame, with d >= 0: a pixel that
    // comes later in the buffer, or itself. Going through the buffer in order, each reads
    // a pixel not yet overwritten, so no copy is needed. Columns come in runs of `tile` that
    // share d.
    for (int y = 0; y < h; ++y) {
        const int* trow = table + ((y / tile) % 100) * 100;
        uint8_t* row = px(buf, w, 0, y);
        for (int x0 = 0; x0 < w; x0 += tile) {
            const int x1 = w - x0 < tile ? w : x0 + tile;
            const int d = trow[(x0 / tile) % 100];
            const uint8_t* from = px(buf, w, 0, y + d < h - 1 ? y + d : h - 1);
            // Columns from x0 while x + d stays inside, then the last column.
            const int inside = w - 1 - d;
            const int split = inside + 1 < x0 ? x0 : (inside + 1 > x1 ? x1 : inside + 1);
            copyColours(row + 4 * x0, from + 4 * (x0 + d), static_cast<size_t>(split - x0));
            for (int x = split; x < x1; ++x)
                store32(row + 4 * x, (load32(row + 4 * x) & kAlpha) | colourOf(from + 4 * (w - 1)));
        }
    }
}

void BackGroundEffect::noise(unsigned char* buf, int w, int h, float level, PatternWork* work) {
    const int64_t k = static_cast<int64_t>(toInt(static_cast<double>(level * 256.0f))) * 50;
    PatternWork own;
    PatternWork& wk = work != nullptr ? *work : own;
    if (!ensure(wk.columns, 100 * 100)) return;
    int* table = wk.columns.data();
    XorshiftRun draws(100 * 100);
    for (int i = 0; i < 100 * 100; ++i) {
        // The draw's remainder is taken as a signed number before the shift to -1, 0, 1.
        const int64_t step = static_cast<int64_t>(draws.next() % 3) - 1;
        const int64_t e = (step * k) / 256;
        table[i] = static_cast<int>(e > 255 ? 255 : (e < -255 ? -255 : e));
    }
    if (!usable(buf, w, h)) return;
    const int tile = h / 150 > 1 ? h / 150 : 1;
    // A row of the table as what each pixel adds (saturating) and takes away (saturating):
    // clamping p + add to 0..255 is one or the other, by the sign of add.
    if (!ensure(wk.rowA, static_cast<size_t>(w)) || !ensure(wk.rowB, static_cast<size_t>(w)))
        return;
    uint32_t* plus = wk.rowA.data();
    uint32_t* minus = wk.rowB.data();
    int built = -1;
    for (int y = 0; y < h; ++y) {
        const int tableRow = (y / tile) % 100;
        if (tableRow != built) {
            const int* trow = table + tableRow * 100;
            for (int x = 0; x < w; ++x) {
                const int add = trow[(x / tile) % 100];
                plus[x] = add > 0 ? static_cast<uint32_t>(add) * 0x010101u : 0;
                minus[x] = add < 0 ? static_cast<uint32_t>(-add) * 0x010101u : 0;
            }
            built = tableRow;
        }
        uint8_t* row = px(buf, w, 0, y);
        int x = 0;
#if defined(__SSE2__)
        for (; x + 4 <= w; x += 4) {
            __m128i* q = reinterpret_cast<__m128i*>(row + 4 * x);
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(plus + x));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(minus + x));
            _mm_storeu_si128(q, _mm_subs_epu8(_mm_adds_epu8(_mm_loadu_si128(q), a), b));
        }
#endif
        for (; x < w; ++x) {
            const int add = table[tableRow * 100 + (x / tile) % 100];
            uint8_t* p = row + 4 * x;
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(clampInt(p[c] + add, 0, 255));
        }
    }
}

void BackGroundEffect::gaussianBar(unsigned char* buf, unsigned char* sharp, int w, int h, float) {
    if (!usable(buf, w, h) || sharp == nullptr) return;
    const int cell = h / 5;
    if (cell == 0) return;  // stripes need at least 5 rows
    const int threshold = static_cast<int>(cell * 0.8);
    // Runs of (x + y) mod cell above the threshold.
    for (int y = 0; y < h; ++y) {
        uint8_t* row = px(buf, w, 0, y);
        const uint8_t* from = px(sharp, w, 0, y);
        for (int64_t x = 0; x < w;) {
            const int64_t m = (x + y) % cell;
            if (m > threshold) {
                const int64_t n = w - x < cell - m ? w - x : cell - m;
                copyColours(row + 4 * x, from + 4 * x, static_cast<size_t>(n));
                x += n;
            } else {
                x += threshold + 1 - m;
            }
        }
    }
}

void BackGroundEffect::gaussianBar(unsigned char* buf, int w, int h, float level,
                                   PatternWork* work) {
    if (!usable(buf, w, h)) return;
    PatternWork own;
    PatternWork& wk = work != nullptr ? *work : own;
    if (!copyInto(wk, buf, w, h)) return;
    blur(buf, w, h, cellBlurRadius(level, w, h));
    gaussianBar(buf, wk.copy.data(), w, h, level);
}

// Shifts rows (horizontal) or columns (vertical) by a sine of their position, reflecting at
// the edges and clamping what a reflection still leaves outside.
static void ripple(unsigned char* buf, int w, int h, float level, bool horizontal,
                   PatternWork* work) {
    if (!usable(buf, w, h)) return;
    PatternWork own;
    PatternWork& wk = work != nullptr ? *work : own;
    float amp = (level * 0.8f + 0.01f) * static_cast<float>(h) / 10.0f;
    if (!(amp >= 3.0f)) amp = 3.0f;  // also for a NaN level
    const double k = 60.0 / h;
    const int n = horizontal ? w : h;
    auto reflect = [n](int64_t s) {
        if (s < 0) s = -s;
        if (s >= n) s = 2 * static_cast<int64_t>(n) - 2 - s;
        return static_cast<int>(s < 0 ? 0 : (s > n - 1 ? n - 1 : s));
    };
    // The shift depends only on the row (horizontal) or the column (vertical).
    if (!ensure(wk.columns, static_cast<size_t>(horizontal ? h : w))) return;
    std::vector<int>& shift = wk.columns;
    for (size_t i = 0; i < shift.size(); ++i)
        shift[i] = toInt(std::sin(static_cast<double>(i) * k) * amp);
    if (horizontal) {
        // Each row from a copy of itself: the columns whose shifted position stays inside
        // in one run, the reflected ones at the ends one by one.
        if (!ensure(wk.rowA, static_cast<size_t>(w))) return;
        uint8_t* copy = reinterpret_cast<uint8_t*>(wk.rowA.data());
        for (int y = 0; y < h; ++y) {
            uint8_t* row = px(buf, w, 0, y);
            std::memcpy(copy, row, static_cast<size_t>(w) * 4);
            const int64_t s = shift[static_cast<size_t>(y)];
            const int64_t lo = s < 0 ? (-s < w ? -s : w) : 0;
            const int64_t hi = w - s > w ? w : (w - s < lo ? lo : w - s);
            for (int64_t x = 0; x < lo; ++x) copyColours(row + 4 * x, copy + 4 * reflect(x + s), 1);
            copyColours(row + 4 * lo, copy + 4 * (lo + s), static_cast<size_t>(hi - lo));
            for (int64_t x = hi; x < w; ++x) copyColours(row + 4 * x, copy + 4 * reflect(x + s), 1);
        }
        return;
    }
    // Columns move only within themselves: strips of kStrip columns, each copied whole
    // (rows of kStrip pixels) and written back shifted. A strip's copy stays in the cache.
    constexpr int kStrip = 16;
    if (!ensure(wk.rowA, static_cast<size_t>(h) * kStrip)) return;
    uint32_t* strip = wk.rowA.data();
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    for (int x0 = 0; x0 < w; x0 += kStrip) {
        const int nx = w - x0 < kStrip ? w - x0 : kStrip;
        const int* s = shift.data() + x0;
        for (int y = 0; y < h; ++y)
            std::memcpy(strip + static_cast<size_t>(y) * kStrip,
                        buf + static_cast<size_t>(y) * rowBytes + 4 * static_cast<size_t>(x0),
                        static_cast<size_t>(nx) * 4);
        // Rows whose every shifted position is inside need no reflection.
        int64_t low = 0, high = 0;
        for (int i = 0; i < nx; ++i) {
            low = s[i] < low ? s[i] : low;
            high = s[i] > high ? s[i] : high;
        }
        const int64_t y0 = -low, y1 = static_cast<int64_t>(h) - high;  // rows y0 .. y1 - 1
        for (int y = 0; y < h; ++y) {
            uint8_t* row = buf + static_cast<size_t>(y) * rowBytes + 4 * static_cast<size_t>(x0);
            if (y >= y0 && y < y1) {
                const uint32_t* from = strip + static_cast<size_t>(y) * kStrip;
                for (int i = 0; i < nx; ++i)
                    store32(row + 4 * i,
                            (load32(row + 4 * i) & kAlpha) |
                                (from[static_cast<int64_t>(s[i]) * kStrip + i] & ~kAlpha));
                continue;
            }
            for (int i = 0; i < nx; ++i) {
                const int sy = reflect(y + static_cast<int64_t>(s[i]));
                store32(row + 4 * i,
                        (load32(row + 4 * i) & kAlpha) |
                            (strip[static_cast<size_t>(sy) * kStrip + static_cast<size_t>(i)] &
                             ~kAlpha));
            }
        }
    }
}

void BackGroundEffect::rippleH(unsigned char* buf, int w, int h, float level, PatternWork* work) {
    ripple(buf, w, h, level, true, work);
}

void BackGroundEffect::rippleV(unsigned char* buf, int w, int h, float level, PatternWork* work) {
    ripple(buf, w, h, level, false, work);
}

void BackGroundEffect::gray(unsigned char* buf, int w, int h, float) {
    if (!usable(buf, w, h)) return;
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i byte = _mm_set1_epi32(0xFF), top = _mm_set1_epi32(255);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(kAlpha));
    for (; i + 4 <= n; i += 4) {
        __m128i* q = reinterpret_cast<__m128i*>(buf + 4 * i);
        const __m128i v = _mm_loadu_si128(q);
        const __m128i sum = _mm_add_epi32(
            _mm_add_epi32(_mm_and_si128(v, byte), _mm_and_si128(_mm_srli_epi32(v, 8), byte)),
            _mm_and_si128(_mm_srli_epi32(v, 16), byte));
        // s < 512 ? s >> 1 : 255 is min(s >> 1, 255); the upper 16 bits of each lane are 0.
        const __m128i g = _mm_min_epi16(_mm_srli_epi32(sum, 1), top);
        const __m128i grey =
            _mm_or_si128(g, _mm_or_si128(_mm_slli_epi32(g, 8), _mm_slli_epi32(g, 16)));
        _mm_storeu_si128(q, _mm_or_si128(_mm_and_si128(v, alpha), grey));
    }
#endif
    for (; i < n; ++i) {
        uint8_t* p = buf + 4 * i;
        const int s = p[0] + p[1] + p[2];
        p[0] = p[1] = p[2] = static_cast<uint8_t>(s < 512 ? s >> 1 : 255);
    }
}

void BackGroundEffect::mixPattern(unsigned char* buf, int w, int h, unsigned char* pattern, int pw,
                                  int ph) {
    if (!usable(buf, w, h) || pattern == nullptr || pw <= 0 || ph <= 0) return;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = px(pattern, pw, x % pw, y % ph);
            const int a = p[3];
            uint8_t* c = px(buf, w, x, y);
            for (int k = 0; k < 3; ++k)
                c[k] = static_cast<uint8_t>((p[k] * a + c[k] * (255 - a)) >> 8);
        }
    }
}

}  // namespace morvane
