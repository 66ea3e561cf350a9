// Three byte tables applied to B, G and R of BGRA pixels as tables of words: each entry sits
// at its channel's byte place, so a pixel is read once, its three entries or-ed together
// with its alpha, and written once.
#ifndef MORVANE_PRIMITIVES_WORD_TABLES_H
#define MORVANE_PRIMITIVES_WORD_TABLES_H

#include <cstdint>
#include <cstring>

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

}  // namespace morvane

#endif
