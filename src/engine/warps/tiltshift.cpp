// Tilt-shift (id 1041): rows outside the sharp band are blurred with a Gaussian whose
// radius grows with the distance from the band, then the contrast curve runs over the whole
// frame. The kernels for radii 1..N are built once into the work memory and kept until the
// frame size or the tables bit asks for them anew. Rows run in vector lanes (below) where
// the kernel's sums stay within 31 bits; rows of heavier kernels (frames tens of thousands
// of pixels wide) one pixel at a time. Also the box-blur variant that no id runs.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/filters/pixelmaps.h"
#include "engine/warps/band.h"
#include "engine/warps/stateful.h"
#include "engine/warps/view.h"
#include "framework/vector_path.h"
#include "primitives/divide_lanes.h"
#include "primitives/simd_lanes.h"

namespace morvane {
namespace {

// Entries before kernel r in the table: the kernels of radii 1..r-1, (2q+1)^2 each.
int64_t kernelOffset(int r) {
    int64_t sum = 0;
    for (int q = 1; q < r; ++q) sum += static_cast<int64_t>(2 * q + 1) * (2 * q + 1);
    return sum;
}

// Weights in 1/4096 of a Gaussian whose width a follows the radius and the strength. A
// strength that makes a zero or negative gives no Gaussian: such weights are held to
// 0..4096 (a NaN to 0), so every kernel of a positive width is the plain formula's.
void buildKernels(uint16_t* table, int n, double strength) {
    uint16_t* k = table;
    for (int r = 1; r <= n; ++r) {
        const double a = r * (strength * 0.04 + 1.0) / n + 1.0;
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const double d2 = dx * dx + dy * dy;
                const double e =
                    std::exp(-(d2 * (3.0 * a) / (2.0 * r * r)) / (2.0 * a * a)) * 4096.0;
                *k++ = static_cast<uint16_t>(!(e > 0.0)    ? 0.0
                                             : e >= 4096.0 ? 4096.0
                                                           : std::trunc(e));
            }
    }
}

// Rows of 16-bit channel values, padded on both sides by copies of the edge pixels.
struct PaddedRows {
    int w = 0, pad = 0;  // pad in channel values (4 per pixel)
    uint16_t* v = nullptr;
    uint16_t* row(int d) { return v + static_cast<std::size_t>(d) * (4 * w + 2 * pad) + pad; }
};

// One blurred row by kernel k of radius r (total t, t * 255 within 32 bits): the two rows at
// the same vertical distance share their weights, as do the two columns at the same
// horizontal one, so the (2r+1)^2 products per channel become (r+1)^2 on pre-added sums.
void blurRowFast(const WarpView& v, int y, const uint16_t* k, int r, uint32_t t, PaddedRows& rows,
                 uint32_t* s, const Band& band) {
    const int w = v.w, n = 4 * w, side = 2 * r + 1;
    for (int d = 0; d <= r; ++d) {
        const uint8_t* a = v.srcRow(std::max(y - d, 0));
        const uint8_t* b = v.srcRow(std::min(y + d, v.h - 1));
        uint16_t* o = rows.row(d);
        if (d == 0) {
            for (int i = 0; i < n; ++i) o[i] = a[i];
        } else {
            for (int i = 0; i < n; ++i) o[i] = static_cast<uint16_t>(a[i] + b[i]);
        }
        for (int i = 1; i <= r; ++i)
            for (int c = 0; c < 4; ++c) {
                o[-4 * i + c] = o[c];
                o[n - 4 + 4 * i + c] = o[n - 4 + c];
            }
    }
    std::fill(s, s + n, 0u);
    for (int d = 0; d <= r; ++d) {
        const uint16_t* o = rows.row(d);
        const uint16_t* krow = k + static_cast<std::size_t>(d + r) * side + r;
        for (int e = 0; e <= r; ++e) {
            const uint32_t weight = krow[e];
            if (weight == 0) continue;
            if (e == 0) {
                for (int i = 0; i < n; ++i) s[i] += weight * o[i];
            } else {
                const uint16_t* lo = o - 4 * e;
                const uint16_t* hi = o + 4 * e;
                for (int i = 0; i < n; ++i) s[i] += weight * static_cast<uint16_t>(lo[i] + hi[i]);
            }
        }
    }
    // Exact truncating division: s < 2^32 and t < 2^24, so the quotient in double never
    // rounds across an integer.
    const double dt = t;
    uint8_t* out = v.dstRow(y);
    const bool inRect = band.rowInRect(y);
    for (int x = 0; x < w; ++x) {
        if (inRect && x >= band.left && x <= band.right) continue;
        for (int c = 0; c < 3; ++c)
            out[x * 4 + c] = static_cast<uint8_t>(static_cast<uint32_t>(s[x * 4 + c] / dt));
    }
}

// The same row in 64-bit sums, for kernels too heavy for the fast path (frames tens of
// thousands of pixels wide).
void blurRowWide(const WarpView& v, int y, const uint16_t* k, int r, uint64_t t, const Band& band) {
    const int w = v.w, side = 2 * r + 1;
    uint8_t* out = v.dstRow(y);
    const bool inRect = band.rowInRect(y);
    for (int x = 0; x < w; ++x) {
        if (inRect && x >= band.left && x <= band.right) continue;
        uint64_t sum[3] = {0, 0, 0};
        for (int dy = -r; dy <= r; ++dy) {
            const uint8_t* s = v.srcRow(std::min(std::max(y + dy, 0), v.h - 1));
            const uint16_t* krow = k + static_cast<std::size_t>(dy + r) * side + r;
            for (int dx = -r; dx <= r; ++dx) {
                const uint8_t* p =
                    s + static_cast<std::size_t>(std::min(std::max(x + dx, 0), w - 1)) * 4;
                for (int c = 0; c < 3; ++c) sum[c] += static_cast<uint64_t>(krow[dx]) * p[c];
            }
        }
        for (int c = 0; c < 3; ++c) out[x * 4 + c] = static_cast<uint8_t>(sum[c] / t);
    }
}

// ---- the vector path ----

// One multiply-add term: the B pair plane of row distances 2p and 2p + 1 (G and R follow
// it), at pixel 0 - e and 0 + e (or at the centre), times the two weights of the word; for
// the first and the second vector of a block (pixels 0 and kTiltLanes on), each read from
// the copy of the planes where that vector does not straddle two cache lines.
struct TiltTerm {
    const int32_t* lo[2];
    const int32_t* hi[2];
    int32_t weights;
};

// The vector path takes kernels up to this radius (frames up to about 62500 pixels wide).
constexpr int kTiltLaneRadius = 30;
constexpr int kTiltMaxTerms = (kTiltLaneRadius / 2 + 1) * (kTiltLaneRadius + 1);

// What a blurred row of radius r needs.
struct TiltRowPlan {
    int r = 0, pad = 0, pairRows = 0;
    int32_t* planes = nullptr;  // pixel 0 of the first pair plane: B, G, R of p = 0, ...
    ptrdiff_t planeStride = 0;  // lanes from one plane to the next
    ptrdiff_t copy = 0;         // lanes to a second copy, 32 bytes off the cache lines (0: none)
    int lanes = 0;              // pixels per vector
    const uint8_t* zeros = nullptr;  // a row of zero bytes
    TiltTerm* terms = nullptr;       // room for kTiltMaxTerms
    int centreTerms = 0, termCount = 0;
    LaneDivider division{};
};

// The terms of kernel k of radius r: centres first, zero weights left out.
void tiltTerms(const uint16_t* k, int r, TiltRowPlan* plan) {
    const int side = 2 * r + 1;
    auto weight = [&](int d, int e) -> uint32_t {
        return d > r ? 0 : k[static_cast<size_t>(d + r) * side + e + r];
    };
    plan->r = r;
    plan->pairRows = r / 2 + 1;  // at most kTiltLaneRadius / 2 + 1
    int count = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (int p = 0; p < plan->pairRows; ++p)
            for (int e = pass == 0 ? 0 : 1; e <= (pass == 0 ? 0 : r); ++e) {
                const uint32_t word = weight(2 * p, e) | (weight(2 * p + 1, e) << 16);
                const int32_t* plane = plan->planes + 3 * p * plan->planeStride;
                // A 32-byte vector from lane o of a block (blocks start on cache lines)
                // straddles two lines for o mod 16 in 9..15: it is read from the copy.
                auto at = [&](int o) {
                    return plane + o +
                           (plan->copy != 0 && ((o % 16) + 16) % 16 > 8 ? plan->copy : 0);
                };
                const int l = plan->lanes;
                if (word != 0)
                    plan->terms[count++] = {
                        {at(-e), at(l - e)}, {at(e), at(l + e)}, static_cast<int32_t>(word)};
            }
        if (pass == 0) plan->centreTerms = count;
    }
    plan->termCount = count;
}

