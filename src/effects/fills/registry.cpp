#include "effects/fills/registry.h"

#include "effects/fills/BGFClasses.h"

namespace morvane {
namespace {

const FactoryRow kRows[] = {
    {1374, createPlain<BGFPureGaussian>}, {1375, createPlain<BGFThreeD>},
    {1376, createPlain<BGFWave>},         {1377, createPlain<BGFDiamondWave>},
    {1378, createPlain<BGFMosic>},        {1379, createPlain<BGFBlacknet>},
    {1380, createPlain<BGFPerspect>},     {1381, createPlain<BGFHola>},
    {1382, createPlain<BGFBrick>},        {1383, createPlain<BGFOyster>},
    {1384, createPlain<BGFDiamondBlur>},  {1385, createPlain<BGFFrosted>},
    {1386, createPlain<BGFNoise>},        {1387, createPlain<BGFGaussianBar>},
    {1388, createPlain<BGFRippleH>},      {1389, createPlain<BGFRippleV>},
    {1390, createPlain<BGFGray>},
};

const ResetHook kResets[] = {
    resetBackgroundRandomForTests,
};

}  // namespace

Registration fillEffects() { return registration(kRows, kResets); }

}  // namespace morvane
