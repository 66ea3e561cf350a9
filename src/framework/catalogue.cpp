/*
 * Holds a fixed table of effect records that is assembled during compilation, and one
 * wide-character folder buffer that is filled at run time. Two parallel tables, one of ids, names
 * and parameter counts and one of GUID strings, are joined by position into the exported array, so
 * entry i of one must describe the same effect as entry i of the other. Lookups by id scan that
 * array and hand out pointers into it. The folder buffer is shared by the whole process:
 * SetMergeImagePath writes it and picturePath reads it, so the folder has to be set before paths
 * are built.
 */
#include "framework/catalogue.h"

#include <cwchar>
#include <utility>

#include "framework/reset.h"

namespace morvane {
namespace {

// Source form of one record, which lets the table use string literals; makeRecord turns it into
// the fixed-size form. kRows has an explicit length, so a surplus row does not compile, and a
// missing one leaves a null name that makeRecord cannot read in constant evaluation, which also
// stops the build.
struct CatalogueRow {
    // The lookup key, which is not the position: id 25 sits at index 0, while index 25 holds id
    // 41.
    int effectId;
    // Names are labels and may repeat, as "Cartoon" does for ids 33 and 132, so they cannot serve
    // as keys.
    const wchar_t* name;
    int paramCount;
};

// Effect id, display name and parameter count of every record, in record order.
constexpr CatalogueRow kRows[kCatalogueSize] = {
    {25, L"Brightness", 1},
    {22, L"Cluster", 2},
    {28, L"Contrast", 1},
    {20, L"Distort", 2},
    {13, L"Flip", 2},
    {27, L"Gamma", 1},
    {19, L"LenCorrection", 4},
    {18, L"LetterBox", 1},
    {24, L"Masaic", 2},
    {26, L"Saturation", 1},
    {17, L"SquareBlur", 1},
    {14, L"VideoWall", 0},
    {15, L"TVWall", 1},
    {16, L"Giddiness", 2},
    {29, L"Edgeglow", 3},
    {30, L"Maskmate", 5},
    {31, L"3DFlippo", 7},
    {32, L"Nosync", 2},
    {33, L"Cartoon", 2},
    {34, L"WaterRipple", 2},
    {35, L"TwoLay", 0},
    {36, L"ThreeLay", 0},
    {37, L"Soble", 0},
    {38, L"ScanLine", 0},
    {39, L"Equalize", 0},
    {41, L"HueShift", 1},
    {42, L"Primaries", 1},
    {43, L"SlopSat", 4},
    {44, L"ExtractRGB", 3},
    {45, L"Tint", 7},
    {46, L"BWFilter", 0},
    {47, L"ColorDistance", 3},
    {48, L"Perspective", 8},
    {49, L"ColorAdjust", 3},
    {51, L"Noise", 2},
    {54, L"Luminance", 0},
    {55, L"Blance", 5},
    {57, L"Fire", 5},
    {4, L"Ribbon", 2},
    {3, L"3DGrid", 2},
    {11, L"Canvas", 1},
    {9, L"Flash", 3},
    {10, L"Carve", 2},
    {12, L"Sharpen", 1},
    {58, L"Clouds", 4},
    {59, L"Baltan", 0},
    {60, L"Delay", 2},
    {61, L"DelayGrab", 2},
    {62, L"WaterSwirl", 4},
    {63, L"Glow", 1},
    {64, L"Nervous", 1},
    {65, L"COrner", 0},
    {67, L"Select", 0},
    {68, L"Fisheye", 3},
    {69, L"WaterSuffer", 0},
    {70, L"DoubleFisheye", 1},
    {71, L"Invert", 0},
    {72, L"RainDrop", 3},
    {73, L"Split", 6},
    {74, L"Snow", 3},
    {75, L"AmNoise", 1},
    {77, L"AmPlash", 1},
    {78, L"FilmGrain", 1},
    {79, L"Exposure", 1},
    {80, L"Emboss", 1},
    {81, L"BChannel", 1},
    {82, L"GChannel", 1},
    {83, L"RChannel", 1},
    {85, L"GrayScale", 0},
    {86, L"Binary", 1},
    {87, L"XRays", 0},
    {88, L"Negative", 0},
    {89, L"Thermal", 0},
    {90, L"Thitone", 0},
    {91, L"Thitone2", 0},
    {92, L"Solarize", 0},
    {94, L"FlipTB", 0},
    {95, L"FlipAll", 0},
    {96, L"MirrorLR", 0},
    {97, L"MirrorTB", 0},
    {98, L"SunShine", 4},
    {99, L"Cold", 0},
    {100, L"Cool", 0},
    {101, L"Warm", 0},
    {102, L"Hot", 0},
    {103, L"OneColor", 3},
    {104, L"Brown", 0},
    {105, L"Chocolate", 0},
    {106, L"Wheat", 0},
    {107, L"Linen", 0},
    {108, L"Purple", 0},
    {109, L"Olive", 0},
    {110, L"Teal", 0},
    {111, L"Blue", 0},
    {112, L"Green", 0},
    {113, L"Red", 0},
    {114, L"Yellow", 0},
    {115, L"Fuchsia", 0},
    {116, L"Cyan", 0},
    {117, L"Hoodwink", 0},
    {118, L"OldMovie", 0},
    {119, L"1839", 0},
    {120, L"1920", 0},
    {121, L"70s", 0},
    {122, L"Siena", 0},
    {123, L"Japaness", 0},
    {124, L"CyanBlue", 0},
    {125, L"LomoMovie", 0},
    {126, L"CrossProcess", 0},
    {127, L"Retro", 0},
    {128, L"GrayRetro", 0},
    {129, L"Cinnamon", 0},
    {130, L"XPro", 0},
    {131, L"Tcvga", 0},
    {132, L"Cartoon", 0},
    {133, L"Lnk", 1},
    {134, L"Star", 1},
    {135, L"Bubble", 3},
    {136, L"GetColor", 3},
    {138, L"FourSeason", 0},
    {139, L"PhotoWithSkecth", 0},
    {171, L"Sharp", 0},
    {172, L"Blur2", 0},
    {174, L"Neon", 1},
    {173, L"Sketch", 1},
    {175, L"Shake", 1},
    {176, L"Ripple", 1},
    {177, L"Tunnel", 3},
    {178, L"Enlarge", 3},
    {179, L"Narrow", 3},
    {180, L"Whirl", 3},
    {181, L"Raindrop", 1},
    {182, L"Flames", 2},
    {183, L"TiltShift", 4},
    {184, L"RadialBlur", 0},
    {187, L"SketchB", 0},
    {188, L"ColorSketchB", 0},
    {189, L"ColorSketch", 0},
    {190, L"Explosion", 0},
    {193, L"MergeColor", 3},
    {194, L"MergeImage", 0},
    {196, L"AncientCanvas", 0},
    {197, L"Filter1", 0},
    {198, L"OldPaper", 0},
    {199, L"Vignette1", 0},
    {200, L"Vignette2", 0},
    {201, L"Vignette3", 0},
    {202, L"Vignette4", 0},
    {203, L"Vignette5", 0},
    {204, L"Vignette6", 0},
    {205, L"WaterDrop3", 0},
    {207, L"OldTV", 0},
    {209, L"StencilPoster", 3},
    {216, L"ColorExplosion", 0},
    {217, L"BlueExplosion", 0},
    {225, L"OldFilm", 1},
    {241, L"Shine1", 0},
    {242, L"ShineB", 0},
    {251, L"MergeLight", 0},
    {335, L"LinearLight", 0},
    {338, L"SunSet", 0},
    {339, L"Vivid", 0},
    {140, L"SunFlower", 0},
    {340, L"Garden", 0},
    {141, L"Romantic", 0},
    {142, L"Holiday", 0},
    {341, L"DanGui", 0},
    {342, L"September", 0},
    {143, L"SimpleElegent", 0},
    {144, L"BW_Yellow", 0},
    {145, L"BW_Noise", 0},
    {146, L"PurpleLomo", 0},
    {147, L"Freshness", 0},
    {148, L"BeautifyImg", 0},
    {149, L"FuzzyImg", 0},
    {150, L"Vintage_Gloaming", 0},
    {151, L"FreshNew", 0},
    {152, L"BlueTears", 0},
    {153, L"PurpleLove", 0},
    {154, L"Aegean", 0},
    {343, L"Tiven_Lomo", 0},
    {344, L"Charcoal", 0},
    {345, L"ColorFense", 0},
    {155, L"Shadow", 0},
    {156, L"Wash", 0},
    {157, L"Comic", 0},
    {346, L"FocusColor", 2},
    {347, L"Radio Explike FX", 0},
    {348, L"KV_OLD_PHOTO", 0},
    {158, L"Rainbow", 0},
    {159, L"Aibao", 0},
    {160, L"Rainbow2", 0},
    {349, L"Canvas", 0},
    {350, L"Classic", 0},
    {161, L"Jigsaw_A", 0},
    {162, L"Jigsaw_B", 0},
    {163, L"Jigsaw_C", 0},
    {164, L"Jigsaw_D", 0},
    {165, L"Jigsaw_E", 0},
    {166, L"Jigsaw_F", 0},
    {243, L"Raindrop", 0},
    {167, L"VignetteRadius", 1},
    {221, L"MergeStar", 0},
    {168, L"Bad_TVSignal", 0},
    {169, L"Kaleidoscope", 0},
    {332, L"LinearBurn", 3},
    {330, L"BurntPaper", 0},
    {321, L"MergeLinear", 1},
    {313, L"SoftLight", 0},
    {294, L"Screen", 0},
    {254, L"Dark", 0},
    {280, L"VignetteWhite", 0},
    {362, L"GrungRay", 0},
    {363, L"CoolBlue", 0},
    {351, L"Sight", 0},
    {354, L"Concert", 0},
    {355, L"NightGlassView", 0},
    {356, L"Camcorder", 0},
    {366, L"SplitMove", 0},
    {367, L"TwoSplitMove", 0},
    {368, L"ThreeSplitMoveT2B", 0},
    {369, L"TwoSplitLeftFadeIn", 0},
    {370, L"TwoSplitRightFadeIn", 0},
    {357, L"LightWithBlue", 0},
    {358, L"LightWithGreen", 0},
    {359, L"LightWithRed", 0},
    {360, L"LightWithAdaptive", 3},
    {1374, L"BGFPureGaussian", 4},
    {1375, L"BGFThreeD", 4},
    {1376, L"BGFWave", 4},
    {1377, L"BGFDiamondwave", 4},
    {1378, L"BGFMosic", 4},
    {1379, L"BGFBlacknet", 4},
    {1380, L"BGFPerspect", 4},
    {1381, L"BGFHola", 4},
    {1384, L"BGFDiamondblur", 4},
    {1383, L"BGFOyster", 4},
    {1385, L"BGFFrost", 4},
    {1386, L"BGFNoise", 4},
    {1387, L"BGFGaussianbar", 4},
    {1388, L"BGFRippleH", 4},
    {1389, L"BGFRippleV", 4},
    {1390, L"BGFGray", 4},
};

// Identifiers hosts may store: never change a committed one.
constexpr const wchar_t* kGuids[kCatalogueSize] = {
#include "framework/catalogue_guids.inc"
};

// Joins row i of kRows with string i of kGuids. In constant evaluation a write past the end of
// r.name or r.guid is a compile error, so an overlong text stops the build instead of overrunning
// the record.
constexpr _tagEffectPluginsInfo makeRecord(std::size_t i) {
    _tagEffectPluginsInfo r{};  // zero tails after every NUL
    r.reserved = 0;
    r.effectId = kRows[i].effectId;
    // The loop stops before the NUL and does not copy it; the terminator is a zero left by r{}, so
    // a name must be at least one character shorter than the array.
    for (std::size_t k = 0; kRows[i].name[k] != L'\0'; ++k) r.name[k] = kRows[i].name[k];
    r.paramCount = kRows[i].paramCount;
    // The GUID is matched by position alone: inserting or moving a row in kRows without the same
    // change in kGuids would give effects the identifiers of their neighbours.
    for (std::size_t k = 0; kGuids[i][k] != L'\0'; ++k) r.guid[k] = kGuids[i][k];
    return r;
}

// The index pack 0..242 expands into one makeRecord call per position, so the records keep the
// order of kRows.
template <std::size_t... I>
constexpr std::array<_tagEffectPluginsInfo, kCatalogueSize> buildCatalogue(
    std::index_sequence<I...>) {
    // The outer braces belong to std::array, the inner ones to the plain array it wraps.
    return {{makeRecord(I)...}};
}

}  // namespace

// Built at compile time: constant data, valid before any code of the library runs.
constexpr std::array<_tagEffectPluginsInfo, kCatalogueSize> kCatalogue =
    buildCatalogue(std::make_index_sequence<kCatalogueSize>{});
// This object has the external linkage declared in the header, while kCatalogue is local to this
// source file and also serves the compile-time check below. Hosts receive pointers into this
// array, so they must not free them.
const std::array<_tagEffectPluginsInfo, kCatalogueSize> g_arEffectPluginsInfo = kCatalogue;

// Checks the two ends only, 242 being kCatalogueSize - 1. A swap between inner rows still
// compiles, and appending a record means updating this index and id.
static_assert(kCatalogue[0].effectId == 25 && kCatalogue[242].effectId == 1390,
              "catalogue order");

const _tagEffectPluginsInfo* findCatalogueRecord(int effectId) {
    // The reference matters: the address returned must be that of the array element, not of a loop
    // copy that ends with the iteration.
    for (const _tagEffectPluginsInfo& r : g_arEffectPluginsInfo) {
        if (r.effectId == effectId) return &r;
    }
    return nullptr;
}

// SetMergeImagePath clears this before it checks the new folder, so after a refusal it is empty
// and does not keep the previous folder.
wchar_t g_szMergeImagePath[kPictureFolderCapacity] = {};
// Appended twice by SetMergeImagePath, which also measures it for its limit, so a longer separator
// would shorten the folder a host may pass.
const wchar_t* g_szChar = L"/";

// No separator is inserted because the stored folder already ends in one: "/pics" is kept as
// "/pics/Merge/", and "a.png" then gives "/pics/Merge/a.png". With no folder set the result is the
// bare file name; a null name gives the folder alone.
std::wstring picturePath(const wchar_t* fileName) {
    std::wstring path(g_szMergeImagePath);
    if (fileName != nullptr) path += fileName;
    return path;
}

void resetPictureFolderForTests() { wmemset(g_szMergeImagePath, L'\0', kPictureFolderCapacity); }

}  // namespace morvane
