// Three byte tables applied to B, G and R of BGRA pixels as tables of words: each entry sits
// at its channel's byte place, so a pixel is read once, its three entries or-ed together
// with its alpha, and written once. One table shared by B, G and R also has a vector form
// (ChannelTable).
#ifndef MORVANE_PRIMITIVES_WORD_TABLES_H
#define MORVANE_PRIMITIVES_WORD_TABLES_H

#include <cstdint>
#include <cstring>

#include "framework/vector_path.h"

namespace morvane {

struct WordTables {
    uint32_t b[256], g[256], r[256];

    // From byte tables, or from int tables whose entries count by their low byte.
    template <class T>
    void fill(const T* tb, const T* tg, const T* tr) {
        for (int v = 0; v < 256; ++v) {
            b[v] = static_cast<uint8_t>(tb[v]);
            g[v] = static_cast<uint32_t>(static_cast<uint8_t>(tg[v])) << 8;
            r[v] = static_cast<uint32_t>(static_cast<uint8_t>(tr[v])) << 16;
        }
    }
};

// The tables on pixels 0 .. n - 1 of a row (no alignment needed); alpha is kept.
inline void applyWordTables(uint8_t* p, int n, const WordTables& t) {
    for (int x = 0; x < n; ++x, p += 4) {
        uint32_t px;
        std::memcpy(&px, p, 4);
        px = (px & 0xFF000000u) | t.b[px & 255] | t.g[(px >> 8) & 255] | t.r[(px >> 16) & 255];
        std::memcpy(p, &px, 4);
    }
}

// One byte table t applied to B, G and R alike, alpha kept. The plain and SSE2 paths take
// its word tables; the AVX2 path looks 32 bytes up at once by byte shuffles of 16-entry rows:
// for each half h of the table (entries 128 h .. 128 h + 127), steps[h][k] holds row k of
// that half XOR row k - 1 (row -1 being 0), so that the XOR of the rows 0 .. j that a byte
// of row j selects is row j itself (see word_tables.cpp).
struct ChannelTable {
    WordTables words;
    uint8_t steps[2][8][16];

    void fill(const uint8_t* t) {
        words.fill(t, t, t);
        for (int h = 0; h < 2; ++h)
            for (int k = 0; k < 8; ++k)
                for (int i = 0; i < 16; ++i)
                    steps[h][k][i] = static_cast<uint8_t>(
                        t[128 * h + 16 * k + i] ^ (k > 0 ? t[128 * h + 16 * (k - 1) + i] : 0));
    }
};

// The table on pixels 0 .. n - 1 of a row (no alignment needed), by the given path.
void applyChannelTable(uint8_t* p, int n, const ChannelTable& t, VectorPath path);

}  // namespace morvane

#endif
