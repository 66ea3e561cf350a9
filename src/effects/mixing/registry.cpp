#include "effects/mixing/registry.h"

#include "effects/mixing/BWFilter.h"
#include "effects/mixing/ColorDistanceFilter.h"
#include "effects/mixing/CoolBlue.h"
#include "effects/mixing/ExtractsRGB.h"
#include "effects/mixing/HueShift.h"
#include "effects/mixing/Invert.h"
#include "effects/mixing/Luminance.h"
#include "effects/mixing/Primaries.h"
#include "effects/mixing/Saturation.h"
#include "effects/mixing/Tint.h"

namespace morvane {
namespace {

const FactoryRow kRows[] = {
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
};

}  // namespace

Registration mixingEffects() { return registration(kRows); }

}  // namespace morvane
