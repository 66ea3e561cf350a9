// The 3D flip: the transform M = T(c) Rx Ry Rz T(-c) turns the frame plane about its centre
// c; each source pixel is carried through M (z = 0, depth dropped) to the nearest pixel.
// Without Invertrot the source pixel is pushed there (the last one wins); with it the
// destination pixel at the source's own place reads the pixel found there instead.
#include "effects/geometry/3DFlippoFilter.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "framework/params.h"
#include "framework/random.h"
#include "framework/vector_path.h"

#if defined(MORVANE_AVX2_PATH)
#include <immintrin.h>
#endif

namespace morvane {

namespace {

constexpr double kTwoPi = 6.283185307179586;

struct Mat4 {
    float m[4][4];
};

Mat4 identity() {
    Mat4 r = {};
    for (int i = 0; i < 4; ++i) r.m[i][i] = 1.0f;
    return r;
}

Mat4 translation(float tx, float ty) {
    Mat4 r = identity();
    r.m[0][3] = tx;
    r.m[1][3] = ty;
    return r;
}

// The float product a x b, each entry summed over k = 0..3 in order.
Mat4 matmult(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float s = a.m[i][0] * b.m[0][j];
            s = s + a.m[i][1] * b.m[1][j];
            s = s + a.m[i][2] * b.m[2][j];
            s = s + a.m[i][3] * b.m[3][j];
            r.m[i][j] = s;
        }
    }
    return r;
}

// Rotation angle of a phase: a full turn over 0..1, none at 0.5. The angle is single
// precision, as are its sine and cosine; a huge phase saturates rather than overflowing
// the float.
void sineCosine(float phase, float* s, float* c) {
    const float theta = toFloat((static_cast<double>(phase) - 0.5) * kTwoPi);
    *s = std::sin(theta);
    *c = std::cos(theta);
}

// Where each pixel of source row y lands through the first two rows of m: the pixel index
// Y * w + X of the nearest pixel, or `outside`.
struct RowLanding {
    float m00, m01, m03, m10, m11, m13;
    int w, h;
    int outside;
};

RowLanding rowLanding(const Mat4& m, int w, int h, int outside) {
    return {m.m[0][0], m.m[0][1], m.m[0][3], m.m[1][0], m.m[1][1], m.m[1][3], w, h, outside};
}

// Pixels x0..w - 1 of the row; a branch-free pass the compiler can vectorise (the values
// are copied out of r, which the stores to targets could otherwise alias).
void landRowPlain(const RowLanding& r, int y, int x0, int* targets) {
    const float m00 = r.m00, m01 = r.m01, m03 = r.m03, m10 = r.m10, m11 = r.m11, m13 = r.m13;
    const int w = r.w, outside = r.outside;
    const double dw = static_cast<double>(w), dh = static_cast<double>(r.h);
    const float fy = static_cast<float>(y);
    for (int x = x0; x < w; ++x) {
        const float fx = static_cast<float>(x);
        // Truncated toward zero after adding 0.5, so -1 < value < 0 lands on 0. Only values
        // inside the frame are converted, so the conversion is in range.
        const double vx = static_cast<double>(m00 * fx + m01 * fy + m03) + 0.5;
        const double vy = static_cast<double>(m10 * fx + m11 * fy + m13) + 0.5;
        const bool inside = (vx > -1.0) & (vx < dw) & (vy > -1.0) & (vy < dh);
        const int X = static_cast<int>(inside ? vx : 0.0);
        const int Y = static_cast<int>(inside ? vy : 0.0);
        targets[x] = inside ? Y * w + X : outside;
    }
}

#if defined(MORVANE_AVX2_PATH)
// Eight positions in float, made double, shifted by 0.5 and truncated, as the plain loop
// does; the instruction gives INT_MIN for NaN and values beyond the int range.
__attribute__((target("avx2"))) inline __m256i truncatedAvx2(__m256 p) {
    const __m256d half = _mm256_set1_pd(0.5);
    const __m128i lo =
        _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(p)), half));
    const __m128i hi =
        _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(p, 1)), half));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

