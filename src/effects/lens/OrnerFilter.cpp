// The corner pin: the frame is pinned into a fixed four-corner shape (its top edge collapsed
// to one point, so the picture shows as a triangle) with nearest sampling. The map is
// computed once, on the first frame, from the construction size.
#include "effects/lens/OrnerFilter.h"

#include <cstring>
#include <new>

namespace morvane {

COrnerFilter::COrnerFilter(int width, int height)
    : Effect(width, height), m_param(new corner_param()) {
    corner_param& p = *m_param;
    p.height = height;
    p.width = width;
    const float preset[8] = {0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.6f, 0.6f, 0.6f};
    std::memcpy(p.corners, preset, sizeof preset);
    p.stretch = 0;
    p.stretchX = 0.5f;
    p.stretchY = 0.5f;
    p.intp = interpNN_b32;
    p.map = nullptr;
}

// The map goes before the settings that point at it (members die in reverse order).
COrnerFilter::~COrnerFilter() = default;

bool COrnerFilter::buildMap() {
    corner_param& p = *m_param;
    // Zeroed, with 8 bytes to spare.
    m_map.reset(new (std::nothrow) float[2 * static_cast<std::size_t>(p.width) *
                                             static_cast<std::size_t>(p.height) +
                                         2]());
    if (!m_map) return false;
    p.map = m_map.get();
    tocka2 points[4];
    for (int i = 0; i < 4; ++i) {
        points[i].x = static_cast<float>(p.width * (p.corners[2 * i] - 0.333333) / 0.333333);
        points[i].y = static_cast<float>(p.height * (p.corners[2 * i + 1] - 0.333333) / 0.333333);
    }
    int nots[4];
    geom4c_b(p.width, p.height, p.width, p.height, points, p.stretch, p.stretchX, p.stretchY, p.map,
             nots);
    return true;
}

bool COrnerFilter::render(const unsigned char* src, unsigned char* dst) {
    // No memory for the map: the frame passes through.
    if (m_param->map == nullptr && !buildMap()) return false;
    // remap32's public form takes a writable source; it only reads it.
    remap32(m_nWidth, m_nHeight, m_nWidth, m_nHeight, const_cast<unsigned char*>(src), dst,
            m_param->map, 0xFF000000u, interpNN_b32);
    return true;
}

}  // namespace morvane
