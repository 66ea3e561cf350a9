// Shared pieces of the warp tests: frames from tests/engine/frame.h (padded rows, canary
// bytes past the data), a plain pixel array for the reference computations, and a frame
// whose pixels name their own coordinates, so a displaced frame shows where each pixel
// came from.
#ifndef MORVANE_TESTS_ENGINE_WARPS_WARP_TEST_H
#define MORVANE_TESTS_ENGINE_WARPS_WARP_TEST_H

#include <cstdint>
#include <vector>

#include "support/engine_frame.h"
#include "engine/warps/warps.h"

namespace warptest {

using enginetest::Frame;
using enginetest::Instance;
using enginetest::Px;

// Pixels of a frame without the row padding, B, G, R, A per pixel.
struct Pixels {
    int w = 0, h = 0;
    std::vector<uint8_t> v;
    uint8_t get(int x, int y, int c) const { return v[(static_cast<size_t>(y) * w + x) * 4 + c]; }
    void put(int x, int y, int c, int value) {
        v[(static_cast<size_t>(y) * w + x) * 4 + c] = static_cast<uint8_t>(value);
    }
    bool operator==(const Pixels& o) const { return w == o.w && h == o.h && v == o.v; }
};

inline Pixels pixelsOf(const Frame& f) {
    Pixels p;
    p.w = f.width();
    p.h = f.height();
    p.v.resize(static_cast<size_t>(p.w) * p.h * 4);
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const Px q = f.at(x, y);
            p.put(x, y, 0, q.b);
            p.put(x, y, 1, q.g);
            p.put(x, y, 2, q.r);
            p.put(x, y, 3, q.a);
        }
    return p;
}

// B = column, G = row, R and A a mix of both (frames up to 256 x 256).
inline void fillCoordinates(Frame& f) {
    for (int y = 0; y < f.height(); ++y)
        for (int x = 0; x < f.width(); ++x)
            f.set(x, y,
                  {static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                   static_cast<uint8_t>(x ^ (y * 7)), static_cast<uint8_t>(x + 3 * y)});
}

// The source a pixel of a coordinate frame was copied from.
struct Source {
    int x, y;
};
inline Source sourceAt(const Frame& f, int x, int y) {
    const Px p = f.at(x, y);
    return {p.b, p.g};
}
// True when the pixel is a whole copy of the coordinate frame's pixel it names.
inline bool isCoordinatePixel(const Frame& f, int x, int y) {
    const Px p = f.at(x, y);
    return p.r == static_cast<uint8_t>(p.b ^ (p.g * 7)) &&
           p.a == static_cast<uint8_t>(p.b + 3 * p.g);
}

inline int run(const Instance& inst, Frame& f) {
    return ExcuteAmEffect(inst.get(), f.image(), nullptr);
}

}  // namespace warptest

#endif
