// End-to-end pixels of engine-backed classes whose filter routines are simple per-pixel or
// per-row maps, each against a naive reference written here. A class whose engine routine
// is not in the library yet is skipped (its frames are plain copies, checked elsewhere).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "effects/engine_backed/engine_classes.h"
#include "engine/filters/dispatch.h"
#include "plugin/factory.h"
#include "plugin/reset.h"

namespace {

using Pixels = std::vector<uint8_t>;

struct Frame {
    int w, h;
    Pixels px;
    uint8_t* at(int x, int y) { return px.data() + (static_cast<size_t>(y) * w + x) * 4; }
};

Frame pattern(int w, int h, uint32_t seed) {
    Frame f{w, h, Pixels(static_cast<size_t>(w) * h * 4)};
    uint32_t s = seed * 2654435761u + 7u;
    for (uint8_t& b : f.px) {
        s = s * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(s >> 24);
    }
    return f;
}

uint8_t clip(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }
int floorShift(int v, int n) { return v >= 0 ? v >> n : -((-v + (1 << n) - 1) >> n); }

// Runs effect id through the factory on src with the given values; false when the class's
// engine routine does not exist yet.
bool render(int id, const Frame& src, std::initializer_list<double> values, Frame* out) {
    const morvane::FactoryRow* row = morvane::findFactoryRow(id);
    if (row == nullptr) return false;
    std::unique_ptr<CBaseFilterProc> fx(row->create(id, src.w, src.h));
    auto* engine = dynamic_cast<morvane::EngineBackedEffect*>(fx.get());
    if (engine == nullptr || engine->engineInstance() == nullptr) return false;
    if (morvane::findFilterRow(engine->classRow().engineId) == nullptr) return false;
    _tagEffectParams p;
    std::memset(&p, 0, sizeof p);
    int i = 0;
    for (double v : values) p.values[i++] = v;
    *out = Frame{src.w, src.h, Pixels(src.px.size(), 0)};
    Pixels in = src.px;
    fx->DoEffect(in.data(), out->px.data(), &p);
    return true;
}

using PixelMap = std::function<void(uint8_t* p)>;

Frame mapPixels(Frame f, const PixelMap& map) {
    for (size_t i = 0; i < f.px.size(); i += 4) map(&f.px[i]);
    return f;
}

// The one-colour tint of (b, g, r) applied to every pixel.
Frame tint(const Frame& src, int b, int g, int r) {
    const int u = floorShift(112 * b - 74 * g - 38 * r, 8);
    const int v = floorShift(112 * r - 94 * g - 18 * b, 8);
    return mapPixels(src, [&](uint8_t* p) {
        const int y = (19668 * p[2] + 38442 * p[1] + 7450 * p[0] + 65535) >> 8;
        p[0] = clip(floorShift(y + 516 * u, 8));
        p[1] = clip(floorShift(y - 100 * u - 208 * v, 8));
        p[2] = clip(floorShift(y + 408 * v, 8));
    });
}

struct Size {
    int w, h;
};
const Size kSizes[] = {{1, 1}, {2, 3}, {7, 5}, {16, 9}};

struct MapCase {
    int id;
    const char* name;
    std::function<Frame(const Frame&)> reference;
};

TEST(EnginePixels, PerPixelAndRowMapsMatchTheirReferences) {
    const MapCase cases[] = {
        {85, "grey",
         [](const Frame& s) {
             return mapPixels(s, [](uint8_t* p) {
                 const uint8_t y =
                     static_cast<uint8_t>((76 * p[2] + 150 * p[1] + 29 * p[0] + 255) >> 8);
                 p[0] = p[1] = p[2] = y;
             });
         }},
        {87, "x-ray",
         [](const Frame& s) {
             return mapPixels(s, [](uint8_t* p) {
                 const int g = (p[0] + 2 * p[1] + p[2]) >> 2;
                 p[0] = p[1] = p[2] = static_cast<uint8_t>(255 - g);
             });
         }},
        {88, "negative",
         [](const Frame& s) {
             return mapPixels(s, [](uint8_t* p) {
                 for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(255 - p[c]);
             });
         }},
        {93, "flip left-right",
         [](const Frame& s) {
             Frame d = s, src = s;
             for (int y = 0; y < s.h; ++y)
                 for (int x = 0; x < s.w; ++x) std::memcpy(d.at(x, y), src.at(s.w - 1 - x, y), 4);
             return d;
         }},
        {94, "flip top-bottom",
         [](const Frame& s) {
             Frame d = s, src = s;
             for (int y = 0; y < s.h; ++y)
                 for (int x = 0; x < s.w; ++x) std::memcpy(d.at(x, y), src.at(x, s.h - 1 - y), 4);
             return d;
         }},
        {95, "rotate 180",
         [](const Frame& s) {
             Frame d = s, src = s;
             for (int y = 0; y < s.h; ++y)
                 for (int x = 0; x < s.w; ++x)
                     std::memcpy(d.at(x, y), src.at(s.w - 1 - x, s.h - 1 - y), 4);
             return d;
         }},
        {96, "mirror left half",
         [](const Frame& s) {
             Frame d = s;
             for (int y = 0; y < s.h; ++y)
                 for (int x = (s.w + 1) / 2; x < s.w; ++x)
                     std::memcpy(d.at(x, y), d.at(s.w - 1 - x, y), 4);
             return d;
         }},
        {97, "mirror top half",
         [](const Frame& s) {
             Frame d = s;
             for (int y = (s.h + 1) / 2; y < s.h; ++y)
                 for (int x = 0; x < s.w; ++x) std::memcpy(d.at(x, y), d.at(x, s.h - 1 - y), 4);
             return d;
         }},
        {111, "blue tint", [](const Frame& s) { return tint(s, 255, 0, 0); }},
        {113, "red tint", [](const Frame& s) { return tint(s, 0, 0, 255); }},
    };
    int ran = 0;
    for (const MapCase& c : cases) {
        for (const Size& size : kSizes) {
            SCOPED_TRACE(testing::Message() << c.name << " " << size.w << "x" << size.h);
            const Frame src = pattern(size.w, size.h, static_cast<uint32_t>(c.id));
            Frame out;
            if (!render(c.id, src, {}, &out)) break;
            ++ran;
            EXPECT_EQ(out.px, c.reference(src).px);
        }
    }
    if (ran == 0) GTEST_SKIP() << "no routine of these filters in the engine yet";
}

TEST(EnginePixels, OneColorTintsWithTheHostColour) {
    const Frame src = pattern(7, 5, 11);
    Frame out;
    // Red 200 + 256 keeps its low byte, 200.
    if (!render(103, src, {456, 40, 90}, &out)) GTEST_SKIP() << "no one-colour routine yet";
    EXPECT_EQ(out.px, tint(src, 90, 40, 200).px);
}

TEST(EnginePixels, SunshineBrightensADiscAroundThePosition) {
    struct Case {
        int w, h;
        double percent, x, y, radius;
    };
    const Case cases[] = {{16, 9, 80, 30, 60, 50},
                          {7, 5, 100, 0, 100, 100},
                          {9, 9, 50, 50, 50, 0},
                          {1, 1, 100, 50, 50, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " r " << c.radius);
        const Frame src = pattern(c.w, c.h, 5);
        Frame out;
        if (!render(98, src, {c.percent, c.x, c.y, c.radius}, &out))
            GTEST_SKIP() << "no sunshine routine yet";
        Frame ref = src;
        const int s = static_cast<int>(c.percent), m = std::min(c.w, c.h);
        const int r = static_cast<int>(c.radius) * m / 200;
        const int cx = static_cast<int>(c.x) * c.w / 100, cy = static_cast<int>(c.y) * c.h / 100;
        if (r > 0) {
            const int peak = (256 - (r * 256) / m) * s / 100;
            const int r2 = r * r;
            int n = 1;
            while ((r2 >> n) != 0) ++n;
            for (int y = std::max(cy - r, 0); y < std::min(cy + r, c.h); ++y)
                for (int x = std::max(cx - r, 0); x < std::min(cx + r, c.w); ++x) {
                    const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                    if (d2 >= r2) continue;
                    const int add = ((r2 - d2) * peak) >> n;
                    for (int ch = 0; ch < 3; ++ch) ref.at(x, y)[ch] = clip(ref.at(x, y)[ch] + add);
                }
        }
        EXPECT_EQ(out.px, ref.px);
    }
}

}  // namespace