// The plain loop eight pixels at a time, with the same float and double operations in the
// same order. A truncated value X lies in 0..w - 1 exactly when -1 < vx < w (NaN and huge
// values give INT_MIN), so the range test moves to the integers and gives the same targets.
__attribute__((target("avx2"))) void landRowAvx2(const RowLanding& r, int y, int* targets) {
    const float fy = static_cast<float>(y);
    const __m256 m00 = _mm256_set1_ps(r.m00), m10 = _mm256_set1_ps(r.m10);
    const __m256 ay = _mm256_set1_ps(r.m01 * fy), by = _mm256_set1_ps(r.m11 * fy);
    const __m256 m03 = _mm256_set1_ps(r.m03), m13 = _mm256_set1_ps(r.m13);
    const __m256i width = _mm256_set1_epi32(r.w), height = _mm256_set1_epi32(r.h);
    const __m256i minusOne = _mm256_set1_epi32(-1), outside = _mm256_set1_epi32(r.outside);
    __m256i xs = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    int x = 0;
    for (; x + 8 <= r.w; x += 8) {
        const __m256 fx = _mm256_cvtepi32_ps(xs);
        const __m256 p = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(m00, fx), ay), m03);
        const __m256 q = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(m10, fx), by), m13);
        const __m256i X = truncatedAvx2(p), Y = truncatedAvx2(q);
        const __m256i in = _mm256_and_si256(
            _mm256_and_si256(_mm256_cmpgt_epi32(X, minusOne), _mm256_cmpgt_epi32(width, X)),
            _mm256_and_si256(_mm256_cmpgt_epi32(Y, minusOne), _mm256_cmpgt_epi32(height, Y)));
        // Inside, Y * w + X < w * h, which the factory keeps within the int range; lanes
        // outside may wrap but are not kept.
        const __m256i k = _mm256_add_epi32(_mm256_mullo_epi32(Y, width), X);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(targets + x),
                            _mm256_blendv_epi8(outside, k, in));
        xs = _mm256_add_epi32(xs, _mm256_set1_epi32(8));
    }
    // The compiler leaves the upper register halves dirty across the tail call below, and
    // baseline code running after that would pay for it until the next clear.
    _mm256_zeroupper();
    landRowPlain(r, y, x, targets);
}
#endif

// Destination pixels i0..i1 - 1 of gatherFlippoMap, one at a time.
void gatherPlain(const int* map, int count, bool fillBlank, const unsigned char* src,
                 unsigned char* dst, int i0, int i1) {
    for (int i = i0; i < i1; ++i) {
        int m = map[i];
        if (m >= count) {
            // Only a map of another frame size could hold such an index; the effect never
            // keeps one, but any index read stays inside the frame.
            m = nextRandom() % count;
        }
        const unsigned char* from = src + 4 * static_cast<std::size_t>(m >= 0 ? m : i);
        uint32_t v;
        std::memcpy(&v, from, 4);
        if (m < 0 && fillBlank) v = 0;
        std::memcpy(dst + 4 * static_cast<std::size_t>(i), &v, 4);
    }
}

#if defined(MORVANE_AVX2_PATH)
// Lanes 0..7 and 7..0, to test a group of indices for a run and to reverse eight pixels.
__attribute__((target("avx2"))) inline __m256i ascendingAvx2() {
    return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
}
__attribute__((target("avx2"))) inline __m256i descendingAvx2() {
    return _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
}

// 1 when the eight indices run up by one from their first, -1 when they run down, else 0.
__attribute__((target("avx2"))) inline int runOf(__m256i v, int first) {
    const __m256i base = _mm256_set1_epi32(first);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(v, _mm256_add_epi32(base, ascendingAvx2()))) == -1)
        return 1;
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(v, _mm256_sub_epi32(base, ascendingAvx2()))) == -1)
        return -1;
    return 0;
}

// Eight destination pixels at a time. Where their source pixels run forwards or backwards
// (a mirror, a half turn, the rows of a slight turn, blanks read in place) the eight are
// moved as one block; elsewhere one at a time, as the processor's gather is no faster
// here. A group holding an index of count or more goes through the plain loop, so random
// pixels are drawn in the same order.
__attribute__((target("avx2"))) void gatherAvx2(const int* map, int count, bool fillBlank,
                                                const unsigned char* src, unsigned char* dst) {
    const __m256i last = _mm256_set1_epi32(count - 1), zero = _mm256_setzero_si256();
    const __m256i keep = fillBlank ? _mm256_set1_epi32(-1) : zero;
    __m256i index = ascendingAvx2();
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(map + i));
        unsigned char* out = dst + 4 * static_cast<std::size_t>(i);
        if (_mm256_movemask_epi8(_mm256_cmpgt_epi32(m, last)) != 0) {
            gatherPlain(map, count, fillBlank, src, dst, i, i + 8);
        } else {
            // A negative entry reads pixel i itself, cleared when FillBlank is set.
            const __m256i blank = _mm256_cmpgt_epi32(zero, m);
            const __m256i from = _mm256_blendv_epi8(m, index, blank);
            alignas(32) int f[8];
            _mm256_store_si256(reinterpret_cast<__m256i*>(f), from);
            const int run = runOf(from, f[0]);
            __m256i v;
            if (run > 0) {
                v = _mm256_loadu_si256(
                    reinterpret_cast<const __m256i*>(src + 4 * static_cast<std::size_t>(f[0])));
            } else if (run < 0) {
                v = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(
                                                    src + 4 * static_cast<std::size_t>(f[7]))),
                                                descendingAvx2());
            } else {
                alignas(32) uint32_t p[8];
                for (int k = 0; k < 8; ++k)
                    std::memcpy(&p[k], src + 4 * static_cast<std::size_t>(f[k]), 4);
                v = _mm256_load_si256(reinterpret_cast<const __m256i*>(p));
            }
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                                _mm256_andnot_si256(_mm256_and_si256(blank, keep), v));
        }
        index = _mm256_add_epi32(index, _mm256_set1_epi32(8));
    }
    _mm256_zeroupper();  // as in landRowAvx2
    gatherPlain(map, count, fillBlank, src, dst, i, count);
}

