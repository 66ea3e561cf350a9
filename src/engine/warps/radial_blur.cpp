// Radial (zoom) blur (id 1042): each pixel averages samples along the line from the centre
// through it, taken at zoom factors a little above 1, so the picture streaks outward. Frames
// whose zoom steps at most two source pixels further along a block of output pixels run in
// vector lanes (below, the defaults at every common frame size); the others one pixel at a
// time. Also the horizontal line blur that no id runs.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/warps/band.h"
#include "engine/warps/stateful.h"
#include "engine/warps/view.h"
#include "framework/vector_path.h"
#include "primitives/divide_lanes.h"
#include "primitives/simd_lanes.h"

namespace morvane {
namespace {

// Samples sharing a zoom factor in 1/256 (g) read the same pixel: they are summed once and
// weighted by their count.
struct ZoomGroup {
    int64_t g;
    int64_t count;
};

// B, G and R of a pixel word spread into 21-bit fields of a 64-bit sum.
inline uint64_t spread(const uint8_t* p) {
    return static_cast<uint64_t>(p[0]) | (static_cast<uint64_t>(p[1]) << 21) |
           (static_cast<uint64_t>(p[2]) << 42);
}

// Groups the samples f = f0 + k * step, k = 0..samples-1, by g = f >> 8. Factors from
// gFull on move every pixel but the centre's row or column out of the frame on both sides,
// so all their samples land on the same clamped pixels: they form one group.
std::vector<ZoomGroup> zoomGroups(int64_t f0, int64_t step, int64_t samples, int64_t gFull) {
    std::vector<ZoomGroup> groups;
    if (step == 0) {
        groups.push_back({f0 >> 8, samples});
        return groups;
    }
    const int64_t last = samples - 1;
    // The first sample whose factor reaches gFull.
    const int64_t fullFrom =
        f0 >= gFull * 256 ? 0 : std::min(samples, (gFull * 256 - f0 + step - 1) / step);
    int64_t k = 0;
    while (k < fullFrom) {
        const int64_t g = (f0 + k * step) >> 8;
        // Samples up to the last one whose factor is still below (g + 1) * 256.
        const int64_t end = std::min(fullFrom - 1, ((g + 1) * 256 - 1 - f0) / step);
        groups.push_back({g, end - k + 1});
        k = end + 1;
    }
    // Represented by their first factor: any factor from gFull on gives the same pixels.
    if (fullFrom <= last) groups.push_back({(f0 + fullFrom * step) >> 8, samples - fullFrom});
    return groups;
}

template <bool Packed>
void zoomRows(const WarpView& v, const std::vector<ZoomGroup>& groups, int64_t cx, int64_t cy,
              int64_t kk) {
    const int w = v.w, h = v.h;
    std::vector<uint64_t> acc(static_cast<std::size_t>(w) * (Packed ? 1 : 3));
    // (sum >> 1) / K for every sum the packed fields can hold.
    std::vector<uint8_t> quotient;
    if (Packed) {
        quotient.resize(static_cast<std::size_t>(((2 * kk - 1) * 255 >> 1) + 1));
        for (std::size_t i = 0; i < quotient.size(); ++i)
            quotient[i] = static_cast<uint8_t>(static_cast<int64_t>(i) / kk);
    }
    // The byte offsets of each group's source columns, built once for the frame when they
    // fit in a modest table; else worked out along each row.
    auto column = [&](int64_t g, int x) {
        return 4 * std::min<int64_t>(std::max<int64_t>(floorShift(g * (x - cx), 8) + cx, 0), w - 1);
    };
    const bool tabled = groups.size() * static_cast<std::size_t>(w) <= (std::size_t{1} << 22);
    std::vector<uint32_t> offsets;
    if (tabled) {
        offsets.resize(groups.size() * static_cast<std::size_t>(w));
        for (std::size_t i = 0; i < groups.size(); ++i)
            for (int x = 0; x < w; ++x)
                offsets[i * w + x] = static_cast<uint32_t>(column(groups[i].g, x));
    }
    for (int y = 0; y < h; ++y) {
        std::fill(acc.begin(), acc.end(), 0);
        for (std::size_t gi = 0; gi < groups.size(); ++gi) {
            const ZoomGroup& grp = groups[gi];
            const int64_t sy = std::min<int64_t>(
                std::max<int64_t>(floorShift(grp.g * (y - cy), 8) + cy, 0), h - 1);
            const uint8_t* row = v.srcRow(static_cast<int>(sy));
            const uint64_t c = static_cast<uint64_t>(grp.count);
            if (Packed && tabled) {
                // The common case in one plain loop.
                const uint32_t* off = offsets.data() + gi * w;
                uint64_t* a = acc.data();
                for (int x = 0; x < w; ++x) {
                    uint32_t word;
                    std::memcpy(&word, row + off[x], 4);
                    a[x] += c * ((word & 0xFFu) | (static_cast<uint64_t>(word & 0xFF00u) << 13) |
                                 (static_cast<uint64_t>(word & 0xFF0000u) << 26));
                }
                continue;
            }
            const uint32_t* off = tabled ? offsets.data() + gi * w : nullptr;
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = row + (tabled ? off[x] : column(grp.g, x));
                if (Packed) {
                    acc[x] += c * spread(p);
                } else {
                    acc[3 * x] += c * p[0];
                    acc[3 * x + 1] += c * p[1];
                    acc[3 * x + 2] += c * p[2];
                }
            }
        }
        uint8_t* d = v.dstRow(y);
        for (int x = 0; x < w; ++x)
            for (int ch = 0; ch < 3; ++ch) {
                const uint64_t sum = Packed ? (acc[x] >> (21 * ch)) & 0x1FFFFF : acc[3 * x + ch];
                d[x * 4 + ch] = Packed
                                    ? quotient[sum >> 1]
                                    : static_cast<uint8_t>((sum >> 1) / static_cast<uint64_t>(kk));
            }
    }
}

// ---- the vector path ----
//
// Each sample group reads its source row through a column map of slope g / 256 (1 and a
// little more): along a block of output pixels, consecutive source pixels, stepping one
// pixel further once or twice. The plan, kept in the work memory while the frame size and
// the parameters stay, holds per block and group where its sources start and the lanes
// of the steps; every frame then copies the source into rows padded with copies of their
// edge pixels (so that clamped columns need no test) and sums the groups in 16-bit lanes.

constexpr int kZoomPad = 16;         // pixels of edge copies on each side of a padded row
constexpr int kMaxTermCount = 64;    // samples per term: two terms times 255 fit a 16-bit sum
constexpr int kMaxBatchCount = 257;  // samples per batch: 257 * 255 < 2^16
constexpr uint64_t kPlanTag = 0x5A4F4F4D504C414EULL;

// Everything the plan depends on.
struct ZoomKey {
    int64_t w, h, kk, cx, cy, step, lanes;
    bool operator==(const ZoomKey& o) const {
        return w == o.w && h == o.h && kk == o.kk && cx == o.cx && cy == o.cy && step == o.step &&
               lanes == o.lanes;
    }
};

// Terms (groups, or parts of groups of at most kMaxTermCount samples) are taken two at a
// time, 2p and 2p + 1; a pair's weight word holds its two counts as the bytes of each
// 16-bit half.
inline int32_t pairWeights(int64_t countA, int64_t countB) {
    return static_cast<int32_t>((countA | (countB << 8)) * 0x10001);
}

// Where the sources of one block and term start (bytes from the row's pixel 0 in the
// padded copy), and the lanes from which they read one pixel further on, as the byte
// offset of the lane mask. Terms that step twice in some block (the steepest) have a
// second mask, for the lanes that read two pixels further on.
struct ZoomCell {
    int32_t offset;
    int32_t mask;
};

struct ZoomPlanHead {
    uint64_t tag;
    ZoomKey key;
    int64_t usable;  // 0: the frame takes the general path
    int32_t terms, pairs, batches, blocks;
    int32_t gentlePairs;   // the pairs before the first one with a term that steps twice
    LaneDivider division;  // by 2 kk: (sum >> 1) / kk is sum / (2 kk)
    LaneDivider16 division16;
    int32_t narrow;  // 1: one batch, and division16 exact for every sum it can hold
    int64_t cy, h;
    int64_t groupsAt, pairsAt, batchesAt, cellsAt, secondAt;  // byte offsets from the head
};

struct ZoomPlanView {
    const ZoomPlanHead* head;
    const int64_t* groups;    // g of each term
    const int32_t* weights;   // of each pair
    const int32_t* batchEnd;  // one past the last pair of each batch
    const ZoomCell* cells;    // [block][term]
    const int32_t* second;    // [block][term - 2 gentlePairs]
};

// The source row of group factor g for output row y.
inline int64_t zoomRow(int64_t g, int y, const ZoomPlanHead& head) {
    return std::min<int64_t>(std::max<int64_t>(floorShift(g * (y - head.cy), 8) + head.cy, 0),
                             head.h - 1);
}

inline int64_t alignUp(int64_t n) { return (n + 63) & ~int64_t{63}; }

struct ZoomTerm {
    int64_t g, count;
};

// The terms: each group, split into parts of at most kMaxTermCount samples, and an even
// count of them (the last one repeated with no samples).
std::vector<ZoomTerm> zoomTerms(const std::vector<ZoomGroup>& groups) {
    std::vector<ZoomTerm> terms;
    for (const ZoomGroup& grp : groups)
        for (int64_t left = grp.count; left > 0; left -= kMaxTermCount)
            terms.push_back({grp.g, std::min<int64_t>(left, kMaxTermCount)});
    if (terms.size() % 2 != 0) terms.push_back({terms.back().g, 0});
    return terms;
}

// One block's sources for one term: the first source pixel (padded coordinates) and the
// first lanes of one and of two steps further on (lanes: none). False when three
// consecutive windows cannot give them.
struct BlockSources {
    int64_t start, split1, split2;
};

bool blockSources(const ZoomKey& key, int64_t g, int64_t x0, BlockSources* out) {
    const int64_t w = key.w, lanes = key.lanes, valid = std::min(lanes, w - x0);
    auto pixel = [&](int64_t c) { return std::min<int64_t>(std::max<int64_t>(c, 0), w - 1); };
    auto column = [&](int64_t i) { return floorShift(g * (x0 + i - key.cx), 8) + key.cx; };
    int64_t start;
    if (column(valid - 1) < 0) {
        start = -kZoomPad;  // wholly left of the frame: edge copies only
    } else if (column(0) > w - 1) {
        start = w + kZoomPad - lanes - 2;
    } else {
        // From the first lane inside the frame back: the lanes before it read copies of
        // the edge pixel.
        int64_t k = 0;
        while (column(k) < 0) ++k;
        start = column(k) - k;
    }
    if (start < -kZoomPad || start + lanes + 2 > w + kZoomPad) return false;
    int64_t split1 = lanes, split2 = lanes;
    for (int64_t i = 0; i < valid; ++i)
        while (pixel(start + i + (i >= split1 ? 1 : 0) + (i >= split2 ? 1 : 0)) !=
               pixel(column(i))) {
            if (split1 == lanes) {
                split1 = i;
            } else if (split2 == lanes) {
                split2 = i;
            } else {
                return false;
            }
        }
    *out = {start, split1, split2};
    return true;
}

// Lays out the plan for terms over blocks (the cells of the twice-stepping terms known
// only once they are all found, so the cells are first worked out and then placed).
// Returns the bytes it needs, or -1 when the vector path cannot take the frame; fills
// head (when not null and the size fits within capacity).
int64_t buildPlan(ZoomPlanHead* head, int64_t capacity, const ZoomKey& key,
                  const std::vector<ZoomTerm>& terms, int64_t blocks,
                  std::vector<BlockSources>* found) {
    const int64_t n = static_cast<int64_t>(terms.size()), lanes = key.lanes;
    if (found->empty()) {
        if (blocks > 0 && n > (int64_t{1} << 24) / blocks) return -1;
        found->resize(static_cast<size_t>(blocks * n));
        for (int64_t b = 0; b < blocks; ++b)
            for (int64_t t = 0; t < n; ++t)
                if (!blockSources(key, terms[t].g, b * lanes,
                                  &(*found)[static_cast<size_t>(b * n + t)]))
                    return -1;
    }
    int64_t gentle = 0;
    for (; gentle < n / 2; ++gentle) {
        bool twice = false;
        for (int64_t b = 0; b < blocks && !twice; ++b)
            twice = (*found)[static_cast<size_t>(b * n + 2 * gentle)].split2 < lanes ||
                    (*found)[static_cast<size_t>(b * n + 2 * gentle + 1)].split2 < lanes;
        if (twice) break;
    }
    const int64_t pairs = n / 2, steep = n - 2 * gentle;
    const int64_t groupsAt = alignUp(sizeof(ZoomPlanHead));
    const int64_t pairsAt = alignUp(groupsAt + n * 8);
    const int64_t batchesAt = alignUp(pairsAt + pairs * 4);
    const int64_t cellsAt = alignUp(batchesAt + pairs * 4);
    const int64_t secondAt = alignUp(cellsAt + n * blocks * static_cast<int64_t>(sizeof(ZoomCell)));
    const int64_t bytes = secondAt + steep * blocks * 4;
    if (bytes > INT32_MAX) return -1;
    if (head == nullptr || bytes > capacity) return bytes;

    head->terms = static_cast<int32_t>(n);
    head->blocks = static_cast<int32_t>(blocks);
    head->pairs = static_cast<int32_t>(pairs);
    head->gentlePairs = static_cast<int32_t>(gentle);
    head->groupsAt = groupsAt;
    head->pairsAt = pairsAt;
    head->batchesAt = batchesAt;
    head->cellsAt = cellsAt;
    head->secondAt = secondAt;
    auto* base = reinterpret_cast<uint8_t*>(head);
    auto* groups = reinterpret_cast<int64_t*>(base + groupsAt);
    auto* weights = reinterpret_cast<int32_t*>(base + pairsAt);
    auto* batchEnd = reinterpret_cast<int32_t*>(base + batchesAt);
    auto* cells = reinterpret_cast<ZoomCell*>(base + cellsAt);
    auto* second = reinterpret_cast<int32_t*>(base + secondAt);
    for (int64_t t = 0; t < n; ++t) groups[t] = terms[t].g;
    // Pairs gathered into batches whose sums stay within 16 bits.
    head->batches = 0;
    int64_t batchCount = 0;
    for (int64_t p = 0; p < pairs; ++p) {
        weights[p] = pairWeights(terms[2 * p].count, terms[2 * p + 1].count);
        const int64_t c = terms[2 * p].count + terms[2 * p + 1].count;
        if (p > 0 && batchCount + c > kMaxBatchCount) {
            batchEnd[head->batches++] = static_cast<int32_t>(p);
            batchCount = 0;
        }
        batchCount += c;
    }
    batchEnd[head->batches++] = static_cast<int32_t>(pairs);
    const int64_t maskBytes = 4 * lanes;
    for (int64_t b = 0; b < blocks; ++b)
        for (int64_t t = 0; t < n; ++t) {
            const BlockSources& f = (*found)[static_cast<size_t>(b * n + t)];
            cells[b * n + t] = {static_cast<int32_t>(4 * f.start),
                                static_cast<int32_t>(maskBytes * f.split1)};
            if (t >= 2 * gentle)
                second[b * steep + t - 2 * gentle] = static_cast<int32_t>(maskBytes * f.split2);
        }
    return bytes;
}

// The source rows with kZoomPad copies of their edge pixels on each side.
void padRows(const WarpView& v, uint8_t* padded, size_t stride) {
    for (int y = 0; y < v.h; ++y) {
        const uint8_t* s = v.srcRow(y);
        uint8_t* o = padded + static_cast<size_t>(y) * stride;
        std::memcpy(o + 4 * kZoomPad, s, static_cast<size_t>(v.w) * 4);
        for (int i = 0; i < kZoomPad; ++i) {
            std::memcpy(o + 4 * i, s, 4);
            std::memcpy(o + 4 * (kZoomPad + v.w + i), s + 4 * (v.w - 1), 4);
        }
    }
}

#if defined(__SSE2__)
namespace sse2 {
using V = simd::Sse2;
inline __m128i andNot(__m128i mask, __m128i x) { return _mm_andnot_si128(mask, x); }
inline __m128i pick(const uint8_t* p, const void* mask) {
    const __m128i m = _mm_load_si128(static_cast<const __m128i*>(mask));
    return _mm_or_si128(_mm_and_si128(m, V::load(p + 4)), _mm_andnot_si128(m, V::load(p)));
}
inline __m128i pick(const uint8_t* p, const void* mask, const void* mask2) {
    const __m128i m = _mm_load_si128(static_cast<const __m128i*>(mask2));
    return _mm_or_si128(_mm_and_si128(m, V::load(p + 8)), _mm_andnot_si128(m, pick(p, mask)));
}
inline void addPair(__m128i& lo, __m128i& hi, __m128i a, __m128i b, int32_t weights) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i ca = _mm_set1_epi16(static_cast<short>(weights & 0xFF));
    const __m128i cb = _mm_set1_epi16(static_cast<short>((weights >> 8) & 0xFF));
    lo = _mm_add_epi16(lo, _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), ca),
                                         _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), cb)));
    hi = _mm_add_epi16(hi, _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), ca),
                                         _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), cb)));
}
#include "engine/warps/zoom_lanes.inc"
}  // namespace sse2
#endif

