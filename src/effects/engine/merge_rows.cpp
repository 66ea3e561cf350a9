// Factory rows of the picture merges: 45 effect ids, each a CMergeFilter set up with its
// engine merge id and picture file.
#include "effects/engine/MergeFilter.h"
#include "framework/factory.h"

namespace morvane {
namespace {

// Turns a constant table of merges into factory rows that all share one creation function. Since
// that function is the same for every row, the effect id is what tells the merges apart:
// setUpMerge looks it up again in the table and passes the merge id and picture found there to the
// filter. A new merge therefore needs just a new table entry.
struct PictureMerge {
    int effectId;
    int mergeId;
    const wchar_t* picture;
};

// The merge id is the effect id + 1856 up to 335 and + 1855 from 338 on. Effect 193 names
// no picture: its flat colour needs none.
constexpr PictureMerge kMerges[] = {
    {193, 2049, L""},
    {194, 2050, L"MergeImage.png"},
    {196, 2052, L"AncientCanvas.jpg"},
    {197, 2053, L"Filter1.jpg"},
    {198, 2054, L"OldPaper.jpg"},
    {199, 2055, L"Vignette1.jpg"},
    {200, 2056, L"Vignette2.jpg"},
    {201, 2057, L"Vignette3.jpg"},
    {202, 2058, L"Vignette4.jpg"},
    {203, 2059, L"Vignette5.jpg"},
    {204, 2060, L"Vignette6.jpg"},
    {205, 2061, L"WaterDrop3.jpg"},
    {207, 2063, L"OldTV.jpg"},
    {208, 2064, L"StencilPosterRed.jpg"},
    {209, 2065, L"StencilPosterGreen.jpg"},
    {210, 2066, L"StencilPosterBlue.jpg"},
    {216, 2072, L"HardLight.jpg"},
    {217, 2073, L"color_explosion.png"},
    {221, 2077, L"pf_bubble4.png"},
    {225, 2081, L"Overlay.jpg"},
    {241, 2097, L"LinearDodge.jpg"},
    {242, 2098, L"pf_shine2.png"},
    {243, 2099, L"pf_raindrop.png"},
    {251, 2107, L"MergeLight.jpg"},
    {254, 2110, L"Dark.jpg"},
    {280, 2136, L"VignetteWhite.jpg"},
    {294, 2150, L"Screen.jpg"},
    {313, 2169, L"SoftLight.jpg"},
    {321, 2177, L"MergeLinear.jpg"},
    {330, 2186, L"burntpaper.png"},
    {332, 2188, L"LinearBurn.jpg"},
    {335, 2191, L"LinearLight.jpg"},
    {338, 2193, L"ColorTuneCircle00.png"},
    {339, 2194, L"ColorTuneCircle00.png"},
    {340, 2195, L"ColorTuneCircle01.png"},
    {341, 2196, L"ColorTuneCircle01.png"},
    {342, 2197, L"ColorTuneCircle01.png"},
    {343, 2198, L"dark.png"},
    {344, 2199, L"sketch_black.png"},
    {345, 2200, L"sketch_black.png"},
    {346, 2201, L"pc_focusColor.png"},
    {347, 2202, L"radial3.png"},
    {348, 2203, L"oldtime.png"},
    {349, 2204, L"sketch.png"},
    {350, 2205, L"sketch.png"},
};

constexpr std::size_t kMergeCount = sizeof kMerges / sizeof kMerges[0];

// Linear search by effect id. An id without an entry falls out of the loop, and the filter is left
// without an Init call from here. For 339 the filter gets 2194 and ColorTuneCircle00.png; 338
// names the same picture, so a picture does not identify a merge.
void setUpMerge(CMergeFilter& filter, int effectId) {
    for (const PictureMerge& m : kMerges) {
        if (m.effectId == effectId) {
            filter.Init(m.mergeId, std::wstring(m.picture));
            return;
        }
    }
}

// A function cannot return a plain array, so the rows travel inside a struct.
struct Rows {
    FactoryRow rows[kMergeCount];
};

constexpr Rows makeRows() {
    // The braces matter: before C++20 a constexpr function may not declare an uninitialised
    // variable.
    Rows r{};
    for (std::size_t i = 0; i < kMergeCount; ++i)
        r.rows[i] = {kMerges[i].effectId, createWithSetup<CMergeFilter, setUpMerge>};
    return r;
}

constexpr Rows kRows = makeRows();

}  // namespace

// The pointer stays valid after the return because kRows has static storage.
FactoryRows pictureMergeEffectRows() { return {kRows.rows, kMergeCount}; }

}  // namespace morvane
