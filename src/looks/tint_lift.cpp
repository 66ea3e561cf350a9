// Tint lifts and the exported per-pixel tint adjusters.
#include "looks/tint_lift.h"

#include "morvane/looks.h"

namespace morvane {

void liftPixels(uint8_t* p, int n, const TintLift& t) {
    // A lift by 0 is the identity, so A goes through the same formula with k = 0: the loop
    // then treats all four bytes alike and the compiler vectorises it.
    const unsigned k[4] = {t.kB, t.kG, t.kR, 0};
    for (int i = 0; i < n; ++i, p += 4) {
        for (int c = 0; c < 4; ++c) {
            const unsigned v = p[c];
            p[c] = static_cast<uint8_t>(v - ((v * k[c]) >> 7) + k[c]);
        }
    }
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

void AdjustforJigsaw_Spring(AME_PIXEL* out, AME_PIXEL* in) { adjust(out, in, morvane::kTintSpring); }
void AdjustforJigsaw_Summer(AME_PIXEL* out, AME_PIXEL* in) { adjust(out, in, morvane::kTintSummer); }
void AdjustforJigsaw_Autumn(AME_PIXEL* out, AME_PIXEL* in) { adjust(out, in, morvane::kTintAutumn); }
void AdjustforJigsaw_Winter(AME_PIXEL* out, AME_PIXEL* in) { adjust(out, in, morvane::kTintWinter); }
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
