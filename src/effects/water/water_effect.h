// The base of the four water effects. Each keeps a water surface (water_surface.h) and runs
// a frame the same way: the pages and the copy allocated (the frame shows the source while
// memory is short), the pixels the refraction reads chosen, then the class's WaterUpData:
// its blobs, the refraction and the wave step, and the page flip. A water class holds its
// parameters and what differs: its blobs, its refraction multiplier and its damping.
// WaterSwirl, which refracts every pixel from the copy, writes its own render and DrawWater.
#ifndef MORVANE_EFFECTS_WATER_WATER_EFFECT_H
#define MORVANE_EFFECTS_WATER_WATER_EFFECT_H

#include <algorithm>
#include <cstdint>

#include "effects/water/water_surface.h"
#include "framework/effect.h"
#include "framework/params.h"

namespace morvane {

template <class C>
class WaterEffect : public Effect<C> {
public:
    WaterEffect(int width, int height, EffectRules rules)
        : Effect<C>(width, height, rules), m_surface(width, height) {}

    // One frame of the pair-walk effects; false when the pages or the copy could not be
    // allocated (the frame shows the source).
    bool render(const unsigned char* src, unsigned char* dst) {
        if (!m_surface.allocate()) return false;
        const FrameTargets targets(*this, m_surface.pixelsToRefract(src, dst), dst);
        static_cast<C&>(*this).WaterUpData();
        return true;
    }

    // One wave step into page `page` from the other one.
    void CalcWater(int page, int damping) { m_surface.calc(page, damping); }
    // The pairwise refraction of the frame's pixels by page `page` into the frame's
    // destination, with the class's multiplier (outside a frame it draws nothing).
    void DrawWater(int page) {
        if (m_dst != nullptr)
            m_surface.drawPairs(page, static_cast<const C&>(*this).multiplier(), m_pixels, m_dst);
    }
    static unsigned Isqrt(unsigned x) { return water::isqrt(x); }

    // Inspection for tests.
    const water::Surface& surface() const { return m_surface; }

protected:
    // The frame's destination and the pixels it refracts, set for the length of a frame.
    struct FrameTargets {
        FrameTargets(WaterEffect& e, const unsigned char* pixels, unsigned char* dst) : e(e) {
            e.m_pixels = pixels;
            e.m_dst = dst;
        }
        ~FrameTargets() {
            e.m_pixels = nullptr;
            e.m_dst = nullptr;
        }
        WaterEffect& e;
    };

    // The end of WaterUpData of the pair-walk effects: DrawWater(page) and
    // CalcWater(page ^ 1, damping), in one pass, then the other page becomes the current one.
    void drawAndStep(int page, int damping) {
        if (m_dst != nullptr)
            m_surface.refractAndStep(page, static_cast<const C&>(*this).multiplier(), m_pixels,
                                     m_dst, damping);
        else
            CalcWater(page ^ 1, damping);
        m_surface.selector = page ^ 1;
    }

    // max(1, w / 640) in float: how frames wider than 640 scale radii and slopes.
    float widthScale() const { return std::max(1.0f, static_cast<float>(this->m_nWidth) / 640.0f); }
    // A radius scaled with the frame width, truncated.
    int64_t scaledRadius(int radius) const {
        return toInt(static_cast<double>(static_cast<float>(radius) * widthScale()));
    }
    // Places a blob of radius r anywhere its disc fits the frame (see Surface::placeBlob).
    bool placeInFrame(int64_t& x, int64_t& y, int64_t r) {
        return m_surface.placeBlob(x, y, r, this->m_nWidth - 2 * r - 1,
                                   this->m_nHeight - 2 * r - 1);
    }

    water::Surface m_surface;
    unsigned char* m_dst = nullptr;           // the frame's destination, null between frames
    const unsigned char* m_pixels = nullptr;  // what the frame refracts
};

}  // namespace morvane

#endif
