// CRibbon (effect 4, "Ribbon"): the frame waves like a ribbon, each column shifted up or
// down along a sine across the width.
#ifndef MORVANE_EFFECTS_GEOMETRY_RIBBON_H
#define MORVANE_EFFECTS_GEOMETRY_RIBBON_H

#include <cstdint>

#include "framework/effect.h"
#include "framework/zeroed_buffer.h"

namespace morvane {

class CRibbon final : public Effect<CRibbon> {
public:
    CRibbon(int width, int height) : Effect(width, height, {0, WithoutBlock::Skip}) {}

    static const ParamTable<CRibbon>& parameters();
    bool render(const unsigned char* src, unsigned char* dst);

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
