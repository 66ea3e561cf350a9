// morvane_pictures: draws the library's picture set, the pictures that the merge and overlay
// effects load from the picture folder, and writes them as PNG or JPEG (by their names)
// into one folder:
//
//     morvane_pictures OUTDIR
//
// Every picture is drawn from formulas and a fixed-seed hash noise, so the output is the
// same on every run. Each is drawn for the blend it feeds: a multiply picture is white where
// it leaves the frame alone, a screen or dodge picture black, an overlay or hard-light
// picture mid-grey; overlays carry alpha, transparent where the frame shows through.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "image_write.h"

namespace {

constexpr float kPi = 3.14159265358979f;

struct Rgba {
    float r, g, b, a;
};

Rgba rgb(float r, float g, float b) { return {r, g, b, 1.0f}; }
Rgba grey(float v) { return {v, v, v, 1.0f}; }
Rgba clear() { return {0, 0, 0, 0}; }

float clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }
float mixf(float a, float b, float t) { return a + (b - a) * t; }
Rgba mix(Rgba a, Rgba b, float t) {
    return {mixf(a.r, b.r, t), mixf(a.g, b.g, t), mixf(a.b, b.b, t), mixf(a.a, b.a, t)};
}
Rgba scale(Rgba c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
float smooth(float e0, float e1, float x) {
    const float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// Integer hash noise: the same values on every platform.
uint32_t hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
float hash01(int x, int y, uint32_t seed) {
    return static_cast<float>(hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed) &
                              0xFFFFFF) /
           16777216.0f;
}
float valueNoise(float x, float y, uint32_t seed) {
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = x - ix, fy = y - iy;
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = hash01(ix, iy, seed), b = hash01(ix + 1, iy, seed);
    const float c = hash01(ix, iy + 1, seed), d = hash01(ix + 1, iy + 1, seed);
    return mixf(mixf(a, b, sx), mixf(c, d, sx), sy);
}
// Fractal noise in 0..1 at a base feature size of `size` pixels.
float fbm(float x, float y, float size, uint32_t seed, int octaves = 4) {
    float sum = 0, amp = 0.5f, norm = 0, f = 1.0f / size;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * valueNoise(x * f, y * f, seed + o * 101u);
        norm += amp;
        amp *= 0.5f;
        f *= 2.0f;
    }
    return sum / norm;
}

// A deterministic list of random values for placing shapes.
class Dice {
public:
    explicit Dice(uint32_t seed) : s_(seed) {}
    float next() {
        s_ = s_ * 1664525u + 1013904223u;
        return static_cast<float>(s_ >> 8) / 16777216.0f;
    }
    float range(float lo, float hi) { return lo + (hi - lo) * next(); }

private:
    uint32_t s_;
};

struct Circle {
    float x, y, r, k;  // centre, radius, a free value (brightness, hue)
};
std::vector<Circle> scatter(int n, int w, int h, float rMin, float rMax, uint32_t seed) {
    Dice d(seed);
    std::vector<Circle> out;
    for (int i = 0; i < n; ++i) {
        const float x = d.range(0, static_cast<float>(w)), y = d.range(0, static_cast<float>(h));
        const float r = d.range(rMin, rMax), k = d.next();
        out.push_back({x, y, r, k});
    }
    return out;
}

Rgba hue(float h) {
    h = h - std::floor(h);
    const float r = clamp01(std::fabs(h * 6 - 3) - 1);
    const float g = clamp01(2 - std::fabs(h * 6 - 2));
    const float b = clamp01(2 - std::fabs(h * 6 - 4));
    return rgb(r, g, b);
}

// Distance from the centre with the corners at 1 (aspect kept: a circle on any frame).
float radial(float x, float y, int w, int h) {
    const float dx = (x - w * 0.5f) / (w * 0.5f), dy = (y - h * 0.5f) / (h * 0.5f);
    return std::sqrt(dx * dx + dy * dy) / std::sqrt(2.0f);
}
// Distance from the centre in units of half the picture height (round shapes).
float roundDistance(float x, float y, float cx, float cy, int h) {
    const float dx = (x - cx) / (h * 0.5f), dy = (y - cy) / (h * 0.5f);
    return std::sqrt(dx * dx + dy * dy);
}

// Signed distance to a rounded rectangle (negative inside), in pixels.
float roundedBox(float x, float y, float cx, float cy, float hw, float hh, float radius) {
    const float qx = std::fabs(x - cx) - (hw - radius), qy = std::fabs(y - cy) - (hh - radius);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Distance from a point to a segment.
float segment(float x, float y, float ax, float ay, float bx, float by) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const float t = clamp01((px * dx + py * dy) / (dx * dx + dy * dy));
    const float ex = px - dx * t, ey = py - dy * t;
    return std::sqrt(ex * ex + ey * ey);
}

