// Sketch, wash, comic, vignette, kaleidoscope and decolouring filters.
#include "engine/filters/sketch.h"

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/colorselect/colorselect.h"
#include "framework/clamp.h"
#include "framework/params.h"
#include "morvane/tonetables.h"
#include "primitives/simd_lanes.h"
#include "framework/vector_path.h"

// Scratch rows of the row loops, carved from the work memory after its table: three grey
// rows (a ring: the rows above, at and below the one being written), and per-pixel rows of
// window maxima, reciprocals, sums and weights. Rows are aligned for their element type.
namespace morvane {

struct RowScratch {
    uint8_t* grey[3];
    uint8_t* col;
    uint8_t* windowMax;
    uint32_t* reciprocal;
    int16_t* vsum;
    int16_t* vdiff;
    int32_t* strength;
    uint8_t* index;
};

// The vignette's zones: squared outer and inner radii, the outer radius and the ring's
// width (never 0 where a pixel lies in the ring).
struct VignetteZone {
    float ro2, ri2, rof, span;  // span: never 0 in a lane of the ring
};

namespace sketch_sse2 {

// 255 - (int)sqrt(s) of each squared strength s <= 65025 of pixels 1..n-2 (in place).
inline void edgeWeightRow(const int32_t* strength, int32_t* e, int n) {
    int x = 1;
#if defined(__SSE2__)
    const __m128i full = _mm_set1_epi32(255);
    for (; x + 4 < n; x += 4) {
        const __m128 v =
            _mm_cvtepi32_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(strength + x)));
        const __m128i len = _mm_cvttps_epi32(_mm_sqrt_ps(v));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(e + x), _mm_sub_epi32(full, len));
    }
#endif
    for (; x + 1 < n; ++x)
        e[x] = 255 - static_cast<int32_t>(std::sqrt(static_cast<float>(strength[x])));
}

// The lanes of the vignette (sketch_rows.inc).
using VL = simd::Sse2;

#include "engine/filters/sketch_rows.inc"
}  // namespace sketch_sse2

#if defined(MORVANE_AVX2_PATH)
MORVANE_AVX2_BEGIN
namespace sketch_avx2 {

inline void edgeWeightRow(const int32_t* strength, int32_t* e, int n) {
    int x = 1;
    const __m256i full = _mm256_set1_epi32(255);
    for (; x + 8 < n; x += 8) {
        const __m256 v =
            _mm256_cvtepi32_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(strength + x)));
        const __m256i len = _mm256_cvttps_epi32(_mm256_sqrt_ps(v));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(e + x), _mm256_sub_epi32(full, len));
    }
    for (; x + 1 < n; ++x)
        e[x] = 255 - static_cast<int32_t>(std::sqrt(static_cast<float>(strength[x])));
}

using VL = simd::Avx2;

#include "engine/filters/sketch_rows.inc"
}  // namespace sketch_avx2
MORVANE_AVX2_END
#endif

}  // namespace morvane

