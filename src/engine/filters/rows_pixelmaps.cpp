// Filter routine rows of the per-pixel and per-row maps.
#include "engine/filters/dispatch.h"
#include "engine/filters/pixelmaps.h"

namespace morvane {
namespace {

const FilterRow kRows[] = {
    {1, DoFilterNoise},        {2, DoFilterMosaic},       {3, DoFilterSplash},
    {4, DoFilterFilmGrain},    {5, DoFilterExposure},     {6, DoFilterEmboss},
    {7, DoFilterAChannel},     {8, DoFilterAChannel},     {9, DoFilterAChannel},
    {10, DoFilterAChannel},    {11, DoFilterGrayScale},   {12, DoFilterBinary},
    {13, DoFilterXRays},       {14, DoFilterNegative},    {15, DoFilterThermal},
    {16, DoFilterTritone},     {17, DoFilterTritone2},    {18, DoFilterSolarize},
    {19, DoFilterFlipX},       {20, DoFilterFlipY},       {21, DoFilterFlipA},
    {22, DoFilterMirrorX},     {23, DoFilterMirrorY},     {24, DoFilterSunShine},
    {25, DoFilterTemperature}, {26, DoFilterTemperature}, {27, DoFilterTemperature},
    {28, DoFilterTemperature}, {29, DoFilterOneColor},    {30, DoFilterOneColor},
    {31, DoFilterOneColor},    {32, DoFilterOneColor},    {33, DoFilterOneColor},
    {34, DoFilterOneColor},    {35, DoFilterOneColor},    {36, DoFilterOneColor},
    {37, DoFilterOneColor},    {38, DoFilterOneColor},    {39, DoFilterOneColor},
    {40, DoFilterOneColor},    {41, DoFilterOneColor},    {42, DoFilterOneColor},
    {43, DoFilterHoodWink},    {57, DoFilterTCVGA},       {58, DoFilterCartoon},
    {59, DoFilterLnk},         {64, DoImageContrast},
};

}  // namespace

// The count comes from the array itself, so a new row needs no other edit here. The pointer stays
// valid because kRows has static storage.
FilterRows filterPixelMapRows() { return {kRows, sizeof kRows / sizeof kRows[0]}; }

}  // namespace morvane
