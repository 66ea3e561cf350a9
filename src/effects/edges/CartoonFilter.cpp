#include "effects/edges/CartoonFilter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "framework/params.h"
#include "primitives/simd_lanes.h"
#include "framework/vector_path.h"

namespace morvane {
namespace {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "pixels are handled as words with B in the low byte");

constexpr uint32_t kPosterMask = 0xFFE0E0E0u;  // top three bits of B, G, R; alpha kept

inline uint32_t load(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Squared colour distance of two pixel words over bytes 0..2, saturated at 65535: three
// squares reach 195075, and a sum that wrapped at 16 bits would hide the strongest edges.
inline uint32_t distance(uint32_t a, uint32_t b) {
    const int d0 = static_cast<int>(a & 0xFFu) - static_cast<int>(b & 0xFFu);
    const int d1 = static_cast<int>((a >> 8) & 0xFFu) - static_cast<int>((b >> 8) & 0xFFu);
    const int d2 = static_cast<int>((a >> 16) & 0xFFu) - static_cast<int>((b >> 16) & 0xFFu);
    const uint32_t sum = static_cast<uint32_t>(d0 * d0 + d1 * d1 + d2 * d2);
    return sum > 65535u ? 65535u : sum;
}

// Pixels [begin, end) of one row whose pairs lie s columns apart without clamping, one at
// a time. Pixels outline when their contrast is at least lim.
void cartoonRun(const uint8_t* rowY, const uint8_t* rowT, const uint8_t* rowB, int begin, int end,
                int s, uint32_t lim, uint32_t fill, uint8_t* out) {
    for (int x = begin; x < end; ++x) {
        const std::size_t c = 4u * static_cast<std::size_t>(x);
        const std::size_t l = c - 4u * static_cast<std::size_t>(s);
        const std::size_t r = c + 4u * static_cast<std::size_t>(s);
        uint32_t m = distance(load(rowY + l), load(rowY + r));
        const uint32_t v = distance(load(rowT + c), load(rowB + c));
        const uint32_t d1 = distance(load(rowT + l), load(rowB + r));
        const uint32_t d2 = distance(load(rowT + r), load(rowB + l));
        m = m > v ? m : v;
        m = m > d1 ? m : d1;
        m = m > d2 ? m : d2;
        const uint32_t poster = load(rowY + c) & kPosterMask;
        const uint32_t o = m >= lim ? fill : poster;
        std::memcpy(out + c, &o, 4);
    }
}

// The outline rule in the forms the vector runs use (see cartoon_lines.inc).
struct CartoonLimits {
    int lim;          // outline when a distance >= lim (0 .. 65535)
    int outlineFrom;  // smallest M with M^2 >= lim (256: none)
    int plainUpTo;    // largest M with 3 M^2 < lim (-1: none)
};

#if defined(__SSE2__)
namespace sse2 {
using V = simd::Sse2;
#include "effects/edges/cartoon_lines.inc"
}  // namespace sse2
#endif

#if defined(MORVANE_AVX2_PATH)
MORVANE_AVX2_BEGIN
namespace avx2 {
using V = simd::Avx2;
#include "effects/edges/cartoon_lines.inc"
}  // namespace avx2
MORVANE_AVX2_END
#endif

}  // namespace

CCartoonFilter::CCartoonFilter(int width, int height)
    : Effect(width, height, {33, WithoutBlock::Skip}) {
    std::memset(m_squares, 0, sizeof m_squares);
    Init();
}

CCartoonFilter::~CCartoonFilter() { Uninit(); }

void CCartoonFilter::Init() {
    if (m_pRowOffsets != nullptr || m_nWidth < 1 || m_nHeight < 1) return;
    // The squares first: without memory for the offsets rows are found by multiplying, and
    // the contrast still needs its squares.
    for (int i = 0; i < 256; ++i) m_squares[i] = static_cast<unsigned short>(i * i);
    m_pRowOffsets =
        static_cast<int*>(std::malloc(sizeof(int) * static_cast<std::size_t>(m_nHeight)));
    if (m_pRowOffsets == nullptr) return;
    // Each offset is below width * height, which the factory keeps within an int.
    for (int y = 0; y < m_nHeight; ++y)
        m_pRowOffsets[y] = static_cast<int>(static_cast<int64_t>(y) * m_nWidth);
}

void CCartoonFilter::Uninit() {
    std::free(m_pRowOffsets);
    m_pRowOffsets = nullptr;
}

// Triplevel is kept as the threshold of the squared distances (host value x 50).
const ParamTable<CCartoonFilter>& CCartoonFilter::parameters() {
    static const ParamTable<CCartoonFilter> table = {
        {{L"Triplevel", MORVANE_PARAM_INT, 0, 50, 100},
         [](CCartoonFilter& c, double v) { c.m_dThreshold = toFinite(v) * 50.0; },
         [](const CCartoonFilter& c) { return c.m_dThreshold / 50.0; }},
        param<&CCartoonFilter::m_dDiffSpace>(L"DiffSpace", MORVANE_PARAM_INT, 0, 1, 10,
                                             Reports::Current),
    };
    return table;
}

std::size_t CCartoonFilter::rowOffset(int y) const {
    if (m_pRowOffsets != nullptr) return static_cast<std::size_t>(m_pRowOffsets[y]);
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_nWidth);
}

