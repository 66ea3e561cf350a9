// Byte tables on B, G and R of pixel rows against the per-byte lookup: one table shared by
// the three channels on every path (rows of every length round the vector width, every byte
// value in every channel, canary bytes past the row), and three tables a whole pixel at a
// time.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "primitives/word_tables.h"
#include "support/vector_paths.h"

namespace {

constexpr int kCanary = 40;

struct Random {
    uint32_t s;
    uint8_t next() {
        s = s * 1664525u + 1013904223u;
        return static_cast<uint8_t>(s >> 24);
    }
};

// A row of n pixels whose B, G, R and A run through every byte value from different starts,
// then canary bytes.
std::vector<uint8_t> rowOf(int n, uint32_t seed) {
    std::vector<uint8_t> row(4 * std::size_t(n) + kCanary, 0xA5);
    Random r{seed};
    for (int x = 0; x < n; ++x) {
        row[4 * x] = uint8_t(x);
        row[4 * x + 1] = uint8_t(255 - x);
        row[4 * x + 2] = r.next();
        row[4 * x + 3] = uint8_t(x * 7 + 3);
    }
    return row;
}

std::vector<uint8_t> mapped(std::vector<uint8_t> row, int n, const uint8_t* tb, const uint8_t* tg,
                            const uint8_t* tr) {
    for (int x = 0; x < n; ++x) {
        row[4 * x] = tb[row[4 * x]];
        row[4 * x + 1] = tg[row[4 * x + 1]];
        row[4 * x + 2] = tr[row[4 * x + 2]];
    }
    return row;
}

TEST(WordTables, OneTableOnEveryChannelMatchesTheLookupOnEveryPath) {
    // Random entries; the identity; constants at the ends (whole rows of the vector form
    // that cancel to 0 or 255); a table whose two halves differ only in their top entry.
    std::vector<std::vector<uint8_t>> tables;
    for (uint32_t seed : {1u, 2u}) {
        Random r{seed};
        std::vector<uint8_t> t(256);
        for (auto& v : t) v = r.next();
        tables.push_back(t);
    }
    std::vector<uint8_t> identity(256), zero(256, 0), full(256, 255), step(256, 9);
    for (int i = 0; i < 256; ++i) identity[i] = uint8_t(i);
    step[255] = 200;
    for (const auto& t : {identity, zero, full, step}) tables.push_back(t);

    std::vector<int> lengths;
    for (int n = 0; n <= 40; ++n) lengths.push_back(n);
    for (int n : {255, 256, 257, 1001}) lengths.push_back(n);
    for (std::size_t k = 0; k < tables.size(); ++k) {
        morvane::ChannelTable table;
        table.fill(tables[k].data());
        for (int n : lengths) {
            const std::vector<uint8_t> in = rowOf(n, uint32_t(n + 13 * k));
            const std::vector<uint8_t> want =
                mapped(in, n, tables[k].data(), tables[k].data(), tables[k].data());
            for (morvane::VectorPath path : testsupport::availablePaths()) {
                std::vector<uint8_t> got = in;
                morvane::applyChannelTable(got.data(), n, table, path);
                ASSERT_EQ(got, want)
                    << "table " << k << " " << testsupport::pathName(path) << " n " << n;
            }
        }
    }
}

TEST(WordTables, ThreeTablesMatchTheLookup) {
    Random r{7};
    uint8_t tb[256], tg[256], tr[256];
    for (int i = 0; i < 256; ++i) {
        tb[i] = r.next();
        tg[i] = r.next();
        tr[i] = r.next();
    }
    morvane::WordTables words;
    words.fill(tb, tg, tr);
    for (int n : {0, 1, 7, 300}) {
        const std::vector<uint8_t> in = rowOf(n, uint32_t(n));
        std::vector<uint8_t> got = in;
        morvane::applyWordTables(got.data(), n, words);
        ASSERT_EQ(got, mapped(in, n, tb, tg, tr)) << "n " << n;
    }
}

}  // namespace
