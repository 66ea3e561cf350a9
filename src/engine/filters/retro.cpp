// Retro filters: old-film tints with flicker and grain, print looks through per-channel
// curves, the four-season strips and the dust-and-scratch pass.
#include "engine/filters/retro.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdlib>
#include <climits>
#include <cstring>
#include <vector>

#include "engine/filters/pixel_chain.h"
#include "engine/filters/pixel_loop.h"
#include "framework/random.h"
#include "framework/vector_path.h"
#include "morvane/tonetables.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(MORVANE_AVX2_PATH)
#include <immintrin.h>
#endif

extern "C" {
#include "engine/filters/retro_data.inc"
}

namespace {

using morvane::nextRandom;

inline uint8_t* rowOf(AME_IMAGE* img, int y) {
    return img->bits + static_cast<size_t>(y) * static_cast<size_t>(img->stride);
}

inline uint8_t clip(int v) { return clip_byte[v]; }  // v within -256..511

// The scratch profile: the scratch pass reads its first three entries.
const int kScratchProfile[3] = {243, 227, 225};

constexpr int kCanvasWidth = 1024;
constexpr int kCanvasHeight = 768;

// Working pictures of the dust pass: the canvas and the canvas scaled to the frame. With an
// instance they live in its grow-only buffers (the filters that stamp dust keep no frame
// copies there), so a clip does not allocate and fault in 11 MB on every frame.
struct DustBuffers {
    uint8_t* canvas = nullptr;
    uint8_t* scaled = nullptr;
    std::vector<uint8_t> ownCanvas, ownScaled;
};

bool dustBuffers(AME_INST* inst, int width, int height, DustBuffers& b) {
    const int64_t scaledBytes = int64_t(width) * height * 4;
    const int canvasBytes = kCanvasWidth * kCanvasHeight * 4;
    try {
        if (inst != nullptr && scaledBytes <= INT32_MAX) {
            b.canvas = static_cast<uint8_t*>(GetInstImg(inst, canvasBytes));
            b.scaled = static_cast<uint8_t*>(GetInstTemp(inst, static_cast<int>(scaledBytes)));
        } else {
            b.ownCanvas.resize(static_cast<size_t>(canvasBytes));
            b.ownScaled.resize(static_cast<size_t>(scaledBytes));
            b.canvas = b.ownCanvas.data();
            b.scaled = b.ownScaled.data();
        }
    } catch (...) {
        return false;
    }
    return b.canvas != nullptr && b.scaled != nullptr;
}

// Draws dustCount patches onto a white canvas and scales it to the frame: the AND mask.
// Returns false when the working pictures cannot be had.
bool dustMask(int dustCount, int width, int height, DustBuffers& b) {
    try {
        cv::Mat canvas(kCanvasHeight, kCanvasWidth, CV_8UC4, b.canvas);
        canvas.setTo(cv::Scalar::all(255));
        for (int n = 0; n < dustCount; ++n) {
            const int y0 = nextRandom() % 758;
            const int x0 = nextRandom() % 1014;
            const int k = nextRandom() % 6;
            const uint8_t* patch = AEffect_Noise + 100 * k;
            for (int i = 0; i < 10; ++i) {
                uint8_t* c = canvas.ptr<uint8_t>(y0 + i) + 4 * x0;
                for (int j = 0; j < 10; ++j, c += 4) c[0] = c[1] = c[2] = patch[10 * i + j];
            }
        }
        cv::Mat scaled(height, width, CV_8UC4, b.scaled);
        // OpenCV may spread the resize over its own worker threads; the result is the same
        // either way. OpenCV's thread settings belong to the whole process (and to the host,
        // which may use OpenCV itself), so they are left as they are.
        cv::resize(canvas, scaled, scaled.size(), 0, 0, cv::INTER_LINEAR);
        return scaled.data == b.scaled;  // written in place, not reallocated
    } catch (...) {
        return false;
    }
}

// B, G and R of a row of w pixels ANDed with those of the mask row; A stays.
void andRow(uint8_t* p, const uint8_t* m, int w) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i keepA = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; x + 4 <= w; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4 * x));
        const __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m + 4 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 4 * x),
                         _mm_and_si128(v, _mm_or_si128(k, keepA)));
    }
#endif
    for (; x < w; ++x) {
        uint32_t v, k;
        std::memcpy(&v, p + 4 * x, 4);
        std::memcpy(&k, m + 4 * x, 4);
        v &= k | 0xFF000000u;
        std::memcpy(p + 4 * x, &v, 4);
    }
}

// A scratch: count columns from x.
struct Scratch {
    int x, count;
};

void scratchRow(uint8_t* row, Scratch s) {
    uint8_t* p = row + 4 * s.x;
    for (int j = 0; j < s.count; ++j, p += 4) {
        for (int c = 0; c < 3; ++c) {
            const int v = (p[c] & kScratchProfile[j]) + 30;
            p[c] = static_cast<uint8_t>(v > 255 ? 255 : v);
        }
    }
}

// The scratch of draws r1, r2 on a frame w wide; frames narrower than 11 pixels get none
// (the column is drawn modulo w - 10), though the draws are still made.
bool scratchOf(int r1, int r2, int w, Scratch& s) {
    if (w < 11) return false;
    s = Scratch{r2 % (w - 10), r1 % 3 + 1};
    return true;
}

