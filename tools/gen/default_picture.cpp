#include "default_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace morvane {
namespace {

struct Rgb {
    double r, g, b;
};

// The weight is not clamped: values outside 0..1 extrapolate past the two colours.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

class Canvas {
public:
    // Starts as opaque white. The cast comes first so that the size is multiplied as size_t and
    // not as int.
    Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h * 4, 255) {}

    void put(int x, int y, Rgb c) {
        // Clipping here lets shapes run over the picture's edges without checks of their own.
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        unsigned char* p = &px_[(static_cast<std::size_t>(y) * w_ + x) * 4];
        p[0] = byte(c.b);
        p[1] = byte(c.g);
        p[2] = byte(c.r);
        p[3] = 255;
    }

    // Has no bounds check; blend tests the position before calling it.
    Rgb get(int x, int y) const {
        const unsigned char* p = &px_[(static_cast<std::size_t>(y) * w_ + x) * 4];
        return {static_cast<double>(p[2]), static_cast<double>(p[1]), static_cast<double>(p[0])};
    }

    // Blends c over the pixel with weight a (0..1).
    void blend(int x, int y, Rgb c, double a) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_ || a <= 0) return;
        put(x, y, mix(get(x, y), c, std::min(a, 1.0)));
    }

    void rect(double x0, double y0, double x1, double y1, Rgb c) {
        // The far edges are excluded, so two rectangles given the same fraction as a common edge
        // neither overlap nor leave a gap.
        for (int y = px(y0, h_); y < px(y1, h_); ++y)
            for (int x = px(x0, w_); x < px(x1, w_); ++x) put(x, y, c);
    }

    int w() const { return w_; }
    int h() const { return h_; }
    // Must be the last use of the canvas: w_ and h_ keep their values, so put would still accept
    // positions after the pixels are gone.
    std::vector<unsigned char> take() { return std::move(px_); }

    // Fraction of a side to a pixel index.
    static int px(double f, int side) { return static_cast<int>(std::lround(f * side)); }

private:
    static unsigned char byte(double v) {
        // Clamped before the cast, as 260 would otherwise wrap to 4.
        return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0, 255.0)));
    }

    int w_, h_;
    std::vector<unsigned char> px_;
};

constexpr double kPi = 3.14159265358979323846;
constexpr double kHorizon = 0.60;

void sky(Canvas& c) {
    const Rgb top{28, 62, 140}, middle{110, 160, 220}, horizon{250, 200, 150};
    // Rows below this stay white until the far hills cover them; their ridge lies at 0.44 to 0.56
    // of the height, above the 0.60 horizon.
    const int end = Canvas::px(kHorizon, c.h());
    for (int y = 0; y < end; ++y) {
        const double t = static_cast<double>(y) / std::max(end - 1, 1);
        // Both pieces give the middle colour at 0.6, so no seam shows. At t = 0.8 the second is
        // half way, {180, 180, 185}.
        const Rgb row = t < 0.6 ? mix(top, middle, t / 0.6) : mix(middle, horizon, (t - 0.6) / 0.4);
        for (int x = 0; x < c.w(); ++x) c.put(x, y, row);
    }
}

void sun(Canvas& c) {
    const double cx = 0.72 * c.w(), cy = 0.30 * c.h(), r = 0.07 * c.h();
    const Rgb core{255, 244, 200}, glow{255, 210, 120};
    // The halo reaches zero at three radii, so this box holds all of it.
    const int reach = static_cast<int>(r * 3) + 1;
    for (int y = static_cast<int>(cy) - reach; y <= static_cast<int>(cy) + reach; ++y)
        for (int x = static_cast<int>(cx) - reach; x <= static_cast<int>(cx) + reach; ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (d <= r) {
                c.put(x, y, core);
            } else {
                // Soft halo fading out over two radii, with an anti-aliased rim.
                const double halo = 0.55 * std::pow(std::max(0.0, 1 - (d - r) / (2 * r)), 2);
                // The rim term falls from 1 to 0 over the first pixel outside the disc. Just
                // outside it the sum nears 1.55, which blend caps at 1.
                c.blend(x, y, glow, halo + std::max(0.0, 1 - (d - r)));
            }
        }
}

// A range of hills: the ridge at height base - amplitude * (sum of sines), shaded darker
// towards the bottom.
void hills(Canvas& c, double base, double amplitude, double phase, Rgb light, Rgb dark) {
    const int h = c.h();
    const int ground = Canvas::px(0.76, h);
    for (int x = 0; x < c.w(); ++x) {
        const double u = static_cast<double>(x) / c.w();
        const double ridge = (base - amplitude * (0.6 * std::sin(2 * kPi * (1.3 * u + phase)) +
                                                  0.3 * std::sin(2 * kPi * (3.1 * u + 2 * phase)) +
                                                  0.1 * std::sin(2 * kPi * (7.7 * u)))) *
                             h;
        for (int y = std::max(0, static_cast<int>(ridge)); y < ground; ++y) {
            const double t = (y - ridge) / std::max(1.0, ground - ridge);
            // A faint stripe pattern gives the slopes some texture.
            const double stripe = 6 * std::sin(0.35 * x + 0.9 * y) * (1 - t);
            Rgb col = mix(light, dark, t);
            col.r += stripe, col.g += stripe, col.b += stripe;
            const double edge = std::min(1.0, y + 1 - ridge);  // anti-aliased ridge line
            c.blend(x, y, col, edge);
        }
    }
}

