// The integer CIE L*a*b* conversion of the looks, split into its steps: Rgb2Lab_INT is
// these steps, and a loop whose result depends only on the XYZ indices (not on the colour
// they came from) can stop after the first one and look the rest up.
#ifndef MORVANE_LOOKS_LAB_INT_H
#define MORVANE_LOOKS_LAB_INT_H

#include <cstdint>

#include "looks/toolkit.h"
#include "morvane/looks.h"

namespace morvane {
namespace looks {

// Rows of the XYZ tables: X 0..242, Y 0..254, Z 0..277 for bytes r, g, b (every sum below
// stays under 2^31).
constexpr int kLabXCount = 243, kLabYCount = 255;

inline int labX(int r, int g, int b) { return (432490 * r + 374950 * g + 189190 * b) >> 20; }
inline int labY(int r, int g, int b) { return (223000 * r + 749900 * g + 75620 * b) >> 20; }
inline int labZ(int r, int g, int b) { return (20270 * r + 124980 * g + 996390 * b) >> 20; }

inline int labL(int Y) { return g_table_xyz_L[Y]; }
inline int labA(int X, int Y) {
    return static_cast<int>(
        floorShift(int64_t(g_table_xyz_FX20[X] - g_table_xyz_FY20[Y]) * 500, 20));
}
inline int labB(int Y, int Z) {
    return static_cast<int>(
        floorShift(int64_t(g_table_xyz_FY20[Y] - g_table_xyz_FZ20[Z]) * 200, 20));
}

}  // namespace looks
}  // namespace morvane

#endif
