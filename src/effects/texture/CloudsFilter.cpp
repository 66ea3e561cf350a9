#include "effects/texture/CloudsFilter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/params.h"
#include "framework/random.h"

namespace morvane {
namespace {

constexpr int kGrid = 256;  // side of the noise grid, indices wrap modulo 256

int hold0255(int64_t v) { return static_cast<int>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// One random offset of the midpoint displacement: -A/2 .. A/2 (A may be negative).
int64_t noise(RandomRun& draws, int amplitude) {
    const int r = draws.next() % 1000;
    return -(amplitude / 2) + static_cast<int64_t>(r / 1000.0 * amplitude);
}

// (v + step) modulo size in 0..size - 1 for any step: a plain % of a negative sum would
// give a negative offset.
int scroll(int offset, int size, int step) {
    const int64_t m = (static_cast<int64_t>(offset) + size + step) % size;
    return static_cast<int>(m < 0 ? m + size : m);
}

}  // namespace

CCloudsFilter::CCloudsFilter(int width, int height)
    : Effect(width, height, {58, WithoutBlock::Skip}) {
    SetExponentialClouds(false);
}

// Each default reports the value the object holds. A new Density draws new layers.
const ParamTable<CCloudsFilter>& CCloudsFilter::parameters() {
    static const ParamTable<CCloudsFilter> table = {
        {{L"Density", MORVANE_PARAM_INT, 0, 3, 10},
         [](CCloudsFilter& c, double v) {
             const int density = toInt(v);
             c.m_densityChanged = density != c.Density;
             c.Density = density;
         },
         [](const CCloudsFilter& c) { return static_cast<double>(c.Density); }},
        {{L"InterActive", MORVANE_PARAM_SWITCH, 0, 0, 1},
         [](CCloudsFilter& c, double v) { c.m_interactiveAsked = toFinite(v) != 0.0; },
         [](const CCloudsFilter& c) { return c.InterActive != 0 ? 1.0 : 0.0; }},
        param<&CCloudsFilter::Speed>(L"Speed", MORVANE_PARAM_INT, 0, 3, 10, Reports::Current),
        {{L"CloudsIsColor", MORVANE_PARAM_SWITCH, 0, 0, 1},
         [](CCloudsFilter& c, double v) { c.CloudsIsColor = static_cast<unsigned char>(toInt(v)); },
         [](const CCloudsFilter& c) { return static_cast<double>(c.CloudsIsColor); }},
    };
    return table;
}

double CCloudsFilter::CloudExpCurve(double t) {
    return std::pow(std::sin(t / 0.475 * 3.14159265359 * 0.5), 0.7391304347826089);
}

void CCloudsFilter::SetExponentialClouds(bool linear) {
    for (int i = 0; i < 256; ++i) {
        int c = i;
        if (!linear) {
            const double t = std::max(0.0, i * 0.00390625 - 0.525);
            c = static_cast<int>(CloudExpCurve(t) * 255);
        }
        m_curve[i] = static_cast<unsigned char>(c < 100 ? 0 : c);
    }
}

int CCloudsFilter::GetRandomValue(int v, int range) {
    const int r = nextRandom() % 1000;
    return hold0255(static_cast<int64_t>(v) - range / 2 +
                    static_cast<int64_t>(range * static_cast<double>(r) / 1000.0));
}

void CCloudsFilter::GeneratePlasma(int* layer) {
    if (layer == nullptr) return;
    std::vector<int> grid(kGrid * kGrid, 0);
    auto at = [&grid](int y, int x) -> int& { return grid[(y & 255) * kGrid + (x & 255)]; };
    RandomRun draws;
    // The passes stop at step 4, so odd rows and columns of the grid stay 0.
    for (int step = kGrid; step >= 4; step /= 2) {
        const int amplitude = toInt(2.0 * Density * step + 0.5);
        const int half = step / 2;
        for (int y = 0; y < kGrid; y += step) {
            for (int x = 0; x < kGrid; x += step) {
                const int a = at(y, x), b = at(y + step, x);
                const int c = at(y, x + step), d = at(y + step, x + step);
                at(y + half, x + half) = hold0255((a + b + c + d) / 4 + noise(draws, amplitude));
                if (y == 0) at(y + half, x) = hold0255((a + b) / 2 + noise(draws, amplitude));
                if (x == 0) at(y, x + half) = hold0255((a + c) / 2 + noise(draws, amplitude));
                at(y + half, x + step) = hold0255((c + d) / 2 + noise(draws, amplitude));
                at(y + step, x + half) = hold0255((b + d) / 2 + noise(draws, amplitude));
            }
        }
    }
    // The frame's column picks the grid's first index: the layer is the grid transposed.
    const int w = m_nWidth, h = m_nHeight;
    std::vector<int> column(static_cast<std::size_t>(w));
    for (int x = 0; x < w; ++x) column[x] = static_cast<int>(int64_t{x} * kGrid / w) * kGrid;
    for (int y = 0; y < h; ++y) {
        const int gy = static_cast<int>(int64_t{y} * kGrid / h);
        int* out = layer + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x) out[x] = grid[column[x] + gy];
    }
}

void CCloudsFilter::render(const unsigned char* src, unsigned char* dst) {
    const int w = m_nWidth, h = m_nHeight;
    m_speedX = m_speedY = Speed;
    m_target = dst;
    copyFrameBytes(src, dst, frameByteCount(w, h));

    const std::size_t pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    for (auto& layer : m_layers) {
        if (layer) continue;
        layer = allocateZeroed<int>(pixels);
        if (!layer) return;  // no memory: the frame stays the source
        GeneratePlasma(layer.get());
    }
    // Compared before it is stored, so that switching the curve takes effect.
    if ((InterActive != 0) != m_interactiveAsked) {
        InterActive = m_interactiveAsked ? 1 : 0;
        SetExponentialClouds(m_interactiveAsked);
    }
    if (m_densityChanged)
        for (auto& layer : m_layers) GeneratePlasma(layer.get());

    const int steps[3] = {Speed, Speed / 2, Speed / 3};
    for (int i = 0; i < 3; ++i) {
        m_offsetX[i] = scroll(m_offsetX[i], w, steps[i]);
        m_offsetY[i] = scroll(m_offsetY[i], h, steps[i]);
    }
    composite(dst);
}

void CCloudsFilter::composite(unsigned char* dst) const {
    const int w = m_nWidth, h = m_nHeight;
    // The whole pixel for each sum of the three layers (0..765), 0 where the source stays.
    // Each entry holds the pixel's B, G, R, A bytes in frame order.
    uint32_t bySum[766];
    for (int sum = 0; sum < 766; ++sum) {
        const int c = m_curve[sum / 3];
        bySum[sum] = 0;
        if (c == 0) continue;
        const unsigned char grey = static_cast<unsigned char>(std::min(c + 50, 255));
        const unsigned char cloud[4] = {CloudsIsColor != 0 ? static_cast<unsigned char>(255) : grey,
                                        CloudsIsColor != 0 ? static_cast<unsigned char>(c) : grey,
                                        CloudsIsColor != 0 ? static_cast<unsigned char>(c) : grey,
                                        255};
        std::memcpy(&bySum[sum], cloud, 4);
    }
    for (int y = 0; y < h; ++y) {
        const int* rows[3];
        int start[3];
        for (int i = 0; i < 3; ++i) {
            int ry = m_offsetY[i] + y;  // both below h, so the sum fits
            if (ry >= h) ry -= h;
            rows[i] = m_layers[i].get() + static_cast<std::size_t>(ry) * w;
            start[i] = m_offsetX[i];
        }
        unsigned char* out = dst + static_cast<std::size_t>(y) * w * 4;
        // The row runs in pieces between the points where a layer wraps, so the inner loop
        // needs no modulo.
        int x = 0;
        while (x < w) {
            const int n = std::min({w - x, w - start[0], w - start[1], w - start[2]});
            const int* a = rows[0] + start[0];
            const int* b = rows[1] + start[1];
            const int* c = rows[2] + start[2];
            unsigned char* p = out + 4 * static_cast<std::size_t>(x);
            for (int k = 0; k < n; ++k) {
                const uint32_t v = bySum[a[k] + b[k] + c[k]];
                if (v != 0) std::memcpy(p + 4 * k, &v, 4);
            }
            x += n;
            for (int i = 0; i < 3; ++i) {
                start[i] += n;
                if (start[i] == w) start[i] = 0;
            }
        }
    }
}

}  // namespace morvane
