// Fisheye coordinate maps: remove a fisheye projection (defishmap) or make one (fishmap),
// for four projection types: 0 equidistant, 1 orthographic, 2 equal-area, 3 stereographic.
// Radii are measured in pixels with the horizontal axis scaled by the pixel aspect.
#include <cmath>
#include <cstddef>

#include "framework/zeroed_buffer.h"
#include "morvane/geometry.h"
#include "primitives/ieee.h"

namespace morvane {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Map pair for a source position, or (-1, -1) unless it lies strictly inside the source's
// sample range so that both bilinear neighbours exist. The test is made on the stored
// floats: a double just below the last column can round up to it.
void writeSourcePair(float* pair, double xs, double ys, int wi, int hi) {
    const double lastX = wi - 1;
    const double lastY = hi - 1;
    if (xs > 0.0 && xs < lastX && ys > 0.0 && ys < lastY) {
        const float xf = static_cast<float>(xs);
        const float yf = static_cast<float>(ys);
        if (xf > 0.0f && xf < static_cast<float>(lastX) && yf > 0.0f &&
            yf < static_cast<float>(lastY)) {
            pair[0] = xf;
            pair[1] = yf;
            return;
        }
    }
    pair[0] = -1.0f;
    pair[1] = -1.0f;
}

// The per-pixel loop shared by both directions: radius maps the output radius rho (pixels,
// aspect-scaled) to the source radius, negative for outside.
//
// The source radius depends on rho alone, and a pixel's mirror images about the centre
// (X and Y negated, exactly) have its rho: rows go in mirror pairs, and a pixel whose rho
// equals, to the bit, that of its mirror already done takes the mirror's radius instead of
// working it out again. Without memory for the two rows of radii every pixel works it out.
template <class Radius>
void buildMap(int wi, int hi, int wo, int ho, float aspectIn, float aspectOut, float dx, float dy,
              float* map, Radius radius) {
    const int centreXOut = wo / 2;
    const int centreYOut = ho / 2;
    const float centreXIn = static_cast<float>(wi / 2);
    const float centreYIn = static_cast<float>(hi / 2);
    ZeroedArray<double> rhoAbove = allocateZeroed<double>(static_cast<std::size_t>(wo));
    ZeroedArray<double> radiusAbove = allocateZeroed<double>(static_cast<std::size_t>(wo));
    const bool share = rhoAbove && radiusAbove;

    // Row y; mirrored: the row above the centre at the same distance is done and its radii
    // are in the buffers. Otherwise the row fills the buffers.
    auto row = [&](int y, bool mirrored) {
        float* pair = map + 2 * static_cast<std::size_t>(y) * static_cast<std::size_t>(wo);
        for (int x = 0; x < wo; ++x, pair += 2) {
            const double X = static_cast<double>(x - centreXOut) * aspectOut;
            const double Y = y - centreYOut;
            const double phi = std::atan2(Y, X);
            const double rho = std::hypot(Y, X);
            double R;
            const int xm = 2 * centreXOut - x;
            if (share && mirrored && rho == rhoAbove[x]) {
                R = radiusAbove[x];
            } else if (share && !mirrored && xm >= 0 && xm < x && rho == rhoAbove[xm]) {
                R = radiusAbove[xm];
            } else {
                R = radius(rho);
            }
            if (share && !mirrored) {
                rhoAbove[x] = rho;
                radiusAbove[x] = R;
            }
            if (!(R >= 0.0)) {
                pair[0] = -1.0f;
                pair[1] = -1.0f;
                continue;
            }
            const double ys = R * std::sin(phi) + centreYIn + dy;
            const double xs =
                ieeeDivide(R * std::cos(phi), static_cast<double>(aspectIn)) + centreXIn + dx;
            writeSourcePair(pair, xs, ys, wi, hi);
        }
    };
    const int reach = centreYOut > ho - 1 - centreYOut ? centreYOut : ho - 1 - centreYOut;
    for (int k = 0; k <= reach; ++k) {
        const int above = centreYOut - k, below = centreYOut + k;
        if (above >= 0) {
            row(above, false);
            if (k > 0 && below < ho) row(below, true);
        } else {
            row(below, false);
        }
    }
}

}  // namespace
}  // namespace morvane

using namespace morvane;

