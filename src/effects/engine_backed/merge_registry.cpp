// Factory rows of the picture merges: 45 effect ids, each a CMergeFilter set up with its
// engine merge id and picture file (named in effects/effect_pictures.h).
#include "effects/effect_pictures.h"
#include "effects/engine_backed/MergeFilter.h"
#include "effects/engine_backed/registry.h"

namespace morvane {
namespace {

struct PictureMerge {
    int effectId;
    int mergeId;
};

// The merge id is the effect id + 1856 up to 335 and + 1855 from 338 on. Effect 193 has no
// picture: its flat colour needs none.
constexpr PictureMerge kMerges[] = {
    {193, 2049}, {194, 2050}, {196, 2052}, {197, 2053}, {198, 2054}, {199, 2055}, {200, 2056},
    {201, 2057}, {202, 2058}, {203, 2059}, {204, 2060}, {205, 2061}, {207, 2063}, {208, 2064},
    {209, 2065}, {210, 2066}, {216, 2072}, {217, 2073}, {221, 2077}, {225, 2081}, {241, 2097},
    {242, 2098}, {243, 2099}, {251, 2107}, {254, 2110}, {280, 2136}, {294, 2150}, {313, 2169},
    {321, 2177}, {330, 2186}, {332, 2188}, {335, 2191}, {338, 2193}, {339, 2194}, {340, 2195},
    {341, 2196}, {342, 2197}, {343, 2198}, {344, 2199}, {345, 2200}, {346, 2201}, {347, 2202},
    {348, 2203}, {349, 2204}, {350, 2205},
};

constexpr std::size_t kMergeCount = sizeof kMerges / sizeof kMerges[0];

void setUpMerge(CMergeFilter& filter, int effectId) {
    for (const PictureMerge& m : kMerges) {
        if (m.effectId == effectId) {
            filter.Init(m.mergeId, std::wstring(singlePictureOf(effectId)));
            return;
        }
    }
}

struct Rows {
    FactoryRow rows[kMergeCount];
};

constexpr Rows makeRows() {
    Rows r{};
    for (std::size_t i = 0; i < kMergeCount; ++i)
        r.rows[i] = {kMerges[i].effectId, createWithSetup<CMergeFilter, setUpMerge>};
    return r;
}

constexpr Rows kRows = makeRows();

}  // namespace

Registration pictureMergeEffects() { return {{kRows.rows, kMergeCount}, {nullptr, 0}}; }

}  // namespace morvane