#if defined(MORVANE_AVX2_PATH)
MORVANE_AVX2_BEGIN
namespace avx2 {
using V = simd::Avx2;
inline __m256i andNot(__m256i mask, __m256i x) { return _mm256_andnot_si256(mask, x); }
inline __m256i pick(const uint8_t* p, const void* mask) {
    const __m256i m = _mm256_load_si256(static_cast<const __m256i*>(mask));
    return _mm256_blendv_epi8(V::load(p), V::load(p + 4), m);
}
inline __m256i pick(const uint8_t* p, const void* mask, const void* mask2) {
    const __m256i m = _mm256_load_si256(static_cast<const __m256i*>(mask2));
    return _mm256_blendv_epi8(pick(p, mask), V::load(p + 8), m);
}
// The bytes of a and b side by side times (countA, countB): one multiply-add per pair of
// bytes, at most 255 * 128 (the counts are at most 64).
inline void addPair(__m256i& lo, __m256i& hi, __m256i a, __m256i b, int32_t weights) {
    const __m256i k = _mm256_set1_epi32(weights);
    lo = _mm256_add_epi16(lo, _mm256_maddubs_epi16(_mm256_unpacklo_epi8(a, b), k));
    hi = _mm256_add_epi16(hi, _mm256_maddubs_epi16(_mm256_unpackhi_epi8(a, b), k));
}
#include "engine/warps/zoom_lanes.inc"
}  // namespace avx2
MORVANE_AVX2_END
#endif

