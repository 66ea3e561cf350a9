// Giddiness: the previous output is fed back through a slowly rotating, zooming transform
// and blended 3:1 over the new frame, so the picture spins into itself.
// Parameters: 0 "PhaseIncrement" (rotation speed, 1/100 per frame), 1 "ZoomRate" (zoom in
// percent; below 1 the frame passes through and the motion pauses).
#ifndef MORVANE_EFFECTS_TIME_VERTIGOFILTER_H
#define MORVANE_EFFECTS_TIME_VERTIGOFILTER_H

#include <cstddef>
#include <cstdint>

#include "framework/effect.h"
#include "framework/zeroed_buffer.h"

namespace morvane {

class CVertigoFilter final : public Effect<CVertigoFilter> {
public:
    CVertigoFilter(int width, int height);
    static const ParamTable<CVertigoFilter>& parameters();
    bool render(const unsigned char* src, unsigned char* dst);

    // (Re)creates the state with its presets and no feedback frames; UnInit releases the
    // state and its frames, after which every frame passes through.
    void Init();
    void UnInit();

    bool hasState() const { return m_hasState; }
    double phase() const { return m_dPhase; }

private:
    bool m_hasState = false;
    int m_xc = 0, m_yc = 0;
    int64_t m_xc2 = 0, m_yc2 = 0;
    double m_dPhaseIncrement = 0.01;
    double m_dZoomRate = 1.04;
    double m_zoomAsked = 0;  // the frame's ZoomRate as the host gives it
    double m_dTFactor = 0;
    double m_dPhase = 0;
    // 16.16 fixed point; 64-bit so that frames of 32768 pixels and more do not overflow.
    int64_t m_dx = 0, m_dy = 0, m_sx = 0, m_sy = 0;
    std::size_t m_nPixels;
    ZeroedArray<uint32_t> m_buffer;  // both feedback frames, allocated on the first render
    uint32_t* m_current = nullptr;
    uint32_t* m_other = nullptr;
};

}  // namespace morvane

#endif