// Scratches held and drawn row by row; beyond this many they are drawn one at a time.
constexpr int kHeldScratches = 64;

// The dust and scratches of one pass, drawn (and the dust scaled) up front, then stamped
// row by row. Every scratch spans all rows, so stamping each row with all of them gives the
// bytes of stamping them one after another over the frame.
class DustPlan {
public:
    DustPlan() = default;
    DustPlan(const DustPlan&) = delete;
    DustPlan& operator=(const DustPlan&) = delete;

    // The dust's draws, then two per scratch (at most kHeldScratches); false, with only the
    // dust drawn, when the working pictures cannot be had.
    bool draw(AME_IMAGE* img, int dustCount, int scratchCount, AME_INST* inst) {
        w_ = img->width;
        h_ = img->height;
        // A white canvas scales to white, and ANDing with white changes nothing, so without
        // dust the canvas is not drawn or scaled at all.
        if (dustCount > 0) {
            if (!dustBuffers(inst, w_, h_, buffers_) || !dustMask(dustCount, w_, h_, buffers_))
                return false;
            mask_ = buffers_.scaled;
        }
        for (int n = 0; n < scratchCount; ++n) {
            const int r1 = nextRandom();
            const int r2 = nextRandom();
            if (scratchOf(r1, r2, w_, held_[count_])) ++count_;
        }
        return true;
    }

    // Row y's dust (the mask is upside down) and scratches.
    void stamp(uint8_t* row, int y) const {
        if (mask_ != nullptr)
            andRow(row, mask_ + static_cast<size_t>(h_ - 1 - y) * static_cast<size_t>(w_) * 4, w_);
        for (int n = 0; n < count_; ++n) scratchRow(row, held_[n]);
    }

private:
    DustBuffers buffers_;
    const uint8_t* mask_ = nullptr;
    int w_ = 0, h_ = 0;
    Scratch held_[kHeldScratches];
    int count_ = 0;
};

// The dust pass on img; inst, when given, lends its buffers. Then after(row, y) on every
// row, top to bottom, each row just after its dust and scratches (while it is in cache).
template <class After>
int dustAndScratchPass(AME_IMAGE* img, int dustCount, int scratchCount, AME_INST* inst,
                       After&& after) {
    const int h = img->height;
    if (scratchCount <= kHeldScratches) {
        DustPlan plan;
        if (!plan.draw(img, dustCount, scratchCount, inst)) return AME_E_MEMORY;
        for (int y = 0; y < h; ++y) {
            uint8_t* row = rowOf(img, y);
            plan.stamp(row, y);
            after(row, y);
        }
        return AME_OK;
    }
    // Many scratches: the dust over the frame, then the scratches one at a time.
    DustPlan dust;
    if (!dust.draw(img, dustCount, 0, inst)) return AME_E_MEMORY;
    for (int y = 0; y < h; ++y) dust.stamp(rowOf(img, y), y);
    for (int n = 0; n < scratchCount; ++n) {
        const int r1 = nextRandom();
        const int r2 = nextRandom();
        Scratch s;
        if (!scratchOf(r1, r2, img->width, s)) continue;
        for (int y = 0; y < h; ++y) scratchRow(rowOf(img, y), s);
    }
    for (int y = 0; y < h; ++y) after(rowOf(img, y), y);
    return AME_OK;
}

int dustAndScratchPass(AME_IMAGE* img, int dustCount, int scratchCount, AME_INST* inst) {
    return dustAndScratchPass(img, dustCount, scratchCount, inst, [](uint8_t*, int) {});
}

// The dust and scratch draws of the filters that call the pass, then the pass (and after
// on each row, as above).
template <class After>
int dustAndScratches(AME_IMAGE* img, AME_INST* inst, After&& after) {
    const int dust = nextRandom() % 30;
    const int scratches = nextRandom() % 5;
    return dustAndScratchPass(img, dust, scratches, inst, after);
}

// The same draws, the pass planned for a grain chain to stamp row by row (see
// PixelChain's prepare).
bool planDustAndScratches(AME_IMAGE* img, AME_INST* inst, DustPlan& plan) {
    const int dust = nextRandom() % 30;
    const int scratches = nextRandom() % 5;
    return plan.draw(img, dust, scratches, inst);
}

// Three curves as words: B in the low byte, G and R already in place.
struct CurveWords {
    uint32_t b[256], g[256], r[256];
};

template <class T>
void curveWords(CurveWords& c, const T* tB, const T* tG, const T* tR) {
    for (int i = 0; i < 256; ++i) {
        c.b[i] = static_cast<uint8_t>(tB[i]);
        c.g[i] = static_cast<uint32_t>(static_cast<uint8_t>(tG[i])) << 8;
        c.r[i] = static_cast<uint32_t>(static_cast<uint8_t>(tR[i])) << 16;
    }
}

// B, G, R of a row of w pixels through the curves; A stays.
void curveRow(uint8_t* row, int w, const CurveWords& c) {
    for (int x = 0; x < w; ++x) {
        uint8_t* p = row + 4 * x;
        uint32_t v;
        std::memcpy(&v, p, 4);
        v = (v & 0xFF000000u) | c.b[p[0]] | c.g[p[1]] | c.r[p[2]];
        std::memcpy(p, &v, 4);
    }
}