using Shader = std::function<Rgba(float x, float y)>;

int g_failures = 0;

void emit(const std::string& dir, const char* name, int w, int h, const Shader& shade) {
    std::vector<unsigned char> bgra(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgba c = shade(x + 0.5f, y + 0.5f);
            unsigned char* p = &bgra[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<unsigned char>(std::lround(clamp01(c.b) * 255));
            p[1] = static_cast<unsigned char>(std::lround(clamp01(c.g) * 255));
            p[2] = static_cast<unsigned char>(std::lround(clamp01(c.r) * 255));
            p[3] = static_cast<unsigned char>(std::lround(clamp01(c.a) * 255));
        }
    const std::string path = dir + "/" + name;
    if (!morvane::writePicture(path, bgra.data(), w, h)) {
        std::fprintf(stderr, "morvane_pictures: cannot write %s\n", path.c_str());
        ++g_failures;
    }
}

// ---- multiply pictures: white leaves the frame as it is ----

Rgba vignette(float x, float y, int w, int h, float inner, float outer, Rgba edge, float power) {
    const float d = radial(x, y, w, h);
    const float t = std::pow(smooth(inner, outer, d), power);
    return mix(grey(1), edge, t);
}

void multiplyPictures(const std::string& dir, int w, int h) {
    emit(dir, "AncientCanvas.jpg", w, h, [=](float x, float y) {
        // Woven threads: warp and weft alternate every 3 pixels, with slubs and stains.
        const int tx = static_cast<int>(x) / 3, ty = static_cast<int>(y) / 3;
        const bool warpOnTop = ((tx + ty) & 1) == 0;
        const float across = warpOnTop ? std::sin(std::fmod(x, 3.0f) / 3 * kPi)
                                       : std::sin(std::fmod(y, 3.0f) / 3 * kPi);
        const float slub = 0.9f + 0.1f * hash01(warpOnTop ? tx : ty, warpOnTop ? 0 : 1, 7);
        const float stain = fbm(x, y, 90, 11);
        const float v = (0.78f + 0.14f * across * slub) * (1 - 0.25f * smooth(0.55f, 0.9f, stain));
        const float edge = 1 - 0.35f * smooth(0.55f, 1.0f, radial(x, y, w, h));
        return scale(rgb(0.97f, 0.90f, 0.74f), v * edge / 0.92f);
    });
    emit(dir, "Filter1.jpg", w, h, [=](float x, float y) {
        // A graduated warm-to-cool filter, as a glass filter in front of a lens.
        const float t = smooth(0.0f, 1.0f, y / h * 0.8f + x / w * 0.2f);
        return mix(rgb(1.0f, 0.82f, 0.55f), rgb(0.72f, 0.86f, 1.0f), t);
    });
    emit(dir, "OldPaper.jpg", w, h, [=](float x, float y) {
        const float fibre = fbm(x * 0.25f, y * 2.0f, 6, 21, 3);
        const float stain = fbm(x, y, 120, 23);
        const float spot = smooth(0.72f, 0.8f, fbm(x, y, 40, 29));
        const float edge = smooth(0.6f, 1.05f, radial(x, y, w, h) + 0.15f * fbm(x, y, 30, 31));
        Rgba c = rgb(0.96f, 0.89f, 0.72f);
        c = scale(c, 0.93f + 0.07f * fibre);
        c = mix(c, rgb(0.80f, 0.64f, 0.40f), 0.45f * smooth(0.5f, 0.85f, stain) + 0.3f * spot);
        return mix(c, rgb(0.45f, 0.30f, 0.15f), 0.8f * edge);
    });
    const Rgba black = grey(0.0f);
    emit(dir, "Vignette1.jpg", w, h,
         [=](float x, float y) { return vignette(x, y, w, h, 0.35f, 1.0f, black, 1.2f); });
    emit(dir, "Vignette2.jpg", w, h,
         [=](float x, float y) { return vignette(x, y, w, h, 0.2f, 0.9f, grey(0.15f), 1.6f); });
    emit(dir, "Vignette3.jpg", w, h,
         [=](float x, float y) { return vignette(x, y, w, h, 0.55f, 0.75f, black, 1.0f); });
    emit(dir, "Vignette4.jpg", w, h, [=](float x, float y) {
        return vignette(x, y, w, h, 0.3f, 1.0f, rgb(0.35f, 0.2f, 0.08f), 1.0f);
    });
    emit(dir, "Vignette5.jpg", w, h, [=](float x, float y) {
        return vignette(x, y, w, h, 0.3f, 1.0f, rgb(0.1f, 0.2f, 0.45f), 1.0f);
    });
    emit(dir, "Vignette6.jpg", w, h, [=](float x, float y) {
        // A rounded-rectangle mat.
        const float d = roundedBox(x, y, w * 0.5f, h * 0.5f, w * 0.42f, h * 0.40f, h * 0.12f);
        return mix(grey(1), grey(0.05f), smooth(-h * 0.06f, h * 0.04f, d));
    });
    const std::vector<Circle> drops = scatter(90, w, h, w / 160.0f, w / 36.0f, 41);
    emit(dir, "WaterDrop3.jpg", w, h, [=](float x, float y) {
        Rgba c = mix(rgb(0.93f, 0.96f, 1.0f), rgb(0.85f, 0.9f, 0.96f), fbm(x, y, 80, 43));
        for (const Circle& d : drops) {
            const float dx = (x - d.x) / d.r, dy = (y - d.y) / (d.r * 1.15f);
            const float r2 = dx * dx + dy * dy;
            if (r2 >= 1) continue;
            // A lens: dark rim, darker lower half, bright highlight upper left.
            const float rim = smooth(0.6f, 1.0f, r2);
            const float lower = clamp01(dy) * 0.25f;
            const float hl =
                smooth(0.12f, 0.0f, (dx + 0.35f) * (dx + 0.35f) + (dy + 0.4f) * (dy + 0.4f));
            c = scale(rgb(0.78f, 0.84f, 0.9f), 1 - 0.35f * rim - lower);
            c = mix(c, grey(1), hl);
        }
        return c;
    });
}

// ---- screen, dodge and add pictures: black leaves the frame as it is ----

void lightPictures(const std::string& dir, int w, int h) {
    emit(dir, "LinearDodge.jpg", w, h, [=](float x, float y) {
        // A warm lens flare from the upper right: a glow, a streak and ghost rings.
        const float gx = w * 0.8f, gy = h * 0.2f;
        const float d = roundDistance(x, y, gx, gy, h);
        const float glow = 0.75f * std::exp(-d * d * 6);
        const float streak = 0.35f * std::exp(-std::fabs(y - gy) / (h * 0.015f)) *
                             std::exp(-std::fabs(x - gx) / (w * 0.35f));
        float ghosts = 0;
        for (int i = 1; i <= 3; ++i) {
            const float t = 0.35f * i;
            const float cx = mixf(gx, w * 0.5f, t * 2), cy = mixf(gy, h * 0.5f, t * 2);
            const float r = roundDistance(x, y, cx, cy, h);
            ghosts += 0.15f * smooth(0.09f * i, 0.07f * i, r);
        }
        const float v = glow + streak + ghosts;
        return rgb(v, v * 0.78f, v * 0.5f);
    });
    const std::vector<Circle> stars = scatter(45, w, h, 2, w / 40.0f, 51);
    emit(dir, "pf_shine2.png", w, h, [=](float x, float y) {
        float v = 0;
        for (const Circle& s : stars) {
            const float dx = std::fabs(x - s.x), dy = std::fabs(y - s.y);
            // A four-pointed sparkle: two thin rays and a core.
            const float rays = std::exp(-dy / 1.2f) * std::exp(-dx / s.r) +
                               std::exp(-dx / 1.2f) * std::exp(-dy / s.r);
            const float core = std::exp(-(dx * dx + dy * dy) / (s.r * 0.3f + 1));
            v += (0.4f + 0.6f * s.k) * (0.7f * rays + core);
        }
        v = clamp01(v);
        return rgb(v, v * 0.97f, v * 0.85f);
    });
    emit(dir, "pf_raindrop.png", w, h, [=](float x, float y) {
        // Slanted streaks of rain, a few bright, most faint.
        const float slant = 0.18f;
        const float u = x - y * slant;
        const int col = static_cast<int>(std::floor(u / 7.0f));
        const float off = hash01(col, 0, 61) * 7.0f;
        const float len = h * (0.05f + 0.1f * hash01(col, 1, 61));
        const float start = hash01(col, 2, 61) * (h + len);
        const float phase = std::fmod(y - start + 4 * h, len * 3.0f);
        const float along = phase < len ? std::sin(phase / len * kPi) : 0;
        const float across = std::exp(-std::fabs(std::fmod(u - off + 700.0f, 7.0f) - 3.5f) / 0.6f);
        const float v = along * across * (0.35f + 0.65f * hash01(col, 3, 61));
        return rgb(v * 0.85f, v * 0.9f, v);
    });
    emit(dir, "MergeLight.jpg", w, h, [=](float x, float y) {
        // Sunlight from the upper left corner, kept moderate: colour dodge brightens fast.
        const float d = roundDistance(x, y, 0, 0, h);
        const float v = 0.6f * std::exp(-d * d * 0.9f);
        return rgb(v, v * 0.75f, v * 0.35f);
    });
    emit(dir, "VignetteWhite.jpg", w, h, [=](float x, float y) {
        return grey(std::pow(smooth(0.3f, 1.0f, radial(x, y, w, h)), 1.3f));
    });
    const std::vector<Circle> bokeh = scatter(40, w, h, h / 30.0f, h / 9.0f, 71);
    emit(dir, "Screen.jpg", w, h, [=](float x, float y) {
        // Out-of-focus lights: soft discs of warm and cool colours on black.
        Rgba c = grey(0);
        for (const Circle& b : bokeh) {
            const float d = std::hypot(x - b.x, y - b.y) / b.r;
            if (d >= 1.05f) continue;
            const float disc = smooth(1.05f, 0.9f, d) * (0.6f + 0.4f * d);
            const Rgba tint = b.k < 0.5f ? rgb(1.0f, 0.7f, 0.35f) : rgb(0.45f, 0.7f, 1.0f);
            const float k = 0.25f + 0.2f * b.k;
            c = {c.r + tint.r * disc * k, c.g + tint.g * disc * k, c.b + tint.b * disc * k, 1};
        }
        return c;
    });
}

// ---- mid-grey pictures: overlay, hard light, soft light, linear light ----

void contrastPictures(const std::string& dir, int w, int h) {
    emit(dir, "Overlay.jpg", w, h, [=](float x, float y) {
        // Grunge: mottled mid-grey with dark blotches and light scratches.
        float v = 0.5f + 0.22f * (fbm(x, y, 60, 81) - 0.5f) * 2;
        v -= 0.25f * smooth(0.65f, 0.8f, fbm(x, y, 25, 83));
        const int line = static_cast<int>(x * 0.9f + y * 0.2f);
        if (hash01(line, 0, 85) > 0.985f && fbm(x, y, 50, 87) > 0.45f) v += 0.3f;
        return grey(v);
    });
    emit(dir, "HardLight.jpg", w, h, [=](float x, float y) {
        // Coloured stage lights sweeping across a mid-grey.
        const Rgba c = hue(x / w * 0.8f + y / h * 0.2f);
        const float k = 0.35f + 0.4f * std::exp(-std::pow(radial(x, y, w, h) * 2.2f, 2));
        return mix(grey(0.5f), c, k);
    });
    emit(dir, "color_explosion.png", w, h, [=](float x, float y) {
        // Rays of every hue bursting from the centre.
        const float ang = std::atan2(y - h * 0.5f, x - w * 0.5f);
        const float d = roundDistance(x, y, w * 0.5f, h * 0.5f, h);
        const float rays = 0.5f + 0.5f * std::sin(ang * 18 + 3 * std::sin(ang * 5));
        const float fade = std::exp(-d * 0.9f);
        return mix(grey(0.5f), hue(ang / (2 * kPi) + d * 0.15f),
                   clamp01(fade * (0.5f + 0.5f * rays)));
    });
    const std::vector<Circle> bubbles = scatter(28, w, h, h / 20.0f, h / 6.0f, 91);
    emit(dir, "pf_bubble4.png", w, h, [=](float x, float y) {
        Rgba c = grey(0.5f);
        for (const Circle& b : bubbles) {
            const float d = std::hypot(x - b.x, y - b.y) / b.r;
            if (d > 1.05f) continue;
            // A thin iridescent rim and a small highlight; the inside stays clear.
            const float rim = std::exp(-std::pow((d - 0.95f) / 0.05f, 2));
            const float ang = std::atan2(y - b.y, x - b.x);
            c = mix(c, mix(grey(0.9f), hue(ang / (2 * kPi) + b.k), 0.5f), rim * 0.8f);
            const float hx = x - (b.x - b.r * 0.4f), hy = y - (b.y - b.r * 0.45f);
            c = mix(c, grey(1), std::exp(-(hx * hx + hy * hy) / (b.r * b.r * 0.01f)));
        }
        return c;
    });
    emit(dir, "SoftLight.jpg", w, h, [=](float x, float y) {
        // Warm light from the left, cool from the right, a bright centre.
        const Rgba side = mix(rgb(0.72f, 0.52f, 0.35f), rgb(0.35f, 0.5f, 0.72f), x / w);
        return mix(side, grey(0.72f), std::exp(-std::pow(radial(x, y, w, h) * 2.5f, 2)));
    });
    emit(dir, "LinearLight.jpg", w, h, [=](float x, float y) {
        // Diagonal beams of light through a window onto a mid-grey wall.
        const float u = (x + y * 0.6f) / w;
        const float beams = std::pow(0.5f + 0.5f * std::sin(u * 2 * kPi * 3.0f), 6.0f);
        const float v = 0.42f + 0.22f * beams + 0.06f * (fbm(x, y, 40, 101) - 0.5f);
        return rgb(v * 1.03f, v, v * 0.95f);
    });
}

// ---- darkening pictures: darker, linear burn ----

void darkPictures(const std::string& dir, int w, int h) {
    emit(dir, "Dark.jpg", w, h, [=](float x, float y) {
        // Smoke creeping in from the edges over white.
        const float smoke = fbm(x, y, 70, 111);
        const float d = radial(x, y, w, h) + 0.35f * (smoke - 0.5f);
        return grey(1 - 0.85f * smooth(0.45f, 0.95f, d));
    });
    emit(dir, "MergeLinear.jpg", w, h, [=](float x, float y) {
        // Aged-print darkening: white centre, brown burnt corners with mottling.
        const float d = radial(x, y, w, h) + 0.2f * (fbm(x, y, 50, 121) - 0.5f);
        const float t = smooth(0.4f, 1.0f, d);
        return mix(grey(1), rgb(0.55f, 0.4f, 0.25f), t);
    });
    emit(dir, "LinearBurn.jpg", w, h, [=](float x, float y) {
        // Washi paper: near-white with long dark fibres.
        const float fibre = fbm(x * 0.15f, y * 1.5f, 5, 131, 3);
        const float fibre2 = fbm(x * 1.5f, y * 0.15f, 5, 137, 3);
        const float v = 1 - 0.25f * smooth(0.62f, 0.8f, fibre) - 0.2f * smooth(0.65f, 0.8f, fibre2);
        return rgb(v, v * 0.99f, v * 0.96f);
    });
}

// ---- looks ----

void lookPictures(const std::string& dir, int w, int h) {
    emit(dir, "MergeImage.png", w, h, [=](float x, float y) {
        // A light leak: an orange-red glow from the left edge, magenta from the lower
        // right, transparent over the middle of the frame.
        const float left =
            std::exp(-std::pow(x / (w * 0.28f), 2)) * (0.7f + 0.3f * fbm(x, y, 60, 141));
        const float corner = std::exp(-std::pow(roundDistance(x, y, w, h, h) * 1.3f, 2));
        const Rgba warm = mix(rgb(1.0f, 0.35f, 0.1f), rgb(1.0f, 0.85f, 0.3f), y / h);
        const Rgba c = mix(warm, rgb(0.95f, 0.25f, 0.6f), corner / (left + corner + 1e-3f));
        return Rgba{c.r, c.g, c.b, clamp01(0.85f * (left + corner))};
    });
    emit(dir, "OldTV.jpg", w, h, [=](float x, float y) {
        // A phosphor screen with scan lines inside a rounded black bezel.
        const float d = roundedBox(x, y, w * 0.5f, h * 0.5f, w * 0.46f, h * 0.44f, h * 0.15f);
        const float screen = smooth(h * 0.01f, -h * 0.01f, d);
        const float scan = (static_cast<int>(y) % 3 == 2) ? 0.55f : 1.0f;
        const float falloff = 1 - 0.45f * smooth(0.3f, 0.9f, radial(x, y, w, h));
        return scale(rgb(0.88f, 1.0f, 0.9f), screen * scan * falloff);
    });
    struct Spray {
        const char* name;
        Rgba tint;
        uint32_t seed;
    };
    const Spray sprays[] = {{"StencilPosterRed.jpg", rgb(1.0f, 0.93f, 0.92f), 151},
                            {"StencilPosterGreen.jpg", rgb(0.93f, 1.0f, 0.93f), 157},
                            {"StencilPosterBlue.jpg", rgb(0.92f, 0.95f, 1.0f), 163}};
    for (const Spray& s : sprays) {
        emit(dir, s.name, w, h, [=](float x, float y) {
            // A sprayed wall: overspray speckles, a rough wall and a few drips.
            const float speck =
                hash01(static_cast<int>(x), static_cast<int>(y), s.seed) > 0.93f ? 0.78f : 1.0f;
            const float wall = 0.9f + 0.1f * fbm(x, y, 12, s.seed + 1);
            const int col = static_cast<int>(x / 9);
            const float dripLen =
                hash01(col, 0, s.seed + 2) > 0.85f ? h * hash01(col, 1, s.seed + 2) * 0.5f : 0;
            const float drip = (y < dripLen && std::fmod(x, 9.0f) < 2.0f) ? 0.7f : 1.0f;
            return scale(s.tint, speck * wall * drip);
        });
    }
    emit(dir, "burntpaper.png", w, h, [=](float x, float y) {
        // Paper burnt at its edges: a ragged charred rim with a glowing brown fringe.
        const float d = radial(x, y, w, h) + 0.25f * (fbm(x, y, 45, 171) - 0.5f);
        if (d > 0.88f) return grey(0);
        const float fringe = smooth(0.7f, 0.88f, d);
        const Rgba paper = scale(rgb(1.0f, 0.97f, 0.9f), 0.94f + 0.06f * fbm(x, y, 8, 173));
        return mix(paper, rgb(0.45f, 0.22f, 0.05f), fringe);
    });
    emit(dir, "ColorTuneCircle00.png", w, h, [=](float x, float y) {
        return grey(1 - 0.45f * smooth(0.25f, 1.0f, radial(x, y, w, h)));
    });
    emit(dir, "ColorTuneCircle01.png", w, h, [=](float x, float y) {
        const float t = smooth(0.25f, 1.0f, radial(x, y, w, h));
        return mix(rgb(0.52f, 0.5f, 0.47f), rgb(0.22f, 0.2f, 0.18f), t);
    });
    emit(dir, "dark.png", w, h, [=](float x, float y) {
        // The lomo lens: bright centre, deep corners.
        return grey(1 - 0.85f * std::pow(smooth(0.2f, 1.0f, radial(x, y, w, h)), 1.5f));
    });
    emit(dir, "sketch_black.png", w, h, [=](float x, float y) {
        // Pencil hatching on black: strokes in two directions, darker toward the middle.
        const float s1 = std::fmod(x + y, 6.0f) < 1.0f ? 1.0f : 0.0f;
        const float s2 = std::fmod(x - y + 6000.0f, 9.0f) < 1.0f ? 1.0f : 0.0f;
        const float pressure = fbm(x, y, 30, 181);
        const float v =
            0.28f * s1 * smooth(0.35f, 0.6f, pressure) + 0.2f * s2 * smooth(0.5f, 0.7f, pressure);
        return grey(v + 0.04f * hash01(static_cast<int>(x), static_cast<int>(y), 183));
    });
    emit(dir, "sketch.png", w, h, [=](float x, float y) {
        // Drawing paper: light grain and tooth.
        const float grain = fbm(x, y, 3, 191, 2);
        return rgb(0.93f - 0.08f * grain, 0.92f - 0.08f * grain, 0.88f - 0.08f * grain);
    });
    emit(dir, "radial3.png", w, h, [=](float x, float y) {
        const float t = smooth(0.0f, 1.0f, radial(x, y, w, h));
        return mix(rgb(0.95f, 0.85f, 0.65f), rgb(0.12f, 0.12f, 0.3f), t);
    });
    const std::vector<Circle> dust = scatter(70, w, h, 0.6f, 2.2f, 201);
    emit(dir, "oldtime.png", w, h, [=](float x, float y) {
        // An old print's mount: a cream deckled border, scratches and dust over a clear
        // middle.
        const float inset = h * 0.07f;
        const float d =
            roundedBox(x, y, w * 0.5f, h * 0.5f, w * 0.5f - inset, h * 0.5f - inset, h * 0.03f);
        const float deckle = 2.5f * (fbm(x, y, 4, 203, 2) - 0.5f);
        if (d + deckle > 0) return Rgba{0.93f, 0.88f, 0.76f, 1.0f};
        float a = 0.35f * smooth(-h * 0.12f, 0.0f, d);  // a soft darkened edge
        Rgba c = rgb(0.3f, 0.22f, 0.12f);
        const int col = static_cast<int>(x);
        if (hash01(col, 0, 205) > 0.992f && fbm(x, y, 60, 207) > 0.4f) {
            c = grey(0.95f);
            a = 0.6f;
        }
        for (const Circle& s : dust)
            if (std::hypot(x - s.x, y - s.y) < s.r) {
                c = grey(s.k < 0.5f ? 0.1f : 0.9f);
                a = 0.8f;
            }
        return Rgba{c.r, c.g, c.b, a};
    });
}

// ---- masks, square ----

void maskPictures(const std::string& dir) {
    const int n = 512;
    emit(dir, "pc_focusColor.png", n, n, [=](float x, float y) {
        // Colour kept in a soft disc, grey outside.
        return grey(smooth(0.75f, 0.55f, roundDistance(x, y, n * 0.5f, n * 0.5f, n)));
    });
}

// ---- overlays with alpha, one per aspect ----

void camcorder(const std::string& dir, const char* name, int w, int h, bool recording) {
    emit(dir, name, w, h, [=](float x, float y) {
        const float m = h * 0.07f, len = h * 0.12f, t = std::max(2.0f, h / 180.0f);
        // Corner brackets.
        const float xl = m, xr = w - m, yt = m, yb = h - m;
        auto bracket = [&](float cx, float cy, float sx, float sy) {
            return std::min(segment(x, y, cx, cy, cx + sx * len, cy),
                            segment(x, y, cx, cy, cx, cy + sy * len));
        };
        float d = std::min({bracket(xl, yt, 1, 1), bracket(xr, yt, -1, 1), bracket(xl, yb, 1, -1),
                            bracket(xr, yb, -1, -1)});
        // Centre cross.
        const float cx = w * 0.5f, cy = h * 0.5f, c = h * 0.04f;
        d = std::min(
            {d, segment(x, y, cx - c, cy, cx + c, cy), segment(x, y, cx, cy - c, cx, cy + c)});
        // Battery outline at the top right, timecode blocks at the bottom.
        const float bx = xr - h * 0.16f, by = yt + h * 0.05f;
        const float battery = std::fabs(roundedBox(x, y, bx, by, h * 0.05f, h * 0.025f, 1.0f));
        d = std::min(d, battery);
        Rgba out = clear();
        if (d < t) out = Rgba{1, 1, 1, 0.9f};
        if (roundedBox(x, y, bx - h * 0.01f, by, h * 0.03f, h * 0.012f, 0.5f) < 0)
            out = Rgba{1, 1, 1, 0.9f};
        for (int i = 0; i < 4; ++i) {
            const float tx = w * 0.5f + (i - 1.5f) * h * 0.09f;
            if (roundedBox(x, y, tx, yb - h * 0.02f, h * 0.035f, h * 0.02f, 1.0f) < 0)
                out = Rgba{1, 1, 1, 0.75f};
        }
        // The red recording light.
        const float dot = std::hypot(x - (xl + h * 0.08f), y - (yt + h * 0.06f));
        if (dot < h * 0.025f)
            out = recording ? Rgba{0.95f, 0.05f, 0.05f, 1} : Rgba{0.35f, 0.1f, 0.1f, 0.6f};
        return out;
    });
}

void nightGlass(const std::string& dir, const char* name, int w, int h) {
    emit(dir, name, w, h, [=](float x, float y) {
        // Binoculars: two overlapping round views, black outside, a green glow at the rims.
        const float r = h * 0.46f;
        const float d = std::min(std::hypot(x - (w * 0.5f - r * 0.62f), y - h * 0.5f),
                                 std::hypot(x - (w * 0.5f + r * 0.62f), y - h * 0.5f)) /
                        r;
        const float a = smooth(0.85f, 1.0f, d);
        const Rgba rim = mix(rgb(0.1f, 0.45f, 0.1f), grey(0), smooth(0.95f, 1.0f, d));
        return Rgba{rim.r, rim.g, rim.b, a};
    });
}

void sight(const std::string& dir, const char* name, int w, int h) {
    emit(dir, name, w, h, [=](float x, float y) {
        // A rifle scope: black outside a circle, crosshair with range ticks inside.
        const float cx = w * 0.5f, cy = h * 0.5f, r = h * 0.45f;
        const float d = std::hypot(x - cx, y - cy);
        if (d > r) return Rgba{0, 0, 0, 1};
        const float t = std::max(1.0f, h / 360.0f);
        const float gap = r * 0.06f;
        const bool line = (std::fabs(y - cy) < t && std::fabs(x - cx) > gap) ||
                          (std::fabs(x - cx) < t && std::fabs(y - cy) > gap);
        const bool thick = (std::fabs(y - cy) < 3 * t && std::fabs(x - cx) > r * 0.7f) ||
                           (std::fabs(x - cx) < 3 * t && std::fabs(y - cy) > r * 0.7f);
        bool tick = false;
        for (int i = 1; i <= 4; ++i) {
            const float o = gap + i * r * 0.12f;
            tick = tick ||
                   (std::fabs(std::fabs(x - cx) - o) < t && std::fabs(y - cy) < r * 0.03f) ||
                   (std::fabs(std::fabs(y - cy) - o) < t && std::fabs(x - cx) < r * 0.03f);
        }
        if (line || thick || tick) return Rgba{0, 0, 0, 1};
        return Rgba{0, 0, 0, 0.6f * smooth(0.85f, 1.0f, d / r)};
    });
}

void windowShades(const std::string& dir, const char* name, int w, int h) {
    emit(dir, name, w, h, [=](float x, float y) {
        // Venetian-blind shadows falling slightly aslant.
        const float v = (y + x * 0.12f) / (h / 9.0f);
        const float band = 0.5f + 0.5f * std::sin(v * 2 * kPi);
        return Rgba{0.02f, 0.02f, 0.05f, 0.75f * smooth(0.35f, 0.65f, band)};
    });
}

void woven(const std::string& dir, const char* name, int w, int h) {
    emit(dir, name, w, h, [=](float x, float y) {
        // A basket weave of flat strips, each crossing over one and under the next.
        const float cell = h / 12.0f;
        const int cxI = static_cast<int>(x / cell), cyI = static_cast<int>(y / cell);
        const float fx = x / cell - cxI, fy = y / cell - cyI;
        const bool horizontal = ((cxI + cyI) & 1) == 0;
        const float across = horizontal ? fy : fx;
        const float along = horizontal ? fx : fy;
        const float shade = std::sin(across * kPi) * (0.85f + 0.15f * std::sin(along * kPi));
        const float grain = 0.9f + 0.1f * fbm(horizontal ? x * 0.2f : x * 3,
                                              horizontal ? y * 3 : y * 0.2f, 4, 211, 2);
        const Rgba strip = horizontal ? rgb(0.72f, 0.55f, 0.33f) : rgb(0.62f, 0.46f, 0.26f);
        return scale(strip, (0.35f + 0.65f * shade) * grain);
    });
}

void concert(const std::string& dir, const char* name, int w, int h) {
    const std::vector<Circle> heads = scatter(38, w, h, h * 0.035f, h * 0.06f, 221);
    emit(dir, name, w, h, [=](float x, float y) {
        // Spotlight beams from the rig over the stage and the crowd's silhouette below.
        Rgba c = clear();
        const Rgba colours[] = {rgb(1.0f, 0.3f, 0.6f), rgb(0.3f, 0.6f, 1.0f),
                                rgb(1.0f, 0.85f, 0.3f), rgb(0.4f, 1.0f, 0.5f),
                                rgb(0.8f, 0.4f, 1.0f)};
        for (int i = 0; i < 5; ++i) {
            const float sx = w * (0.1f + 0.2f * i), angle = (i - 2) * 0.22f;
            const float dx = x - sx - (y * std::tan(angle)), spread = 0.02f * w + y * 0.18f;
            const float beam = std::exp(-std::pow(dx / spread, 2)) * (0.55f - 0.3f * y / h);
            c = {c.r + colours[i].r * beam, c.g + colours[i].g * beam, c.b + colours[i].b * beam,
                 std::max(c.a, beam)};
        }
        // The crowd: a band of heads and shoulders along the bottom.
        const float ground = h * 0.86f;
        bool crowd = y > ground + h * 0.04f * std::sin(x / w * 23.0f);
        for (const Circle& head : heads) {
            const float hx = head.x, hy = ground - head.r * 0.4f + head.k * h * 0.04f;
            if (std::hypot(x - hx, y - hy) < head.r) crowd = true;
            // A raised arm now and then.
            if (head.k > 0.75f &&
                segment(x, y, hx + head.r, hy, hx + head.r * 1.8f, hy - h * 0.14f) < h * 0.012f)
                crowd = true;
        }
        if (crowd) return Rgba{0, 0, 0, 1};
        return Rgba{c.r, c.g, c.b, clamp01(c.a)};
    });
}

void grungeRays(const std::string& dir, int w, int h) {
    emit(dir, "GrungeRays.png", w, h, [=](float x, float y) {
        // Light rays from the upper left corner, scratched and speckled.
        const float ang = std::atan2(y + h * 0.1f, x + w * 0.05f);
        const float rays =
            std::pow(0.5f + 0.5f * std::sin(ang * 40 + 4 * fbm(ang * 100, 0, 10, 231, 2)), 3);
        const float fall = std::exp(-std::hypot(x, y) / (w * 0.8f));
        float v = 0.15f + 0.7f * rays * fall;
        v *= 0.8f + 0.2f * fbm(x, y, 20, 233);
        if (hash01(static_cast<int>(x), static_cast<int>(y), 235) > 0.995f) v = 0.05f;
        return rgb(v, v * 0.95f, v * 0.85f);
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: morvane_pictures OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    // The folder and its parents.
    for (std::size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
        mkdir(dir.substr(0, slash).c_str(), 0755);
        if (slash == std::string::npos) break;
    }
    // Merge pictures are stretched to the frame: drawn at a 16:9 video size.
    const int w = 640, h = 360;
    multiplyPictures(dir, w, h);
    lightPictures(dir, w, h);
    contrastPictures(dir, w, h);
    darkPictures(dir, w, h);
    lookPictures(dir, w, h);
    maskPictures(dir);
    // Overlays chosen by the frame's aspect, at 16:9 and 4:3.
    const int wide[2] = {640, 360}, classic[2] = {640, 480};
    camcorder(dir, "CamcorderOn16_9.png", wide[0], wide[1], true);
    camcorder(dir, "CamcorderOff16_9.png", wide[0], wide[1], false);
    camcorder(dir, "CamcorderOn4_3.png", classic[0], classic[1], true);
    camcorder(dir, "CamcorderOff4_3.png", classic[0], classic[1], false);
    nightGlass(dir, "NightGlassView16_9.png", wide[0], wide[1]);
    nightGlass(dir, "NightGlassView4_3.png", classic[0], classic[1]);
    sight(dir, "Sight16_9.png", wide[0], wide[1]);
    sight(dir, "Sight4_3.png", classic[0], classic[1]);
    windowShades(dir, "WindowShades16_9.png", wide[0], wide[1]);
    windowShades(dir, "WindowShades4_3.png", classic[0], classic[1]);
    woven(dir, "Woven16_9.png", wide[0], wide[1]);
    woven(dir, "Woven4_3.png", classic[0], classic[1]);
    concert(dir, "Concert16_9.png", wide[0], wide[1]);
    concert(dir, "Concert4_3.png", classic[0], classic[1]);
    grungeRays(dir, w, h);
    return g_failures == 0 ? 0 : 1;
}
