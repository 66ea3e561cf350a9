// Tint lifts: each channel pulled toward mid-grey by its own amount, the tints of the jigsaw
// pieces and of the whole-frame tint looks.
//
// lift(c, k) = c - ((c * k) >> 7) + k maps 0 to k and keeps 128; for every k below 128 the
// result fits a byte.
#ifndef MORVANE_LOOKS_TINT_LIFT_H
#define MORVANE_LOOKS_TINT_LIFT_H

#include <cstdint>

namespace morvane {

struct TintLift {
    uint8_t kB, kG, kR;
};

// The eight tints (k of B, G, R).
constexpr TintLift kTintSpring{2, 2, 86};
constexpr TintLift kTintSummer{7, 59, 21};
constexpr TintLift kTintAutumn{99, 5, 16};
constexpr TintLift kTintWinter{103, 62, 9};
constexpr TintLift kTintPurpleGreen{58, 15, 34};
constexpr TintLift kTintBrownGray{21, 59, 79};
constexpr TintLift kTintBrownGreen{14, 24, 63};
constexpr TintLift kTintBlueGreen{75, 46, 17};

constexpr uint8_t liftChannel(uint8_t c, uint8_t k) {
    return static_cast<uint8_t>(c - ((c * k) >> 7) + k);
}

// Lifts B, G and R of n pixels at p (4 bytes each) in place; A keeps its value.
void liftPixels(uint8_t* p, int n, const TintLift& t);

}  // namespace morvane

#endif
