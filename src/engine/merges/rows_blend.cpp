// Merge routine rows of the family's own blend modes and picture looks.
#include "engine/merges/dispatch.h"
#include "engine/merges/merges.h"

namespace morvane {
namespace {

constexpr MergeRow kRows[] = {
    {2050, DoMergeImage},    {2052, DoMultiply},
    {2053, DoMultiply},      {2054, DoMultiply},
    {2055, DoMultiply},      {2056, DoMultiply},
    {2057, DoMultiply},      {2058, DoMultiply},
    {2059, DoMultiply},      {2060, DoMultiply},
    {2061, DoMultiply},      {2063, DoOldTV},
    {2064, DoStencilPoster}, {2065, DoStencilPoster},
    {2066, DoStencilPoster}, {2067, DoGraffito},
    {2068, DoGraffito},      {2069, DoGraffito},
    {2070, DoGraffito},      {2072, DoHardLight},
    {2073, DoHardLight},     {2074, DoHardLight},
    {2075, DoHardLight},     {2076, DoHardLight},
    {2077, DoHardLight},     {2078, DoHardLight},
    {2081, DoOverlay},       {2082, DoOverlay},
    {2083, DoOverlay},       {2084, DoOverlay},
    {2085, DoOverlay},       {2086, DoOverlay},
    {2087, DoOverlay},       {2088, DoOverlay},
    {2089, DoOverlay},       {2090, DoOverlay},
    {2091, DoOverlay},       {2092, DoOverlay},
    {2093, DoOverlay},       {2096, DoLinearDodge},
    {2097, DoLinearDodge},   {2098, DoLinearDodge},
    {2099, DoLinearDodge},   {2100, DoLinearDodge},
    {2101, DoLinearDodge},   {2102, DoLinearDodge},
    {2103, DoLinearDodge},   {2104, DoLinearDodge},
    {2107, DoColorDodge},    {2110, DoDarker},
    {2111, DoDarker},        {2112, DoDarker},
    {2113, DoDarker},        {2169, DoSoftLight},
    {2170, DoSoftLight},     {2171, DoSoftLight},
    {2172, DoSoftLight},     {2173, DoSoftLight},
    {2174, DoSoftLight},     {2177, DoLinearBurn},
    {2178, DoLinearBurn},    {2179, DoLinearBurn},
    {2180, DoLinearBurn},    {2181, DoLinearBurn},
    {2182, DoLinearBurn},    {2183, DoLinearBurn},
    {2184, DoLinearBurn},    {2186, DoBurntPaperImage},
    {2187, DoNori},          {2188, DoNori},
    {2189, DoNori},          {2191, DoLinearLight},
    {2199, DoSketch},        {2200, DoSketchColor},
    {2202, DoHardLight},     {2206, DoPvsC_B},
};

// Screen serves the 51 ids 2116..2166.
struct ScreenRows {
    MergeRow rows[2166 - 2116 + 1];
};

// The index gives the id directly: i = 0 yields 2116 and i = 50 yields 2166. The empty braces
// matter because, before C++20, a constexpr function may not leave a variable uninitialised.
constexpr ScreenRows makeScreenRows() {
    ScreenRows s{};
    for (int i = 0; i < 2166 - 2116 + 1; ++i) s.rows[i] = {2116 + i, DoScreen};
    return s;
}

constexpr std::size_t kCount = sizeof kRows / sizeof kRows[0];
constexpr std::size_t kScreenCount = 2166 - 2116 + 1;

struct AllRows {
    MergeRow rows[kCount + kScreenCount];
};

// The written rows fill the slots below kCount and the screen rows follow from kCount on, so no
// slot stays empty.
constexpr AllRows makeAllRows() {
    AllRows all{};
    for (std::size_t i = 0; i < kCount; ++i) all.rows[i] = kRows[i];
    const ScreenRows screen = makeScreenRows();
    for (std::size_t i = 0; i < kScreenCount; ++i) all.rows[kCount + i] = screen.rows[i];
    return all;
}

// Being constexpr, the table exists before any run-time initialiser and can be read from one.
constexpr AllRows kAllRows = makeAllRows();

}  // namespace

// The pointer refers to static storage, so it stays valid for the whole run and must not be freed.
MergeRows mergeBlendRows() { return {kAllRows.rows, kCount + kScreenCount}; }

}  // namespace morvane