void colourBars(Canvas& c) {
    const Rgb bars[] = {{235, 235, 235}, {235, 235, 16}, {16, 235, 235}, {16, 235, 16},
                        {235, 16, 235},  {235, 16, 16},  {16, 16, 235},  {16, 16, 16}};
    const double x0 = 0.03, x1 = 0.45, y0 = 0.78, y1 = 0.92;
    const double step = (x1 - x0) / 8;
    for (int i = 0; i < 8; ++i) c.rect(x0 + i * step, y0, x0 + (i + 1) * step, y1, bars[i]);
}

void skinTones(Canvas& c) {
    const Rgb tones[] = {{255, 224, 196}, {241, 194, 160}, {224, 172, 128},
                         {198, 134, 96},  {141, 85, 54},   {90, 56, 37}};
    const double x0 = 0.48, x1 = 0.72, y0 = 0.78, y1 = 0.92;
    const double step = (x1 - x0) / 6;
    for (int i = 0; i < 6; ++i) {
        // The inset leaves ground showing between patches: at width 1280 the first ends at 663 and
        // the second starts at 668.
        c.rect(x0 + i * step + 0.002, y0, x0 + (i + 1) * step - 0.002, y1, tones[i]);
        // A gentle highlight, as on a cheek, so smoothing looks have a gradient to work on.
        const int cx = Canvas::px(x0 + (i + 0.5) * step, c.w());
        const int cy = Canvas::px(y0 + 0.4 * (y1 - y0), c.h());
        const int r = Canvas::px(0.3 * step, c.w());
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x) {
                const double d = std::hypot(x - cx, y - cy) / r;
                // The weight falls from 0.25 at the centre to 0 at the rim. Below 42 pixels of
                // width r rounds to 0 and d is 0/0, so the comparison fails and nothing is drawn.
                if (d < 1) c.blend(x, y, {255, 240, 230}, 0.25 * (1 - d * d));
            }
    }
}

void fineDetail(Canvas& c) {
    const int x0 = Canvas::px(0.75, c.w()), x1 = Canvas::px(0.97, c.w());
    const int y0 = Canvas::px(0.66, c.h()), y1 = Canvas::px(0.92, c.h());
    const int split = x0 + (x1 - x0) / 2;
    // A zone plate: rings whose spacing shrinks outwards, down to the pixel pitch.
    const double cx = (x0 + split) / 2.0, cy = (y0 + y1) / 2.0;
    // Scaled so that the rings are four pixels apart at the middle of the longer side's ends. They
    // get finer in the corners but stay wider than two pixels, where they would alias.
    const double k = kPi / (2.0 * std::max(split - x0, y1 - y0));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < split; ++x) {
            const double rr = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            const double v = 127.5 + 127.5 * std::cos(k * rr);
            c.put(x, y, {v, v, v});
        }
    // One-pixel lines, then a two-pixel checkerboard.
    const int mid = y0 + (y1 - y0) / 2;
    for (int y = y0; y < mid; ++y)
        for (int x = split; x < x1; ++x) {
            // The left half alternates every column, the right half every two. With 141 columns,
            // offsets 70 and 71 are dark and 72 and 73 light.
            const bool on = ((x - split) / ((x - split) < (x1 - split) / 2 ? 1 : 2)) % 2 == 0;
            c.put(x, y, on ? Rgb{250, 250, 250} : Rgb{10, 10, 10});
        }
    for (int y = mid; y < y1; ++y)
        for (int x = split; x < x1; ++x) {
            const bool on = (((x - split) / 2) + ((y - mid) / 2)) % 2 == 0;
            c.put(x, y, on ? Rgb{200, 30, 40} : Rgb{20, 40, 200});
        }
}

void greyRamp(Canvas& c) {
    const int y0 = Canvas::px(0.94, c.h()), y1 = Canvas::px(0.985, c.h());
    const int x0 = Canvas::px(0.03, c.w()), x1 = Canvas::px(0.97, c.w());
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Dividing by the width less one makes the last column reach exactly 255; the max
            // covers a ramp one column wide.
            const double v = 255.0 * (x - x0) / std::max(1, x1 - x0 - 1);
            c.put(x, y, {v, v, v});
        }
}

}  // namespace

std::vector<unsigned char> drawDefaultPicture(int width, int height) {
    Canvas c(width, height);
    sky(c);
    sun(c);
    hills(c, 0.50, 0.06, 0.10, {120, 160, 110}, {70, 110, 80});  // far range, hazy
    hills(c, 0.60, 0.08, 0.55, {90, 160, 60}, {30, 80, 25});     // near range
    // Ground below the hills, where the test patterns sit.
    c.rect(0, 0.76, 1, 1, {52, 48, 44});
    colourBars(c);
    skinTones(c);
    fineDetail(c);
    greyRamp(c);
    return c.take();
}

}  // namespace morvane
