// Factory rows of the effect classes in this folder: one row per id.
#include "effects/engine_backed/engine_classes.h"
#include "effects/engine_backed/registry.h"

namespace morvane {
namespace {

const FactoryRow kRows[] = {
    // --- Engine-backed classes (engine_classes.h): ids 74..190, none for 137, 185, 186 ---
    {74, createPlain<CSnowFilter>}, {75, createPlain<CAMNoiseFilter>},
    {76, createPlain<CMosaicFilter>}, {77, createPlain<CAMSplashFilter>},
    {78, createPlain<CFilmGrain>}, {79, createPlain<CExposureFilter>},
    {80, createPlain<CEmbossFilter>}, {81, createPlain<CBChannelFilter>},
    {82, createPlain<CGChannelFilter>}, {83, createPlain<CRChannelFilter>},
    {84, createPlain<CAChannelFilter>}, {85, createPlain<CGrayScaleFilter>},
    {86, createPlain<CBinaryFilter>}, {87, createPlain<CXRaysFilter>},
    {88, createPlain<CNegativeFilter>}, {89, createPlain<CThermalFilter>},
    {90, createPlain<CTritoneFilter>}, {91, createPlain<CTritoneFilter2>},
    {92, createPlain<CSolarizeFilter>}, {93, createPlain<CFlipLRFilter>},
    {94, createPlain<CFlipTBFilter>}, {95, createPlain<CFlipAllFilter>},
    {96, createPlain<CMirrorLRFilter>}, {97, createPlain<CMirrorTBFilter>},
    {98, createPlain<CSunshineFilter>}, {99, createPlain<CColdFilter>},
    {100, createPlain<CCoolFilter>}, {101, createPlain<CWarmFilter>},
    {102, createPlain<CHotFilter>}, {103, createPlain<COneColorFilter>},
    {104, createPlain<CBrownFilter>}, {105, createPlain<CChocolateFilter>},
    {106, createPlain<CWheatFilter>}, {107, createPlain<CLinenFilter>},
    {108, createPlain<CPurpleFilter>}, {109, createPlain<COliveFilter>},
    {110, createPlain<CTealFilter>}, {111, createPlain<CBlueFilter>},
    {112, createPlain<CGreenFilter>}, {113, createPlain<CRedFilter>},
    {114, createPlain<CYellowFilter>}, {115, createPlain<CFuchsiaFilter>},
    {116, createPlain<CCyanFilter>}, {117, createPlain<CHoodWinkFilter>},
    {118, createPlain<COldMovieFilter>}, {119, createPlain<COld80sFilter>},
    {120, createPlain<COld90sFilter>}, {121, createPlain<COld70sFilter>},
    {122, createPlain<CSienaFilter>}, {123, createPlain<CJapanessFilter>},
    {124, createPlain<CCyanBlueFilter>}, {125, createPlain<CMovieFilter>},
    {126, createPlain<CCrossProcessFilter>}, {127, createPlain<CRetroFilter>},
    {128, createPlain<CGrayRetroFilter>}, {129, createPlain<CCinnamonFilter>},
    {130, createPlain<CXproFilter>}, {131, createPlain<CTcvgaFilter>},
    {132, createPlain<CAmCartoonFilter>}, {133, createPlain<CLnkFilter>},
    {134, createPlain<CStarFilter>}, {135, createPlain<CBubbleFilte>},
    {136, createPlain<CGetColorFilter>}, {138, createPlain<CFourseasonFilter>},
    {139, createPlain<CPhotoWithSkectch>}, {140, createPlain<CSunFlowerFilter>},
    {141, createPlain<CRomanticFilter>}, {142, createPlain<CHolidayFilter>},
    {143, createPlain<CSimpleElegent>}, {144, createPlain<CBWYellowFilter>},
    {145, createPlain<CBWNoiseFilter>}, {146, createPlain<CPurpleLomoFilter>},
    {147, createPlain<CFreshNessFilter>}, {148, createPlain<CBeautifyImgFilter>},
    {149, createPlain<CFuzzyImgFilter>}, {150, createPlain<CGloamingFilter>},
    {151, createPlain<CNewFreshFilter>}, {152, createPlain<CBlueTearsFilter>},
    {153, createPlain<CPurpleLoveFilter>}, {154, createPlain<CAegeanFilter>},
    {155, createPlain<CShadowFilter>}, {156, createPlain<CWashFilter>},
    {157, createPlain<CComicFilter>}, {158, createPlain<CRainbowFilter>},
    {159, createPlain<CAibaoFilter>}, {160, createPlain<CRainbow2Filter>},
    {161, createPlain<CJigsawAFilter>}, {162, createPlain<CJigsawBFilter>},
    {163, createPlain<CJigsawCFilter>}, {164, createPlain<CJigsawDFilter>},
    {165, createPlain<CJigsawEFilter>}, {166, createPlain<CJigsawFFilter>},
    {167, createPlain<CVignetteRadiusFilter>}, {168, createPlain<CBadTVSignalFilter>},
    {169, createPlain<CKaleidoscopeFilter>}, {170, createPlain<CWarpOil>},
    {171, createPlain<CWarpSharpen>}, {172, createPlain<CWarpBlur>},
    {173, createPlain<CWarpSketch>}, {174, createPlain<CWarpNeon>},
    {175, createPlain<CWarpShake>}, {176, createPlain<CWarpRipple>},
    {177, createPlain<CWarpTunnel>}, {178, createPlain<CWarpEnlarge>},
    {179, createPlain<CWarpNarrow>}, {180, createPlain<CWarpWhirl>},
    {181, createPlain<CWarpRaindrop>}, {182, createPlain<CWarpFlames>},
    {183, createPlain<CWarpTiltShift>}, {184, createPlain<CWarpRadialBlur>},
    {187, createPlain<CWarpSketchB>}, {188, createPlain<CWarpNeonB>},
    {189, createPlain<CWarpNeonC>}, {190, createPlain<CWarpExplosion>},
    // --- end of engine-backed classes ---
};

}  // namespace

Registration engineBackedEffects() { return registration(kRows); }

}  // namespace morvane
