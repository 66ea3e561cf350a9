// The engine-backed effect classes: one class per effect id, each a thin binding of one
// numbered engine effect (colour presets, one-parameter filters, particle overlays, warps).
//
// Every class has the same shape (EngineBackedEffect): it owns one engine instance, describes
// its parameters, writes the host's values into the instance's fields before each frame and
// runs the engine in place on a copy of the source. Classes differ only in data: the engine
// id and the binding (which parameters, which fields they write, how changes are flagged).
// The list below is that data; each entry becomes a class of its own name, so the factory
// reads {74, createPlain<CSnowFilter>}.
//
// Two bindings look odd and are kept as hosts have them: the shake (175) runs the sketch
// warp 1028 like 173, and the radial blur (184) runs warp 1041 like the tilt shift (183).
// The radial blur has no parameters in the catalogue, so it describes and reads none and
// the warp's own defaults hold.
#ifndef MORVANE_EFFECTS_ENGINE_BACKED_ENGINE_CLASSES_H
#define MORVANE_EFFECTS_ENGINE_BACKED_ENGINE_CLASSES_H

#include "effects/engine_backed/engine_backed.h"

// X(effect id, class, engine id, binding). Bindings are described in engine_backed.h.
#define MORVANE_ENGINE_CLASSES(X)               \
    X(74, CSnowFilter, 61, Snow)                \
    X(75, CAMNoiseFilter, 1, Percent)           \
    X(76, CMosaicFilter, 2, WidthPercent)       \
    X(77, CAMSplashFilter, 3, WidthPercent)     \
    X(78, CFilmGrain, 4, Percent)               \
    X(79, CExposureFilter, 5, Percent)          \
    X(80, CEmbossFilter, 6, Percent)            \
    X(81, CBChannelFilter, 7, Percent)          \
    X(82, CGChannelFilter, 8, Percent)          \
    X(83, CRChannelFilter, 9, Percent)          \
    X(84, CAChannelFilter, 10, Percent)         \
    X(85, CGrayScaleFilter, 11, None)           \
    X(86, CBinaryFilter, 12, Percent)           \
    X(87, CXRaysFilter, 13, None)               \
    X(88, CNegativeFilter, 14, None)            \
    X(89, CThermalFilter, 15, None)             \
    X(90, CTritoneFilter, 16, None)             \
    X(91, CTritoneFilter2, 17, None)            \
    X(92, CSolarizeFilter, 18, None)            \
    X(93, CFlipLRFilter, 19, None)              \
    X(94, CFlipTBFilter, 20, None)              \
    X(95, CFlipAllFilter, 21, None)             \
    X(96, CMirrorLRFilter, 22, None)            \
    X(97, CMirrorTBFilter, 23, None)            \
    X(98, CSunshineFilter, 24, Sunshine)        \
    X(99, CColdFilter, 25, None)                \
    X(100, CCoolFilter, 26, None)               \
    X(101, CWarmFilter, 27, None)               \
    X(102, CHotFilter, 28, None)                \
    X(103, COneColorFilter, 29, OneColor)       \
    X(104, CBrownFilter, 30, None)              \
    X(105, CChocolateFilter, 31, None)          \
    X(106, CWheatFilter, 32, None)              \
    X(107, CLinenFilter, 33, None)              \
    X(108, CPurpleFilter, 34, None)             \
    X(109, COliveFilter, 35, None)              \
    X(110, CTealFilter, 36, None)               \
    X(111, CBlueFilter, 37, None)               \
    X(112, CGreenFilter, 38, None)              \
    X(113, CRedFilter, 39, None)                \
    X(114, CYellowFilter, 40, None)             \
    X(115, CFuchsiaFilter, 41, None)            \
    X(116, CCyanFilter, 42, None)               \
    X(117, CHoodWinkFilter, 43, None)           \
    X(118, COldMovieFilter, 44, None)           \
    X(119, COld80sFilter, 45, None)             \
    X(120, COld90sFilter, 46, None)             \
    X(121, COld70sFilter, 47, None)             \
    X(122, CSienaFilter, 48, None)              \
    X(123, CJapanessFilter, 49, None)           \
    X(124, CCyanBlueFilter, 50, None)           \
    X(125, CMovieFilter, 51, None)              \
    X(126, CCrossProcessFilter, 52, None)       \
    X(127, CRetroFilter, 53, None)              \
    X(128, CGrayRetroFilter, 54, None)          \
    X(129, CCinnamonFilter, 55, None)           \
    X(130, CXproFilter, 56, None)               \
    X(131, CTcvgaFilter, 57, None)              \
    X(132, CAmCartoonFilter, 58, None)          \
    X(133, CLnkFilter, 59, Percent)             \
    X(134, CStarFilter, 60, PercentFps)         \
    X(135, CBubbleFilte, 62, Bubble)            \
    X(136, CGetColorFilter, 63, GetColor)       \
    X(138, CFourseasonFilter, 65, None)         \
    X(139, CPhotoWithSkectch, 66, None)         \
    X(140, CSunFlowerFilter, 67, None)          \
    X(141, CRomanticFilter, 68, None)           \
    X(142, CHolidayFilter, 69, None)            \
    X(143, CSimpleElegent, 71, None)            \
    X(144, CBWYellowFilter, 72, None)           \
    X(145, CBWNoiseFilter, 73, None)            \
    X(146, CPurpleLomoFilter, 74, None)         \
    X(147, CFreshNessFilter, 75, None)          \
    X(148, CBeautifyImgFilter, 76, None)        \
    X(149, CFuzzyImgFilter, 77, None)           \
    X(150, CGloamingFilter, 78, None)           \
    X(151, CNewFreshFilter, 79, None)           \
    X(152, CBlueTearsFilter, 80, None)          \
    X(153, CPurpleLoveFilter, 81, None)         \
    X(154, CAegeanFilter, 82, None)             \
    X(155, CShadowFilter, 83, None)             \
    X(156, CWashFilter, 84, None)               \
    X(157, CComicFilter, 85, None)              \
    X(158, CRainbowFilter, 86, None)            \
    X(159, CAibaoFilter, 87, None)              \
    X(160, CRainbow2Filter, 88, None)           \
    X(161, CJigsawAFilter, 89, None)            \
    X(162, CJigsawBFilter, 90, None)            \
    X(163, CJigsawCFilter, 91, None)            \
    X(164, CJigsawDFilter, 92, None)            \
    X(165, CJigsawEFilter, 93, None)            \
    X(166, CJigsawFFilter, 94, None)            \
    X(167, CVignetteRadiusFilter, 95, Vignette) \
    X(168, CBadTVSignalFilter, 96, Fps)         \
    X(169, CKaleidoscopeFilter, 97, None)       \
    X(170, CWarpOil, 1025, Percent)             \
    X(171, CWarpSharpen, 1026, None)            \
    X(172, CWarpBlur, 1027, None)               \
    X(173, CWarpSketch, 1028, Percent)          \
    X(174, CWarpNeon, 1029, Percent)            \
    X(175, CWarpShake, 1028, Percent)           \
    X(176, CWarpRipple, 1031, Percent)          \
    X(177, CWarpTunnel, 1032, Tunnel)           \
    X(178, CWarpEnlarge, 1033, PositionWarp)    \
    X(179, CWarpNarrow, 1034, PositionWarp)     \
    X(180, CWarpWhirl, 1035, PositionWarp)      \
    X(181, CWarpRaindrop, 1036, Percent)        \
    X(182, CWarpFlames, 1037, Flames)           \
    X(183, CWarpTiltShift, 1041, TiltShift)     \
    X(184, CWarpRadialBlur, 1041, None)         \
    X(187, CWarpSketchB, 1038, None)            \
    X(188, CWarpNeonB, 1039, None)              \
    X(189, CWarpNeonC, 1040, None)              \
    X(190, CWarpExplosion, 1042, None)

// Each class is the shared base bound to its own row.
#define MORVANE_DECLARE_ENGINE_CLASS(effectId, Name, engineId, binding)              \
    class Name final : public morvane::EngineBackedEffect {                          \
    public:                                                                          \
        static constexpr int kEffectId = effectId;                                   \
        Name(int width, int height) : EngineBackedEffect(width, height, effectId) {} \
    };
MORVANE_ENGINE_CLASSES(MORVANE_DECLARE_ENGINE_CLASS)
#undef MORVANE_DECLARE_ENGINE_CLASS

#endif