// The vector path: 0 done, 1 not taken (the general path runs), -6 no memory.
int zoomVector(AME_INST* inst, const WarpView& v, const std::vector<ZoomGroup>& groups, int64_t kk,
               int64_t cx, int64_t cy, int64_t step) {
#if defined(__SSE2__)
    const VectorPath path = vectorPath();
    if (path == VectorPath::Plain) return 1;
    const bool avx2 = path == VectorPath::Avx2;
    const int64_t lanes = avx2 ? 8 : 4;
    const int64_t w = v.w, h = v.h;
    if (w < lanes || (2 * kk - 1) * 255 >= (int64_t{1} << 31)) return 1;
    const ZoomKey key{w, h, kk, cx, cy, step, lanes};
    auto* head = static_cast<ZoomPlanHead*>(inst->memBuf.pointer);
    const bool kept = !(inst->changeBits & AME_CHANGE_TABLES) && head != nullptr &&
                      inst->memBuf.capacity >= static_cast<int>(sizeof(ZoomPlanHead)) &&
                      head->tag == kPlanTag && head->key == key;
    if (!kept) {
        const std::vector<ZoomTerm> terms = zoomTerms(groups);
        const int64_t blocks = (w + lanes - 1) / lanes;
        std::vector<BlockSources> found;
        const int64_t bytes = buildPlan(nullptr, 0, key, terms, blocks, &found);
        // A frame the lanes cannot take is remembered too, in a plan of the head alone.
        head = static_cast<ZoomPlanHead*>(GetInstMem(
            inst, static_cast<int>(bytes < 0 ? sizeof(ZoomPlanHead) : bytes), AME_CHANGE_TABLES));
        if (head == nullptr) return AME_E_MEMORY;
        head->tag = 0;
        head->key = key;
        head->usable = bytes < 0 ? 0 : 1;
        if (bytes >= 0) buildPlan(head, bytes, key, terms, blocks, &found);
        head->division = LaneDivider::of(2 * kk);
        head->narrow =
            bytes >= 0 && head->batches == 1 &&
            LaneDivider16::find(static_cast<uint32_t>(2 * kk),
                                static_cast<uint32_t>((2 * kk - 1) * 255), &head->division16);
        head->cy = cy;
        head->h = h;
        head->tag = kPlanTag;
        inst->changeBits &= ~AME_CHANGE_TABLES;
    }
    if (head->usable == 0) return 1;
    const size_t stride = static_cast<size_t>(w + 2 * kZoomPad) * 4;
    const int64_t paddedBytes = alignUp(static_cast<int64_t>(stride) * h);
    const int64_t scratch = paddedBytes + static_cast<int64_t>(head->terms) * 8;
    if (scratch > INT32_MAX) return 1;
    auto* padded = static_cast<uint8_t*>(GetInstTemp(inst, static_cast<int>(scratch)));
    if (padded == nullptr) return AME_E_MEMORY;
    const uint8_t** rows = reinterpret_cast<const uint8_t**>(padded + paddedBytes);
    padRows(v, padded, stride);
    const auto* base = reinterpret_cast<const uint8_t*>(head);
    const ZoomPlanView plan{head,
                            reinterpret_cast<const int64_t*>(base + head->groupsAt),
                            reinterpret_cast<const int32_t*>(base + head->pairsAt),
                            reinterpret_cast<const int32_t*>(base + head->batchesAt),
                            reinterpret_cast<const ZoomCell*>(base + head->cellsAt),
                            reinterpret_cast<const int32_t*>(base + head->secondAt)};
#if defined(MORVANE_AVX2_PATH)
    if (avx2) {
        avx2::zoomFrameLanes(plan, padded, stride, rows, v);
        return 0;
    }
#endif
    sse2::zoomFrameLanes(plan, padded, stride, rows, v);
    return 0;
#else
    (void)inst;
    (void)v;
    (void)groups;
    (void)kk;
    (void)cx;
    (void)cy;
    (void)step;
    return 1;
#endif
}

}  // namespace
}  // namespace morvane

