// CSplitFilter (effect 73, "Split"): a diagonal seam sweeps the frame on a fixed cycle of
// phases; on one side of it the picture shows a shifted copy of itself, along it a thin
// transparent black line. The cycle's clock lives in process-wide counters shared by every
// instance, so all Split objects animate together.
#ifndef MORVANE_EFFECTS_GEOMETRY_SPLITFILTER_H
#define MORVANE_EFFECTS_GEOMETRY_SPLITFILTER_H

#include "morvane/plugin.h"

namespace morvane {

class CSplitFilter : public CBaseFilterProc {
public:
    CSplitFilter(int width, int height) : CBaseFilterProc(width, height) {}

    void GetParamsInfo(_tagEffectParamsInfo* info, int index) override;
    void DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) override;

    int seam() const { return m_nSeam; }

private:
    int m_nSeam = 0;
    double m_dPi = 3.141592653589793;  // kept with the object's state; no frame reads it
};

// The shared animation clock, for tests.
struct SplitClock {
    int counters[4];  // frames counted in modes 1, -1, 2, -2
    int phaseIndex;
    int phaseEnd;
};
SplitClock splitClockForTests();
// Back to the state of a freshly loaded library.
void resetSplitClockForTests();

}  // namespace morvane

#endif
