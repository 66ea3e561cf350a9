// COrnerFilter (effect 65, "COrner"): pins the frame into a fixed four-corner shape through
// a coordinate map built on the first frame; opaque black outside the shape.
#ifndef MORVANE_EFFECTS_LENS_ORNERFILTER_H
#define MORVANE_EFFECTS_LENS_ORNERFILTER_H

#include <memory>

#include "framework/effect.h"
#include "morvane/geometry.h"

namespace morvane {

// Settings of the corner pin. The corners are fractions of the frame in a third-based
// scale: 0.333333 is the frame's left or top edge, 0.666667 its right or bottom edge.
struct corner_param {
    int height;
    int width;
    float corners[8];  // x1, y1, x2, y2, x3, y3, x4, y4
    int stretch;
    float stretchX;
    float stretchY;
    interp_func intp;
    float* map;
};

class COrnerFilter final : public Effect<COrnerFilter> {
public:
    COrnerFilter(int width, int height);
    ~COrnerFilter() override;
    bool render(const unsigned char* src, unsigned char* dst);

    const corner_param& param() const { return *m_param; }

private:
    bool buildMap();  // false when the map cannot be had

    std::unique_ptr<corner_param> m_param;
    std::unique_ptr<float[]> m_map;
};

}  // namespace morvane

#endif