// The dust pass, then a curve set on each row as soon as its dust is on.
template <class T>
int dustThenCurves(AME_IMAGE* img, AME_INST* inst, const T* tB, const T* tG, const T* tR) {
    CurveWords c;
    curveWords(c, tB, tG, tR);
    const int w = img->width;
    return dustAndScratches(img, inst, [&](uint8_t* row, int) { curveRow(row, w, c); });
}

// Applies tB, tG, tR to B, G, R of every pixel; T is uint8_t or int (tables of 0..255,
// entries taken as their low byte).
template <class T>
void curveSet(AME_IMAGE* img, const T* tB, const T* tG, const T* tR) {
    CurveWords c;
    curveWords(c, tB, tG, tR);
    for (int y = 0; y < img->height; ++y) curveRow(rowOf(img, y), img->width, c);
}

// ---- Grain chains (see pixel_chain.h) ------------------------------------------------------

// Work memory of the banded grain passes: the instance's work buffer when there is one
// (these filters keep nothing else there), else none and the pass runs serially.
template <class Step>
uint8_t* chainWork(AME_INST* inst, const AME_IMAGE* img) {
    using Chain = morvane::PixelChain<Step>;
    if (inst == nullptr || Chain::bandsFor(img->width, img->height) < 2) return nullptr;
    const size_t bytes = Chain::workBytes(img->width, img->height);
    if (bytes > static_cast<size_t>(INT32_MAX)) return nullptr;
    return static_cast<uint8_t*>(GetInstMem(inst, static_cast<int>(bytes), 0));
}

// 1920: the grey (B + 2G + R) / 4 darkened by a grain factor s = n + 192, n from the random
// table at k; k runs on by s and the new grey. Only k's low 10 bits are ever read.
struct Grain1920 {
    using State = uint32_t;
    static constexpr int kChains = 4;
    static constexpr int kCell = 1;

    const uint16_t* factor;  // (rand_byte[i] >> 3) + 192
    const DustPlan* dust;

    void prepare(uint8_t* row, int y) const { dust->stamp(row, y); }
    uint64_t code(State k) const { return k & 1023; }
    // saved: the grey before the grain.
    State again(uint8_t* p, uint8_t grey, int, State k) const {
        uint32_t v;
        std::memcpy(&v, p, 4);
        const uint32_t s = factor[k & 1023];
        const uint32_t g = (grey * s) >> 8;
        v = morvane::withGrey(v, g);
        std::memcpy(p, &v, 4);
        return k + s + g;
    }
    State pixel(uint8_t* p, int x, State k, uint8_t& grey) const {
        grey = static_cast<uint8_t>((p[0] + 2 * p[1] + p[2]) >> 2);
        return again(p, grey, x, k);
    }
};

// Siena: B and G through their curves, R through the 70s red curve scaled by the random
// table at k; k runs on by the three new bytes. Only k's low 10 bits are ever read.
struct SienaTint {
    using State = uint32_t;
    static constexpr int kChains = 4;
    static constexpr int kCell = 1;

    const uint8_t* blue;  // the Siena blue and green curves as bytes
    const uint8_t* green;
    const int* red;        // the 70s red curve
    const uint8_t* grain;  // rand_byte
    const DustPlan* dust;

    void prepare(uint8_t* row, int y) const { dust->stamp(row, y); }
    uint64_t code(State k) const { return k & 1023; }
    // saved: the R byte before the tint; B and G are already final.
    State again(uint8_t* p, uint8_t r0, int, State k) const {
        const uint32_t r = static_cast<uint8_t>((red[r0] * grain[k & 1023]) >> 8);
        p[2] = static_cast<uint8_t>(r);
        return k + p[0] + p[1] + r;
    }
    State pixel(uint8_t* p, int, State k, uint8_t& r0) const {
        uint32_t v;
        std::memcpy(&v, p, 4);
        r0 = static_cast<uint8_t>(morvane::wordR(v));
        const uint32_t b = blue[morvane::wordB(v)], g = green[morvane::wordG(v)];
        const uint32_t r = static_cast<uint8_t>((red[r0] * grain[k & 1023]) >> 8);
        v = morvane::withBGR(v, b, g, r);
        std::memcpy(p, &v, 4);
        return k + b + g + r;
    }
};

// Grey retro: the grey (R + B) / 2 darkened by s = n + 192, n from the random table at
// a k + s (the previous s); k runs on by s and the column. Only the low 10 bits of k and s
// are ever read.
struct GreyRetroGrain {
    struct State {
        uint32_t k, s;
    };
    static constexpr int kChains = 4;
    static constexpr int kCell = 1;

    const uint16_t* factor;  // (rand_byte[i] >> 3) + 192

    void prepare(uint8_t*, int) const {}
    uint64_t code(State st) const { return (st.k & 1023) << 10 | (st.s & 1023); }
    // saved: the grey (R + B) / 2.
    State again(uint8_t* p, uint8_t grey, int x, State st) const {
        uint32_t v;
        std::memcpy(&v, p, 4);
        const uint32_t a = grey;
        const uint32_t s = factor[(a * st.k + st.s) & 1023];
        v = morvane::withGrey(v, (a * s) >> 8);
        std::memcpy(p, &v, 4);
        return State{st.k + s + static_cast<uint32_t>(x), s};
    }
    State pixel(uint8_t* p, int x, State st, uint8_t& grey) const {
        grey = static_cast<uint8_t>((p[2] + p[0]) >> 1);
        return again(p, grey, x, st);
    }
};

