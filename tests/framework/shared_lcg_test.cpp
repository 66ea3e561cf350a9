// The process-wide generators' lock-free core: jumps equal the steps they stand for, a run
// yields what single draws would on one thread, and draws from many threads at once never
// hand out one state twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

#include "framework/random.h"
#include "plugin/reset.h"
#include "framework/shared_lcg.h"

namespace {

using morvane::RandomGenerator;
using Small = morvane::SharedLcg<uint32_t, 0xB5262C85u, 0u>;  // multiplicative, as the Ising one

template <class G, class Word>
Word stepped(Word s, uint64_t n, G&& step) {
    for (uint64_t i = 0; i < n; ++i) s = step(s);
    return s;
}

TEST(SharedLcg, JumpsEqualTheirSteps) {
    const uint64_t a = 6364136223846793005ULL, c = 1442695040888963407ULL;
    auto step64 = [&](uint64_t s) { return s * a + c; };
    auto step32 = [](uint32_t s) { return s * 0xB5262C85u; };
    for (uint64_t n : {0ull, 1ull, 2ull, 3ull, 1000ull, 4096ull, 4097ull, 65537ull}) {
        EXPECT_EQ(RandomGenerator::power(n).apply(12345u), stepped(uint64_t{12345}, n, step64))
            << n;
        EXPECT_EQ(Small::power(n).apply(777u), stepped(uint32_t{777}, n, step32)) << n;
    }
    // Jumps far beyond any stepping compose: n + m steps are n steps, then m.
    const uint64_t n = (1ull << 62) + 0x123456789ull, m = (1ull << 40) + 17;
    EXPECT_EQ(RandomGenerator::power(n + m).apply(99u),
              RandomGenerator::power(m).apply(RandomGenerator::power(n).apply(99u)));
}

TEST(SharedLcg, RunsOnOneThreadGiveTheSingleDrawSequence) {
    // Reference: single draws.
    morvane::seedRandom(42);
    std::vector<int> expected(10000);
    for (int& v : expected) v = morvane::nextRandom();

    struct Case {
        uint64_t reserved;  // 0: as the draws need them
        size_t used;
    } cases[] = {{0, 0}, {0, 3}, {0, 9000}, {500, 500}, {500, 120}, {500, 900}, {1, 1}};
    for (const Case& c : cases) {
        morvane::seedRandom(42);
        const int before = morvane::nextRandom();
        size_t i = 1;
        {
            morvane::RandomRun run(c.reserved);
            for (size_t k = 0; k < c.used; ++k, ++i)
                ASSERT_EQ(run.next(), expected[i]) << c.reserved << "/" << c.used << " at " << k;
        }
        // What the run did not use goes back: the next single draw follows its last value.
        EXPECT_EQ(before, expected[0]);
        EXPECT_EQ(morvane::nextRandom(), expected[i]) << c.reserved << "/" << c.used;
    }

    // A reseeding run is the reseed followed by its draws.
    morvane::seedRandom(7);
    std::vector<int> seven(300);
    for (int& v : seven) v = morvane::nextRandom();
    morvane::seedRandom(1);
    morvane::nextRandom();
    {
        morvane::RandomRun run(morvane::Reseed{7}, 200);
        for (int k = 0; k < 200; ++k) ASSERT_EQ(run.next(), seven[k]) << k;
    }
    EXPECT_EQ(morvane::nextRandom(), seven[200]);
    morvane::resetRandomForTests();
}

// Values drawn a row at a time (four interleaved chains) are the single draws too, for rows
// of every length around the chains' width and the reservation blocks, mixed with single
// draws, and what a run leaves unused still goes back.
TEST(SharedLcg, RowsOfDrawsGiveTheSingleDrawSequence) {
    morvane::seedRandom(42);
    std::vector<int> expected(30000);
    for (int& v : expected) v = morvane::nextRandom();
    const uint64_t rows[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 1, 4093, 4096, 4097, 3, 9000};
    for (const uint64_t reserved : {0ull, 1ull, 10ull, 6000ull, 25000ull}) {
        morvane::seedRandom(42);
        size_t i = 0;
        {
            morvane::RandomRun run(reserved);
            for (const uint64_t n : rows) {
                ASSERT_EQ(run.next(), expected[i++]) << reserved;
                std::vector<int> got;
                run.next(n, [&got](int v) { got.push_back(v); });
                ASSERT_EQ(got, std::vector<int>(expected.begin() + i, expected.begin() + i + n))
                    << reserved << " row " << n;
                i += n;
            }
        }
        EXPECT_EQ(morvane::nextRandom(), expected[i]) << reserved;
    }
    morvane::resetRandomForTests();
}

TEST(SharedLcg, ManyThreadsNeverShareAState) {
    // States of a full-period generator never repeat, so a state handed out twice means two
    // draws overlapped.
    RandomGenerator g(2024u);
    constexpr int kThreads = 8;
    std::vector<std::vector<uint64_t>> taken(kThreads);
    std::vector<std::thread> pool;
    for (int t = 0; t < kThreads; ++t) {
        pool.emplace_back([&g, &mine = taken[t], t] {
            for (int round = 0; round < 40; ++round) {
                for (int k = 0; k < 20; ++k) mine.push_back(g.step());
                {
                    RandomGenerator::Run whole(g, 64);
                    for (int k = 0; k < 64; ++k) mine.push_back(whole.step());
                }
                {
                    RandomGenerator::Run partial(g, 100);  // ends early: hands back the rest
                    for (int k = 0; k < 30 + t; ++k) mine.push_back(partial.step());
                }
                {
                    RandomGenerator::Run open(g, 0);  // crosses a block
                    for (int k = 0; k < 4100; ++k) mine.push_back(open.step());
                }
            }
        });
    }
    for (std::thread& th : pool) th.join();
    std::vector<uint64_t> all;
    for (const auto& mine : taken) all.insert(all.end(), mine.begin(), mine.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
}

}  // namespace
