// CCloudsFilter (effect 58, "Clouds"): three fractal noise layers drift over the picture at
// three speeds; where the mean of the layers passes the cloud curve, the pixel becomes an
// opaque cloud (grey-white, or light blue with "CloudsIsColor"), elsewhere the source shows.
// Parameters: 0 "Density" (noise strength; a change draws new layers), 1 "InterActive"
// (linear instead of exponential cloud curve), 2 "Speed" (pixels per frame of the fastest
// layer; the others move at a half and a third of it), 3 "CloudsIsColor". Each reported
// default is the value the object currently holds. The noise comes from the library's
// process-wide generator.
#ifndef MORVANE_EFFECTS_TEXTURE_CLOUDSFILTER_H
#define MORVANE_EFFECTS_TEXTURE_CLOUDSFILTER_H

#include "framework/effect.h"
#include "framework/zeroed_buffer.h"

namespace morvane {

class CCloudsFilter final : public Effect<CCloudsFilter> {
public:
    CCloudsFilter(int width, int height);
    static const ParamTable<CCloudsFilter>& parameters();
    void render(const unsigned char* src, unsigned char* dst);

    // Rebuilds the cloud curve: the identity (linear) or the exponential curve, with every
    // entry below 100 set to 0.
    void SetExponentialClouds(bool linear);
    // The exponential curve's shape, 0..1, for t = i / 256 - 0.525 (held at 0 and above).
    static double CloudExpCurve(double t);
    // Draws a new 256 x 256 midpoint-displacement grid and samples it into a w x h layer.
    void GeneratePlasma(int* layer);
    // v moved by a random amount in -range/2 .. range/2, held to 0..255.
    static int GetRandomValue(int v, int range);

    // Layer i (0..2) of w x h values 0..255, null before the first frame; its offsets.
    const int* layer(int i) const { return m_layers[i].get(); }
    int offsetX(int i) const { return m_offsetX[i]; }
    int offsetY(int i) const { return m_offsetY[i]; }
    const unsigned char* curve() const { return m_curve; }

    int Density = 3;
    int InterActive = 0;
    int Speed = 3;
    unsigned char CloudsIsColor = 0;

private:
    void composite(unsigned char* dst) const;

    ZeroedArray<int> m_layers[3];
    int m_offsetX[3] = {0, 0, 0};
    int m_offsetY[3] = {0, 0, 0};
    // Both set to Speed every frame; kept with the state though the scroll reads Speed.
    int m_speedX = 0;
    int m_speedY = 0;
    unsigned char m_curve[256];
    unsigned char* m_target = nullptr;  // destination of the frame being rendered
    // What the frame's block brought: whether Density changed, and InterActive as asked
    // (the frame switches the curve once its layers exist).
    bool m_densityChanged = false;
    bool m_interactiveAsked = false;
};

}  // namespace morvane

#endif
