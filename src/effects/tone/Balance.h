// Blance (id 55): a quadratic tone curve per colour byte, y = (1 - v/4) x^2 + x/4 for a
// factor v in 0..1 (y = 1 - x at v = 0), applied to one half of the frame or to all of it.
// Factor "R" drives byte 1, "G" byte 0 and "B" byte 2. Alpha is kept.
#ifndef MORVANE_EFFECTS_TONE_BALANCE_H
#define MORVANE_EFFECTS_TONE_BALANCE_H

#include <vector>

#include "framework/effect.h"

namespace morvane {

class CBalance final : public Effect<CBalance> {
public:
    CBalance(int width, int height) : Effect(width, height, {0, WithoutBlock::Skip}) {}

    static const ParamTable<CBalance>& parameters();
    void render(const unsigned char* src, unsigned char* dst);

    // Solves the n x (n + 1) system m (rows of coefficients and right-hand side) in place by
    // elimination without pivot division, swapping rows only to get a non-zero diagonal, and
    // returns the n values of the back substitution (none when n < 1).
    static std::vector<double> GaussSLESolve(int n, double* m);
    // Coefficients (k2, k1, k0) from the system of rows (x^2, x, 1 | y) of the three points
    // given as x0, y0, x1, y1, x2, y2.
    static std::vector<double> CalcParabolaCoeffs(const double* points);

    // Curve table of a factor: entry i from y at x = i / 255, 0 below 0, 255 from 1 on.
    static void buildCurve(double factor, int table[256]);

private:
    double m_dR = 1.0;
    double m_dG = 1.0;
    double m_dB = 0.5;
    // 1 when the host's "IsLeft" was 0: the left half is processed. Starts at 1, so the
    // object reports "IsLeft" 0 before its first frame as after a frame with "IsLeft" 0.
    int m_nIsLeft = 1;
    int m_nIsSplit = 1;
};

}  // namespace morvane

#endif