#if defined(__SSE2__)
namespace sse2 {
using V = simd::Sse2;
inline __m128i slli32(__m128i a, int n) { return _mm_sll_epi32(a, _mm_cvtsi32_si128(n)); }
inline __m128i srli32(__m128i a, int n) { return _mm_srl_epi32(a, _mm_cvtsi32_si128(n)); }
inline __m128i andNot(__m128i mask, __m128i x) { return _mm_andnot_si128(mask, x); }
#include "engine/warps/tilt_lanes.inc"
}  // namespace sse2
#endif

#if defined(MORVANE_AVX2_PATH)
MORVANE_AVX2_BEGIN
namespace avx2 {
using V = simd::Avx2;
inline __m256i slli32(__m256i a, int n) { return _mm256_sll_epi32(a, _mm_cvtsi32_si128(n)); }
inline __m256i srli32(__m256i a, int n) { return _mm256_srl_epi32(a, _mm_cvtsi32_si128(n)); }
inline __m256i andNot(__m256i mask, __m256i x) { return _mm256_andnot_si256(mask, x); }
#include "engine/warps/tilt_lanes.inc"
}  // namespace avx2
MORVANE_AVX2_END
#endif

// Bytes of the vector path's scratch for frames w wide and kernels up to radius n: the
// terms, three pair planes per pair of row distances with their edge copies (a whole
// number of cache lines each), their second copy 32 bytes further on, then a row of
// zeros; -1 when too large.
constexpr int64_t kTiltTermBytes =
    (kTiltMaxTerms * static_cast<int64_t>(sizeof(TiltTerm)) + 63) & ~int64_t{63};
