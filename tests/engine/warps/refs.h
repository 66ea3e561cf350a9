// Plain references for the animated and blur warps, written straight from their formulas
// in 64-bit arithmetic, one pixel at a time, for comparison with the library's routines.
#ifndef MORVANE_TESTS_ENGINE_WARPS2_REFS_H
#define MORVANE_TESTS_ENGINE_WARPS2_REFS_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/filters/pixelmaps.h"
#include "engine/warps/stateful.h"
#include "engine/warps/warp_test.h"

namespace warps2 {

using namespace warptest;

inline int64_t clampI(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : v > hi ? hi : v; }
// v / 2^n rounded toward minus infinity.
inline int64_t floorDiv2(int64_t v, int n) {
    return v >= 0 ? v >> n : -((-v + (int64_t{1} << n) - 1) >> n);
}

// Copies frame f into the instance's image copy, as the dispatcher does, so that a routine
// can be called on its own.
inline void primeCopy(AME_INST* inst, Frame& f) {
    void* p = GetInstImg(inst, f.image()->dataSize);
    std::memcpy(p, f.image()->bits, static_cast<size_t>(f.image()->dataSize));
}

inline Pixels withFrame(const Pixels& p, Frame& f) {
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            f.set(x, y, {p.get(x, y, 0), p.get(x, y, 1), p.get(x, y, 2), p.get(x, y, 3)});
    return p;
}

// ---- rain drops ----
struct RainState {
    int w = 0, h = 0;
    std::vector<int64_t> m[2];
    int index = 0;
    bool restart = true;
};

inline void refDrop(std::vector<int64_t>& map, int w, int h, int64_t cx, int64_t cy, int64_t r,
                    int64_t depth) {
    if (!(cx - r >= 0 && cx + r <= w && cy - r >= 0 && cy + r <= h && r > 0)) return;
    for (int64_t y = cy - r; y <= cy + r - 1; ++y)
        for (int64_t x = cx - r; x <= cx + r - 1; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r) map[y * w + x] = -depth;
}

// One frame; rnd is the random number the routine draws.
inline Pixels rainRef(RainState& s, const Pixels& in, int param1, int param2, int rnd) {
    const int w = in.w, h = in.h;
    const int64_t sz = std::max(1, std::min(param2, 100)), p = std::max(0, std::min(param1, 100));
    if (s.w != w || s.h != h) {
        s.w = w;
        s.h = h;
        s.m[0].assign(static_cast<size_t>(w) * h, 0);
        s.m[1].assign(static_cast<size_t>(w) * h, 0);
        s.restart = true;
    }
    std::vector<int64_t>& u = s.index != 0 ? s.m[1] : s.m[0];
    std::vector<int64_t>& v = s.index != 0 ? s.m[0] : s.m[1];
    s.index = 1 - s.index;
    const uint8_t* rb = rand_byte;
    int b = rnd & 0x1FF;
    if (s.restart) {
        std::fill(u.begin(), u.end(), 0);
        std::fill(v.begin(), v.end(), 0);
        for (int i = 0; i < 20; ++i) {
            const int j = (rnd & 0x1FF) + 4 * i;
            refDrop(u, w, h, (rb[j] * int64_t{w}) >> 7, (rb[j + 1] * int64_t{h}) >> 7,
                    (rb[j + 2] * int64_t{std::max(w, h) >> 3}) >> 8, (rb[j + 3] * 1000) >> 8);
        }
        s.restart = false;
        b += 80;
    }
    const int64_t reach = sz * (std::max(w, h) >> 5) / 100;
    for (int i = 0; i < 2; ++i) {
        const int j = b + 4 * i;
        refDrop(u, w, h, (rb[j] * int64_t{w}) >> 7, (rb[j + 1] * int64_t{h}) >> 7,
                (rb[j + 2] * reach) >> 8, (rb[j + 3] * (p + 80)) >> 8);
    }
    if (h >= 3)
        for (int64_t i = w; i <= int64_t{h - 1} * w - 1; ++i) {
            v[i] = floorDiv2(u[i + 1] + u[i - 1] + u[i - w] + u[i + w], 1) - v[i];
            v[i] -= floorDiv2(v[i], 5);
        }
    Pixels out = in;
    for (int y = 1; y <= h - 2; ++y)
        for (int x = 0; x < w; ++x) {
            const int64_t i = int64_t{y} * w + x;
            const int64_t sx = v[i - 1] - v[i + 1] + x, sy = v[i - w] - v[i + w] + y;
            if (sx >= 0 && sx < w && sy >= 0 && sy < h)
                for (int c = 0; c < 4; ++c)
                    out.put(x, y, c, in.get(static_cast<int>(sx), static_cast<int>(sy), c));
        }
    return out;
}

// ---- flames ----
struct FlameState {
    int64_t cap = 0;  // cells the work memory holds: it only grows
    std::vector<int64_t> heat;
};

// One frame; rnd gives the random number of each column in turn.
template <class Rand>
Pixels flamesRef(FlameState& s, const Pixels& in, int param1, int mode, Rand rnd) {
    const int w = in.w, h = in.h;
    if (int64_t{w} * h > s.cap) {
        s.cap = int64_t{w} * h;
        s.heat.assign(static_cast<size_t>(s.cap), 0);
    }
    std::vector<int64_t>& H = s.heat;
    const int n = std::min(h, 5);
    int q = 0;
    for (int x = 0; x < w; ++x) {
        int j = rnd() & 0x1FF;
        for (int y = 0; y < n; ++y) {
            if (q == 0) {
                const int v = rand_byte[j++];
                const int64_t hot = v <= 128 ? 0 : 2 * v;
                H[int64_t{y} * w + x] = hot;
                if (y >= 1) H[int64_t{y - 1} * w + x] = hot;
                if (y >= 2) H[int64_t{y - 2} * w + x] = hot;
            }
            q = (q + 1) % 3;
        }
    }
    if (2 * w < w * h)
        for (int pass = 0; pass < 3; ++pass) {
            for (int64_t i = 0; i <= int64_t{h - 2} * w - 1; ++i)
                H[i + 2 * w] = floorDiv2(H[i + w + 1] + H[i + 2 * w] + H[i] + H[i + w - 1], 2);
            for (int64_t j = 2 * w; j >= w + 1; --j) H[j] = H[j - w];
        }
    const int p = std::max(0, std::min(param1, 100));
    const int k = (p * 45 / 200) * 20;
    int a[256];
    for (int i = 0; i < 256; ++i) a[i] = std::min(morvane::table_frame[i] * k / 64453, 255);
    Pixels out = in;
    if (h < 2) return out;
    for (int y = 1; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int64_t cell =
                mode == 1 ? H[int64_t{y - 1} * w + (w - 1 - x)] : H[int64_t{h - y} * w + x];
            const int b = static_cast<int>(cell & 255);
            if (b == 0) continue;
            const int c = morvane::table_frame[b], al = a[b];
            out.put(x, y, 2, (in.get(x, y, 2) * (256 - al) + (c >> 11) * 8 * al) >> 8);
            out.put(x, y, 1, (((c >> 3) & 252) * al + in.get(x, y, 1) * (256 - al)) >> 8);
            out.put(x, y, 0, ((c & 31) * 8 * al + in.get(x, y, 0) * (256 - al)) >> 8);
        }
    return out;
}

// ---- tilt-shift ----
inline std::vector<std::vector<int64_t>> tiltKernels(int n, double s) {
    std::vector<std::vector<int64_t>> k(static_cast<size_t>(n) + 1);
    for (int r = 1; r <= n; ++r) {
        const double a = r * (s * 0.04 + 1.0) / n + 1.0;
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const double e =
                    std::exp(-((dx * dx + dy * dy) * (3.0 * a) / (2.0 * r * r)) / (2.0 * a * a)) *
                    4096.0;
                k[r].push_back(std::isnan(e) ? 0
                                             : static_cast<int64_t>(
                                                   std::min(4096.0, std::max(0.0, std::trunc(e)))));
            }
    }
    return k;
}

