#include "effects/lens/FishEye.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "framework/params.h"
#include "framework/zeroed_buffer.h"

namespace morvane {
namespace {

int limitTo(int v, int hi) { return v < 0 ? 0 : (v > hi ? hi : v); }

// Pixels handled per block: source indexes are computed for a block first (a loop the
// compiler can vectorise), then the pixels are copied.
constexpr int kBlock = 256;

struct Lens {
    int w, h;
    int cx;
    float fcx, fcy;
    float radius;
};

// Source pixel indexes of the destination pixels x0 .. x0 + n - 1 of row y (n <= kBlock).
// A source position is truncated to a column or row; inside the frame this is the plain
// truncation, but a negative radius or a centre set beyond the frame can send it anywhere,
// so it is held to the frame first. Bounded: every distance is below 2^31 (a radius of at
// most 2^23 and pixels within it), so it converts through int32 lanes.
template <bool Bounded>
void sourceIndexes(const Lens& lens, int y, int64_t dy, int x0, int n, int32_t* index) {
    const double ddy = static_cast<double>(dy);
    const double dy2 = ddy * ddy;
    const float fdy = static_cast<float>(dy);
    const float lastX = static_cast<float>(lens.w - 1);
    const float lastY = static_cast<float>(lens.h - 1);
    const int32_t rowBase = y * lens.w;
    for (int k = 0; k < n; ++k) {
        const int x = x0 + k;
        const double dx = static_cast<double>(x) - static_cast<double>(lens.cx);
        // The distance, truncated to an integer before the division. The squared distance
        // is an integer, exact in double below 2^53.
        const double dist = std::sqrt(dx * dx + dy2);
        const float fdist = Bounded ? static_cast<float>(static_cast<int32_t>(dist))
                                    : static_cast<float>(static_cast<int64_t>(dist));
        const float d = fdist / lens.radius;
        float sx = static_cast<float>(dx) * d + lens.fcx;
        float sy = d * fdy + lens.fcy;
        sx = sx > 0.0f ? sx : 0.0f;
        sx = sx < lastX ? sx : lastX;
        sy = sy > 0.0f ? sy : 0.0f;
        sy = sy < lastY ? sy : lastY;
        const int32_t inside = static_cast<int32_t>(sy) * lens.w + static_cast<int32_t>(sx);
        index[k] = d <= 1.0f ? inside : rowBase + x;
    }
}

template <bool Bounded>
void lensSpan(const Lens& lens, const unsigned char* src, unsigned char* dst, int y, int64_t dy,
              int x0, int x1) {
    int32_t index[kBlock];
    unsigned char* row = dst + static_cast<std::size_t>(y) * lens.w * 4;
    for (int x = x0; x <= x1; x += kBlock) {
        const int n = x1 - x + 1 < kBlock ? x1 - x + 1 : kBlock;
        sourceIndexes<Bounded>(lens, y, dy, x, n, index);
        for (int k = 0; k < n; ++k)
            std::memcpy(row + 4 * static_cast<std::size_t>(x + k),
                        src + 4 * static_cast<std::size_t>(index[k]), 4);
    }
}

}  // namespace

// The centre is limited to the frame size in pixels, not to 100 percent. Each frame's
// values are kept and reported back as the defaults.
const ParamTable<CFishEye>& CFishEye::parameters() {
    static const ParamTable<CFishEye> table = {
        {{L"X", MORVANE_PARAM_INT, 0, 50, 100},
         [](CFishEye& c, double v) { c.X = limitTo(toInt(v), c.m_nWidth); },
         [](const CFishEye& c) { return double(c.X); }},
        {{L"Y", MORVANE_PARAM_INT, 0, 50, 100},
         [](CFishEye& c, double v) { c.Y = limitTo(toInt(v), c.m_nHeight); },
         [](const CFishEye& c) { return double(c.Y); }},
        param<&CFishEye::Radius>(L"Radius", MORVANE_PARAM_INT, 1, 100, 100, Reports::Current),
    };
    return table;
}

void CFishEye::render(const unsigned char* src, unsigned char* dst) {
    const int w = m_nWidth;
    const int h = m_nHeight;
    if (Radius == 0) {
        // Every distance ratio is infinite (or 0 / 0): nothing lies inside the lens.
        copyFrameBytes(src, dst, frameByteCount(w, h));
        return;
    }

    // w * X / 100 in double equals the integer product's result wherever that fits; with
    // X up to w it may not fit an int for very wide frames, so it saturates.
    const int cx = toInt(static_cast<double>(w) * X / 100.0);
    const int cy = toInt(static_cast<double>(h) * Y / 100.0);
    const Lens lens = {
        w, h, cx, static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(Radius)};

    // Up to a radius of 2^23, a truncated distance of at least Radius + 1 gives a ratio
    // above 1 in float as well, so pixels more than Radius away in either direction are
    // outside the lens and copied as whole rows and row ends. Beyond that (and for a
    // negative radius, which puts every pixel inside) each pixel is tested.
    const bool bounded = Radius >= 1 && Radius <= (1 << 23);
    for (int y = 0; y < h; ++y) {
        const int64_t dy = static_cast<int64_t>(y) - cy;
        const std::size_t rowStart = static_cast<std::size_t>(y) * w * 4;
        if (!bounded) {
            lensSpan<false>(lens, src, dst, y, dy, 0, w - 1);
            continue;
        }
        const int64_t x0 = std::max<int64_t>(0, static_cast<int64_t>(cx) - Radius);
        const int64_t x1 = std::min<int64_t>(w - 1, static_cast<int64_t>(cx) + Radius);
        if (dy < -Radius || dy > Radius || x0 > x1) {
            std::memcpy(dst + rowStart, src + rowStart, static_cast<std::size_t>(w) * 4);
            continue;
        }
        std::memcpy(dst + rowStart, src + rowStart, static_cast<std::size_t>(x0) * 4);
        std::memcpy(dst + rowStart + 4 * static_cast<std::size_t>(x1 + 1),
                    src + rowStart + 4 * static_cast<std::size_t>(x1 + 1),
                    static_cast<std::size_t>(w - 1 - x1) * 4);
        lensSpan<true>(lens, src, dst, y, dy, static_cast<int>(x0), static_cast<int>(x1));
    }
}

}  // namespace morvane