extern "C" {

MORVANE_EXPORT float fish(int type, float r, float f) {
    const double rd = r;
    const double fd = f;
    switch (type) {
        case 0:
            return narrowToFloat(std::tan(ieeeDivide(rd, 2.0 * fd / kPi)));
        case 1: {
            const double s = ieeeDivide(rd, fd);
            if (s > 1.0) return -1.0f;
            return narrowToFloat(std::tan(std::asin(s)));
        }
        case 2: {
            const double s = ieeeDivide(0.5 * rd, fd);
            if (s > 1.0) return -1.0f;
            return narrowToFloat(std::tan(2.0 * std::asin(s)));
        }
        case 3:
            return narrowToFloat(std::tan(2.0 * std::atan(ieeeDivide(0.5 * rd, 2.0 * fd / kPi))));
        default:
            return -1.0f;
    }
}

MORVANE_EXPORT float defish(int type, float r, float f, float m) {
    const double t = std::atan(static_cast<double>(r) * m);
    const double fd = f;
    switch (type) {
        case 0:
            return narrowToFloat(2.0 * fd / kPi * t);
        case 1:
            return narrowToFloat(std::sin(t) * fd);
        case 2:
            return narrowToFloat(2.0 * fd * std::sin(t / 2.0));
        case 3:
            return narrowToFloat(4.0 * fd / kPi * std::tan(t / 2.0));
        default:
            return -1.0f;  // no projection: every pixel outside
    }
}

MORVANE_EXPORT void defishmap(int wi, int hi, int wo, int ho, int type, float f, float scale,
                              float aspect_in, float aspect_out, float dx, float dy, float* map) {
    (void)dx;
    (void)dy;
    if (map == nullptr || wo < 1 || ho < 1) return;
    const double rOut = std::hypot(ho * 0.5, static_cast<double>(aspect_out) * wo * 0.5);
    const double rIn = ieeeDivide(std::hypot(hi * 0.5, static_cast<double>(aspect_in) * wi * 0.5),
                                  static_cast<double>(fish(type, 1.0f, f)));
    buildMap(wi, hi, wo, ho, aspect_in, aspect_out, 0.0f, 0.0f, map, [&](double rho) {
        const double r = ieeeDivide(ieeeDivide(rho, static_cast<double>(scale)), rIn);
        return static_cast<double>(defish(type, narrowToFloat(r), f, 1.0f)) * rOut;
    });
}

MORVANE_EXPORT void fishmap(int wi, int hi, int wo, int ho, int type, float f, float scale,
                            float aspect_in, float aspect_out, float dx, float dy, float* map) {
    if (map == nullptr || wo < 1 || ho < 1) return;
    const double rOut = std::hypot(ho * 0.5, static_cast<double>(aspect_out) * wo * 0.5);
    const double rIn = ieeeDivide(std::hypot(hi * 0.5, static_cast<double>(aspect_in) * wi * 0.5),
                                  static_cast<double>(fish(type, 1.0f, f)));
    buildMap(wi, hi, wo, ho, aspect_in, aspect_out, dx, dy, map, [&](double rho) {
        const double r = rho / rOut * scale;
        return static_cast<double>(fish(type, narrowToFloat(r), f)) * rIn;
    });
}

MORVANE_EXPORT void make_map(defish_param p) {
    if (p.map == nullptr || p.width < 1 || p.height < 1) return;
    const double halfHeight = p.height * 0.5;
    const double rMax = std::hypot(halfHeight, static_cast<double>(p.aspect) * p.width * 0.5);
    const double fr = fish(p.type, 1.0f, p.focal);
    const bool perspectiveType = p.type == 0 || p.type == 3;
    double scale = 1.0;
    if (p.direction != 0) {
        if (p.scaling == 3) {
            scale = ieeeDivide(1.0, static_cast<double>(p.manualScale));
        } else if (p.scaling == 2) {
            const double d = defish(p.type, narrowToFloat(halfHeight * fr / rMax), p.focal, 1.0f);
            scale = 2.0 * d / p.height * rMax;
        } else if (p.scaling == 1) {
            scale = fr * p.focal;
            if (perspectiveType) scale *= 2.0 / kPi;
        }
        fishmap(p.width, p.height, p.width, p.height, p.type, p.focal, narrowToFloat(scale),
                p.aspect, p.aspect, 0.0f, 0.0f, p.map);
    } else {
        if (p.scaling == 3) {
            scale = p.manualScale;
        } else if (p.scaling == 1) {
            scale = fr * p.focal;
            if (perspectiveType) scale *= 2.0 / kPi;
        } else if (p.scaling == 0) {
            const double inner = fish(p.type, narrowToFloat(halfHeight / rMax), p.focal);
            scale = ieeeDivide(p.height * fr * 0.5 / rMax, inner);
        }
        defishmap(p.width, p.height, p.width, p.height, p.type, p.focal, narrowToFloat(scale),
                  p.aspect, p.aspect, 0.0f, 0.0f, p.map);
    }
}

MORVANE_EXPORT interp_func set_intp(defish_param p) {
    static const interp_func kTable[7] = {interpNN_b32,  interpBL_b32,  interpBC_b32,
                                          interpBC2_b32, interpSP4_b32, interpSP6_b32,
                                          interpSC16_b32};
    return p.interpolator >= 0 && p.interpolator < 7 ? kTable[p.interpolator] : nullptr;
}

}  // extern "C"