// Old movie: B = G and R of each pixel from its (R + B) / 2 and the flicker offset of its
// slot. Pixel j of each group of four takes slot k + j, and after the group k runs on by the
// group's new R bytes + 4; the row's last width % 4 pixels take slot k each, k running on
// by the new R + 1. The table holds the new B | G | R word per slot and value; groups are
// the chain's cells.
constexpr int kFlickerSlots = 68;
constexpr size_t kFlickerTableBytes = 4 * kFlickerSlots * 256;

struct OldMovieFlicker {
    using State = uint32_t;
    static constexpr int kChains = 4;
    static constexpr int kCell = 4;

    // [slot][a]: B = G = clip(B/G curve[a & 248] + offset) and R = clip(red curve[a] + offset).
    const uint32_t* look;
    const DustPlan* dust;

    void prepare(uint8_t* row, int y) const { dust->stamp(row, y); }
    uint64_t code(State k) const { return k; }

    // A row tail pixel; saved: (R + B) / 2 before the look.
    State again(uint8_t* p, uint8_t a, int, State k) const {
        const uint32_t e = look[k * 256 + a];
        uint32_t v;
        std::memcpy(&v, p, 4);
        v = (v & 0xFF000000u) | e;
        std::memcpy(p, &v, 4);
        return (k + (e >> 16) + 1) & 63;
    }
    State pixel(uint8_t* p, int x, State k, uint8_t& a) const {
        uint32_t v;
        std::memcpy(&v, p, 4);
        // B + (R + B) << 16 in the product's low word: bits 17.. are (R + B) / 2.
        a = static_cast<uint8_t>((((v & 0xFF00FFu) * 0x10001u) >> 17) & 255);
        return again(p, a, x, k);
    }

    // A group of four; saved: the four (R + B) / 2.
    State againCell(uint8_t* p, const uint8_t* a, int, State k) const {
        const uint32_t* t = look + k * 256;
        const uint32_t e0 = t[a[0]], e1 = t[256 + a[1]], e2 = t[512 + a[2]], e3 = t[768 + a[3]];
        uint32_t v[4];
        std::memcpy(v, p, 16);
        v[0] = (v[0] & 0xFF000000u) | e0;
        v[1] = (v[1] & 0xFF000000u) | e1;
        v[2] = (v[2] & 0xFF000000u) | e2;
        v[3] = (v[3] & 0xFF000000u) | e3;
        std::memcpy(p, v, 16);
        return (k + (e0 >> 16) + (e1 >> 16) + (e2 >> 16) + (e3 >> 16) + 4) & 63;
    }
    State cell(uint8_t* p, int x, State k, uint8_t* a) const {
#if defined(__SSE2__)
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i ff = _mm_set1_epi32(255);
        const __m128i sum =
            _mm_add_epi32(_mm_and_si128(_mm_srli_epi32(v, 16), ff), _mm_and_si128(v, ff));
        const __m128i half = _mm_packs_epi32(_mm_srli_epi32(sum, 1), _mm_setzero_si128());
        const int four = _mm_cvtsi128_si32(_mm_packus_epi16(half, _mm_setzero_si128()));
        std::memcpy(a, &four, 4);
#else
        for (int j = 0; j < 4; ++j) a[j] = static_cast<uint8_t>((p[4 * j + 2] + p[4 * j]) >> 1);
#endif
        return againCell(p, a, x, k);
    }
};

// The grain factors (rand_byte[i] >> 3) + 192 of the random table as it is now.
void grainFactors(uint16_t* f) {
    for (int i = 0; i < 1024; ++i) f[i] = static_cast<uint16_t>((rand_byte[i] >> 3) + 192);
}

// The freshness look's tables, built once. out[f][c1] is the exposure of the stretched
// channel c1 under the tone row f. stretch[c][v] holds the pivot stretch
// c1 = (163 v + 92 |v - pivot|) >> 8 of channel c (B, G, R) in bits 0..9 and its luma weight
// times c1 from bit 10, so the sum of a pixel's three entries carries 76 R1 + 150 G1 + 29 B1
// from bit 10 (the low fields add to at most 765 and never carry). row[c][Y] is the tone
// row of channel c for the luma Y: out[tone_c(Y) >> 1] (tone values 0..255).
struct FreshTable {
    uint8_t out[128][256];
    uint32_t stretch[3][256];
    const uint8_t* row[3][256];
};

constexpr int kFreshPivots[3] = {135, 39, 17};  // B, G, R

const FreshTable& freshTable() {
    static const FreshTable* const table = [] {
        static FreshTable t{};
        for (int f = 0; f < 128; ++f) {
            for (int c1 = 0; c1 < 256; ++c1) {
                float o;
                if (c1 < 128) {
                    o = static_cast<float>(c1) / 255.0f * static_cast<float>(2 * f + 128);
                } else {
                    o = 255.0f -
                        static_cast<float>(255 - c1) * 2.0f * static_cast<float>(191 - f) / 255.0f;
                }
                t.out[f][c1] = static_cast<uint8_t>(g_FuncMap_FreshExposure[static_cast<int>(o)]);
            }
        }
        const uint32_t weights[3] = {29, 150, 76};
        const int* tones[3] = {g_TuneMap_FreshnessBlue, g_TuneMap_FreshnessGreen,
                               g_TuneMap_FreshnessRed};
        for (int c = 0; c < 3; ++c) {
            for (int v = 0; v < 256; ++v) {
                const int pivot = kFreshPivots[c];
                const int dist = v > pivot ? v - pivot : pivot - v;
                const uint32_t c1 = static_cast<uint8_t>((163 * v + 92 * dist) >> 8);
                t.stretch[c][v] = c1 | (weights[c] * c1) << 10;
                t.row[c][v] = t.out[tones[c][v] >> 1];
            }
        }
        return &t;
    }();
    return *table;
}