namespace {

using morvane::RowScratch;

using morvane::clampByte;
using morvane::toInt;

// The row number is widened before the multiplication, so the offset of a far row in a large frame
// is not computed in int.
inline uint8_t* rowAt(uint8_t* base, int stride, int y) {
    return base + static_cast<std::ptrdiff_t>(y) * stride;
}

// -3 for a frame record that cannot be read safely, -5 for a record that is not an instance.
int checkArgs(AME_IMAGE* img, AME_INST* inst) {
    // The frame is checked first, so a call with both arguments bad reports the image error.
    if (CheckAImage(img) != AME_OK) return AME_E_IMAGE;
    // The null test has to come before the size is read. The size field acts as the mark of an
    // instance, and a record of another size is refused.
    if (inst == nullptr || inst->size != kAmeInstSize) return AME_E_INSTANCE;
    return AME_OK;
}

// Whether a buffer holds a copy laid out as the frame (stride × height bytes).
bool holdsCopy(const AME_BUFFER& buf, const AME_IMAGE* img) {
    // Both sides are compared in 64 bits, since stride times height can exceed an int. Filters
    // that pass this test may index the copy with the frame's own stride.
    return buf.pointer != nullptr &&
           static_cast<int64_t>(buf.capacity) >= static_cast<int64_t>(img->stride) * img->height;
}

// Reciprocals 2^24 / (i + 8) at the start of the work memory, rebuilt when change bit 1
// asks for it; entry 0 is first (pencil sketch) or 0 (shadow sketch).
const uint32_t* reciprocalTable(AME_INST* inst, uint8_t* work, uint32_t first) {
    uint32_t* d = reinterpret_cast<uint32_t*>(work);
    if (d == nullptr) return nullptr;
    if (inst->changeBits & AME_CHANGE_TABLES) {
        d[0] = first;
        for (int i = 1; i < 256; ++i) d[i] = (1u << 24) / static_cast<uint32_t>(i + 8);
        inst->changeBits &= ~AME_CHANGE_TABLES;
    }
    return d;
}

enum class ScratchKind { Sketch, Wash, Comic };

// Table bytes at the start of the work memory: the reciprocals of the sketches, the wash's
// absolute values.
constexpr int kSketchTableBytes = 256 * 4;
constexpr int kWashTableBytes = 2048;

// Bytes of scratch for rows of n pixels, or -1 when that is beyond the work memory's
// int-sized requests.
int64_t scratchBytes(ScratchKind kind, int64_t n) {
    const int64_t a = (n + 15) / 16 * 16;  // each row rounded up to 16 bytes
    switch (kind) {
        case ScratchKind::Sketch:
            return 5 * a + 4 * a;
        case ScratchKind::Wash:
            return 3 * a + 2 * 2 * a + 4 * a;
        case ScratchKind::Comic:
            return 8 * a + 4 * a;
    }
    return -1;
}

RowScratch carveScratch(ScratchKind kind, uint8_t* base, int64_t n) {
    const size_t a = static_cast<size_t>((n + 15) / 16 * 16);
    RowScratch r{};
    uint8_t* p = base;
    auto take = [&](size_t bytes) {
        uint8_t* q = p;
        p += bytes;
        return q;
    };
    if (kind == ScratchKind::Comic) {
        r.vsum = reinterpret_cast<int16_t*>(take(8 * a));
        r.index = take(4 * a);
        return r;
    }
    for (auto& g : r.grey) g = take(a);
    if (kind == ScratchKind::Sketch) {
        r.col = take(a);
        r.windowMax = take(a);
        r.reciprocal = reinterpret_cast<uint32_t*>(take(4 * a));
    } else {
        r.vsum = reinterpret_cast<int16_t*>(take(2 * a));
        r.vdiff = reinterpret_cast<int16_t*>(take(2 * a));
        r.strength = reinterpret_cast<int32_t*>(take(4 * a));
    }
    return r;
}

// The work memory: a table of tableBytes (kept while change bit 1 stays clear), then the
// scratch rows for n pixels; null when it cannot be had. tableBytes is a multiple of 16,
// and the buffer's own start is aligned for any type.
uint8_t* workMemory(AME_INST* inst, int tableBytes, ScratchKind kind, int64_t n) {
    const int64_t bytes = tableBytes + scratchBytes(kind, n);
    if (bytes > INT32_MAX) return nullptr;
    return static_cast<uint8_t*>(GetInstMem(inst, static_cast<int>(bytes), AME_CHANGE_TABLES));
}

// Whether the AVX2 copies of the row loops run.
bool useAvx2() {
#if defined(MORVANE_AVX2_PATH)
    return morvane::vectorPath() == morvane::VectorPath::Avx2;
#else
    return false;
#endif
}

#if defined(MORVANE_AVX2_PATH)
#define MORVANE_SKETCH_LOOP(name, ...) \
    (useAvx2() ? morvane::sketch_avx2::name(__VA_ARGS__) : morvane::sketch_sse2::name(__VA_ARGS__))
#else
#define MORVANE_SKETCH_LOOP(name, ...) morvane::sketch_sse2::name(__VA_ARGS__)
#endif

// Corner coordinates far beyond any frame, so the edge functions below stay in int64.
constexpr int kCornerLimit = 1 << 24;

inline int limitCorner(double v) {
    const int i = toInt(v);
    return i < -kCornerLimit ? -kCornerLimit : (i > kCornerLimit ? kCornerLimit : i);
}

struct Point {
    int x, y;
};

// The edge function (x - xa)(y - yb) - (x - xb)(y - ya) of a row y as k·x + c.
struct Edge {
    int64_t k, c;
};

// Multiplying out the edge function cancels the x·y terms, so x has the factor a.y - b.y and the
// rest is constant along the row. For a = (0, 0), b = (0, 10) and y = 5, k is -10 and c is 0, so x
// = 3 gives -30.
inline Edge edgeOf(Point a, Point b, int64_t y) {
    return {int64_t(a.y) - b.y, int64_t(b.x) * (y - a.y) - int64_t(a.x) * (y - b.y)};
}

// A point is inside when all three edge values have the same sign, so the corners may run either
// way round. Zero counts as positive, so pixels exactly on an edge belong to the triangle in one
// winding only.
inline bool inTriangle(const Edge* e, int64_t x) {
    const int64_t v0 = e[0].k * x + e[0].c, v1 = e[1].k * x + e[1].c, v2 = e[2].k * x + e[2].c;
    return (v0 < 0 && v1 < 0 && v2 < 0) || (v0 >= 0 && v1 >= 0 && v2 >= 0);
}

// The two comic curves composed into one byte table.
const uint8_t* comicCurve() {
    static const std::array<uint8_t, 256> table = [] {
        std::array<uint8_t, 256> t{};
        for (int v = 0; v < 256; ++v)
            t[v] = static_cast<uint8_t>(
                clampByte(g_FuncMap_ExposureforComic[clampByte(g_FuncMap_DarkforComic[v])]));
        return t;
    }();
    return table.data();
}

// Kaleidoscope triangle constants.
constexpr float kMidTopX = 0.5f, kMidTopY = 0.88333f;
constexpr float kBottomY = 0.08333f;
constexpr double kPi = 3.1415927;
constexpr double kThird = kPi / 3;
constexpr double kTwoThirds = 2 * kPi / 3;
// Pi plus one degree, in radians. As the upper bound of the last left-end rule it takes in angles
// right up to pi without depending on rounding there.
constexpr double kPiAndADegree = 3.1590459927777776;

// Source of one kaleidoscope pixel as a byte offset into the copy, or -1 when the pixel
// stays. Sources outside the frame are clamped to it.
int64_t kaleidoscopeSource(int x, int y, int w, int h, int stride, int ax, int ay, int lx, int rx,
                           int by) {
    // The offsets lead from the apex (A), the left end (L) and the right end (R) of the triangle,
    // and both ends share the base row. The rules below test the angles in order and the first
    // match wins; their ranges overlap, so reordering them changes the picture.
    const int dxA = x - ax, dyA = y - ay, dxL = x - lx, dxR = x - rx, dyB = y - by;
    const double tA = fastArcTan(dyA, dxA);
    const double tL = fastArcTan(dyB, dxL);
    const double tR = fastArcTan(dyB, dxR);
    auto dist = [](int dx, int dy) {
        // The squares are added in 64 bits before the conversion to float, so long distances do
        // not overflow int.
        return std::sqrt(static_cast<float>(int64_t(dx) * dx + int64_t(dy) * dy));
    };
    double phi = 0;
    float r = 0;
    int vx = 0, vy = 0;
    bool mirror = false;
    // Each rotating rule picks phi so that it falls within the triangle's own corner at the chosen
    // vertex: -120 to -60 degrees at the apex, 0 to 60 at the left end, 120 to 180 at the right
    // end, give or take a full turn. For example, tA = 90 becomes 270, which points from the apex
    // straight at the base.
    if (y <= ay && kThird < tL && tL <= kTwoThirds) {
        phi = tA + kThird, r = dist(dxA, dyA), vx = ax, vy = ay;
    } else if (y <= ay && kThird < tR && tR <= kTwoThirds) {
        phi = tA - kThird, r = dist(dxA, dyA), vx = ax, vy = ay;
    } else if (0 <= tA && tA < kThird) {
        phi = tA - kTwoThirds, r = dist(dxA, dyA), vx = ax, vy = ay;
    } else if (kThird <= tA && tA < kTwoThirds) {
        phi = tA + kPi, r = dist(dxA, dyA), vx = ax, vy = ay;
    } else if (kTwoThirds <= tA && tA < kPi) {
        phi = tA + kTwoThirds, r = dist(dxA, dyA), vx = ax, vy = ay;
    } else if (0 <= tR && tR < kThird) {
        phi = tR + kTwoThirds, r = dist(dxR, dyB), vx = rx, vy = by;
    } else if (-kThird <= tR && tR < 0) {
        // Subtracting the angle instead of adding it reflects the wedge: tR = -20 degrees becomes
        // 140.
        phi = kTwoThirds - tR, r = dist(dxR, dyB), vx = rx, vy = by;
    } else if (-kTwoThirds <= tR && tR < -kThird) {
        // About the left end with the right end's angle and distance.
        phi = tR + kTwoThirds, r = dist(dxR, dyB), vx = lx, vy = by;
    } else if (-kThird <= tL && tL < 0 && -kPi <= tR && tR < -kTwoThirds) {
        // Pixels directly beyond the base are reflected across its row and need no angle or
        // distance.
        mirror = true;
    } else if (-kTwoThirds <= tL && tL < -kThird) {
        // About the right end with the left end's angle and distance.
        phi = tL - kTwoThirds, r = dist(dxL, dyB), vx = rx, vy = by;
    } else if (-kPi < tL && tL < -kTwoThirds) {
        phi = -kTwoThirds - tL, r = dist(dxL, dyB), vx = lx, vy = by;
    } else if (kTwoThirds < tL && tL <= kPiAndADegree) {
        phi = tL - kTwoThirds, r = dist(dxL, dyB), vx = lx, vy = by;
    } else {
        // Pixels inside the triangle end up here. Their tA is negative, tL lies between 0 and 60
        // degrees and tR above 120, so no rule matches and they keep their colour.
        return -1;
    }
    int64_t sx, sy;
    if (mirror) {
        sx = x;
        // With the base on row 8, row 3 reads from row 13.
        sy = 2 * int64_t(by) - y;
    } else {
        // The apex itself has no angle (0/0); a rule that rotates it leaves it.
        if (!std::isfinite(phi)) return -1;
        sx = toInt(std::cos(phi) * r + vx);
        sy = toInt(std::sin(phi) * r + vy);
    }
    // Only the angle is folded into the triangle, not the distance, so the source of a far pixel
    // can lie beyond the frame and is moved to its nearest edge pixel.
    sx = sx < 0 ? 0 : (sx >= w ? w - 1 : sx);
    sy = sy < 0 ? 0 : (sy >= h ? h - 1 : sy);
    return sy * stride + sx * 4;
}

struct KaleidoscopeGeometry {
    int ax, ay, lx, rx, by;
};

// The apex sits on the middle column at the larger row number, and the base ends share row by. A
// 100 × 100 frame gives ax 50, ay 88, by 8, lx 3 and rx 96.
KaleidoscopeGeometry kaleidoscopeGeometry(int w, int h) {
    KaleidoscopeGeometry g;
    g.ax = static_cast<int>(static_cast<float>(w) * kMidTopX);
    g.ay = static_cast<int>(kMidTopY * static_cast<float>(h));
    g.by = static_cast<int>(kBottomY * static_cast<float>(h));
    // Half the base is the height times 1/√3, which makes the triangle equilateral. The 60-degree
    // rules of kaleidoscopeSource depend on that.
    const float hb = static_cast<float>(g.ay - g.by) * 0.57735026f;
    g.lx = static_cast<int>(static_cast<float>(g.ax) - hb);
    g.rx = static_cast<int>(static_cast<float>(g.ax) + hb);
    return g;
}

// Cached source map of the kaleidoscope in the work memory: a header (width, height,
// stride) and one int32 byte offset (or -1) per pixel. It depends only on the frame's
// geometry, so it is built once per size.
constexpr int kMapHeader = 4;

}  // namespace

