// CSplitFilter (effect 73, "Split"): a diagonal seam sweeps the frame on a fixed cycle of
// phases; on one side of it the picture shows a shifted copy of itself, along it a thin
// transparent black line. The cycle's clock lives in process-wide counters shared by every
// instance, so all Split objects animate together.
#ifndef MORVANE_EFFECTS_GEOMETRY_SPLITFILTER_H
#define MORVANE_EFFECTS_GEOMETRY_SPLITFILTER_H

#include "framework/effect.h"

namespace morvane {

class CSplitFilter final : public Effect<CSplitFilter> {
public:
    CSplitFilter(int width, int height) : Effect(width, height, {0, WithoutBlock::Skip}) {}

    static const ParamTable<CSplitFilter>& parameters();
    void render(const unsigned char* src, unsigned char* dst);

    int seam() const { return m_nSeam; }

private:
    int m_nMode = -1;  // the frame's mode: 1, -1, 2 or -2 move a seam; any other shows the frame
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
