// libMorvane coordinate-map builders of the corner-pin and fisheye effects, exported as C
// functions: they fill the maps that remap32 (morvane/primitives.h) applies.
#ifndef MORVANE_GEOMETRY_H
#define MORVANE_GEOMETRY_H

#include "morvane/primitives.h"

#ifdef __cplusplus
extern "C" {
#endif

// A point: x along a row, y down the rows.
typedef struct tocka2 {
    float x;
    float y;
} tocka2;

// A straight line a*x + b*y + c = 0, and the same line scaled to a unit normal
// (na, nb, nc) with nc <= 0.
typedef struct premica2 {
    double a, b, c;
    double na, nb, nc;
} premica2;

// Line through a and b; returns 0 (general), 1 (vertical), 2 (horizontal), or -10 when a
// equals b (out untouched).
MORVANE_EXPORT int premica2d(tocka2 a, tocka2 b, premica2* out);
// Intersection of two lines; returns 0, or -1 for parallel lines (out untouched).
MORVANE_EXPORT int presecisce2(premica2 p, premica2 q, tocka2* out);
// Signed distance of t from the line p.
MORVANE_EXPORT float razd_t_p(tocka2 t, premica2 p);

// Map for a quadrilateral: corners[0..3] (shifted by half a pixel to pixel centres, in the
// caller's array) are where the source's top-left, top-right, bottom-right and bottom-left
// land in the wo x ho destination. nots (four ints, may be null) receives the shape's
// classification. Always returns 0; a degenerate shape leaves the map unchanged.
MORVANE_EXPORT int geom4c_b(int wi, int hi, int wo, int ho, tocka2* corners, int stretch, float sx,
                            float sy, float* map, int* nots);
// Inverse bilinear map of the quadrilateral corners[0..3] (already at pixel centres).
MORVANE_EXPORT void cetverokotnik4(int wi, int hi, int wo, int ho, tocka2* corners, int stretch,
                                   float sx, float sy, float* map);
// Triangle variant: u from the line through each pixel and t1 against l1 (l2 when type1 is
// -10), v from the line through t2 against l3 (l4 when type2 is -10).
MORVANE_EXPORT void trikotnik1(int wi, int hi, int wo, int ho, tocka2* corners, tocka2 t1,
                               tocka2 t2, premica2 l1, premica2 l2, premica2 l3, premica2 l4,
                               int type1, int type2, int stretch, float sx, float sy, float* map);

// Settings of the fisheye map.
typedef struct defish_param {
    int width;
    int height;
    float focal;       // focal amount
    int direction;     // 0 removes a fisheye, otherwise makes one
    int type;          // 0 equidistant, 1 orthographic, 2 equal-area, 3 stereographic
    int scaling;       // scaling mode 0..3
    int interpolator;  // index for set_intp
    float manualScale;
    float unused[2];
    float aspect;  // pixel aspect of input and output
    float* map;    // width x height pairs
    interp_func intp;
} defish_param;

// Interpolator of index p.interpolator: 0 nearest, 1 bilinear, 2 cubic Lagrange, 3 Keys
// cubic, 4 Spline16, 5 six-tap spline, 6 windowed sinc; null for any other index.
MORVANE_EXPORT interp_func set_intp(defish_param p);
// Fills p.map (p.width x p.height pairs) for p's direction, type and scaling.
MORVANE_EXPORT void make_map(defish_param p);
// Fisheye radius functions; -1 where the projection is undefined.
MORVANE_EXPORT float fish(int type, float r, float f);
MORVANE_EXPORT float defish(int type, float r, float f, float m);
MORVANE_EXPORT void fishmap(int wi, int hi, int wo, int ho, int type, float f, float scale,
                            float aspect_in, float aspect_out, float dx, float dy, float* map);
MORVANE_EXPORT void defishmap(int wi, int hi, int wo, int ho, int type, float f, float scale,
                              float aspect_in, float aspect_out, float dx, float dy, float* map);

#ifdef __cplusplus
}
#endif

#endif