extern "C" {

// Approximates atan2(y, x) without a trigonometric call by running linearly in (x - y) / (x + y)
// within each quadrant. It is exact at multiples of 45 degrees; y = 1, x = 3 gives 0.393 where the
// true angle is 0.322. On y = 0 a positive x gives 0 and a negative x gives -pi, while (0, 0)
// gives NaN.
double fastArcTan(double y, double x) {
    const double q = 0.7853981633974483;
    if (y > 0) {
        if (x >= 0) return q - (x - y) * q / (x + y);
        return (x + y) * (-q) / (y - x) + 2.356194490192345;
    }
    if (x >= 0) return (x + y) * q / (x - y) - q;
    return (x - y) * (-q) / (x + y) - 2.356194490192345;
}

int DoFilterDecolorizationRGBOYCP(AME_IMAGE* img, AME_INST* inst) {
    const int check = checkArgs(img, inst);
    if (check != AME_OK) return check;
    const int w = img->width, h = img->height;
    // NaN counts as 0.
    auto percent = [](float v) { return v >= 0.0f ? (v > 100.0f ? 100.0f : v) : 0.0f; };
    const int cx = static_cast<int>(static_cast<float>(w) * percent(inst->floatParam[0]) / 100.0f);
    const int cy = static_cast<int>(static_cast<float>(h) * percent(inst->floatParam[1]) / 100.0f);
    const int side = (w < h ? w : h) >> 2;
    const int rad =
        static_cast<int>(static_cast<float>(side) *
                         static_cast<float>(limit_min_max(inst->param2, 0, 100)) / 150.0f);
    int counts[9] = {};
    const int y0 = cy - rad > 0 ? cy - rad : 0, y1 = cy + rad < h ? cy + rad : h;
    const int x0 = cx - rad > 0 ? cx - rad : 0, x1 = cx + rad < w ? cx + rad : w;
    for (int y = y0; y < y1; ++y) {
        const uint8_t* p = rowAt(img->bits, img->stride, y) + 4 * x0;
        for (int x = x0; x < x1; ++x, p += 4) morvane::DropPixelRGBOYCP(p[2], p[1], p[0], counts);
    }
    morvane::DoDecolorizationRGBOYCP(img->bits, w, h, img->stride, counts);
    return AME_OK;
}

int DoFilterPvsC(AME_IMAGE* img, AME_INST* inst) {
    const int check = checkArgs(img, inst);
    if (check != AME_OK) return check;
    if (!holdsCopy(inst->imgBuf, img) || !holdsCopy(inst->tempBuf, img)) return AME_E_MEMORY;
    const int w = img->width, h = img->height, stride = img->stride;
    uint8_t* work = workMemory(inst, kSketchTableBytes, ScratchKind::Sketch, w);
    const uint32_t* d = reciprocalTable(inst, work, (1u << 24) / 8);
    if (d == nullptr) return AME_E_MEMORY;

    // Corners in pixels, rotated by the angle.
    const double s = std::sin(inst->angle), c = std::cos(inst->angle);
    Point p[4];
    for (int i = 0; i < 4; ++i) {
        const double xi = static_cast<double>(int64_t(inst->cornerX[i]) * w / 100);
        const double yi = static_cast<double>(int64_t(inst->cornerY[i]) * h / 100);
        p[i] = {limitCorner(xi * c + yi * s), limitCorner(yi * c - xi * s)};
    }
    // The sketched box, kept inside the frame.
    int xMin = p[0].x < p[1].x ? p[0].x : p[1].x;
    int xMax = p[2].x > p[3].x ? p[2].x : p[3].x;
    int yMin = p[0].y < p[3].y ? p[0].y : p[3].y;
    int yMax = p[1].y > p[2].y ? p[1].y : p[2].y;
    if (xMin < 0) xMin = 0;
    if (yMin < 0) yMin = 0;
    if (xMax > w) xMax = w;
    if (yMax > h) yMax = h;

    const uint8_t* copy = static_cast<const uint8_t*>(inst->imgBuf.pointer);
    if (xMax - xMin >= 3 && yMax - yMin >= 3) {
        const int bw = xMax - xMin, bh = yMax - yMin;
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(yMin) * stride + 4 * xMin;
        const RowScratch r = carveScratch(ScratchKind::Sketch, work + kSketchTableBytes, bw);
        MORVANE_SKETCH_LOOP(pencilBox, copy + at, img->bits + at, stride, bw, bh, d, r);
    }

    // Outside the window the frame gets its own colours back.
    const uint8_t* before = static_cast<const uint8_t*>(inst->tempBuf.pointer);
    for (int y = 0; y < h; ++y) {
        const Edge t1[3] = {edgeOf(p[0], p[1], y), edgeOf(p[1], p[2], y), edgeOf(p[2], p[0], y)};
        const Edge t2[3] = {edgeOf(p[0], p[2], y), edgeOf(p[2], p[3], y), edgeOf(p[3], p[0], y)};
        uint8_t* out = rowAt(img->bits, stride, y);
        const uint8_t* in = before + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < w; ++x) {
            if (inTriangle(t1, x) || inTriangle(t2, x)) continue;
            out[4 * x] = in[4 * x];
            out[4 * x + 1] = in[4 * x + 1];
            out[4 * x + 2] = in[4 * x + 2];
        }
    }
    return AME_OK;
}

