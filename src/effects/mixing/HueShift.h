// HueShift: turns every colour about the grey axis by an angle taken from "Hue", through a
// 4x4 colour matrix that keeps each colour's luminance. Byte 0 carries the red weight of
// the luminance. Hue 0 and 100 turn by 180 degrees, 25 by 90, 50 by none, 51 by 356 and 75
// by 270. Alpha is copied. The reported default stays 95: frames do not change it.
#ifndef MORVANE_EFFECTS_MIXING_HUESHIFT_H
#define MORVANE_EFFECTS_MIXING_HUESHIFT_H

#include "morvane/plugin.h"

namespace morvane {

class CHueShift : public CBaseFilterProc {
public:
    CHueShift(int width, int height);
    void GetParamsInfo(_tagEffectParamsInfo* info, int index) override;
    void DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) override;

    // Resets the matrix to the identity, then turns it by angle degrees.
    void UpdataMat(int angle);

    // Rotation angle in degrees for a Hue value (whole number); values outside 0..100
    // give 0.
    static int angleForValue(int value);
    const float (*matrix() const)[4] { return m_mat; }

private:
    double m_dHue = 0.95;
    float m_mat[4][4];
};

}  // namespace morvane

#endif
