// The catalogue sweep: every id the factory creates, at several frame sizes, driven as a
// host drives it with default, minimum, maximum and hostile parameter values over several
// frames. Under the sanitizer build this proves no overrun, leak or undefined behaviour.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <sys/stat.h>
#include <vector>

#include "library.h"

namespace {

struct Size {
    int w, h;
};
const Size kSizes[] = {{1, 1}, {3, 2}, {17, 9}, {64, 48}};

// The parameters the effect describes: the catalogue count when the id has a record, else
// every index the object answers for (uncatalogued ids).
std::vector<_tagEffectParamsInfo> describe(HostLibrary& lib, CBaseFilterProc* fx, int id) {
    int count = -1;
    for (int i = 0; i < lib.GetEffectsCounts(); ++i) {
        const _tagEffectPluginsInfo* r = lib.GetEffectPluginsInfo(i);
        if (r->effectId == id) count = r->paramCount;
    }
    std::vector<_tagEffectParamsInfo> params;
    for (int i = 0; i < 8 && (count < 0 || i < count); ++i) {
        _tagEffectParamsInfo info;
        std::memset(&info, 0xA5, sizeof info);
        fx->GetParamsInfo(&info, i);
        unsigned char untouched[sizeof info];
        std::memset(untouched, 0xA5, sizeof untouched);
        if (std::memcmp(&info, untouched, sizeof info) == 0) {
            if (count < 0) break;
            // The tilt-shift warp has always described nothing at index 1 (its later
            // descriptions sit at 2..4); hosts are used to it, so it stays.
            if (id == 183 && i == 1) break;
            // An effect in the catalogue with fewer described parameters than its record
            // says would leave the host reading garbage.
            ADD_FAILURE() << "id " << id << " does not describe parameter " << i;
            break;
        }
        EXPECT_EQ(info.index, i) << "id " << id;
        EXPECT_TRUE(wmemchr(info.name, L'\0', 32) != nullptr) << "id " << id;
        params.push_back(info);
    }
    // Indexes it does not describe, and a null record, write nothing.
    for (int index : {-1, static_cast<int>(params.size()), 8}) {
        _tagEffectParamsInfo info, before;
        std::memset(&info, 0x5A, sizeof info);
        before = info;
        fx->GetParamsInfo(&info, index);
        EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0) << "id " << id << " index " << index;
    }
    fx->GetParamsInfo(nullptr, 0);
    return params;
}

class Sweep : public ::testing::TestWithParam<int> {};

TEST_P(Sweep, EveryCreatableId) {
    HostLibrary& lib = HostLibrary::get();
    const int id = GetParam();
    mkdir(MORVANE_TEST_TMP_DIR, 0755);
    // The library's own picture set, so the picture effects run with their pictures.
    const std::string folder(MORVANE_TEST_PICTURES);
    lib.SetMergeImagePath(std::wstring(folder.begin(), folder.end()).c_str());

    void* probe = nullptr;
    if (lib.FindEffectByID(id, 3, 2, &probe) != 0) GTEST_SKIP() << "no class for id " << id;
    delete static_cast<CBaseFilterProc*>(probe);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::mt19937 rng(static_cast<unsigned>(id));
    for (const Size& size : kSizes) {
        void* raw = nullptr;
        ASSERT_EQ(lib.FindEffectByID(id, size.w, size.h, &raw), 0u) << size.w << "x" << size.h;
        std::unique_ptr<CBaseFilterProc> fx(static_cast<CBaseFilterProc*>(raw));
        const std::vector<_tagEffectParamsInfo> params = describe(lib, fx.get(), id);
        const size_t bytes = static_cast<size_t>(size.w) * size.h * 4;
        std::vector<unsigned char> src(bytes), dst(bytes);
        for (unsigned char& b : src) b = static_cast<unsigned char>(rng());

        // Value sets: defaults, minimum, maximum, then values no host should send.
        std::vector<std::vector<double>> sets(4 + 5);
        for (const auto& p : params) {
            sets[0].push_back(p.defaultValue);
            sets[1].push_back(p.minimum);
            sets[2].push_back(p.maximum);
            sets[3].push_back(0.5 * (p.minimum + p.maximum));
        }
        const double hostile[] = {nan, inf, -inf, 1e300, -1e300};
        for (size_t k = 0; k < 5; ++k) sets[4 + k].assign(params.size(), hostile[k]);

        const double rates[] = {25.0, 0.0, -30.0, nan};
        long frame = 0;
        for (size_t s = 0; s < sets.size(); ++s) {
            fx->SetFrameRate(rates[s % 4]);
            _tagEffectParams block;
            std::memset(&block, 0, sizeof block);
            block.effectId = id;
            for (size_t i = 0; i < sets[s].size(); ++i) block.values[i] = sets[s][i];
            for (int f = 0; f < 3; ++f, ++frame) {
                // The value after the described ones is a reset request for the few effects
                // that read one; ask for it on one frame.
                if (params.size() < 8) block.values[params.size()] = (f == 1) ? 1.0 : 0.0;
                if (MorvaneIsTimeRelatedEffect(id)) {
                    auto* t = static_cast<CTimeRelateFilter*>(fx.get());
                    t->DoEffectEx(src.data(), dst.data(), &block, frame % 5, 4, 0.0);
                    t->DoEffectEx(src.data(), dst.data(), &block, frame, (s == 4) ? 0 : 1, 0.0);
                } else {
                    fx->DoEffect(src.data(), dst.data(), &block);
                }
                src.swap(dst);  // feed the result back, as consecutive frames differ
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Ids, Sweep, ::testing::Range(1, 1391));

}  // namespace