int DoWarpShadowSketch(AME_IMAGE* img, AME_INST* inst) {
    const int check = checkArgs(img, inst);
    if (check != AME_OK) return check;
    if (!holdsCopy(inst->imgBuf, img)) return AME_E_MEMORY;
    const int w = img->width, h = img->height, stride = img->stride;
    uint8_t* work = workMemory(inst, kSketchTableBytes, ScratchKind::Sketch, w);
    const uint32_t* d = reciprocalTable(inst, work, 0);
    if (d == nullptr) return AME_E_MEMORY;
    if (w < 3 || h < 3) return AME_OK;
    const uint8_t* copy = static_cast<const uint8_t*>(inst->imgBuf.pointer);
    const RowScratch r = carveScratch(ScratchKind::Sketch, work + kSketchTableBytes, w);
    MORVANE_SKETCH_LOOP(shadowFrame, copy, img->bits, stride, w, h, d, r);
    return AME_OK;
}

int DoWarpWash(AME_IMAGE* img, AME_INST* inst) {
    const int check = checkArgs(img, inst);
    if (check != AME_OK) return check;
    if (!holdsCopy(inst->imgBuf, img)) return AME_E_MEMORY;
    const int w = img->width, h = img->height, stride = img->stride;
    uint8_t* a = workMemory(inst, kWashTableBytes, ScratchKind::Wash, w);
    if (a == nullptr) return AME_E_MEMORY;
    // The absolute-value table min(|v|, 255) for v = -1024..1023, kept as the work memory's
    // table; the row loops compute the same values in their lanes.
    if (inst->changeBits & AME_CHANGE_TABLES) {
        for (int v = -1024; v < 1024; ++v) {
            const int m = v < 0 ? -v : v;
            a[v + 1024] = static_cast<uint8_t>(m > 255 ? 255 : m);
        }
        inst->changeBits &= ~AME_CHANGE_TABLES;
    }
    if (w < 3 || h < 3) return AME_OK;
    const uint8_t* copy = static_cast<const uint8_t*>(inst->imgBuf.pointer);
    const RowScratch r = carveScratch(ScratchKind::Wash, a + kWashTableBytes, w);
    MORVANE_SKETCH_LOOP(washFrame, copy, img->bits, stride, w, h, r);
    return AME_OK;
}

