// The defish effect: removes an equal-area fisheye of focal amount 20 at pixel aspect 2,
// with bilinear sampling. The map is computed once, on the first frame, from the
// construction size.
#include "effects/lens/DefishFilter.h"

#include <cstddef>
#include <new>

namespace morvane {

CDefishFilter::CDefishFilter(int width, int height)
    : Effect(width, height), m_param(new defish_param()) {
    defish_param& p = *m_param;
    p.width = width;
    p.height = height;
    p.focal = 20.0f;
    p.direction = 0;
    p.type = 2;
    p.scaling = 2;
    p.interpolator = 1;
    p.manualScale = 1.0f;
    p.unused[0] = 0.0f;
    p.unused[1] = 1.0f;
    p.aspect = 2.0f;
    p.map = nullptr;
    p.intp = interpBL_b32;
}

// The map goes before the settings that point at it (members die in reverse order).
CDefishFilter::~CDefishFilter() = default;

bool CDefishFilter::render(const unsigned char* src, unsigned char* dst) {
    defish_param& p = *m_param;
    if (p.map == nullptr) {
        // Zeroed, with 8 bytes to spare.
        m_map.reset(new (std::nothrow) float[2 * static_cast<std::size_t>(p.width) *
                                                 static_cast<std::size_t>(p.height) +
                                             2]());
        if (!m_map) return false;  // no memory for the map: the frame passes through
        p.map = m_map.get();
        make_map(p);
    }
    // remap32's public form takes a writable source; it only reads it.
    remap32(m_nWidth, m_nHeight, m_nWidth, m_nHeight, const_cast<unsigned char*>(src), dst, p.map,
            0u, p.intp);
    return true;
}

}  // namespace morvane
