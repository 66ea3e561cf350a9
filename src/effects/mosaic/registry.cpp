#include "effects/mosaic/registry.h"

#include "effects/mosaic/Curves.h"
#include "effects/mosaic/Mosaics.h"
#include "effects/mosaic/ScanLine.h"
#include "effects/mosaic/TehRoxxFilter.h"

namespace morvane {
namespace {

const FactoryRow kRows[] = {
    {14, createPlain<CTehRoxxFilter>},
    {21, createPlain<CCurves>},
    {24, createPlain<CMosaics>},
    {38, createPlain<CScanLine>},
};

}  // namespace

Registration mosaicEffects() { return registration(kRows); }

}  // namespace morvane