// Pixels x .. w - 1 of a freshness row, one at a time, each read and written as a word.
void freshPlain(uint8_t* p, int x, int w, const FreshTable& t) {
    for (p += 4 * x; x < w; ++x, p += 4) {
        uint32_t px;
        std::memcpy(&px, p, 4);
        const uint32_t b = t.stretch[0][px & 255], g = t.stretch[1][(px >> 8) & 255],
                       r = t.stretch[2][(px >> 16) & 255];
        const int Y = static_cast<int>((((b + g + r) >> 10) + 255) >> 8);
        const uint32_t out = uint32_t(t.row[0][Y][b & 255]) | uint32_t(t.row[1][Y][g & 255]) << 8 |
                             uint32_t(t.row[2][Y][r & 255]) << 16 | (px & 0xFF000000u);
        std::memcpy(p, &out, 4);
    }
}

// The lookups of 16 pixels at p whose stretched channels are in bytes 4 i .. 4 i + 2 of c1
// and whose lumas are in luma: B, G and R written, alpha not touched.
inline void freshLookups(uint8_t* p, const uint8_t* c1, const uint32_t* luma, const FreshTable& t) {
    for (int i = 0; i < 16; ++i) {
        const uint32_t Y = luma[i];
        const uint8_t b = t.row[0][Y][c1[4 * i]], g = t.row[1][Y][c1[4 * i + 1]],
                      r = t.row[2][Y][c1[4 * i + 2]];
        p[4 * i] = b;
        p[4 * i + 1] = g;
        p[4 * i + 2] = r;
    }
}

#if defined(__SSE2__)
// Whole blocks of 16 pixels; returns the first pixel not done. The stretch and the luma are
// computed in vectors: the stretch in 16-bit lanes (163 v + 92 d is at most 255 * 255), the
// luma by multiply-adds of the stretched bytes in 32-bit lanes; then the lookups.
int freshSse2(uint8_t* row, int w, const FreshTable& t) {
    const __m128i z = _mm_setzero_si128();
    const __m128i pivot =
        _mm_set1_epi32(kFreshPivots[2] << 16 | kFreshPivots[1] << 8 | kFreshPivots[0]);
    const __m128i k163 = _mm_set1_epi16(163), k92 = _mm_set1_epi16(92);
    alignas(16) uint8_t c1[64];
    alignas(16) uint32_t luma[16];
    int x = 0;
    for (; x + 16 <= w; x += 16) {
        uint8_t* p = row + 4 * x;
        for (int k = 0; k < 4; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
            const __m128i d = _mm_or_si128(_mm_subs_epu8(v, pivot), _mm_subs_epu8(pivot, v));
            const __m128i lo =
                _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(v, z), k163),
                                             _mm_mullo_epi16(_mm_unpacklo_epi8(d, z), k92)),
                               8);
            const __m128i hi =
                _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(v, z), k163),
                                             _mm_mullo_epi16(_mm_unpackhi_epi8(d, z), k92)),
                               8);
            const __m128i s = _mm_packus_epi16(lo, hi);
            _mm_store_si128(reinterpret_cast<__m128i*>(c1 + 16 * k), s);
            const __m128i br = _mm_and_si128(s, _mm_set1_epi32(0x00FF00FF));
            const __m128i g = _mm_and_si128(_mm_srli_epi32(s, 8), _mm_set1_epi32(0xFF));
            const __m128i sum = _mm_add_epi32(_mm_madd_epi16(br, _mm_set1_epi32(76 << 16 | 29)),
                                              _mm_madd_epi16(g, _mm_set1_epi32(150)));
            _mm_store_si128(reinterpret_cast<__m128i*>(luma + 4 * k),
                            _mm_srli_epi32(_mm_add_epi32(sum, _mm_set1_epi32(255)), 8));
        }
        freshLookups(p, c1, luma, t);
    }
    return x;
}
#endif