int DoWarpComicSketch(AME_IMAGE* img, AME_INST* inst) {
    const int check = checkArgs(img, inst);
    if (check != AME_OK) return check;
    if (!holdsCopy(inst->imgBuf, img)) return AME_E_MEMORY;
    const int w = img->width, h = img->height, stride = img->stride;
    if (w < 3 || h < 3) return AME_OK;
    const uint8_t* curve = comicCurve();
    const uint8_t* copy = static_cast<const uint8_t*>(inst->imgBuf.pointer);
    // Scratch rows in the work memory, which this filter keeps nothing else in.
    uint8_t* work = workMemory(inst, 0, ScratchKind::Comic, w);
    if (work != nullptr) {
        const RowScratch r = carveScratch(ScratchKind::Comic, work, w);
        MORVANE_SKETCH_LOOP(comicFrame, copy, img->bits, stride, w, h, curve, r);
        return AME_OK;
    }
    // Without it, byte by byte.
    for (int y = 1; y < h - 1; ++y) {
        const uint8_t* up = copy + static_cast<std::ptrdiff_t>(y - 1) * stride;
        const uint8_t* mid = up + stride;
        const uint8_t* down = mid + stride;
        uint8_t* out = rowAt(img->bits, stride, y);
        for (int i = 4; i < 4 * (w - 1); ++i) {
            if ((i & 3) == 3) continue;  // A stays
            const int around = up[i - 4] + up[i] + up[i + 4] + mid[i - 4] + mid[i + 4] +
                               down[i - 4] + down[i] + down[i + 4];
            out[i] = curve[clampByte(9 * mid[i] - around)];
        }
    }
    return AME_OK;
}

