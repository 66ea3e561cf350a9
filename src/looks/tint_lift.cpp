// Tint lifts and the exported per-pixel tint adjusters.
#include "looks/tint_lift.h"

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "morvane/looks.h"

namespace morvane {

namespace {

// Scalar form: A goes through the same formula with k = 0, which is the identity.
inline void liftPixelsScalar(uint8_t* p, int n, const unsigned k[4]) {
    for (int i = 0; i < n; ++i, p += 4) {
        for (int c = 0; c < 4; ++c) {
            const unsigned v = p[c];
            p[c] = static_cast<uint8_t>(v - ((v * k[c]) >> 7) + k[c]);
        }
    }
}

}  // namespace

void liftPixels(uint8_t* p, int n, const TintLift& t) {
    const unsigned k[4] = {t.kB, t.kG, t.kR, 0};
    int done = 0;
#if defined(__SSE2__)
    // Four pixels at a time in 16-bit lanes: c * k stays below 2^15 for every k below 128.
    const __m128i kv = _mm_setr_epi16(t.kB, t.kG, t.kR, 0, t.kB, t.kG, t.kR, 0);
    const __m128i zero = _mm_setzero_si128();
    for (; done + 4 <= n; done += 4) {
        uint8_t* q = p + static_cast<std::ptrdiff_t>(done) * 4;
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        __m128i lo = _mm_unpacklo_epi8(v, zero);
        __m128i hi = _mm_unpackhi_epi8(v, zero);
        lo = _mm_add_epi16(_mm_sub_epi16(lo, _mm_srli_epi16(_mm_mullo_epi16(lo, kv), 7)), kv);
        hi = _mm_add_epi16(_mm_sub_epi16(hi, _mm_srli_epi16(_mm_mullo_epi16(hi, kv), 7)), kv);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(q), _mm_packus_epi16(lo, hi));
    }
#endif
    liftPixelsScalar(p + static_cast<std::ptrdiff_t>(done) * 4, n - done, k);
}

}  // namespace morvane

namespace {

inline void adjust(AME_PIXEL* out, const AME_PIXEL* in, const morvane::TintLift& t) {
    // Read all three first: out may be in.
    const uint8_t b = in->B, g = in->G, r = in->R;
    out->B = morvane::liftChannel(b, t.kB);
    out->G = morvane::liftChannel(g, t.kG);
    out->R = morvane::liftChannel(r, t.kR);
}

}  // namespace

extern "C" {

void AdjustforJigsaw_Spring(AME_PIXEL* out, AME_PIXEL* in) {
    adjust(out, in, morvane::kTintSpring);
}
void AdjustforJigsaw_Summer(AME_PIXEL* out, AME_PIXEL* in) {
    adjust(out, in, morvane::kTintSummer);
}
void AdjustforJigsaw_Autumn(AME_PIXEL* out, AME_PIXEL* in) {
    adjust(out, in, morvane::kTintAutumn);
}
void AdjustforJigsaw_Winter(AME_PIXEL* out, AME_PIXEL* in) {
    adjust(out, in, morvane::kTintWinter);
}
void AdjustforJigsaw_PurpleGreen(AME_PIXEL* out, AME_PIXEL* in) {
    adjust(out, in, morvane::kTintPurpleGreen);
}
void AdjustforJigsaw_BrownGray(AME_PIXEL* out, AME_PIXEL* in) {
    adjust(out, in, morvane::kTintBrownGray);
}
void AdjustforJigsaw_BrownGreen(AME_PIXEL* out, AME_PIXEL* in) {
    adjust(out, in, morvane::kTintBrownGreen);
}
void AdjustforJigsaw_BlueGreen(AME_PIXEL* out, AME_PIXEL* in) {
    adjust(out, in, morvane::kTintBlueGreen);
}

}  // extern "C"