#if defined(MORVANE_AVX2_PATH)
// The same, 8 pixels to a vector.
__attribute__((target("avx2"))) int freshAvx2(uint8_t* row, int w, const FreshTable& t) {
    const __m256i z = _mm256_setzero_si256();
    const __m256i pivot =
        _mm256_set1_epi32(kFreshPivots[2] << 16 | kFreshPivots[1] << 8 | kFreshPivots[0]);
    const __m256i k163 = _mm256_set1_epi16(163), k92 = _mm256_set1_epi16(92);
    alignas(32) uint8_t c1[64];
    alignas(32) uint32_t luma[16];
    int x = 0;
    for (; x + 16 <= w; x += 16) {
        uint8_t* p = row + 4 * x;
        for (int k = 0; k < 2; ++k) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * k));
            const __m256i d =
                _mm256_or_si256(_mm256_subs_epu8(v, pivot), _mm256_subs_epu8(pivot, v));
            const __m256i lo = _mm256_srli_epi16(
                _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(v, z), k163),
                                 _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, z), k92)),
                8);
            const __m256i hi = _mm256_srli_epi16(
                _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(v, z), k163),
                                 _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, z), k92)),
                8);
            // The unpacks and the pack work within 128-bit lanes: the bytes come back in order.
            const __m256i s = _mm256_packus_epi16(lo, hi);
            _mm256_store_si256(reinterpret_cast<__m256i*>(c1 + 32 * k), s);
            const __m256i br = _mm256_and_si256(s, _mm256_set1_epi32(0x00FF00FF));
            const __m256i g = _mm256_and_si256(_mm256_srli_epi32(s, 8), _mm256_set1_epi32(0xFF));
            const __m256i sum =
                _mm256_add_epi32(_mm256_madd_epi16(br, _mm256_set1_epi32(76 << 16 | 29)),
                                 _mm256_madd_epi16(g, _mm256_set1_epi32(150)));
            _mm256_store_si256(reinterpret_cast<__m256i*>(luma + 8 * k),
                               _mm256_srli_epi32(_mm256_add_epi32(sum, _mm256_set1_epi32(255)), 8));
        }
        freshLookups(p, c1, luma, t);
    }
    return x;
}
#endif

}  // namespace

