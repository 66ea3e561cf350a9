// Animated filters: stars, snow, bubbles and the bad-TV roll.
#include "engine/filters/animated.h"

#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>

#include "framework/exact_divider.h"
#include "framework/params.h"
#include "framework/random.h"

using morvane::ExactDivider;
using morvane::toInt;

namespace morvane {

const int32_t kBadTvOffsets[4][100] = {
#include "engine/filters/badtv_profiles.inc"
};

namespace {

// The frame counter in the low 32 bits, the profile above them: one word, so that every
// bad-TV instance on every thread steps the state as a whole.
std::atomic<uint64_t> g_badTv{0};

uint64_t pack(BadTvState s) {
    return static_cast<uint64_t>(s.frame) |
           (static_cast<uint64_t>(static_cast<uint32_t>(s.profile)) << 32);
}

BadTvState unpack(uint64_t v) {
    return BadTvState{static_cast<uint32_t>(v), static_cast<int>(static_cast<uint32_t>(v >> 32))};
}

}  // namespace

BadTvState badTvState() { return unpack(g_badTv.load(std::memory_order_relaxed)); }

BadTvState takeBadTvFrame(int period) {
    uint64_t old = g_badTv.load(std::memory_order_relaxed);
    int drawn = -1;  // drawn once, also when another thread's step makes the exchange retry
    for (;;) {
        BadTvState s = unpack(old);
        if (s.frame % static_cast<uint32_t>(period) == 0) {
            if (drawn < 0) drawn = nextRandom() % 4;
            s.profile = drawn;
        }
        // The counter wraps as an unsigned counter after 2^32 frames.
        const BadTvState next{s.frame + 1u, s.profile};
        if (g_badTv.compare_exchange_weak(old, pack(next), std::memory_order_relaxed)) return s;
    }
}

void resetBadTvForTests() { g_badTv.store(0, std::memory_order_relaxed); }

}  // namespace morvane

namespace {

using morvane::nextRandom;

// A particle: 4 x int32 in the work memory.
struct Particle {
    int32_t size;  // radius or size; 0 is a free record
    int32_t x;
    int32_t y;
    int32_t value;  // brightness, or the bubble's colour
};

inline uint8_t* rowOf(AME_IMAGE* img, int y) {
    return img->bits + static_cast<size_t>(y) * static_cast<size_t>(img->stride);
}

// The frame rate the animations divide by: a rate of 0, below 0 or NaN counts as 25.
float paceRate(const AME_INST* inst) {
    const float fps = inst->fps;
    return (fps > 0.0f) ? fps : 25.0f;
}

// The work memory of N particles, zeroed after a size change or a regrowth (change bit 32).
// n is clamp(param1, 1, 100) x the frame's larger side. Returns null when it cannot be had.
Particle* particles(AME_INST* inst, int64_t count) {
    const int64_t bytes = count * static_cast<int64_t>(sizeof(Particle));
    if (bytes > INT_MAX) return nullptr;
    auto* p = static_cast<Particle*>(GetInstMem(inst, static_cast<int>(bytes), AME_CHANGE_SIZE));
    if (p == nullptr) return nullptr;
    if (inst->changeBits & AME_CHANGE_SIZE) {
        std::memset(p, 0, static_cast<size_t>(bytes));
        inst->changeBits &= ~AME_CHANGE_SIZE;
    }
    return p;
}

int64_t amount(const AME_INST* inst, const AME_IMAGE* img) {
    const int a = limit_min_max(inst->param1, 1, 100);
    return static_cast<int64_t>(a) * (img->width > img->height ? img->width : img->height);
}

// Centre of a disc of radius r at scaled position s, pulled in so the disc stays inside a
// side of n pixels where it can.
int64_t clampCentre(int64_t s, int64_t r, int64_t n) {
    if (s < r) return r;
    return s < n - 1 - r ? s : n - 1 - r;
}

// Calls paint(pixel, d2) for every frame pixel of the disc of radius r around (cx, cy)
// with dx^2 + dy^2 < r^2; rows and spans are clipped to the frame.
template <class Paint>
void disc(AME_IMAGE* img, int64_t cx, int64_t cy, int64_t r, Paint paint) {
    const int64_t r2 = r * r;
    const int64_t y0 = cy - r < 0 ? 0 : cy - r;
    const int64_t y1 = cy + r > img->height - 1 ? img->height - 1 : cy + r;
    for (int64_t y = y0; y <= y1; ++y) {
        const int64_t dy = y - cy;
        uint8_t* row = rowOf(img, static_cast<int>(y));
        const int64_t x0 = cx - r < 0 ? 0 : cx - r;
        const int64_t x1 = cx + r > img->width - 1 ? img->width - 1 : cx + r;
        for (int64_t x = x0; x <= x1; ++x) {
            const int64_t dx = x - cx;
            const int64_t d2 = dx * dx + dy * dy;
            if (d2 < r2) paint(row + 4 * x, d2);
        }
    }
}

}  // namespace