// Pushes the pixels of a row as pushRow's plain loop does, eight at a time where the targets run
// forwards or backwards: the eight entries are then distinct, so one block store leaves what the
// eight stores in order would.
__attribute__((target("avx2"))) void pushRowAvx2(int* map, const int* targets, int w, int k0) {
    __m256i k = _mm256_add_epi32(_mm256_set1_epi32(k0), ascendingAvx2());
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        const int* t = targets + x;
        const int run = runOf(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(t)), t[0]);
        if (run > 0) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(map + t[0]), k);
        } else if (run < 0) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(map + t[7]),
                                _mm256_permutevar8x32_epi32(k, descendingAvx2()));
        } else {
            for (int j = 0; j < 8; ++j) map[t[j]] = k0 + x + j;
        }
        k = _mm256_add_epi32(k, _mm256_set1_epi32(8));
    }
    _mm256_zeroupper();  // as in landRowAvx2
    for (; x < w; ++x) map[targets[x]] = k0 + x;
}
#endif

void landRow(const RowLanding& r, int y, int* targets, bool avx2) {
#if defined(MORVANE_AVX2_PATH)
    if (avx2) {
        landRowAvx2(r, y, targets);
        return;
    }
#endif
    (void)avx2;
    landRowPlain(r, y, 0, targets);
}

// The source pixels k0..k0 + w - 1 of a row are pushed to where they land; the last writer
// wins. Pixels landing outside write the spare entry past the frame, which is never read.
void pushRow(int* map, const int* targets, int w, int k0, bool avx2) {
#if defined(MORVANE_AVX2_PATH)
    if (avx2) {
        pushRowAvx2(map, targets, w, k0);
        return;
    }
#endif
    (void)avx2;
    for (int x = 0; x < w; ++x) map[targets[x]] = k0 + x;
}

}  // namespace

void gatherFlippoMap(const int* map, int count, bool fillBlank, const unsigned char* src,
                     unsigned char* dst) {
#if defined(MORVANE_AVX2_PATH)
    if (vectorPath() == VectorPath::Avx2) {
        gatherAvx2(map, count, fillBlank, src, dst);
        return;
    }
#endif
    gatherPlain(map, count, fillBlank, src, dst, 0, count);
}

C3DFlippoFilter::C3DFlippoFilter(int width, int height)
    : Effect(width, height, {31, WithoutBlock::Skip}) {
    Init();
}

C3DFlippoFilter::~C3DFlippoFilter() = default;

void C3DFlippoFilter::Init() {
    m_block.reset(new (std::nothrow) Block());
    if (!m_block) return;
    Block& b = *m_block;
    b.width = m_nWidth;
    b.height = m_nHeight;
    // The factory keeps width * height * 4 within the int range.
    b.count = m_nWidth * m_nHeight;
    for (int i = 0; i < 3; ++i) {
        b.phase[i] = 0.02f;
        b.rate[i] = 0.02f;
    }
    b.center[0] = 0.0f;
    b.center[1] = 1.0f;
}

void C3DFlippoFilter::Uninit() {
    if (m_block) {
        m_block->map.reset();
        m_block->targets.reset();
    }
    m_block.reset();
}

bool C3DFlippoFilter::makeState() {
    if (!m_block) Init();
    return m_block != nullptr;  // none: no memory for it, the frame passes through
}

