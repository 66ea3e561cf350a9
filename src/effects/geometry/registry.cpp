#include "effects/geometry/registry.h"

#include "effects/geometry/3DFlippoFilter.h"
#include "effects/geometry/3DGrid.h"
#include "effects/geometry/FlippoFilter.h"
#include "effects/geometry/LetterBox.h"
#include "effects/geometry/LissajousFilter.h"
#include "effects/geometry/NosyncFilter.h"
#include "effects/geometry/PerspectiveFilter.h"
#include "effects/geometry/Ribbon.h"
#include "effects/geometry/SplitFilter.h"
#include "effects/geometry/TVWallFilter.h"
#include "effects/geometry/XFadeFilter.h"

namespace morvane {
namespace {

const FactoryRow kRows[] = {
    {3, createPlain<C3DGrid>},           {4, createPlain<CRibbon>},
    {13, createPlain<CFlippoFilter>},    {15, createPlain<CTVWallFilter>},
    {18, createPlain<CLetterBox>},       {31, createPlain<C3DFlippoFilter>},
    {32, createPlain<CNosyncFilter>},    {48, createPlain<CPerspectiveFilter>},
    {53, createPlain<CLissajousFilter>}, {56, createPlain<CXFadeFilter>},
    {73, createPlain<CSplitFilter>},
};

const ResetHook kResets[] = {
    resetSplitClockForTests,
};

}  // namespace

Registration geometryEffects() { return registration(kRows, kResets); }

}  // namespace morvane
