// Tilt-shift (id 1041): rows outside the sharp band are blurred with a Gaussian whose
// radius grows with the distance from the band, then the contrast curve runs over the whole
// frame. The kernels for radii 1..N are built once into the work memory and kept until the
// frame size or the tables bit asks for them anew. Also the box-blur variant that no id runs.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/filters/pixelmaps.h"
#include "engine/warps/band.h"
#include "engine/warps/stateful.h"
#include "engine/warps/view.h"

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
                const double e = std::exp(-(d2 * (3.0 * a) / (2.0 * r * r)) / (2.0 * a * a)) * 4096.0;
                *k++ = static_cast<uint16_t>(!(e > 0.0) ? 0.0 : e >= 4096.0 ? 4096.0 : std::trunc(e));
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
void blurRowFast(const WarpView& v, int y, const uint16_t* k, int r, uint32_t t,
                 PaddedRows& rows, uint32_t* s, const Band& band) {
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
                const uint8_t* p = s + static_cast<std::size_t>(std::min(std::max(x + dx, 0), w - 1)) * 4;
                for (int c = 0; c < 3; ++c) sum[c] += static_cast<uint64_t>(krow[dx]) * p[c];
            }
        }
        for (int c = 0; c < 3; ++c) out[x * 4 + c] = static_cast<uint8_t>(sum[c] / t);
    }
}

}  // namespace
}  // namespace morvane

extern "C" {

MORVANE_EXPORT int DoWarpTiltShift(AME_IMAGE* frame, AME_INST* inst) {
    using namespace morvane;
    WarpView v;
    if (const int status = openWarp(frame, inst, &v)) return status;
    const int w = v.w, h = v.h;
    const int n = static_cast<int>(std::sqrt(static_cast<double>(static_cast<float>(w))) * 0.1 + 5.0);
    const int64_t entries = static_cast<int64_t>(2 * n + 1) * (2 * n + 2) * (4 * n + 3) / 6;
    if (entries * 2 > INT32_MAX) return AME_E_MEMORY;
    auto* table = static_cast<uint16_t*>(GetInstMem(inst, static_cast<int>(entries * 2), AME_CHANGE_SIZE));
    if (table == nullptr) return AME_E_MEMORY;
    // Scratch rows in the temporary buffer: n + 1 padded rows of 16-bit values and one row
    // of 32-bit sums.
    PaddedRows rows;
    rows.w = w;
    rows.pad = 4 * n;
    const int64_t rowValues = static_cast<int64_t>(n + 1) * (4 * static_cast<int64_t>(w) + 2 * rows.pad);
    const int64_t scratch = rowValues * 2 + 16 * static_cast<int64_t>(w);
    if (scratch > INT32_MAX) return AME_E_MEMORY;
    auto* temp = static_cast<uint8_t*>(GetInstTemp(inst, static_cast<int>(scratch)));
    if (temp == nullptr) return AME_E_MEMORY;
    auto* acc = reinterpret_cast<uint32_t*>(temp);
    rows.v = reinterpret_cast<uint16_t*>(temp + 16 * static_cast<int64_t>(w));
    if (inst->changeBits & (AME_CHANGE_TABLES | AME_CHANGE_SIZE)) {
        std::memset(table, 0, static_cast<std::size_t>(entries) * 2);
        buildKernels(table, n, static_cast<double>(inst->param1));
        inst->changeBits &= ~(AME_CHANGE_TABLES | AME_CHANGE_SIZE);
    }

    const Band band(*inst, w, h);
    for (int y = 0; y < h; ++y) {
        const WideInt m = band.radius(y, n);
        if (m <= 0) continue;
        const int r = m < n ? static_cast<int>(m) : n;
        const uint16_t* k = table + kernelOffset(r);
        const int count = (2 * r + 1) * (2 * r + 1);
        uint64_t t = 0;
        for (int i = 0; i < count; ++i) t += k[i];
        if (t == 0) continue;
        if (t * 255 <= UINT32_MAX) {
            blurRowFast(v, y, k, r, static_cast<uint32_t>(t), rows, acc, band);
        } else {
            blurRowWide(v, y, k, r, t, band);
        }
    }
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
        const uint8_t* s = v.srcRow(static_cast<int>(std::min<int64_t>(std::max<int64_t>(yy, 0), h - 1)));
        for (int i = 0; i < 4 * w; ++i) column[i] = add ? column[i] + times * s[i] : column[i] - times * s[i];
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
            const int64_t above = std::max<int64_t>(0, r - y), below = std::max<int64_t>(0, y + r - (h - 1));
            addRow(0, static_cast<uint64_t>(above), true);
            addRow(h - 1, static_cast<uint64_t>(below), true);
            for (int64_t yy = std::max<int64_t>(0, y - r); yy <= std::min<int64_t>(h - 1, y + r); ++yy)
                addRow(yy, 1, true);
        }
        sumRow = y;
        sumRadius = r;
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) prefix[4 * (x + 1) + c] = prefix[4 * x + c] + column[4 * x + c];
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