// The pair distance in pixels: DiffSpace truncated, limited to 0 .. max(width, height).
// A negative distance would put the pairs outside the frame; beyond the larger side every
// pair already sits on the frame's edges.
int CCartoonFilter::reach() const {
    const int s = toInt(m_dDiffSpace);
    return std::min(std::max(s, 0), std::max(m_nWidth, m_nHeight));
}

int CCartoonFilter::GetMaxContrast(int* src, int x, int y) {
    if (src == nullptr || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return 0;
    const int s = reach();
    const int xl = std::max(x - s, 0), xr = std::min(x + s, m_nWidth - 1);
    const int yt = std::max(y - s, 0), yb = std::min(y + s, m_nHeight - 1);
    const uint8_t* frame = reinterpret_cast<const uint8_t*>(src);
    auto at = [&](int px, int py) { return frame + 4 * (rowOffset(py) + px); };
    auto pair = [&](const uint8_t* a, const uint8_t* b) {
        const int d0 = std::abs(a[0] - b[0]), d1 = std::abs(a[1] - b[1]),
                  d2 = std::abs(a[2] - b[2]);
        const uint32_t sum = static_cast<uint32_t>(m_squares[d2]) + m_squares[d1] + m_squares[d0];
        return static_cast<int>(std::min(sum, 65535u));
    };
    int m = pair(at(xl, y), at(xr, y));
    m = std::max(m, pair(at(x, yt), at(x, yb)));
    m = std::max(m, pair(at(xl, yt), at(xr, yb)));
    m = std::max(m, pair(at(xr, yt), at(xl, yb)));
    return m;
}

void CCartoonFilter::render(const unsigned char* src, unsigned char* dst) {
    const int w = m_nWidth, h = m_nHeight;
    const int s = reach();
    // Contrasts are whole numbers 0..65535: m > threshold is m > limit, with limit the
    // threshold's floor (-1 below zero: every pixel outlines).
    int limit;
    if (m_dThreshold < 0.0) {
        limit = -1;
    } else if (m_dThreshold >= 65535.0) {
        limit = 65535;
    } else {
        limit = static_cast<int>(m_dThreshold);
    }
    const uint32_t lim = static_cast<uint32_t>(limit + 1);  // m >= lim outlines
    const uint32_t fill = m_fill;
#if defined(__SSE2__)
    // The vector runs' limits: every distance is at most 65535, so a lim above it outlines
    // nothing (and no difference settles an outline, none is left open).
    CartoonLimits limits{static_cast<int>(std::min<uint32_t>(lim, 65535u)), 256, 255};
    if (lim <= 65535u) {
        limits.outlineFrom = 0;
        while (limits.outlineFrom < 256 &&
               static_cast<uint32_t>(limits.outlineFrom * limits.outlineFrom) < lim)
            ++limits.outlineFrom;
        limits.plainUpTo = -1;
        while (limits.plainUpTo < 255 &&
               3u * static_cast<uint32_t>((limits.plainUpTo + 1) * (limits.plainUpTo + 1)) < lim)
            ++limits.plainUpTo;
    }
    const bool avx2 = vectorPath() == VectorPath::Avx2;
#endif
    // Columns s .. w - 1 - s have both pair columns inside the frame without clamping.
    const int innerBegin = s, innerEnd = w - s;  // [innerBegin, innerEnd)
    for (int y = 0; y < h; ++y) {
        const int yt = std::max(y - s, 0), yb = std::min(y + s, h - 1);
        const uint8_t* rowY = src + 4 * rowOffset(y);
        const uint8_t* rowT = src + 4 * rowOffset(yt);
        const uint8_t* rowB = src + 4 * rowOffset(yb);
        uint8_t* out = dst + 4 * rowOffset(y);
        auto pixel = [&](int x, int xl, int xr) {
            uint32_t m = distance(load(rowY + 4 * xl), load(rowY + 4 * xr));
            m = std::max(m, distance(load(rowT + 4 * x), load(rowB + 4 * x)));
            m = std::max(m, distance(load(rowT + 4 * xl), load(rowB + 4 * xr)));
            m = std::max(m, distance(load(rowT + 4 * xr), load(rowB + 4 * xl)));
            const uint32_t v = m >= lim ? fill : (load(rowY + 4 * x) & kPosterMask);
            std::memcpy(out + 4 * x, &v, 4);
        };
        for (int x = 0; x < w; ++x) {
            if (x == innerBegin && innerBegin < innerEnd) {
                // Unclamped run: fixed offsets, in vector blocks and then one at a time.
                int done = innerBegin;
#if defined(__SSE2__)
#if defined(MORVANE_AVX2_PATH)
                if (avx2)
                    done = avx2::cartoonRunVector(rowY, rowT, rowB, done, innerEnd, s, limits, fill,
                                                  kPosterMask, out);
                else
#endif
                    done = sse2::cartoonRunVector(rowY, rowT, rowB, done, innerEnd, s, limits, fill,
                                                  kPosterMask, out);
#endif
                cartoonRun(rowY, rowT, rowB, done, innerEnd, s, lim, fill, out);
                x = innerEnd;
                if (x >= w) break;
            }
            pixel(x, std::max(x - s, 0), std::min(x + s, w - 1));
        }
    }
}

}  // namespace morvane
