// Engine filter-routine form of every photo look: each adapter runs one look on the frame
// with one fixed extra argument and returns the look's status unchanged.
#include "morvane/looks.h"

extern "C" {

// The instance parameter is unnamed because these adapters ignore it, so a null instance is fine
// here. The macro fits just the looks that can be called with the image alone; one that needs a
// further argument is written out by hand after the #undef.
#define MORVANE_ADAPTER(name, look) \
    int name(AME_IMAGE* img, AME_INST*) { return look(img); }

// The left name is the exported C symbol, the right one the look it runs. The two are not always
// spelled alike (DoFilterTransParent runs CeTransparentBright), so neither can be derived from the
// other.
MORVANE_ADAPTER(DoFilterBwLikeNew, BwLikeNew)
MORVANE_ADAPTER(DoFilterBwGrayScale, BwGrayScale)
MORVANE_ADAPTER(DoFilterBwOldCyan, BwOldCyan)
MORVANE_ADAPTER(DoFilterBwVignette, BwVignette)
MORVANE_ADAPTER(DoFilterBwOldWhite, BwOldWhite)
MORVANE_ADAPTER(DoFilterBwOldYellow, BwOldYellow)
MORVANE_ADAPTER(DoFilterBwOldNoise, BwOldNoise)
MORVANE_ADAPTER(DoFilterBwOrdinary, BwOrdinary)
MORVANE_ADAPTER(DoFilterSimpleElegent, CeSimpleElegant)
MORVANE_ADAPTER(DoFilterRichColor, CeRichColor)
MORVANE_ADAPTER(DoFilterBrightColor, CeBrightColor)
MORVANE_ADAPTER(DoFilterHazyMoonLight, CeHazyMoonLight)
MORVANE_ADAPTER(DoFilterTransParent, CeTransparentBright)
MORVANE_ADAPTER(DoFilterAibaoColor, CeAiBaoColor)
MORVANE_ADAPTER(DoFilterRainbowColor, CeRainbowColor)
MORVANE_ADAPTER(DoFilterColdBeauty, CeColdBeauty)
MORVANE_ADAPTER(DoFilterRainbowColor2, CeRainbowColor2)

MORVANE_ADAPTER(DoFilterHdrCloud, CeHDRCloud)
MORVANE_ADAPTER(DoFilterHdrCloud2, CeHDRCloud2)
MORVANE_ADAPTER(DoFilterHdrClahe, CeHDRClahe)
MORVANE_ADAPTER(DoFilterHdrArtBorder, HdrArtBorder)
MORVANE_ADAPTER(DoFilterHdrArtBorder2, HdrArtBorder2)
MORVANE_ADAPTER(DoFilterHdrArtBorder3, HdrArtBorder3)
MORVANE_ADAPTER(DoFilterHdrClaheWood, HdrCLAHEWood)
MORVANE_ADAPTER(DoFilterHdrClaheColor, HdrCLAHEColor)
MORVANE_ADAPTER(DoFilterHdrAverageLight, HdrAverageLight)
MORVANE_ADAPTER(DoFilterHdrOverlap, HdrOverlap)
MORVANE_ADAPTER(DoFilterHdrEasy, HdrEasy)
MORVANE_ADAPTER(DoFilterHdrAlogMap, CeHDRAlogMap)
MORVANE_ADAPTER(DoFilterHdrAlogMap2, CeHDRAlogMap2)
MORVANE_ADAPTER(DoFilterHdrSoft, CeHDRSoft)

MORVANE_ADAPTER(DoFilterWhiteBalance, CeWhiteBalanceAuto2)
MORVANE_ADAPTER(DoFilterDenoise, CeDeNoise)
MORVANE_ADAPTER(DoFilterDefogging, CeDefogging)
MORVANE_ADAPTER(DoFilterDefogging2, CeDefogging2)
MORVANE_ADAPTER(DoFilterDefogging3, CeDefogging3)
MORVANE_ADAPTER(DoFilterHalfToneBW, BwHalfTone)
MORVANE_ADAPTER(DoFilterHalfToneColor, BwColorHalfTone)

#undef MORVANE_ADAPTER

int DoFilterEnhanceAuto(AME_IMAGE* img, AME_INST* inst) {
    // Only a valid instance created for engine id 70 lends its param1 as the level.
    int* level =
        (inst != nullptr && inst->size == 176 && inst->engineId == 70) ? &inst->param1 : nullptr;
    return CeColorEnhanceAuto(img, level);
}

int DoFilterDeblurring(AME_IMAGE* img, AME_INST*) {
    return CeDeblurByExtrapolation_BGRA(img, nullptr);
}

// Shares its look with DoFilterImgEnhanceHeavily; only the fixed level, 0 here and 1 there, tells
// them apart.
int DoFilterImgEnhanceLightly(AME_IMAGE* img, AME_INST*) { return CeColorEnhanceWithLevel(img, 0); }

int DoFilterImgEnhanceHeavily(AME_IMAGE* img, AME_INST*) { return CeColorEnhanceWithLevel(img, 1); }

}  // extern "C"