extern "C" {

int DoFilterStar(AME_IMAGE* img, AME_INST* inst) {
    const int64_t n = amount(inst, img);
    const int64_t count = n / 25;
    Particle* stars = particles(inst, count);
    if (stars == nullptr) return AME_E_MEMORY;
    if (n < 25) return AME_OK;
    const int mask = toInt(375.0f / paceRate(inst));
    morvane::RandomRun draws;
    for (int64_t i = 0; i < count; ++i) {
        Particle& s = stars[i];
        const int v = draws.next();
        if (s.size > 0 && s.value - (v & mask) > 0) {
            s.value -= v & mask;
            continue;
        }
        s.size = draws.next() % 3 + 1;
        s.value = (draws.next() & 63) | 192;
        if (s.x == 0 || s.y == 0) {  // a free record is also placed; a re-lit star stays put
            s.x = draws.next() % 1023 + 1;
            s.y = draws.next() % 1023 + 1;
        }
    }
    const int64_t w = img->width, h = img->height;
    for (int64_t i = 0; i < count; ++i) {
        const Particle& s = stars[i];
        const int64_t r = s.size, r2 = r * r, b = s.value;
        const int64_t cx = clampCentre((s.x * w) >> 10, r, w);
        const int64_t cy = clampCentre((s.y * h) >> 10, r, h);
        const ExactDivider byR2(r2);
        disc(img, cx, cy, r, [&](uint8_t* p, int64_t d2) {
            const int64_t a = byR2(b * (r2 - d2));
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<uint8_t>((p[c] * (255 - a) + 255 * a) >> 8);
        });
    }
    return AME_OK;
}

int DoFilterSnow(AME_IMAGE* img, AME_INST* inst) {
    const int64_t n = amount(inst, img);
    const int64_t count = n / 100;
    Particle* flakes = particles(inst, count);
    if (flakes == nullptr) return AME_E_MEMORY;
    if (n < 100) return AME_OK;
    static const int kDirOfMode[4] = {1, 0, 3, 2};
    const int dir = kDirOfMode[limit_min_max(inst->mode, 0, 3)];
    const float fps = paceRate(inst);
    const int scale = dir < 2 ? img->height >> 8 : img->width >> 8;
    const float vx = dir == 2 ? -25.0f / fps : dir == 3 ? 25.0f / fps : 0.0f;
    const float vy = dir == 0 ? -25.0f / fps : dir == 1 ? 25.0f / fps : 0.0f;
    const int maxSize = limit_min_max(inst->param2, 0, 100) / 10 + 1;
    morvane::RandomRun draws;
    for (int64_t i = 0; i < count; ++i) {
        Particle& f = flakes[i];
        const float step = static_cast<float>(static_cast<int64_t>(scale) * f.size + 1);
        const int64_t ny = toInt(static_cast<float>(f.y) + vy * step);
        if (f.size != 0 && f.size <= ny && ny + f.size <= 1023) {
            const int64_t nx = toInt(static_cast<float>(f.x) + vx * step);
            if (f.size <= nx && nx + f.size <= 1023) {
                f.x = static_cast<int32_t>(nx);
                f.y = static_cast<int32_t>(ny);
                continue;
            }
        }
        f.size = draws.next() % maxSize + 1;
        f.x = draws.next() & 1023;
        f.y = draws.next() & 1023;
        f.value = draws.next() % 56 + 200;
    }
    const int64_t w = img->width, h = img->height;
    for (int64_t i = 0; i < count; ++i) {
        const Particle& f = flakes[i];
        const int64_t r = 2 * static_cast<int64_t>(f.size), r2 = r * r, b = f.value;
        if (r == 0) continue;
        const int64_t cx = clampCentre((f.x * w) >> 10, r, w);
        const int64_t cy = clampCentre((f.y * h) >> 10, r, h);
        const ExactDivider by3R2(3 * r2);
        disc(img, cx, cy, r, [&](uint8_t* p, int64_t d2) {
            const int64_t k = by3R2((r2 + 2 * d2) * 256);
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<uint8_t>((p[c] * k + (256 - k) * b) >> 8);
        });
    }
    return AME_OK;
}

int DoFilterBubble(AME_IMAGE* img, AME_INST* inst) {
    const int64_t n = amount(inst, img);
    const int64_t count = n / 300;
    Particle* bubbles = particles(inst, count);
    if (bubbles == nullptr) return AME_E_MEMORY;
    if (n < 300) return AME_OK;
    const int dir = limit_min_max(inst->mode, 0, 3);
    const float fps = paceRate(inst);
    const float vx = dir == 2 ? -25.0f / fps : dir == 3 ? 25.0f / fps : 0.0f;
    const float vy = dir == 0 ? -25.0f / fps : dir == 1 ? 25.0f / fps : 0.0f;
    const double xo = dir == 3 ? 0.5 : -0.5;
    const double yo = dir == 1 ? 0.5 : -0.5;
    int q = limit_min_max(inst->param2, 0, 100) / 4;
    if (q < 1) q = 1;  // sizes are drawn modulo q
    const int speed = (q + 1) / 5 + 1;
    morvane::RandomRun draws;
    for (int64_t i = 0; i < count; ++i) {
        Particle& b = bubbles[i];
        const double st = static_cast<double>((b.size >> 2) + speed);
        const int64_t ny = static_cast<int64_t>(toInt(st * vy + yo)) + b.y;
        if (b.size != 0 && b.size <= ny && ny + b.size <= 255) {
            const int64_t nx = static_cast<int64_t>(toInt(st * vx + xo)) + b.x;
            if (b.size <= nx && nx + b.size <= 255) {
                b.x = static_cast<int32_t>(nx);
                b.y = static_cast<int32_t>(ny);
                continue;
            }
        }
        b.size = draws.next() % q + 1;
        b.x = draws.next() & 255;
        b.y = draws.next() & 255;
        b.value = ((draws.next() & 255) << 16) | (b.y << 8) | b.x;
    }
    const int64_t w = img->width, h = img->height;
    const int64_t side = w > h ? w : h;
    for (int64_t i = 0; i < count; ++i) {
        const Particle& b = bubbles[i];
        const int64_t r = (b.size * side) >> 8, r2 = r * r;
        if (r == 0) continue;  // an empty ring
        const int64_t inner = r2 >> 3;
        const ExactDivider byR2(r2);
        const int64_t colour[3] = {b.value & 255, (b.value >> 8) & 255, (b.value >> 16) & 255};
        const int64_t cx = clampCentre((b.x * w) >> 8, r, w);
        const int64_t cy = clampCentre((b.y * h) >> 8, r, h);
        disc(img, cx, cy, r, [&](uint8_t* p, int64_t d2) {
            if (d2 <= inner) return;
            const int64_t a = 5 * d2 < 4 * r2 ? byR2(160 * d2) : byR2(800 * (r2 - d2));
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<uint8_t>((a * colour[c] + p[c] * (256 - a)) >> 8);
        });
    }
    return AME_OK;
}

int DoFilterBadTVSignal(AME_IMAGE* img, AME_INST* inst) {
    const int w = img->width, h = img->height;
    uint8_t* copy = static_cast<uint8_t*>(inst->imgBuf.pointer);
    if (copy == nullptr) return AME_OK;  // the dispatcher fills the copy before the call
    int k = 1, rowDiv = 1, bars = 10;
    if (w >= 2048) {
        k = w / 960;
        bars = static_cast<int>(static_cast<float>(h) / 640.0f * 10.0f);
        rowDiv = h / 2560;
        if (rowDiv < 1) rowDiv = 1;  // frames under 2560 rows would divide by zero
    }
    if (bars > h) bars = h;  // the bands never reach past the copy
    const size_t stride = static_cast<size_t>(img->stride);
    if (!(w >= 2048 && bars < 1)) {
        for (int y = 0; y < bars; ++y) {
            std::memset(copy + static_cast<size_t>(y) * stride, 0, static_cast<size_t>(w) * 4);
            std::memset(copy + static_cast<size_t>(h - 1 - y) * stride, 0,
                        static_cast<size_t>(w) * 4);
        }
    }
    const float fps = paceRate(inst);
    int period = toInt(fps / 24.0);
    if (period < 1) period = 1;
    const morvane::BadTvState state = morvane::takeBadTvFrame(period);
    const int64_t scroll = toInt(125.0f / fps);
    const int32_t* offsets = morvane::kBadTvOffsets[state.profile];
    for (int y = 0; y < h; ++y) {
        const int64_t source = (scroll * static_cast<int64_t>(state.frame) + y) % h;
        const uint8_t* src = copy + static_cast<size_t>(source) * stride;
        uint8_t* dst = rowOf(img, y);
        const int64_t off = static_cast<int64_t>(offsets[(y / rowDiv) % 100]) * k % w;
        // Pixel x of the source row lands on column (off + x) mod w: two runs.
        const size_t first = static_cast<size_t>(w - off);
        std::memcpy(dst + 4 * off, src, first * 4);
        std::memcpy(dst, src + 4 * first, static_cast<size_t>(off) * 4);
    }
    return AME_OK;
}

}  // extern "C"