inline int tiltReach(int w) {
    return static_cast<int>(std::sqrt(static_cast<double>(static_cast<float>(w))) * 0.1 + 5.0);
}

// The blur part: kernelParam1 is the strength the kernels were built with. Only columns
// where want(x) holds are computed (the others keep the input).
template <class Want>
Pixels tiltBlurRef(const Pixels& in, const int32_t rect[4], double kernelParam1, Want want) {
    const int w = in.w, h = in.h, n = tiltReach(w);
    const auto k = tiltKernels(n, kernelParam1);
    const int64_t top = int64_t{rect[1]} * h / 100, bottom = int64_t{rect[3]} * h / 100;
    const int64_t left = int64_t{rect[0]} * w / 100, right = int64_t{rect[2]} * w / 100;
    const int64_t half = floorDiv2(bottom - top, 1), centre = floorDiv2(bottom + top, 1);
    const int64_t div = (h >> 1) - half;
    Pixels out = in;
    if (div == 0) return out;
    for (int y = 0; y < h; ++y) {
        const int64_t m = ((std::llabs(y - centre) - half) * n) / div;
        const int64_t r = std::min<int64_t>(n, m);
        if (m < 0 || r == 0) continue;
        int64_t t = 0;
        for (int64_t v : k[r]) t += v;
        if (t == 0) continue;
        for (int x = 0; x < w; ++x) {
            if (!want(x)) continue;
            if (left <= x && x <= right && top <= y && y <= bottom) continue;
            for (int c = 0; c < 3; ++c) {
                int64_t sum = 0;
                for (int dy = -static_cast<int>(r); dy <= r; ++dy)
                    for (int dx = -static_cast<int>(r); dx <= r; ++dx)
                        sum += k[r][(dy + r) * (2 * r + 1) + dx + r] *
                               in.get(static_cast<int>(clampI(x + dx, 0, w - 1)),
                                      static_cast<int>(clampI(y + dy, 0, h - 1)), c);
                out.put(x, y, c, static_cast<int>(sum / t));
            }
        }
    }
    return out;
}

