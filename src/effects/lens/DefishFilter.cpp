// The defish effect: removes an equal-area fisheye of focal amount 20 at pixel aspect 2,
// with bilinear sampling. The map is computed once, on the first frame, from the
// construction size.
#include "effects/lens/DefishFilter.h"

#include <cstring>
#include <new>

namespace morvane {

CDefishFilter::CDefishFilter(int width, int height)
    : CBaseFilterProc(width, height), m_param(new defish_param()) {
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

void CDefishFilter::DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) {
    (void)params;
    if (src == nullptr || dst == nullptr) return;
    defish_param& p = *m_param;
    if (p.map == nullptr) {
        // Zeroed, with 8 bytes to spare.
        m_map.reset(new (std::nothrow) float[2 * static_cast<std::size_t>(p.width) *
                                                 static_cast<std::size_t>(p.height) +
                                             2]());
        if (!m_map) {
            // No memory for the map: the frame passes through unchanged.
            std::memcpy(dst, src, static_cast<std::size_t>(m_nWidth) * m_nHeight * 4);
            return;
        }
        p.map = m_map.get();
        make_map(p);
    }
    remap32(m_nWidth, m_nHeight, m_nWidth, m_nHeight, src, dst, p.map, 0u, p.intp);
}

}  // namespace morvane