extern "C" {

int DoAndNoise(AME_IMAGE* img, int dustCount, int scratchCount) {
    return dustAndScratchPass(img, dustCount, scratchCount, nullptr);
}

int DoFilterOldMovie(AME_IMAGE* img, AME_INST* inst) {
    const uint32_t k = static_cast<uint32_t>(nextRandom() & 63);
    int f[68];
    for (int& v : f) v = (nextRandom() & 31) - 16;
    DustPlan dust;
    if (!planDustAndScratches(img, inst, dust)) return AME_E_MEMORY;
    // The tables of the frame's offsets, then the chain's work memory, in the instance's
    // work buffer (this filter keeps nothing else there); without an instance, the tables
    // alone in memory of the call's own and a serial pass.
    using Chain = morvane::PixelChain<OldMovieFlicker>;
    const bool bands = inst != nullptr && Chain::bandsFor(img->width, img->height) > 1;
    const size_t chainBytes = bands ? Chain::workBytes(img->width, img->height) : 0;
    uint8_t* work = nullptr;
    std::vector<uint8_t> own;
    if (inst != nullptr && kFlickerTableBytes + chainBytes <= static_cast<size_t>(INT32_MAX)) {
        work = static_cast<uint8_t*>(
            GetInstMem(inst, static_cast<int>(kFlickerTableBytes + chainBytes), 0));
    }
    if (work == nullptr) {
        try {
            own.resize(kFlickerTableBytes);
        } catch (...) {
            return AME_E_MEMORY;
        }
    }
    uint32_t* tables = reinterpret_cast<uint32_t*>(work != nullptr ? work : own.data());
    const int* bg = g_FuncMap_Levels_0_255_1_50_240;
    const int* red = g_FuncMap_Levels_0_255_1_120_250;
    for (int t = 0; t < 68; ++t)
        for (int a = 0; a < 256; ++a) {
            tables[t * 256 + a] = clip(bg[a & 248] + f[t]) * 0x0101u |
                                  static_cast<uint32_t>(clip(red[a] + f[t])) << 16;
        }
    const OldMovieFlicker flicker{tables, &dust};
    Chain chain(flicker, img->bits, img->width, img->height, img->stride);
    chain.run(k, work != nullptr && bands ? work + kFlickerTableBytes : nullptr);
    return AME_OK;
}

int DoFilter1839(AME_IMAGE* img, AME_INST*) {
    uint32_t k = static_cast<uint32_t>(nextRandom() & 63);
    int g[68];
    for (int& v : g) v = (nextRandom() & 63) + 224;
    const int* lum = g_FuncMap_Levels_1_206_1p05_27_207;
    const int* tB = g_FuncMap_Levels_0_255_1_12_185;
    const int* tG = g_FuncMap_Levels_0_235_1_10_196;
    const int* tR = g_FuncMap_Levels_0_242_1p09_1_216;
    const int w = img->width;
    uint32_t previousGain = 0;  // gain of the previous end-of-row pixel, across rows
    auto tone = [&](uint8_t* q, int gain) {
        const int Y = (q[0] + 2 * q[1] + q[2]) >> 2;
        const int v = (lum[Y] * gain) >> 8;
        q[0] = static_cast<uint8_t>(tB[v]);
        q[1] = static_cast<uint8_t>(tG[v]);
        q[2] = static_cast<uint8_t>(tR[v]);
        return v;
    };
    for (int y = 0; y < img->height; ++y) {
        uint8_t* p = rowOf(img, y);
        int x = 0;
        // The index formulas only keep their low 6 bits: unsigned arithmetic gives the
        // same bits without overflow on wide or tall frames.
        const uint32_t uy = static_cast<uint32_t>(y);
        for (; x + 4 <= w; x += 4, p += 16) {
            const uint32_t first = static_cast<uint32_t>(tone(p, g[k]));
            for (int j = 1; j < 4; ++j) tone(p + 4 * j, g[k + j]);
            k = (first * uy + k + static_cast<uint32_t>(x) * static_cast<uint32_t>(g[k]) + 4) & 63;
        }
        for (; x < w; ++x, p += 4) {
            const uint32_t Y = static_cast<uint32_t>((p[0] + 2 * p[1] + p[2]) >> 2);
            k = (Y * uy + previousGain * static_cast<uint32_t>(x) + Y) & 63;
            previousGain = static_cast<uint32_t>(g[k]);
            tone(p, g[k]);
        }
    }
    return AME_OK;
}

int DoFilter1920(AME_IMAGE* img, AME_INST* inst) {
    const uint32_t k = static_cast<uint32_t>(nextRandom() & 255);
    DustPlan dust;
    if (!planDustAndScratches(img, inst, dust)) return AME_E_MEMORY;
    uint16_t factor[1024];
    grainFactors(factor);
    morvane::PixelChain<Grain1920> chain(Grain1920{factor, &dust}, img->bits, img->width,
                                         img->height, img->stride);
    chain.run(k, chainWork<Grain1920>(inst, img));
    return AME_OK;
}

int DoFilter7OS(AME_IMAGE* img, AME_INST* inst) {
    return dustThenCurves(img, inst, g_TuneMap_Old7OSBlue, g_TuneMap_Old7OSGreen,
                          g_TuneMap_Old7OSRed);
}

int DoFilterSiena(AME_IMAGE* img, AME_INST* inst) {
    const uint32_t k = static_cast<uint32_t>(nextRandom() & 255);
    DustPlan dust;
    if (!planDustAndScratches(img, inst, dust)) return AME_E_MEMORY;
    uint8_t blue[256], green[256];
    for (int i = 0; i < 256; ++i) {
        blue[i] = static_cast<uint8_t>(g_TuneMap_OldSienaBlue[i]);
        green[i] = static_cast<uint8_t>(g_TuneMap_OldSienaGreen[i]);
    }
    const SienaTint tint{blue, green, g_TuneMap_Old7OSRed, rand_byte, &dust};
    morvane::PixelChain<SienaTint> chain(tint, img->bits, img->width, img->height, img->stride);
    chain.run(k, chainWork<SienaTint>(inst, img));
    return AME_OK;
}

int DoFilterCyanBlue(AME_IMAGE* img, AME_INST* inst) {
    uint8_t* t = static_cast<uint8_t*>(GetInstMem(inst, 768, AME_CHANGE_TABLES));
    if (t == nullptr) return AME_E_MEMORY;
    if (inst->changeBits & AME_CHANGE_TABLES) {
        for (int i = 0; i < 256; ++i) {
            const int arc = (i * (255 - i)) >> 7;
            const int c = i < 129 ? arc : 255 - arc;
            const int d =
                i == 0 ? 0 : (255 - (256 * (255 - i)) / i < 0 ? 0 : 255 - (256 * (255 - i)) / i);
            t[i] = static_cast<uint8_t>(static_cast<int>(0.6 * i + 0.4 * c));
            t[256 + i] = static_cast<uint8_t>(static_cast<int>(0.7 * i + 0.3 * c));
            t[512 + i] = static_cast<uint8_t>(static_cast<int>((1.0 - 0.7) * i + 0.7 * d));
        }
        inst->changeBits &= ~AME_CHANGE_TABLES;
    }
    curveSet(img, t, t + 256, t + 512);
    return AME_OK;
}

int DoFilterGrayRetro(AME_IMAGE* img, AME_INST* inst) {
    // s starts as a raw draw; unsigned arithmetic keeps the low bits the index uses.
    const uint32_t k = static_cast<uint32_t>(nextRandom() & 0xFFFF);
    const uint32_t s = static_cast<uint32_t>(nextRandom());
    uint16_t factor[1024];
    grainFactors(factor);
    morvane::PixelChain<GreyRetroGrain> chain(GreyRetroGrain{factor}, img->bits, img->width,
                                              img->height, img->stride);
    chain.run(GreyRetroGrain::State{k, s}, chainWork<GreyRetroGrain>(inst, img));
    return AME_OK;
}

int DoFilterXPro(AME_IMAGE* img, AME_INST* inst) {
    return dustThenCurves(img, inst, PurpleBlue, PurpleGreen, PurpleRed);
}

int DoFilterSeason(AME_IMAGE* img, AME_INST*) {
    const int w = img->width;
    const int q = w >> 2;
    const float scale = static_cast<float>(w) / 640.0f;
    const int d = static_cast<int>((scale > 1.0f ? scale : 1.0f) * 4.0f);
    // Strip bounds clamped to the four strips: on frames under 16 pixels a divider is wider
    // than its strip and would start before the row.
    auto at = [&](int v) { return v < 0 ? 0 : (v > 4 * q ? 4 * q : v); };
    const int cut[8] = {0, at(q - d), q, at(2 * q - d), 2 * q, at(3 * q - d), 3 * q, 4 * q};
    for (int y = 0; y < img->height; ++y) {
        uint8_t* row = rowOf(img, y);
        for (int x = cut[0]; x < cut[1]; ++x) {
            uint8_t* p = row + 4 * x;
            p[0] = static_cast<uint8_t>(g_TuneMap_CrossBlue[p[0]]);
            p[1] = static_cast<uint8_t>(g_TuneMap_CrossGreen[p[1]]);
            p[2] = static_cast<uint8_t>(g_TuneMap_CrossRed[p[2]]);
        }
        for (int x = cut[2]; x < cut[3]; ++x) {
            uint8_t* p = row + 4 * x;
            p[0] = ProBlue[p[0]];
            p[1] = ProGreen[p[1]];
            p[2] = ProRed[p[2]];
        }
        for (int x = cut[4]; x < cut[5]; ++x) {
            uint8_t* p = row + 4 * x;
            p[0] = clip(p[0] - 45);
            p[1] = clip(p[1] - 22);
            p[2] = clip(p[2] + 45);
        }
        for (int x = cut[6]; x < cut[7]; ++x) {
            uint8_t* p = row + 4 * x;
            p[0] = clip(p[0] + 90);
            p[1] = clip(p[1] + 45);
            p[2] = clip(p[2] - 90);
        }
        // The dividers, drawn last so that a divider wider than its strip stays black.
        for (int s = 1; s <= 3; ++s) {
            for (int x = at(s * q - d); x < s * q; ++x) {
                uint8_t* p = row + 4 * x;
                p[0] = p[1] = p[2] = 0;
            }
        }
    }
    return AME_OK;
}

int DoFilterYouthFresh(AME_IMAGE* img, AME_INST*) {
    // Each channel c becomes out[tone_c(Y) >> 1][c1] for its pivot stretch c1 and the luma
    // Y = (76 R1 + 150 G1 + 29 B1 + 255) >> 8 of the stretched pixel; alpha is kept.
    const FreshTable& t = freshTable();
    [[maybe_unused]] const morvane::VectorPath path = morvane::vectorPath();
    const int w = img->width;
    for (int y = 0; y < img->height; ++y) {
        uint8_t* p = rowOf(img, y);
        int x = 0;
#if defined(MORVANE_AVX2_PATH)
        if (path == morvane::VectorPath::Avx2) x = freshAvx2(p, w, t);
#endif
#if defined(__SSE2__)
        if (path == morvane::VectorPath::Sse2) x = freshSse2(p, w, t);
#endif
        freshPlain(p, x, w, t);
    }
    return AME_OK;
}

int DoFilterJapaness(AME_IMAGE* img, AME_INST*) {
    curveSet(img, g_TuneMap_JapanLomoB, g_TuneMap_JapanLomoG, g_TuneMap_JapanLomoR);
    return AME_OK;
}
int DoFilterMovie(AME_IMAGE* img, AME_INST*) {
    curveSet(img, g_TuneMap_MovieLomoB, g_TuneMap_MovieLomoG, g_TuneMap_MovieLomoR);
    return AME_OK;
}
int DoFilterCrossPro(AME_IMAGE* img, AME_INST*) {
    curveSet(img, g_TuneMap_CrossBlue, g_TuneMap_CrossGreen, g_TuneMap_CrossRed);
    return AME_OK;
}
int DoFilterRetro(AME_IMAGE* img, AME_INST*) {
    curveSet(img, g_TuneMap_RetroBlue, g_TuneMap_RetroGreen, g_TuneMap_RetroRed);
    return AME_OK;
}
int DoFilterCinnamon(AME_IMAGE* img, AME_INST*) {
    curveSet(img, g_TuneMap_CinnamonBlue, g_TuneMap_CinnamonGreen, g_TuneMap_CinnamonRed);
    return AME_OK;
}
int DoFilterJapanLomo(AME_IMAGE* img, AME_INST*) {
    curveSet(img, g_TuneMap_PurpleLomoBlue, g_TuneMap_PurpleLomoGreen, g_TuneMap_PurpleLomoRed);
    return AME_OK;
}
int DoFilterBlueTears(AME_IMAGE* img, AME_INST*) {
    curveSet(img, g_TuneMap_BlueTearB, g_TuneMap_BlueTearG, g_TuneMap_BlueTearR);
    return AME_OK;
}
int DoFilterPurpleLove(AME_IMAGE* img, AME_INST*) {
    curveSet(img, g_TuneMap_PurpleLoveB, g_TuneMap_PurpleLoveG, g_TuneMap_PurpleLoveR);
    return AME_OK;
}

int DoAddFrame(AME_IMAGE* img, int ellipseWidth, int ellipseHeight) {
    const int64_t a = ellipseWidth >> 1;
    const int64_t b = ellipseHeight >> 1;
    if (b == 0) return AME_E_PARAM;  // k divides by b squared
    // 64-bit throughout: the squares overflow int for ellipses a few thousand pixels wide.
    const int64_t a2 = a * a;
    const int64_t k = (a2 * 1024) / (b * b);
    const int64_t hw = img->width >> 1, hh = img->height >> 1;
    const int64_t E = (hh * hh * k) >> 10;
    const int64_t hw2 = hw * hw;
    for (int y = 0; y < img->height; ++y) {
        uint8_t* p = rowOf(img, y);
        const int64_t dy = y - hh;
        const int64_t dyTerm = (dy * k * dy) >> 10;
        for (int x = 0; x < img->width; ++x, p += 4) {
            const int64_t dx = x - hw;
            const int64_t D = dx * dx + dyTerm;
            if (D <= a2) continue;
            // D > a2 and D <= hw2 + E make the divisor positive and f fall in 0..255.
            const int64_t f = ((E + hw2 - D) * 256) / (hw2 - a2 + E);
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((p[c] * f) >> 8);
        }
    }
    return AME_OK;
}

}  // extern "C"
