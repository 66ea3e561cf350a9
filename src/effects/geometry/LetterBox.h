// CLetterBox (effect 18, "LetterBox"): opaque black bars over the top and bottom of the
// frame, each a fraction of half the height.
#ifndef MORVANE_EFFECTS_GEOMETRY_LETTERBOX_H
#define MORVANE_EFFECTS_GEOMETRY_LETTERBOX_H

#include "morvane/plugin.h"

namespace morvane {

class CLetterBox : public CBaseFilterProc {
public:
    CLetterBox(int width, int height) : CBaseFilterProc(width, height) {}

    void GetParamsInfo(_tagEffectParamsInfo* info, int index) override;
    void DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) override;

    double borderWidth() const { return m_dBorderWidth; }

private:
    double m_dBorderWidth = 0.4;  // fraction of half the height
};

}  // namespace morvane

#endif
