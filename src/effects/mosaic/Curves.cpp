#include "effects/mosaic/Curves.h"

#include <cstddef>
#include <cstdint>
#include <utility>

#include "framework/params.h"

namespace morvane {
namespace {

// Float to int, saturating and truncating (cell and line sizes of extreme values).
int floatToInt(float v) { return toInt(static_cast<double>(v)); }

}  // namespace

CCurves::Grid CCurves::gridFor(int width, int height, int number, int lineWidth) {
    const int64_t n = static_cast<int64_t>(number) - 5;
    float f;
    if (n < 1)
        f = 0.01f;
    else if (n >= 96)
        f = 0.95f;
    else
        f = static_cast<float>(n) / 100.0f;
    const float fw = static_cast<float>(width), fh = static_cast<float>(height);
    Grid g;
    g.cw = floatToInt(fw - fw * f);
    g.ch = floatToInt(fh - fh * f);
    // A cell needs at least one pixel: x % 0 would not be defined on narrow frames.
    if (g.cw < 1) g.cw = 1;
    if (g.ch < 1) g.ch = 1;
    const float lw = static_cast<float>(lineWidth) / 100.0f;
    g.lx = floatToInt(static_cast<float>(g.cw) * lw);
    g.ly = floatToInt(static_cast<float>(g.ch) * lw);
    if (g.lx < 1) g.lx = 1;
    if (g.ly < 1) g.ly = 1;
    return g;
}

const ParamTable<CCurves>& CCurves::parameters() {
    static const ParamTable<CCurves> table = {
        param<&CCurves::m_nChannel>(L"Channel", MORVANE_PARAM_SWITCH, 0, 1, 1, Reports::Current),
        param<&CCurves::m_nNumber>(L"Number", MORVANE_PARAM_INT, 1, 72, 100, Reports::Current),
        param<&CCurves::m_nLineWidth>(L"LineWidth", MORVANE_PARAM_INT, 1, 4, 100, Reports::Current),
        param<&CCurves::m_nNotFillBlack>(L"NotFillBlack", MORVANE_PARAM_SWITCH, 0, 1, 1,
                                         Reports::Current),
    };
    return table;
}

void CCurves::render(const unsigned char* src, unsigned char* dst) {
    const int w = m_nWidth, h = m_nHeight;
    const Grid g = gridFor(w, h, m_nNumber, m_nLineWidth);
    const bool lighten = m_nChannel != 0;
    const bool blackLines = m_nNotFillBlack == 0;
    const std::size_t stride = 4u * static_cast<std::size_t>(w);
    for (int y = 0; y < h; ++y) {
        const unsigned char* in = src + stride * static_cast<std::size_t>(y);
        unsigned char* out = dst + stride * static_cast<std::size_t>(y);
        const bool lineRow = y % g.ch <= g.ly;
        int a = 0;  // x % cw, stepped along the row
        for (int x = 0; x < w; ++x, in += 4, out += 4) {
            const bool line = lineRow || a <= g.lx;
            if (line) {
                if (blackLines) {
                    out[0] = out[1] = out[2] = 0;
                } else {
                    out[0] = in[0];
                    out[1] = in[1];
                    out[2] = in[2];
                }
            } else if (lighten) {
                out[0] = static_cast<unsigned char>((in[0] >> 1) + 127);
                out[1] = static_cast<unsigned char>((in[1] >> 1) + 127);
                out[2] = static_cast<unsigned char>((in[2] >> 1) + 127);
            } else {
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
            }
            // The destination is not assumed to hold anything: alpha comes from the source.
            out[3] = in[3];
            if (++a == g.cw) a = 0;
        }
    }
}

std::vector<double> CCurves::GaussSLESolve(int n, double* m) {
    if (n < 1 || m == nullptr) return {};
    const std::size_t cols = static_cast<std::size_t>(n) + 1;
    auto at = [&](int r, int c) -> double& {
        return m[static_cast<std::size_t>(r) * cols + static_cast<std::size_t>(c)];
    };
    for (int k = 0; k < n; ++k) {
        for (int r = n - 1; at(k, k) == 0 && r > k; --r) {
            for (int c = 0; c <= n; ++c) std::swap(at(r, c), at(k, c));
        }
        const double pivot = at(k, k);
        // Still 0 after every swap: the system has no single solution.
        if (pivot == 0) return {};
        for (int c = k; c <= n; ++c) at(k, c) /= pivot;
        for (int i = k + 1; i < n; ++i) {
            const double f = at(i, k);
            for (int c = k; c <= n; ++c) at(i, c) -= f * at(k, c);
        }
    }
    std::vector<double> x(static_cast<std::size_t>(n), 0.0);
    for (int i = n - 1; i >= 0; --i) {
        double v = at(i, n);
        for (int j = n - 1; j > i; --j) v -= at(i, j) * x[static_cast<std::size_t>(j)];
        x[static_cast<std::size_t>(i)] = v;
    }
    return x;
}

std::vector<double> CCurves::CalcSplineCoeffs(const double* points, int n) {
    if (points == nullptr || n < 2) return {};
    if (n == 2 || n == 3) {
        double m[3 * 4];
        const int cols = n + 1;
        for (int r = 0; r < n; ++r) {
            const double x = points[2 * r], y = points[2 * r + 1];
            double* row = m + r * cols;
            if (n == 2) {
                row[0] = x;
                row[1] = 1;
                row[2] = y;
            } else {
                row[0] = x * x;
                row[1] = x;
                row[2] = 1;
                row[3] = y;
            }
        }
        return GaussSLESolve(n, m);
    }
    const std::size_t count = static_cast<std::size_t>(n);
    std::vector<double> rec(count * 5, 0.0);
    auto X = [&](std::size_t i) -> double& { return rec[i * 5 + 0]; };
    auto A = [&](std::size_t i) -> double& { return rec[i * 5 + 1]; };
    auto B = [&](std::size_t i) -> double& { return rec[i * 5 + 2]; };
    auto C = [&](std::size_t i) -> double& { return rec[i * 5 + 3]; };
    auto D = [&](std::size_t i) -> double& { return rec[i * 5 + 4]; };
    for (std::size_t i = 0; i < count; ++i) {
        X(i) = points[2 * i];
        A(i) = points[2 * i + 1];
    }
    // Two equal x give a segment of zero length: no spline goes through both points.
    for (std::size_t i = 1; i < count; ++i)
        if (X(i) == X(i - 1)) return {};
    std::vector<double> alpha(count, 0.0), beta(count, 0.0);
    for (std::size_t i = 1; i + 1 < count; ++i) {
        const double hi = X(i) - X(i - 1), hi1 = X(i + 1) - X(i);
        const double z = hi * alpha[i - 1] + 2 * (hi + hi1);
        if (z == 0) return {};
        alpha[i] = -hi1 / z;
        beta[i] = (6 * ((A(i + 1) - A(i)) / hi1 - (A(i) - A(i - 1)) / hi) - hi * beta[i - 1]) / z;
    }
    // Natural ends: no curvature at the first and the last point.
    C(0) = 0;
    C(count - 1) = 0;
    for (std::size_t i = count - 2; i >= 1; --i) C(i) = alpha[i] * C(i + 1) + beta[i];
    for (std::size_t i = count - 1; i >= 1; --i) {
        const double hi = X(i) - X(i - 1);
        D(i) = (C(i) - C(i - 1)) / hi;
        B(i) = hi * (2 * C(i) + C(i - 1)) / 6 + (A(i) - A(i - 1)) / hi;
    }
    return rec;
}

double CCurves::Spline(double x, const double* points, int n, const double* coeffs) {
    if (n < 2 || coeffs == nullptr) return 0;
    if (n == 2) return x * coeffs[0] + coeffs[1];
    if (n == 3) return (coeffs[0] * x + coeffs[1]) * x + coeffs[2];
    // The records carry the x of their points; the point array is not needed for them.
    (void)points;
    auto xAt = [&](int i) { return coeffs[static_cast<std::size_t>(i) * 5]; };
    int seg;
    if (x <= xAt(0)) {
        seg = 1;
    } else if (x >= xAt(n - 1)) {
        seg = n - 1;
    } else {
        int lo = 0, hi = n - 1;  // xAt(lo) < x <= xAt(hi)
        while (hi - lo > 1) {
            const int mid = lo + (hi - lo) / 2;
            if (x <= xAt(mid))
                hi = mid;
            else
                lo = mid;
        }
        seg = hi;
    }
    const double* r = coeffs + static_cast<std::size_t>(seg) * 5;
    const double t = x - r[0];
    return ((r[3] / 2 + r[4] * t / 6) * t + r[2]) * t + r[1];
}

void CCurves::Swap(double* points, int i, int j) {
    if (points == nullptr || i < 0 || j < 0) return;
    std::swap(points[2 * static_cast<std::size_t>(i)], points[2 * static_cast<std::size_t>(j)]);
    std::swap(points[2 * static_cast<std::size_t>(i) + 1],
              points[2 * static_cast<std::size_t>(j) + 1]);
}

}  // namespace morvane