int DoFilterVignetteWithRadius(AME_IMAGE* img, AME_INST* inst) {
    if (img == nullptr || inst == nullptr) return AME_E_PARAM;
    if (inst->size != kAmeInstSize) return AME_E_INSTANCE;
    if (CheckAImage(img) != AME_OK) return AME_E_IMAGE;
    const int w = img->width, h = img->height;
    const float p = static_cast<float>(inst->param1) / 100.0f;
    const float fo = 0.1f * p + (p + 0.1f);
    const float fi = p > 0.3f ? p - 0.3f : 0.0f;
    const int m = (w > h ? w : h) >> 1;
    // Radii saturate for parameter values far outside 0..100.
    const int64_t ro = toInt(fo * static_cast<float>(m));
    const int64_t ri = toInt(fi * static_cast<float>(m));
    const int cx = w >> 1, cy = h >> 1;
    const float ro2 = static_cast<float>(ro * ro), ri2 = static_cast<float>(ri * ri);
    const float rof = static_cast<float>(ro), span = static_cast<float>(ro - ri);
    // One pixel as the loop below renders it.
    auto scalar = [&](uint8_t* px, int64_t dx, int64_t dy) {
        const float dd = static_cast<float>(dx * dx + dy * dy);
        if (dd > ro2) {
            px[0] = px[1] = px[2] = 0;
            px[3] = 255;
        } else if (dd > ri2) {
            const float f = (rof - std::sqrt(dd)) / span;
            for (int k = 0; k < 3; ++k) {
                const float v = static_cast<float>(px[k]) * f;
                // A negative radius makes f exceed 1; the bytes saturate.
                px[k] = v >= 255.0f ? 255 : (v > 0.0f ? static_cast<uint8_t>(v) : 0);
            }
        }
    };
#if defined(__SSE2__)
    // In vector lanes where the squared distances stay within int (frames up to about
    // 46000 pixels across): columns in chunks whose squared offsets are computed once.
    // A ring exists only where span is not 0; elsewhere any span serves the lanes' unused
    // quotients.
    const int64_t farX = cx > w - 1 - cx ? cx : w - 1 - cx;
    const int64_t farY = cy > h - 1 - cy ? cy : h - 1 - cy;
    if (farX * farX + farY * farY <= INT32_MAX) {
        const morvane::VignetteZone zone{ro2, ri2, rof, span != 0.0f ? span : 1.0f};
        constexpr int kChunk = 1024;
        alignas(32) int32_t dx2[kChunk];
        const bool avx2 = useAvx2();
        for (int x0 = 0; x0 < w; x0 += kChunk) {
            const int n = w - x0 < kChunk ? w - x0 : kChunk;
            const int lanes = avx2 ? 8 : 4;
            const int whole = n / lanes * lanes;
            for (int i = 0; i < n; ++i) {
                const int32_t dx = x0 + i - cx;
                dx2[i] = dx * dx;
            }
            for (int y = 0; y < h; ++y) {
                uint8_t* row =
                    rowAt(img->bits, img->stride, y) + 4 * static_cast<std::ptrdiff_t>(x0);
                const int32_t dy = y - cy;
                MORVANE_SKETCH_LOOP(vignetteRow, row, dx2, dy * dy, whole, zone);
                for (int i = whole; i < n; ++i) scalar(row + 4 * i, x0 + i - cx, dy);
            }
        }
        return AME_OK;
    }
#endif
    for (int y = 0; y < h; ++y) {
        uint8_t* row = rowAt(img->bits, img->stride, y);
        for (int x = 0; x < w; ++x) scalar(row + 4 * x, x - cx, y - cy);
    }
    return AME_OK;
}

