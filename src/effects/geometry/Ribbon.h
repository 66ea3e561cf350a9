// CRibbon (effect 4, "Ribbon"): the frame waves like a ribbon, each column shifted up or
// down along a sine across the width.
#ifndef MORVANE_EFFECTS_GEOMETRY_RIBBON_H
#define MORVANE_EFFECTS_GEOMETRY_RIBBON_H

#include <cstdint>

#include "framework/zeroed_buffer.h"
#include "morvane/plugin.h"

namespace morvane {

class CRibbon : public CBaseFilterProc {
public:
    CRibbon(int width, int height) : CBaseFilterProc(width, height) {}

    void GetParamsInfo(_tagEffectParamsInfo* info, int index) override;
    void DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) override;

    int swing() const { return m_nSwing; }
    int frequency() const { return m_nFrequency; }

private:
    int m_nSwing = 30;      // rows of the largest shift
    int m_nFrequency = 41;  // in twentieths of a half wave across the width

    // The column shifts of the last Swing and Frequency, and one row of source offsets.
    ZeroedArray<double> m_shift;
    ZeroedArray<int32_t> m_sources;
    bool m_shiftValid = false;
    int m_shiftSwing = 0;
    int m_shiftFrequency = 0;
};

}  // namespace morvane

#endif
