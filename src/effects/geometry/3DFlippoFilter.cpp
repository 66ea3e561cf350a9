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

namespace morvane {

namespace {

constexpr int kEffectId = 31;
constexpr double kTwoPi = 6.283185307179586;

const ParamDesc kParams[] = {
    {L"Flip0", MORVANE_PARAM_INT, 0, 2, 100},      {L"Flip1", MORVANE_PARAM_INT, 0, 2, 100},
    {L"Flip2", MORVANE_PARAM_INT, 0, 2, 100},      {L"FillBlank", MORVANE_PARAM_SWITCH, 0, 0, 1},
    {L"Center0", MORVANE_PARAM_INT, 0, 0, 100},    {L"Center1", MORVANE_PARAM_INT, 0, 100, 100},
    {L"Invertrot", MORVANE_PARAM_SWITCH, 0, 0, 1},
};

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

}  // namespace

void gatherFlippoMap(const int* map, int count, bool fillBlank, const unsigned char* src,
                     unsigned char* dst) {
    for (int i = 0; i < count; ++i) {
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

C3DFlippoFilter::C3DFlippoFilter(int width, int height) : CBaseFilterProc(width, height) { Init(); }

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

void C3DFlippoFilter::GetParamsInfo(_tagEffectParamsInfo* info, int index) {
    if (!m_block) return;
    const Block& b = *m_block;
    const double current[] = {
        b.phase[0] * 100.0,  b.phase[1] * 100.0,  b.phase[2] * 100.0,  double(b.fillBlank),
        b.center[0] * 100.0, b.center[1] * 100.0, double(b.invertrot),
    };
    writeParamInfo(info, index, kParams, current);
}

void C3DFlippoFilter::DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) {
    if (src == nullptr || dst == nullptr || params == nullptr) return;
    if (params->effectId != kEffectId) return;
    if (!m_block) Init();
    if (!m_block) {
        // No memory for the state: the frame passes through unchanged.
        copyFrameBytes(src, dst, frameByteCount(m_nWidth, m_nHeight));
        return;
    }
    render(src, dst, *params);
}

void C3DFlippoFilter::render(const unsigned char* src, unsigned char* dst,
                             const _tagEffectParams& params) {
    Block& b = *m_block;
    for (int i = 0; i < 3; ++i) b.phase[i] = toFloat(params.values[i] / 100.0);
    b.fillBlank = static_cast<unsigned char>(toInt(params.values[3]));
    b.center[0] = toFloat(params.values[4] / 100.0);
    b.center[1] = toFloat(params.values[5] / 100.0);
    b.invertrot = static_cast<unsigned char>(toInt(params.values[6]));

    // The map (with one spare entry) and a row of targets are allocated once; the map is
    // refilled every frame.
    if (!b.map) b.map = allocateZeroed<int>(static_cast<std::size_t>(b.count) + 1);
    if (!b.targets) b.targets = allocateZeroed<int>(static_cast<std::size_t>(b.width));
    if (!b.map || !b.targets) {
        copyFrameBytes(src, dst, frameByteCount(b.width, b.height));
        return;
    }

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
        int* targets = b.targets.get();
        std::memset(map, 0xFF, static_cast<std::size_t>(b.count) * sizeof(int));  // all -1
        const double dw = static_cast<double>(w), dh = static_cast<double>(h);
        const int outside = b.invertrot != 0 ? -1 : b.count;
        for (int y = 0; y < h; ++y) {
            const float fy = static_cast<float>(y);
            // Where each source pixel of the row lands, or `outside`: a branch-free pass
            // the compiler can vectorise, then the writes.
            for (int x = 0; x < w; ++x) {
                const float fx = static_cast<float>(x);
                // Truncated toward zero after adding 0.5, so -1 < value < 0 lands on 0.
                // Only values inside the frame are converted, so the conversion is in range.
                const double vx =
                    static_cast<double>(m.m[0][0] * fx + m.m[0][1] * fy + m.m[0][3]) + 0.5;
                const double vy =
                    static_cast<double>(m.m[1][0] * fx + m.m[1][1] * fy + m.m[1][3]) + 0.5;
                const bool inside = (vx > -1.0) & (vx < dw) & (vy > -1.0) & (vy < dh);
                const int X = static_cast<int>(inside ? vx : 0.0);
                const int Y = static_cast<int>(inside ? vy : 0.0);
                targets[x] = inside ? Y * w + X : outside;
            }
            int* row = map + static_cast<std::size_t>(y) * w;
            const int k0 = y * w;
            if (b.invertrot != 0) {
                // Destination k reads the source where k's own pixel lands.
                std::memcpy(row, targets, static_cast<std::size_t>(w) * sizeof(int));
            } else {
                // The source pixel is pushed to where it lands; the last writer wins. Pixels
                // landing outside write the spare entry past the frame, which is never read.
                for (int x = 0; x < w; ++x) map[targets[x]] = k0 + x;
            }
        }
    }

    gatherFlippoMap(b.map.get(), b.count, b.fillBlank != 0, src, dst);
}

}  // namespace morvane
