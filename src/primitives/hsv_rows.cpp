// Frame loops of the HSV conversions; see hsv_rows.h.
#include "primitives/hsv_rows.h"

#include <cstring>

#include "framework/vector_path.h"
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
// The lane loops once per width (hsv_rows_lanes.inc), the AVX2 copy built for AVX2 as a whole.
namespace sse2 {
namespace lanes = simd::sse2;
using lanes::V;
#include "primitives/hsv_rows_lanes.inc"
}  // namespace sse2

MORVANE_AVX2_BEGIN
namespace avx2 {
namespace lanes = simd::avx2;
using lanes::V;
#include "primitives/hsv_rows_lanes.inc"
}  // namespace avx2
MORVANE_AVX2_END

__attribute__((flatten)) void rotateSse2(const uint8_t* in, uint8_t* out, int n, int shift) {
    sse2::rotateLanes(in, out, n, shift);
}

__attribute__((target("avx2"), flatten)) void rotateAvx2(const uint8_t* in, uint8_t* out, int n,
                                                         int shift) {
    avx2::rotateLanes(in, out, n, shift);
}
#endif

}  // namespace

void rotateHues(const uint8_t* in, uint8_t* out, int n, int shift) {
    switch (vectorPath()) {
#if defined(MORVANE_HSV_SIMD)
        case VectorPath::Avx2:
            rotateAvx2(in, out, n, shift);
            return;
        case VectorPath::Sse2:
            rotateSse2(in, out, n, shift);
            return;
#endif
        default:
            rotatePlain(in, out, n, shift);
            return;
    }
}

}  // namespace hsv
}  // namespace morvane