// ---- radial blur ----
inline Pixels radialRef(const Pixels& in, int param2, int posX, int posY) {
    const int w = in.w, h = in.h;
    const int64_t kk = std::max<int64_t>(floorDiv2(int64_t{param2} * w, 10), 5);
    const int64_t cx = clampI(posX, 0, 100) * w / 100, cy = clampI(posY, 0, 100) * h / 100;
    const int64_t step = (kk << 16) / ((kk - 1) * std::max(w, h));
    Pixels out = in;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int64_t sum[3] = {0, 0, 0};
            int64_t f = 65536 + (kk - 1) * step;
            for (int64_t i = 0; i < 2 * kk - 1; ++i, f += step) {
                const int64_t g = f >> 8;
                const int64_t sx = clampI(floorDiv2(g * (x - cx), 8) + cx, 0, w - 1);
                const int64_t sy = clampI(floorDiv2(g * (y - cy), 8) + cy, 0, h - 1);
                for (int c = 0; c < 3; ++c)
                    sum[c] += in.get(static_cast<int>(sx), static_cast<int>(sy), c);
            }
            for (int c = 0; c < 3; ++c) out.put(x, y, c, static_cast<int>((sum[c] >> 1) / kk));
        }
    return out;
}

// ---- state copy ----
inline std::vector<int64_t> resampleRef(const int32_t* s, int sw, int sh, int dw, int dh) {
    std::vector<int64_t> d(static_cast<size_t>(dw) * dh);
    const int64_t xs = (int64_t{sw - 1} << 16) / dw, ys = (int64_t{sh - 1} << 16) / dh;
    auto at = [&](int64_t x, int64_t y) {
        return int64_t{s[std::min<int64_t>(y, sh - 1) * sw + std::min<int64_t>(x, sw - 1)]};
    };
    for (int j = 0; j < dh; ++j)
        for (int i = 0; i < dw; ++i) {
            const int64_t u = i * xs, v = j * ys, x0 = u >> 16, y0 = v >> 16;
            const int64_t fx = (u >> 8) & 255, fy = (v >> 8) & 255, fxy = (fx * fy) >> 8;
            const int64_t sum = at(x0, y0) * (256 - fx - fy + fxy) + at(x0 + 1, y0) * (fx - fxy) +
                                at(x0, y0 + 1) * (fy - fxy) + at(x0 + 1, y0 + 1) * fxy;
            d[static_cast<size_t>(j) * dw + i] = floorDiv2(sum, 8);
        }
    return d;
}

}  // namespace warps2

#endif
