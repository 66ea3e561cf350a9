// Frame loops of the HSV conversions; see hsv_rows.h.
#include "primitives/hsv_rows.h"

#include <cstring>

#include "primitives/hsv_inline.h"
#include "primitives/hsv_simd.h"

namespace morvane {
namespace hsv {
namespace {

// rgbOfHsv's sector and position inside it by multiplication, for every hue 0..359.
constexpr bool sectorArithmeticHolds() {
    for (int h = 0; h < 360; ++h) {
        const int sector = (h * 1093) >> 16;
        const int f = (((h - 60 * sector) << 8) * 17477) >> 18;
        if (sector != h / 60 || f != ((h % 60) * 1024) / 60) return false;
    }
    return true;
}
static_assert(sectorArithmeticHolds(), "hue sector arithmetic");

bool g_loopPinned = false;
RowLoop g_pinnedLoop = RowLoop::Plain;

inline int wrapHue(int h) { return h >= 360 ? h - 360 : h; }

void rotatePlain(const uint8_t* in, uint8_t* out, int n, int shift) {
    for (int i = 0; i < n; ++i) {
        uint32_t v;
        std::memcpy(&v, in + 4 * i, 4);
        tag_HSV360 c = rgbToHsv360(v);
        c.hue = wrapHue(c.hue + shift);
        v = hsvToRgb360(c);
        std::memcpy(out + 4 * i, &v, 4);
    }
}

#if defined(MORVANE_HSV_SIMD)
template <class V>
inline typename V::I rotateBlock(const typename V::I& px, const typename V::I& shift) {
    const simd::Rgb<V> c = simd::channelsOf<V>(px);
    const simd::Hsv<V> h = simd::hsv360<V>(c);
    auto hue = V::add(h.hue, shift);
    hue = V::sub(hue, V::bitAnd(V::gt(hue, V::set1(359)), V::set1(360)));
    const auto rgb = simd::rgbOfHsv<V>(hue, h.sat, h.value);
    return V::bitOr(rgb, V::bitAnd(px, V::set1(static_cast<int>(0xFF000000u))));
}

template <class V>
inline void rotateLanes(const uint8_t* in, uint8_t* out, int n, int shift) {
    constexpr int L = V::kLanes;
    const auto sh = V::set1(shift);
    int i = 0;
    for (; i + L <= n; i += L) V::store(out + 4 * i, rotateBlock<V>(V::load(in + 4 * i), sh));
    if (i < n) {
        // The last pixels through a zeroed block, so nothing outside the row is touched.
        uint8_t block[4 * L] = {};
        std::memcpy(block, in + 4 * i, 4 * static_cast<size_t>(n - i));
        V::store(block, rotateBlock<V>(V::load(block), sh));
        std::memcpy(out + 4 * i, block, 4 * static_cast<size_t>(n - i));
    }
}

__attribute__((flatten)) void rotateSse2(const uint8_t* in, uint8_t* out, int n, int shift) {
    rotateLanes<simd::Sse2>(in, out, n, shift);
}

__attribute__((target("avx2"), flatten)) void rotateAvx2(const uint8_t* in, uint8_t* out, int n,
                                                          int shift) {
    rotateLanes<simd::Avx2>(in, out, n, shift);
}

bool haveAvx2() {
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}
#endif

}  // namespace

bool rowLoopAvailable(RowLoop loop) {
    switch (loop) {
        case RowLoop::Plain: return true;
#if defined(MORVANE_HSV_SIMD)
        case RowLoop::Sse2: return true;
        case RowLoop::Avx2: return haveAvx2();
#else
        default: return false;
#endif
    }
    return false;
}

RowLoop activeRowLoop() {
    if (g_loopPinned) return rowLoopAvailable(g_pinnedLoop) ? g_pinnedLoop : RowLoop::Plain;
    if (rowLoopAvailable(RowLoop::Avx2)) return RowLoop::Avx2;
    if (rowLoopAvailable(RowLoop::Sse2)) return RowLoop::Sse2;
    return RowLoop::Plain;
}

void pinRowLoopForTests(RowLoop loop) {
    g_loopPinned = true;
    g_pinnedLoop = loop;
}

void unpinRowLoopForTests() { g_loopPinned = false; }

void rotateHues(const uint8_t* in, uint8_t* out, int n, int shift) {
    switch (activeRowLoop()) {
#if defined(MORVANE_HSV_SIMD)
        case RowLoop::Avx2: rotateAvx2(in, out, n, shift); return;
        case RowLoop::Sse2: rotateSse2(in, out, n, shift); return;
#endif
        default: rotatePlain(in, out, n, shift); return;
    }
}

}  // namespace hsv
}  // namespace morvane