extern "C" {

MORVANE_EXPORT int DoWarpRadialBlur(AME_IMAGE* frame, AME_INST* inst) {
    using namespace morvane;
    WarpView v;
    if (const int status = openWarp(frame, inst, &v)) return status;
    const int w = v.w, h = v.h;
    const int64_t kk = std::max<int64_t>(floorShift(static_cast<int64_t>(inst->param2) * w, 10), 5);
    const int64_t cx = static_cast<int64_t>(limit_min_max(inst->posX, 0, 100)) * w / 100;
    const int64_t cy = static_cast<int64_t>(limit_min_max(inst->posY, 0, 100)) * h / 100;
    const int64_t side = std::max(w, h);
    const int64_t step = static_cast<int64_t>((static_cast<WideInt>(kk) << 16) /
                                              (static_cast<WideInt>(kk - 1) * side));
    const int64_t samples = 2 * kk - 1;
    try {
        const std::vector<ZoomGroup> groups =
            zoomGroups(65536 + (kk - 1) * step, step, samples, 256 * side);
        const int vector = zoomVector(inst, v, groups, kk, cx, cy, step);
        if (vector <= 0) return vector;
        // The packed sums hold up to 2^21 - 1 per channel.
        if (samples * 255 < (int64_t{1} << 21)) {
            zoomRows<true>(v, groups, cx, cy, kk);
        } else {
            zoomRows<false>(v, groups, cx, cy, kk);
        }
    } catch (...) {
        return AME_E_MEMORY;
    }
    return AME_OK;
}

MORVANE_EXPORT int DoWarpHLineBlur(AME_IMAGE* frame, AME_INST* inst) {
    using namespace morvane;
    WarpView v;
    if (const int status = openWarp(frame, inst, &v)) return status;
    const int w = v.w, h = v.h;
    const int64_t kk = std::max<int64_t>(floorShift(static_cast<int64_t>(inst->param2) * w, 11), 5);
    std::vector<uint64_t> prefix;
    try {
        prefix.resize(4 * (static_cast<std::size_t>(w) + 1));
    } catch (...) {
        return AME_E_MEMORY;
    }
    const int64_t r = kk - 1;
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = v.srcRow(y);
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) prefix[4 * (x + 1) + c] = prefix[4 * x + c] + s[4 * x + c];
        uint8_t* d = v.dstRow(y);
        // Columns past the edges repeat the edge pixels.
        for (int x = 0; x < w; ++x) {
            const int64_t lo = std::max<int64_t>(0, x - r), hi = std::min<int64_t>(w - 1, x + r);
            const uint64_t left = static_cast<uint64_t>(std::max<int64_t>(0, r - x));
            const uint64_t right = static_cast<uint64_t>(std::max<int64_t>(0, x + r - (w - 1)));
            for (int c = 0; c < 3; ++c) {
                const uint64_t sum = prefix[4 * (hi + 1) + c] - prefix[4 * lo + c] + left * s[c] +
                                     right * s[4 * (w - 1) + c];
                d[x * 4 + c] = static_cast<uint8_t>((sum >> 1) / static_cast<uint64_t>(kk));
            }
        }
    }
    return AME_OK;
}

}  // extern "C"
