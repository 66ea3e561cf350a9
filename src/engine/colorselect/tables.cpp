// Read-only tables of the colour-selection routines.
#include <cstdint>

#include "engine/colorselect/colorselect.h"

namespace morvane {
namespace {

// Holds the constant lookup tables of the colour-selection routines. Two of them follow a formula:
// constexpr functions compute them into a Table, which a function can return where a bare array
// cannot, and the macros spell the entries out as array initialisers. The others are literal
// numbers.
template <class T, int N>
struct Table {
    T v[N];
};

// Entry k is 43 * 2^20 / k rounded down, so dividing by k becomes a multiplication and a 20-bit
// shift: entry 43 is exactly 1048576. Entry 0 stays 0, as the loop starts at 1 to avoid a division
// by zero.
constexpr Table<int32_t, 256> makeDiffInv() {
    Table<int32_t, 256> t{};
    for (int k = 1; k < 256; ++k) t.v[k] = static_cast<int32_t>((43LL << 20) / k);
    return t;
}

constexpr Table<uint16_t, 720> makeHueWrap() {
    Table<uint16_t, 720> t{};
    for (int i = 0; i < 720; ++i) t.v[i] = static_cast<uint16_t>(i < 360 ? i : i - 360);
    return t;
}

constexpr auto kDiffInv = makeDiffInv();
constexpr auto kHueWrap = makeHueWrap();

}  // namespace

#define MORVANE_T4(t, i) t.v[i], t.v[i + 1], t.v[i + 2], t.v[i + 3]
#define MORVANE_T16(t, i) \
    MORVANE_T4(t, i), MORVANE_T4(t, i + 4), MORVANE_T4(t, i + 8), MORVANE_T4(t, i + 12)
#define MORVANE_T64(t, i) \
    MORVANE_T16(t, i), MORVANE_T16(t, i + 16), MORVANE_T16(t, i + 32), MORVANE_T16(t, i + 48)
#define MORVANE_T256(t, i) \
    MORVANE_T64(t, i), MORVANE_T64(t, i + 64), MORVANE_T64(t, i + 128), MORVANE_T64(t, i + 192)

const int32_t g_DiffInvArray[256] = {MORVANE_T256(kDiffInv, 0)};

const int32_t g_HueIntervalInfo[25] = {
    8,   29,  50,  111, 146, 196, 235, 256, 1024,  // class upper bounds
    0,   11,  11,  36,  14,  53,  50,  110,        // ranges of classes 0..3
    110, 146, 146, 192, 192, 235, 235, 255,        // ranges of classes 4..7
};
// Skips the nine upper bounds: class c has its range at 9 + 2c and 10 + 2c, so class 3 reads 50
// and 110.
const int32_t g_IntervalHueStartIdx = 9;
const int32_t g_DecolorIntervalNum = 7;

const int32_t g_KeepColor_Region[8][2] = {{-26, 22},  {36, 46},   {50, 74},   {78, 154},
                                          {160, 198}, {204, 264}, {270, 330}, {0, 0}};
const int32_t g_remove_region_len_half[8] = {22, 3, 12, 31, 10, 20, 20, 0};
const int32_t g_keep_region_len_half[8] = {20, 3, 3, 23, 10, 15, 15, 0};

// The listed ramp: entry 9 is 32767, one below 65536 sin^2(pi / 4).
const int32_t g_ola_coeff[20] = {403,   1603,  3571,  6258,  9597,  13507, 17891,
                                 22642, 27641, 32767, 37894, 42893, 47644, 52028,
                                 55938, 59277, 61964, 63932, 65132, 65536};

const uint16_t g_hue_table[720] = {MORVANE_T256(kHueWrap, 0),  MORVANE_T256(kHueWrap, 256),
                                   MORVANE_T64(kHueWrap, 512), MORVANE_T64(kHueWrap, 576),
                                   MORVANE_T64(kHueWrap, 640), MORVANE_T16(kHueWrap, 704)};

const int32_t g_sharp_level_table[8] = {0, 4, 8, 16, 32, 64, 128, 256};
const int32_t g_sharp_move_table[8] = {0, 2, 3, 4, 5, 6, 7, 8};

#undef MORVANE_T4
#undef MORVANE_T16
#undef MORVANE_T64
#undef MORVANE_T256

}  // namespace morvane
