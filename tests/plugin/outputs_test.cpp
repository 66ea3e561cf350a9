// Every effect's output, pinned: each id the factory creates renders a natural picture and
// a noise frame at several sizes, with several parameter sets over several frames, from
// the state a freshly loaded library has; a 64-bit digest of every frame it wrote is
// compared with tests/data/catalogue_outputs.txt. Any change to any output byte of any
// effect fails here, naming the id and size, so faster or reorganised code can be checked
// to give the same bytes.
//
// After an intended change of output, write a new table with
//   MORVANE_WRITE_OUTPUTS=path/to/catalogue_outputs.txt test_outputs
// and say in the commit which effects changed and why.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "default_picture.h"
#include "effects/noise/Canvas.h"
#include "effects/time/DelayGrab.h"
#include "plugin/factory.h"
#include "plugin/reset.h"
#include "engine/core.h"
#include "morvane/plugin.h"

namespace {

struct Size {
    int w, h;
};
// Odd sizes, one frame under the width of a vector register and frames wide enough for the
// vectorised paths and their remainders.
const Size kSizes[] = {{1, 1}, {7, 5}, {67, 37}, {160, 90}, {333, 187}};

constexpr int kFramesPerSet = 3;

uint64_t fnv1a(uint64_t h, const unsigned char* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ULL;
    }
    return h;
}

std::vector<unsigned char> noiseFrame(int w, int h) {
    std::vector<unsigned char> f(static_cast<size_t>(w) * h * 4);
    uint32_t x = 12345u;
    for (auto& b : f) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<unsigned char>(x >> 11);
    }
    return f;
}

// The frame moved right by dx pixels, wrapping around.
std::vector<unsigned char> rolled(const std::vector<unsigned char>& f, Size s, int dx) {
    std::vector<unsigned char> out(f.size());
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x)
            std::memcpy(&out[4 * (static_cast<size_t>(y) * s.w + (x + dx) % s.w)],
                        &f[4 * (static_cast<size_t>(y) * s.w + x)], 4);
    return out;
}

// The reported descriptions of the parameters the catalogue counts (all that answer for
// uncatalogued ids).
std::vector<_tagEffectParamsInfo> describe(CBaseFilterProc& fx, int id) {
    int count = 8;
    for (int i = 0; i < GetEffectsCounts(); ++i) {
        const _tagEffectPluginsInfo* r = GetEffectPluginsInfo(i);
        if (r->effectId == id) count = r->paramCount;
    }
    std::vector<_tagEffectParamsInfo> params;
    for (int i = 0; i < count; ++i) {
        _tagEffectParamsInfo info;
        std::memset(&info, 0x5A, sizeof info);
        fx.GetParamsInfo(&info, i);
        if (info.index != i) {
            // Nothing written: the tilt-shift warp's gap at index 1, or the end.
            if (count < 8 || i == 1) {
                info.index = i;
                info.minimum = info.defaultValue = info.maximum = 0.0;
            } else {
                break;
            }
        }
        params.push_back(info);
    }
    return params;
}

// The digest of one id at one size: every frame written for every parameter set, on the
// natural picture and on noise.
uint64_t digest(int id, Size size) {
    // Each id starts from the shared state of a newly loaded library, with the seeds that
    // would come from the clock pinned.
    morvane::resetProcessStateForTests();
    morvane::pinCanvasSeedForTests(7);
    morvane::pinDelayGrabSeedForTests(11);
    const std::string folder(MORVANE_TEST_PICTURES);
    SetMergeImagePath(std::wstring(folder.begin(), folder.end()).c_str());

    void* raw = nullptr;
    if (FindEffectByID(id, size.w, size.h, &raw) != 0) return 0;
    std::unique_ptr<CBaseFilterProc> fx(static_cast<CBaseFilterProc*>(raw));
    const std::vector<_tagEffectParamsInfo> params = describe(*fx, id);

    std::vector<std::vector<double>> sets(5);
    uint32_t r = static_cast<uint32_t>(id) * 2654435761u + 1u;
    for (const auto& p : params) {
        sets[0].push_back(p.defaultValue);
        sets[1].push_back(p.minimum);
        sets[2].push_back(p.maximum);
        sets[3].push_back(std::floor(0.5 * (p.minimum + p.maximum)));
        r = r * 1664525u + 1013904223u;
        sets[4].push_back(p.minimum + std::floor((p.maximum - p.minimum) * (r >> 8) / 16777216.0));
    }

    const size_t bytes = static_cast<size_t>(size.w) * size.h * 4;
    const std::vector<unsigned char> inputs[2] = {morvane::drawDefaultPicture(size.w, size.h),
                                                  noiseFrame(size.w, size.h)};
    uint64_t h = 14695981039346656037ULL;
    long frame = 0;
    for (const std::vector<unsigned char>& input : inputs) {
        for (size_t s = 0; s < sets.size(); ++s) {
            fx->SetFrameRate(s == 2 ? 30.0 : 25.0);
            _tagEffectParams block;
            std::memset(&block, 0, sizeof block);
            block.effectId = id;
            for (size_t i = 0; i < sets[s].size(); ++i) block.values[i] = sets[s][i];
            for (int f = 0; f < kFramesPerSet; ++f, ++frame) {
                // Consecutive frames differ, as in a clip: the picture moves right by
                // three pixels a frame.
                std::vector<unsigned char> src = rolled(input, size, 3 * f);
                std::vector<unsigned char> dst(bytes, static_cast<unsigned char>(0x3C + f));
                if (MorvaneIsTimeRelatedEffect(id)) {
                    auto* t = static_cast<CTimeRelateFilter*>(fx.get());
                    t->DoEffectEx(src.data(), dst.data(), &block, (frame * 7) % 40, 40, 0.0);
                } else {
                    fx->DoEffect(src.data(), dst.data(), &block);
                }
                h = fnv1a(h, dst.data(), dst.size());
            }
        }
    }
    return h;
}

