// Radial (zoom) blur (id 1042): each pixel averages samples along the line from the centre
// through it, taken at zoom factors a little above 1, so the picture streaks outward. Also
// the horizontal line blur that no id runs.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/warps/band.h"
#include "engine/warps/stateful.h"
#include "engine/warps/view.h"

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
    const int64_t fullFrom = f0 >= gFull * 256 ? 0 : std::min(samples, (gFull * 256 - f0 + step - 1) / step);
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
        for (std::size_t i = 0; i < quotient.size(); ++i) quotient[i] = static_cast<uint8_t>(static_cast<int64_t>(i) / kk);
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
            for (int x = 0; x < w; ++x) offsets[i * w + x] = static_cast<uint32_t>(column(groups[i].g, x));
    }
    for (int y = 0; y < h; ++y) {
        std::fill(acc.begin(), acc.end(), 0);
        for (std::size_t gi = 0; gi < groups.size(); ++gi) {
            const ZoomGroup& grp = groups[gi];
            const int64_t sy = std::min<int64_t>(std::max<int64_t>(floorShift(grp.g * (y - cy), 8) + cy, 0), h - 1);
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
                d[x * 4 + ch] = Packed ? quotient[sum >> 1] : static_cast<uint8_t>((sum >> 1) / static_cast<uint64_t>(kk));
            }
    }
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
    const int64_t step = static_cast<int64_t>((static_cast<WideInt>(kk) << 16) / (static_cast<WideInt>(kk - 1) * side));
    const int64_t samples = 2 * kk - 1;
    try {
        const std::vector<ZoomGroup> groups = zoomGroups(65536 + (kk - 1) * step, step, samples, 256 * side);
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
