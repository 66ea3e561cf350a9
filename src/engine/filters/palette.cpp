// Palette mapping: every pixel takes the nearest colour of a fixed palette, found through
// a cache of 32 x 32 x 32 colour cells kept in the instance's work memory.
#include "engine/filters/pixel_loop.h"
#include "engine/filters/pixelmaps.h"

// 16 colours, R, G, B.
const uint8_t DoFilterTCVGA::COLORS[16][3] = {
    {0, 0, 0},       {0, 0, 255},     {0, 128, 0},     {0, 255, 255},
    {255, 0, 0},     {255, 0, 255},   {165, 42, 42},   {211, 211, 211},
    {169, 169, 169}, {173, 216, 230}, {144, 238, 144}, {144, 238, 238},
    {238, 144, 144}, {238, 144, 238}, {255, 255, 0},   {255, 255, 255},
};

// 97 colours, R, G, B; duplicates are kept (the first of equal distances wins).
const uint8_t DoFilterCartoon::COLORS[97][3] = {
    {255, 255, 255}, {255, 0, 0},     {0, 255, 0},     {0, 0, 255},     {255, 0, 255},
    {0, 255, 255},   {255, 255, 0},   {0, 0, 0},       {92, 51, 23},    {159, 95, 159},
    {181, 166, 66},  {217, 217, 25},  {166, 125, 61},  {140, 120, 83},  {95, 159, 159},
    {217, 135, 25},  {184, 115, 51},  {255, 127, 0},   {66, 66, 111},   {92, 64, 51},
    {47, 79, 47},    {74, 118, 110},  {79, 79, 47},    {153, 50, 205},  {135, 31, 120},
    {107, 35, 142},  {47, 79, 79},    {151, 105, 79},  {112, 147, 219}, {133, 94, 66},
    {168, 168, 168}, {133, 99, 99},   {209, 146, 117}, {142, 35, 35},   {35, 142, 35},
    {205, 127, 50},  {219, 219, 112}, {192, 192, 192}, {82, 127, 118},  {147, 219, 112},
    {33, 94, 33},    {78, 47, 47},    {159, 159, 95},  {192, 217, 217}, {168, 168, 168},
    {143, 143, 189}, {233, 194, 166}, {50, 205, 50},   {228, 120, 51},  {142, 35, 107},
    {50, 205, 153},  {50, 50, 205},   {107, 142, 35},  {234, 234, 174}, {147, 112, 219},
    {66, 111, 66},   {127, 0, 255},   {127, 255, 0},   {112, 219, 219}, {219, 112, 147},
    {166, 128, 100}, {47, 47, 79},    {35, 35, 142},   {77, 77, 255},   {255, 110, 199},
    {0, 0, 156},     {235, 199, 158}, {207, 181, 59},  {255, 127, 0},   {255, 36, 0},
    {219, 112, 219}, {143, 188, 143}, {188, 143, 143}, {234, 173, 234}, {217, 217, 243},
    {89, 89, 171},   {111, 66, 66},   {188, 23, 23},   {35, 142, 104},  {107, 66, 38},
    {142, 107, 35},  {230, 232, 250}, {50, 153, 204},  {0, 127, 255},   {255, 28, 174},
    {0, 255, 127},   {35, 107, 142},  {56, 176, 222},  {219, 147, 112}, {216, 191, 216},
    {173, 234, 234}, {92, 64, 51},    {205, 205, 205}, {79, 47, 79},    {204, 50, 153},
    {216, 216, 191}, {153, 204, 50},
};

namespace {

constexpr int kCacheBytes = 32768;

// For every cell (a, b, c) of 15-bit colour, the palette index nearest to its low corner
// (8a, 8b, 8c) in R, G, B; the first of equal distances wins.
void buildCache(uint8_t* cache, const uint8_t colours[][3], int count) {
    for (int a = 0; a < 32; ++a)
        for (int b = 0; b < 32; ++b)
            for (int c = 0; c < 32; ++c) {
                int best = 0, bestDistance = 0x100000;
                for (int k = 0; k < count; ++k) {
                    const int dr = colours[k][0] - 8 * a, dg = colours[k][1] - 8 * b,
                              db = colours[k][2] - 8 * c;
                    const int d = dr * dr + dg * dg + db * db;
                    if (d < bestDistance) {
                        bestDistance = d;
                        best = k;
                    }
                }
                cache[a * 1024 + b * 32 + c] = static_cast<uint8_t>(best);
            }
}

}  // namespace

int DoFilterPalette(AME_IMAGE* img, AME_INST* inst, const uint8_t colours[][3], int count) {
    auto* cache = static_cast<uint8_t*>(GetInstMem(inst, kCacheBytes, AME_CHANGE_TABLES));
    if (cache == nullptr) return AME_E_MEMORY;
    // Built on the first frame; the instance keeps it.
    if (inst->changeBits & AME_CHANGE_TABLES) {
        buildCache(cache, colours, count);
        inst->changeBits &= ~AME_CHANGE_TABLES;
    }
    // Palette entries as pixel words (B low, R high); A is kept from the pixel.
    uint32_t words[256] = {};
    for (int k = 0; k < count && k < 256; ++k)
        words[k] =
            colours[k][2] | (colours[k][1] << 8) | (static_cast<uint32_t>(colours[k][0]) << 16);
    using namespace morvane;
    forEachWord(img, [&](uint32_t v) {
        return wordA(v) |
               words[cache[(wordR(v) >> 3) * 1024 + (wordG(v) >> 3) * 32 + (wordB(v) >> 3)]];
    });
    return 0;
}

int DoFilterTCVGA(AME_IMAGE* img, AME_INST* inst) {
    return DoFilterPalette(img, inst, DoFilterTCVGA::COLORS, 16);
}

int DoFilterCartoon(AME_IMAGE* img, AME_INST* inst) {
    return DoFilterPalette(img, inst, DoFilterCartoon::COLORS, 97);
}