std::string key(int id, Size s) {
    return std::to_string(id) + " " + std::to_string(s.w) + "x" + std::to_string(s.h);
}

std::map<std::string, uint64_t> readTable(const std::string& path) {
    std::map<std::string, uint64_t> table;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string id, size, hex;
        fields >> id >> size >> hex;
        table[id + " " + size] = std::strtoull(hex.c_str(), nullptr, 16);
    }
    return table;
}

std::vector<int> factoryIds() {
    std::vector<int> ids(morvane::kMaxEffectId);
    ids.resize(morvane::listFactoryIds(ids.data(), ids.size()));
    return ids;
}

const std::map<std::string, uint64_t>& expectedTable() {
    static const std::map<std::string, uint64_t> table =
        readTable(MORVANE_TEST_DATA_DIR "/catalogue_outputs.txt");
    return table;
}

// The engine's shared tables are filled once per process; fill them before the first reset
// so that no later effect creation refills them from the clock.
void fillEngineTablesOnce() { InitColorTable(); }

// The table lists exactly the ids the factory creates at exactly these sizes. With
// MORVANE_WRITE_OUTPUTS set, writes a new table there instead.
TEST(CatalogueOutputs, TableListsEveryIdAndSize) {
    fillEngineTablesOnce();
    const std::vector<int> ids = factoryIds();
    ASSERT_FALSE(ids.empty());
    if (const char* out = std::getenv("MORVANE_WRITE_OUTPUTS")) {
        std::ofstream file(out);
        file << "# effect id, frame size, digest of every frame rendered (tests/outputs)\n";
        for (int id : ids) {
            for (const Size& s : kSizes) {
                char hex[17];
                std::snprintf(hex, sizeof hex, "%016llx",
                              static_cast<unsigned long long>(digest(id, s)));
                file << key(id, s) << " " << hex << "\n";
            }
        }
        GTEST_SKIP() << "wrote " << out;
    }
    std::map<std::string, uint64_t> keys;
    for (int id : ids)
        for (const Size& s : kSizes) keys[key(id, s)] = 0;
    ASSERT_EQ(expectedTable().size(), keys.size()) << "the table lists another set of ids or sizes";
    for (const auto& entry : expectedTable())
        EXPECT_EQ(keys.count(entry.first), 1u) << "the table lists " << entry.first;
}

class OutputsOf : public ::testing::TestWithParam<int> {};

// Every frame of the id at every size has the bytes it always had; rendered twice from the
// same state it gives the same bytes, since a digest that depended on anything but the
// inputs (uninitialised memory, the clock) would make the table meaningless.
TEST_P(OutputsOf, EveryFrameHasTheBytesItAlwaysHad) {
    if (std::getenv("MORVANE_WRITE_OUTPUTS")) GTEST_SKIP();
    fillEngineTablesOnce();
    const int id = GetParam();
    for (const Size& s : kSizes) {
        const uint64_t value = digest(id, s);
        const auto it = expectedTable().find(key(id, s));
        if (it == expectedTable().end()) {
            ADD_FAILURE() << "no digest for " << key(id, s);
        } else {
            EXPECT_EQ(it->second, value) << "effect " << key(id, s) << " renders other bytes";
        }
    }
    EXPECT_EQ(digest(id, kSizes[2]), digest(id, kSizes[2])) << "id " << id;
}

INSTANTIATE_TEST_SUITE_P(Ids, OutputsOf, ::testing::ValuesIn(factoryIds()));

}  // namespace