int DoFilterKaleidoscope(AME_IMAGE* img, AME_INST* inst) {
    const int check = checkArgs(img, inst);
    if (check != AME_OK) return check;
    if (!holdsCopy(inst->imgBuf, img)) return AME_E_MEMORY;
    const int w = img->width, h = img->height, stride = img->stride;
    const KaleidoscopeGeometry g = kaleidoscopeGeometry(w, h);
    const uint8_t* copy = static_cast<const uint8_t*>(inst->imgBuf.pointer);

    const int64_t mapBytes = (int64_t(w) * h + kMapHeader) * 4;
    int32_t* map = nullptr;
    if (mapBytes <= INT32_MAX)
        map =
            static_cast<int32_t*>(GetInstMem(inst, static_cast<int>(mapBytes), AME_CHANGE_TABLES));
    if (map != nullptr) {
        if ((inst->changeBits & AME_CHANGE_TABLES) || map[0] != w || map[1] != h ||
            map[2] != stride) {
            int32_t* m = map + kMapHeader;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    *m++ = static_cast<int32_t>(
                        kaleidoscopeSource(x, y, w, h, stride, g.ax, g.ay, g.lx, g.rx, g.by));
            map[0] = w, map[1] = h, map[2] = stride, map[3] = 0;
            inst->changeBits &= ~AME_CHANGE_TABLES;
        }
        const int32_t* m = map + kMapHeader;
        for (int y = 0; y < h; ++y) {
            uint8_t* out = rowAt(img->bits, stride, y);
            for (int x = 0; x < w; ++x, ++m)
                if (*m >= 0) std::memcpy(out + 4 * x, copy + *m, 4);
        }
        return AME_OK;
    }
    // Without room for the map every pixel finds its source on the spot.
    for (int y = 0; y < h; ++y) {
        uint8_t* out = rowAt(img->bits, stride, y);
        for (int x = 0; x < w; ++x) {
            const int64_t src =
                kaleidoscopeSource(x, y, w, h, stride, g.ax, g.ay, g.lx, g.rx, g.by);
            if (src >= 0) std::memcpy(out + 4 * x, copy + src, 4);
        }
    }
    return AME_OK;
}

}  // extern "C"
