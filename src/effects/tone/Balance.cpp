#include "effects/tone/Balance.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "effects/tone/tone_lut.h"
#include "framework/params.h"

namespace morvane {

// Factors are stored as fractions of 255 and reported back on 0..255; the flags are
// reported on the host's scale, as the host last sent them.
const ParamTable<CBalance>& CBalance::parameters() {
    static const ParamTable<CBalance> table = {
        {{L"R", MORVANE_PARAM_INT, 1, 0, 255},
         [](CBalance& c, double v) { c.m_dR = toFinite(v) / 255; },
         [](const CBalance& c) { return c.m_dR * 255; }},
        {{L"G", MORVANE_PARAM_INT, 1, 0, 255},
         [](CBalance& c, double v) { c.m_dG = toFinite(v) / 255; },
         [](const CBalance& c) { return c.m_dG * 255; }},
        {{L"B", MORVANE_PARAM_INT, 1, 0, 255},
         [](CBalance& c, double v) { c.m_dB = toFinite(v) / 255; },
         [](const CBalance& c) { return c.m_dB * 255; }},
        {{L"IsLeft", MORVANE_PARAM_INT, 0, 0, 1},
         [](CBalance& c, double v) { c.m_nIsLeft = v == 0.0 ? 1 : 0; },
         [](const CBalance& c) { return c.m_nIsLeft ? 0.0 : 1.0; }},
        {{L"IsSplit", MORVANE_PARAM_INT, 0, 0, 1},
         [](CBalance& c, double v) { c.m_nIsSplit = v != 0.0 ? 1 : 0; },
         [](const CBalance& c) { return static_cast<double>(c.m_nIsSplit); }},
    };
    return table;
}

namespace {

// The solver's work, writing the n values to x: no allocation, so a frame never throws.
void solveWithoutPivotDivision(int n, double* m, double* x) {
    const int cols = n + 1;
    auto at = [&](int r, int c) -> double& { return m[static_cast<std::size_t>(r) * cols + c]; };
    for (int k = 0; k < n; ++k) {
        // A zero on the diagonal: swap rows n-1, n-2, ... into row k, each swap building on
        // the last, until the diagonal is non-zero or the rows run out.
        if (at(k, k) == 0 && k < n - 1) {
            for (int r = n - 1; r > k; --r) {
                for (int c = 0; c < cols; ++c) std::swap(at(r, c), at(k, c));
                if (at(k, k) != 0) break;
            }
        }
        // The rows below lose row k times their own entry in column k; no division by the
        // pivot, as the curves of this effect are defined by it.
        for (int i = k + 1; i < n; ++i) {
            const double f = at(i, k);
            for (int j = k; j <= n; ++j) at(i, j) -= at(k, j) * f;
        }
    }
    for (int i = n - 1; i >= 0; --i) {
        double sum = 0;
        for (int j = i + 1; j < n; ++j) sum += at(i, j) * x[j];
        x[i] = at(i, n) - sum;
    }
}

}  // namespace

std::vector<double> CBalance::GaussSLESolve(int n, double* m) {
    std::vector<double> x(n > 0 ? static_cast<std::size_t>(n) : 0, 0.0);
    if (n < 1 || m == nullptr) return x;
    solveWithoutPivotDivision(n, m, x.data());
    return x;
}

std::vector<double> CBalance::CalcParabolaCoeffs(const double* points) {
    if (points == nullptr) return std::vector<double>(3, 0.0);
    double m[3 * 4];
    for (int r = 0; r < 3; ++r) {
        const double x = points[2 * r], y = points[2 * r + 1];
        m[4 * r + 0] = x * x;
        m[4 * r + 1] = x;
        m[4 * r + 2] = 1;
        m[4 * r + 3] = y;
    }
    return GaussSLESolve(3, m);
}

void CBalance::buildCurve(double factor, int table[256]) {
    double m[3 * 4] = {0, 0, 1, 0, 0.25, 0.5, 1, 0.5, factor * factor, factor, 1, 1};
    double k[3];
    solveWithoutPivotDivision(3, m, k);
    for (int i = 0; i < 256; ++i) {
        const double x = i / 255.0;
        const double y = (k[0] * x + k[1]) * x + k[2];
        // y > 0 rather than !(y < 0): a NaN from an overflowing factor gives 0, not a
        // conversion of NaN.
        table[i] = y > 0 ? static_cast<int>(std::min(y, 1.0) * 255) : 0;
    }
}

void CBalance::render(const unsigned char* src, unsigned char* dst) {
    int curve[3][256];
    buildCurve(m_dR, curve[0]);
    buildCurve(m_dG, curve[1]);
    buildCurve(m_dB, curve[2]);
    unsigned char table[3][256];
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < 256; ++i) table[k][i] = static_cast<unsigned char>(curve[k][i]);
    }
    PixelLut lut;
    lut.build(table[1], table[0], table[2]);  // G to byte 0, R to byte 1, B to byte 2

    // Columns [begin, end) go through the tables, the rest is copied: "IsLeft" 0 takes the
    // left half; "IsLeft" non-zero takes the right half when split, else the whole width.
    const int w = m_nWidth > 0 ? m_nWidth : 0;
    const int half = w / 2;
    int begin = 0, end = w;
    if (m_nIsLeft == 1) {
        end = half;
    } else if (m_nIsSplit == 1) {
        begin = half;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < m_nHeight; ++y) {
        const unsigned char* s = src + y * rowBytes;
        unsigned char* d = dst + y * rowBytes;
        std::memcpy(d, s, static_cast<std::size_t>(begin) * 4);
        lut.map(s + static_cast<std::size_t>(begin) * 4, d + static_cast<std::size_t>(begin) * 4,
                static_cast<std::size_t>(end - begin));
        std::memcpy(d + static_cast<std::size_t>(end) * 4, s + static_cast<std::size_t>(end) * 4,
                    static_cast<std::size_t>(w - end) * 4);
    }
}

}  // namespace morvane