int64_t tiltLaneBytes(int w, int n, int64_t* planeStride, int* pad) {
    if (n > kTiltLaneRadius) return -1;
    *pad = (n + 16 + 15) & ~15;
    *planeStride = (static_cast<int64_t>(w) + 2 * *pad + 15) & ~int64_t{15};  // 32-bit lanes
    const int64_t planes = 3 * (n / 2 + 1);
    const int64_t bytes =
        kTiltTermBytes + 64 + 2 * planes * *planeStride * 4 + 32 + 4 * static_cast<int64_t>(w);
    return bytes > INT32_MAX ? -1 : bytes;
}

}  // namespace
}  // namespace morvane

extern "C" {

MORVANE_EXPORT int DoWarpTiltShift(AME_IMAGE* frame, AME_INST* inst) {
    using namespace morvane;
    WarpView v;
    if (const int status = openWarp(frame, inst, &v)) return status;
    const int w = v.w, h = v.h;
    const int n =
        static_cast<int>(std::sqrt(static_cast<double>(static_cast<float>(w))) * 0.1 + 5.0);
    const int64_t entries = static_cast<int64_t>(2 * n + 1) * (2 * n + 2) * (4 * n + 3) / 6;
    if (entries * 2 > INT32_MAX) return AME_E_MEMORY;
    auto* table =
        static_cast<uint16_t*>(GetInstMem(inst, static_cast<int>(entries * 2), AME_CHANGE_SIZE));
    if (table == nullptr) return AME_E_MEMORY;
    // Scratch rows in the temporary buffer: n + 1 padded rows of 16-bit values and one row
    // of 32-bit sums, then the vector path's pair rows where they fit.
    PaddedRows rows;
    rows.w = w;
    rows.pad = 4 * n;
    const int64_t rowValues =
        static_cast<int64_t>(n + 1) * (4 * static_cast<int64_t>(w) + 2 * rows.pad);
    const int64_t scratch = rowValues * 2 + 16 * static_cast<int64_t>(w);
    if (scratch > INT32_MAX) return AME_E_MEMORY;
    int64_t planeStride = 0;
    int pad = 0;
    const int64_t laneBytes = tiltLaneBytes(w, n, &planeStride, &pad);
    const int64_t lanesAt = (scratch + 63) & ~int64_t{63};
    const VectorPath path = vectorPath();
    const bool withLanes =
        path != VectorPath::Plain && laneBytes >= 0 && lanesAt + laneBytes <= INT32_MAX;
    auto* temp = static_cast<uint8_t*>(
        GetInstTemp(inst, static_cast<int>(withLanes ? lanesAt + laneBytes : scratch)));
    if (temp == nullptr) return AME_E_MEMORY;
    auto* acc = reinterpret_cast<uint32_t*>(temp);
    rows.v = reinterpret_cast<uint16_t*>(temp + 16 * static_cast<int64_t>(w));
    uint8_t* lanes = withLanes ? temp + lanesAt : nullptr;
    if (inst->changeBits & (AME_CHANGE_TABLES | AME_CHANGE_SIZE)) {
        std::memset(table, 0, static_cast<std::size_t>(entries) * 2);
        buildKernels(table, n, static_cast<double>(inst->param1));
        inst->changeBits &= ~(AME_CHANGE_TABLES | AME_CHANGE_SIZE);
    }

    const bool avx2 = path == VectorPath::Avx2;
    TiltRowPlan plan;
    if (lanes != nullptr) {
        plan.pad = pad;
        plan.terms = reinterpret_cast<TiltTerm*>(lanes);
        // The planes from a cache line on; the copy (AVX2 only) 32 bytes off the lines.
        const uintptr_t at =
            (reinterpret_cast<uintptr_t>(lanes + kTiltTermBytes) + 63) & ~uintptr_t{63};
        const int64_t planeLanes = 3 * (n / 2 + 1) * planeStride;
        plan.planes = reinterpret_cast<int32_t*>(at) + pad;
        plan.planeStride = planeStride;
        plan.copy = avx2 ? planeLanes + 8 : 0;
        plan.lanes = avx2 ? 8 : 4;
        auto* zeros =
            reinterpret_cast<uint8_t*>(reinterpret_cast<int32_t*>(at) + 2 * planeLanes + 8);
        std::memset(zeros, 0, 4 * static_cast<size_t>(w));
        plan.zeros = zeros;
    }

    const Band band(*inst, w, h);
    int planRadius = 0;
    for (int y = 0; y < h; ++y) {
        const WideInt m = band.radius(y, n);
        if (m <= 0) continue;
        const int r = m < n ? static_cast<int>(m) : n;
        const uint16_t* k = table + kernelOffset(r);
        const int count = (2 * r + 1) * (2 * r + 1);
        uint64_t t = 0;
        for (int i = 0; i < count; ++i) t += k[i];
        if (t == 0) continue;
        if (lanes != nullptr && t * 255 < (uint64_t{1} << 31)) {
            if (planRadius != r) {
                tiltTerms(k, r, &plan);
                plan.division = LaneDivider::of(static_cast<int64_t>(t));
                planRadius = r;
            }
#if defined(MORVANE_AVX2_PATH)
            if (avx2) {
                avx2::tiltRowLanes(v, y, plan, band);
                continue;
            }
#endif
#if defined(__SSE2__)
            sse2::tiltRowLanes(v, y, plan, band);
#endif
        } else if (t * 255 <= UINT32_MAX) {
            blurRowFast(v, y, k, r, static_cast<uint32_t>(t), rows, acc, band);
        } else {
            blurRowWide(v, y, k, r, t, band);
        }
    }
    (void)avx2;
    return DoImageContrast(frame, inst);
}

MORVANE_EXPORT int DoWarpAverageBlur(AME_IMAGE* frame, AME_INST* inst) {
    using namespace morvane;
    WarpView v;
    if (const int status = openWarp(frame, inst, &v)) return status;
    const int w = v.w, h = v.h;
    const int64_t reach = static_cast<int64_t>(inst->param2) * w / 640;
    std::vector<uint64_t> column;  // per channel value: the sum over the rows of the box
    std::vector<WideUInt> prefix;
    try {
        column.resize(4 * static_cast<std::size_t>(w));
        prefix.resize(4 * (static_cast<std::size_t>(w) + 1));
    } catch (...) {
        return AME_E_MEMORY;
    }
    const Band band(*inst, w, h);
    // Box sums with the frame's edge rows and columns repeated outward: the vertical sums
    // slide along while the radius stays the same.
    int64_t sumRow = -1, sumRadius = -1;
    auto addRow = [&](int64_t yy, uint64_t times, bool add) {
        const uint8_t* s =
            v.srcRow(static_cast<int>(std::min<int64_t>(std::max<int64_t>(yy, 0), h - 1)));
        for (int i = 0; i < 4 * w; ++i)
            column[i] = add ? column[i] + times * s[i] : column[i] - times * s[i];
    };
    for (int y = 0; y < h; ++y) {
        // Radius 0 (a row near the band, or no reach at all) is a box of one pixel: the copy.
        const WideInt m = band.radius(y, reach);
        const int64_t r = reach <= 0 || m <= 0 ? 0 : m < reach ? static_cast<int64_t>(m) : reach;
        if (sumRadius == r && sumRow == y - 1) {
            addRow(y - 1 - r, 1, false);
            addRow(y + r, 1, true);
        } else {
            std::fill(column.begin(), column.end(), 0);
            const int64_t above = std::max<int64_t>(0, r - y),
                          below = std::max<int64_t>(0, y + r - (h - 1));
            addRow(0, static_cast<uint64_t>(above), true);
            addRow(h - 1, static_cast<uint64_t>(below), true);
            for (int64_t yy = std::max<int64_t>(0, y - r); yy <= std::min<int64_t>(h - 1, y + r);
                 ++yy)
                addRow(yy, 1, true);
        }
        sumRow = y;
        sumRadius = r;
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c)
                prefix[4 * (x + 1) + c] = prefix[4 * x + c] + column[4 * x + c];
        const WideUInt area = static_cast<WideUInt>(2 * r + 1) * static_cast<WideUInt>(2 * r + 1);
        const bool rectRow = y > band.top && y < band.bottom;
        uint8_t* out = v.dstRow(y);
        for (int x = 0; x < w; ++x) {
            if (rectRow && x > band.left && x < band.right) continue;
            const int64_t lo = std::max<int64_t>(0, x - r), hi = std::min<int64_t>(w - 1, x + r);
            const uint64_t left = static_cast<uint64_t>(std::max<int64_t>(0, r - x));
            const uint64_t right = static_cast<uint64_t>(std::max<int64_t>(0, x + r - (w - 1)));
            for (int c = 0; c < 3; ++c) {
                const WideUInt sum = prefix[4 * (hi + 1) + c] - prefix[4 * lo + c] +
                                     static_cast<WideUInt>(left) * column[c] +
                                     static_cast<WideUInt>(right) * column[4 * (w - 1) + c];
                out[x * 4 + c] = static_cast<uint8_t>(sum / area);
            }
        }
    }
    return AME_OK;
}

}  // extern "C"
