// Grid (id 21, no catalogue record): lines over a grid of cells. With f = (Number - 5) / 100
// held to 0.01..0.95 (single precision), cells are trunc(width - width f) x trunc(height -
// height f) pixels (at least 1); a pixel at offset (a, b) in its cell is on a line when
// a <= lx or b <= ly, lx and ly being LineWidth percent of the cell's sides (at least 1).
// Cell interiors are copied, or lightened to (byte >> 1) + 127 when Channel is non-zero;
// lines are copied, or black when NotFillBlack is 0. Alpha is copied.
// Parameters: 0 "Channel" (switch), 1 "Number" (1..100), 2 "LineWidth" (1..100),
// 3 "NotFillBlack" (switch); each reports the value last applied.
// The class also carries a small curve-fitting toolkit (line, parabola, natural cubic
// spline) that the grid itself does not use.
#ifndef MORVANE_EFFECTS_MOSAIC_CURVES_H
#define MORVANE_EFFECTS_MOSAIC_CURVES_H

#include <vector>

#include "framework/effect.h"

namespace morvane {

class CCurves final : public Effect<CCurves> {
public:
    CCurves(int width, int height) : Effect(width, height, {0, WithoutBlock::Zeros}) {}

    static const ParamTable<CCurves>& parameters();
    void render(const unsigned char* src, unsigned char* dst);

    // Cell sides and line widths for a frame of width x height.
    struct Grid {
        int cw, ch, lx, ly;
    };
    static Grid gridFor(int width, int height, int number, int lineWidth);

    // Solves the n x (n + 1) system m (rows of coefficients and right-hand side) in place by
    // Gaussian elimination: a zero pivot is replaced by swapping in the rows from the last
    // upwards, each row is divided by its pivot. Returns the n unknowns, or nothing when
    // n < 1, m is null or a pivot stays 0 (a singular system).
    static std::vector<double> GaussSLESolve(int n, double* m);
    // Curve through n points given as x0, y0, x1, y1, ...: n = 2 gives the line (k1, k0),
    // n = 3 the parabola (k2, k1, k0), n >= 4 the natural cubic spline as n records
    // (x, a, b, c, d). Nothing for n < 2, null points, a singular system or two equal x.
    static std::vector<double> CalcSplineCoeffs(const double* points, int n);
    // The curve of CalcSplineCoeffs(points, n), coeffs, evaluated at x; 0 for n < 2 or
    // missing coefficients.
    static double Spline(double x, const double* points, int n, const double* coeffs);
    // Exchanges the points i and j (x, y pairs) of a point array.
    static void Swap(double* points, int i, int j);

    int channel() const { return m_nChannel; }
    int number() const { return m_nNumber; }
    int lineWidth() const { return m_nLineWidth; }
    int notFillBlack() const { return m_nNotFillBlack; }

private:
    int m_nChannel = 1;
    int m_nNumber = 72;
    int m_nLineWidth = 4;
    int m_nNotFillBlack = 1;
};

}  // namespace morvane

#endif
