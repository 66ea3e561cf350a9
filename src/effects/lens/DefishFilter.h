// CDefishFilter (effect 66, no catalogue record): undoes a fisheye projection through a
// coordinate map built on the first frame; transparent black where no source pixel maps.
#ifndef MORVANE_EFFECTS_LENS_DEFISHFILTER_H
#define MORVANE_EFFECTS_LENS_DEFISHFILTER_H

#include <memory>

#include "framework/effect.h"
#include "morvane/geometry.h"

namespace morvane {

class CDefishFilter final : public Effect<CDefishFilter> {
public:
    CDefishFilter(int width, int height);
    ~CDefishFilter() override;
    bool render(const unsigned char* src, unsigned char* dst);

    // The interpolator for p's index (0..6), null for any other; not used by the effect,
    // which keeps the bilinear one it was built with.
    static interp_func set_intp(defish_param p) { return ::set_intp(p); }
    static void make_map(defish_param p) { ::make_map(p); }

    const defish_param& param() const { return *m_param; }

private:
    std::unique_ptr<defish_param> m_param;
    std::unique_ptr<float[]> m_map;
};

}  // namespace morvane

#endif