// The values go into the block: phases and the centre as fractions, the switches as bytes.
// Each is reported back on the host's scale; a phase as it stands after the frame's shift.
const ParamTable<C3DFlippoFilter>& C3DFlippoFilter::parameters() {
    using C = C3DFlippoFilter;
    static const ParamTable<C> table = {
        {{L"Flip0", MORVANE_PARAM_INT, 0, 2, 100},
         [](C& c, double v) { c.m_block->phase[0] = toFloat(v / 100.0); },
         [](const C& c) { return c.m_block->phase[0] * 100.0; }},
        {{L"Flip1", MORVANE_PARAM_INT, 0, 2, 100},
         [](C& c, double v) { c.m_block->phase[1] = toFloat(v / 100.0); },
         [](const C& c) { return c.m_block->phase[1] * 100.0; }},
        {{L"Flip2", MORVANE_PARAM_INT, 0, 2, 100},
         [](C& c, double v) { c.m_block->phase[2] = toFloat(v / 100.0); },
         [](const C& c) { return c.m_block->phase[2] * 100.0; }},
        {{L"FillBlank", MORVANE_PARAM_SWITCH, 0, 0, 1},
         [](C& c, double v) { c.m_block->fillBlank = static_cast<unsigned char>(toInt(v)); },
         [](const C& c) { return double(c.m_block->fillBlank); }},
        {{L"Center0", MORVANE_PARAM_INT, 0, 0, 100},
         [](C& c, double v) { c.m_block->center[0] = toFloat(v / 100.0); },
         [](const C& c) { return c.m_block->center[0] * 100.0; }},
        {{L"Center1", MORVANE_PARAM_INT, 0, 100, 100},
         [](C& c, double v) { c.m_block->center[1] = toFloat(v / 100.0); },
         [](const C& c) { return c.m_block->center[1] * 100.0; }},
        {{L"Invertrot", MORVANE_PARAM_SWITCH, 0, 0, 1},
         [](C& c, double v) { c.m_block->invertrot = static_cast<unsigned char>(toInt(v)); },
         [](const C& c) { return double(c.m_block->invertrot); }},
    };
    return table;
}

bool C3DFlippoFilter::render(const unsigned char* src, unsigned char* dst) {
    Block& b = *m_block;
    // The map (with one spare entry) and a row of targets are allocated once; the map is
    // refilled every frame.
    if (!b.map) b.map = allocateZeroed<int>(static_cast<std::size_t>(b.count) + 1);
    if (!b.targets) b.targets = allocateZeroed<int>(static_cast<std::size_t>(b.width));
    if (!b.map || !b.targets) return false;  // out of memory

    const bool rebuild =
        b.forceRebuild != 0 || !(b.rate[0] == 0.5f && b.rate[1] == 0.5f && b.rate[2] == 0.5f);
    if (rebuild) {
        b.forceRebuild = 0;
        for (int i = 0; i < 3; ++i) {
            // Shifted by rate - 0.5, then wrapped back into 0..1 once.
            float a = static_cast<float>(b.phase[i] + (b.rate[i] - 0.5));
            if (a < 0.0f) {
                a += 1.0f;
            } else if (a >= 1.0f) {
                a -= 1.0f;
            }
            b.phase[i] = a;
        }

        const int w = b.width, h = b.height;
        const float cx = static_cast<float>(w) * b.center[0];
        const float cy = static_cast<float>(h) * b.center[1];
        Mat4 m = translation(cx, cy);
        float s, c;
        if (b.phase[0] != 0.5f) {
            sineCosine(b.phase[0], &s, &c);
            Mat4 r = identity();
            r.m[1][1] = c;
            r.m[1][2] = -s;
            r.m[2][1] = s;
            r.m[2][2] = c;
            m = matmult(m, r);
        }
        if (b.phase[1] != 0.5f) {
            sineCosine(b.phase[1], &s, &c);
            Mat4 r = identity();
            r.m[0][0] = c;
            r.m[0][2] = s;
            r.m[2][0] = -s;
            r.m[2][2] = c;
            m = matmult(m, r);
        }
        if (b.phase[2] != 0.5f) {
            sineCosine(b.phase[2], &s, &c);
            Mat4 r = identity();
            r.m[0][0] = c;
            r.m[0][1] = -s;
            r.m[1][0] = s;
            r.m[1][1] = c;
            m = matmult(m, r);
        }
        m = matmult(m, translation(-cx, -cy));

        int* map = b.map.get();
        const int outside = b.invertrot != 0 ? -1 : b.count;
        const RowLanding landing = rowLanding(m, w, h, outside);
        const bool avx2 = vectorPath() == VectorPath::Avx2;
        // Pulling fills every entry row by row; pushing leaves -1 where nothing lands.
        if (b.invertrot == 0)
            std::memset(map, 0xFF, static_cast<std::size_t>(b.count) * sizeof(int));  // all -1
        for (int y = 0; y < h; ++y) {
            int* row = map + static_cast<std::size_t>(y) * w;
            // Where each source pixel of the row lands, or `outside`. Pulling, destination k
            // reads the source where k's own pixel lands: the targets are the map's row.
            if (b.invertrot != 0) {
                landRow(landing, y, row, avx2);
            } else {
                int* targets = b.targets.get();
                landRow(landing, y, targets, avx2);
                pushRow(map, targets, w, y * w, avx2);
            }
        }
    }

    gatherFlippoMap(b.map.get(), b.count, b.fillBlank != 0, src, dst);
    return true;
}

}  // namespace morvane
