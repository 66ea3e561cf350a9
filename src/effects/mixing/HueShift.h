// HueShift: turns every colour about the grey axis by an angle taken from "Hue", through a
// 4x4 colour matrix that keeps each colour's luminance. Byte 0 carries the red weight of
// the luminance. Hue 0 and 100 turn by 180 degrees, 25 by 90, 50 by none, 51 by 356 and 75
// by 270. Alpha is copied. The reported default stays 95: frames do not change it.
#ifndef MORVANE_EFFECTS_MIXING_HUESHIFT_H
#define MORVANE_EFFECTS_MIXING_HUESHIFT_H

#include "framework/effect.h"

namespace morvane {

class CHueShift final : public Effect<CHueShift> {
public:
    CHueShift(int width, int height);
    static const ParamTable<CHueShift>& parameters();
    void render(const unsigned char* src, unsigned char* dst);

    // Resets the matrix to the identity, then turns it by angle degrees.
    void UpdataMat(int angle);

    // Rotation angle in degrees for a Hue value (whole number); values outside 0..100
    // give 0.
    static int angleForValue(int value);
    const float (*matrix() const)[4] { return m_mat; }

private:
    double m_dHue = 0.95;  // the setting, reported as the default
    int m_nValue = 95;     // the Hue value of the frame being drawn
    float m_mat[4][4];
};

}  // namespace morvane

#endif
