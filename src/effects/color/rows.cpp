// Factory rows of the effect classes in this folder: one row per id.
#include "effects/color/registry.h"

// Tone-table effects.
#include "effects/color/Balance.h"
#include "effects/color/Brightness.h"
#include "effects/color/ColorAdjFilter.h"
#include "effects/color/Contrast.h"
#include "effects/color/Equalize.h"
#include "effects/color/Gamma.h"
#include "effects/color/SlopSat.h"
#include "effects/color/ThresHold.h"
// Colour-mixing effects.
#include "effects/color/BWFilter.h"
#include "effects/color/ColorDistanceFilter.h"
#include "effects/color/CoolBlue.h"
#include "effects/color/ExtractsRGB.h"
#include "effects/color/HueShift.h"
#include "effects/color/Invert.h"
#include "effects/color/Luminance.h"
#include "effects/color/Primaries.h"
#include "effects/color/Saturation.h"
#include "effects/color/Tint.h"
// End of the colour-mixing effects.
// Noise, Ising and cluster effects.
#include "effects/color/Canvas.h"
#include "effects/color/Cluster.h"
#include "effects/color/IsingFilter.h"
#include "effects/color/NoiseFilter.h"
// End of the noise, Ising and cluster effects.

// Blur and glow effects.
#include "effects/color/Glow.h"
#include "effects/color/MaskmateFilter.h"
#include "effects/color/SquareBlur.h"
// End of blur and glow effects.

// Keying, selection and coloured light.
#include "effects/color/BlueScreen.h"
#include "effects/color/MergeFilterWithLight.h"
#include "effects/color/Select.h"
// End of keying, selection and coloured light.

// Mosaic, scan lines, video wall and grid.
#include "effects/color/Curves.h"
#include "effects/color/Mosaics.h"
#include "effects/color/ScanLine.h"
#include "effects/color/TehRoxxFilter.h"
// End of mosaic, scan lines, video wall and grid.

namespace morvane {
namespace {

const FactoryRow kRows[] = {
    // Tone-table effects.
    {23, createPlain<CThresHold>},
    {25, createPlain<CBrightness>},
    {27, createPlain<CGamma>},
    {28, createPlain<CContrast>},
    {39, createPlain<CEqualize>},
    {43, createPlain<CSlopSat>},
    {49, createPlain<CColorAdjFilter>},
    {55, createPlain<CBalance>},
    // End of tone-table effects.
    // Colour-mixing effects (each output pixel from its own source pixel).
    {26, createPlain<CSaturation>},
    {41, createPlain<CHueShift>},
    {42, createPlain<CPrimaries>},
    {44, createPlain<CExtractsRGB>},
    {45, createPlain<CTint>},
    {46, createPlain<CBWFilter>},
    {47, createPlain<CColorDistanceFilter>},
    {54, createPlain<CLuminance>},
    {71, createPlain<CInvert>},
    {363, createPlain<CCoolBlue>},
    // End of the colour-mixing effects.

    // Blur and glow effects.
    {17, createPlain<CSquareBlur>},
    {30, createPlain<CMaskmateFilter>},
    {63, createPlain<CGlow>},
    // End of blur and glow effects.
    // Noise, Ising and cluster effects (driven by random numbers).
    {11, createPlain<CCanvas>},
    {22, createPlain<CCluster>},
    {51, createPlain<CNoiseFilter>},
    {52, createPlain<CIsingFilter>},
    // End of the noise, Ising and cluster effects.

    // Keying, selection and coloured light.
    {40, createPlain<CBlueScreen>},
    {67, createPlain<CSelect>},
    {357, createWithSetup<CMergeFilterWithLight, setupMergeFilterWithLight>},
    {358, createWithSetup<CMergeFilterWithLight, setupMergeFilterWithLight>},
    {359, createWithSetup<CMergeFilterWithLight, setupMergeFilterWithLight>},
    {360, createWithSetup<CMergeFilterWithLight, setupMergeFilterWithLight>},
    // End of keying, selection and coloured light.

    // Mosaic, scan lines, video wall and grid (geometric patterns over the frame).
    {14, createPlain<CTehRoxxFilter>},
    {21, createPlain<CCurves>},
    {24, createPlain<CMosaics>},
    {38, createPlain<CScanLine>},
    // End of mosaic, scan lines, video wall and grid.
};

// Shared state of this folder's effects, put back for tests.
const ResetHook kResets[] = {
    unpinCanvasSeedForTests,
    unpinClusterLoopForTests,
    resetIsingRandomForTests,
    [] { CSquareBlur::wideSumsForTests() = false; },
};

}  // namespace

Registration colorEffects() { return registration(kRows, kResets); }

}  // namespace morvane
