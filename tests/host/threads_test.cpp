// The library as a host that renders many clips at once uses it: many effect objects, each
// created, driven and deleted on one thread, on many threads at the same time. Every id
// runs so; where an object's frames do not depend on state shared with other objects, they
// must equal the frames the same object gives when it runs alone. Under the race-detector
// build this is also the test that finds data races on the library's shared state.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "library.h"

namespace {

#if defined(__SANITIZE_THREAD__)
constexpr bool kRaceDetector = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kRaceDetector = true;
#else
constexpr bool kRaceDetector = false;
#endif
#else
constexpr bool kRaceDetector = false;
#endif

struct Size {
    int w, h;
};
const Size kSizes[] = {{64, 48}, {160, 90}};
constexpr int kFrames = 4;
constexpr int kThreads = 8;

// Ids whose frames depend on state shared by every object of the process, or on the clock,
// so that what one object shows depends on what the others do meanwhile:
// - the shared random sequence, drawn while rendering: 22 cluster centres, 51 noise dots,
//   57 fire, 58 clouds, 74 snow, 75 noise, 77 splash, 78 film grain, 134 stars, 135
//   bubbles, 145 black-and-white noise, 170 oil paint, 176 ripple, 182 flames, and the
//   old-film flicker, dust and scratches of 118..122, 128 and 130;
// - the shared sequence reseeded from the clock: 11 canvas (whole seconds) and 61 delay
//   grab (its delay map);
// - the Ising effect's generator: 52;
// - the rain-drop counter, shared by every RainDrop object as the effect is meant to be
//   (72), and the rain drops drawn from the shared sequence (181);
// - the split effect's clock (73), the bad-TV roll and profile (168) and the camcorder's
//   blink (356), each shared by all objects of the effect;
// - the background fills' generator: 1385 frosted, 1386 noise.
// They still run on the threads, for the race detector; only their frames are not compared.
const std::set<int> kSharedStateIds = {11,  22,  51,  52,  57,  58,  61,  72,   73,  74,  75,
                                       77,  78,  118, 119, 120, 121, 122, 128,  130, 134, 135,
                                       145, 168, 170, 176, 181, 182, 356, 1385, 1386};

// A picture with gradients, edges and fine detail, different for every id and size.
std::vector<unsigned char> picture(int id, int w, int h) {
    std::vector<unsigned char> p(static_cast<size_t>(w) * h * 4);
    uint32_t s = 2166136261u ^ static_cast<uint32_t>(id * 131 + w * 7 + h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            s = s * 1664525u + 1013904223u;
            unsigned char* q = &p[(static_cast<size_t>(y) * w + x) * 4];
            q[0] = static_cast<unsigned char>(x * 255 / w);
            q[1] = static_cast<unsigned char>(y * 255 / h);
            q[2] = static_cast<unsigned char>(((x / 8 + y / 8) & 1) ? 220 : (s >> 24));
            q[3] = static_cast<unsigned char>(x < w / 4 ? 128 + (s >> 25) : 255);
        }
    }
    return p;
}

// The parameter block of an effect's default values.
_tagEffectParams defaults(HostLibrary& lib, CBaseFilterProc* fx, int id) {
    int count = 8;
    for (int i = 0; i < lib.GetEffectsCounts(); ++i) {
        const _tagEffectPluginsInfo* r = lib.GetEffectPluginsInfo(i);
        if (r->effectId == id) count = r->paramCount;
    }
    _tagEffectParams block;
    std::memset(&block, 0, sizeof block);
    block.effectId = id;
    for (int i = 0; i < count && i < 8; ++i) {
        _tagEffectParamsInfo info;
        info.index = -1;
        fx->GetParamsInfo(&info, i);
        if (info.index == i) block.values[i] = info.defaultValue;
    }
    return block;
}

uint64_t fingerprint(const std::vector<unsigned char>& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

// Creates the object, renders frames of a still clip and returns each frame's fingerprint;
// an empty result when the factory refuses the size.
std::vector<uint64_t> renderClip(int id, Size size, int frames) {
    HostLibrary& lib = HostLibrary::get();
    void* raw = nullptr;
    if (lib.FindEffectByID(id, size.w, size.h, &raw) != 0) return {};
    std::unique_ptr<CBaseFilterProc> fx(static_cast<CBaseFilterProc*>(raw));
    _tagEffectParams block = defaults(lib, fx.get(), id);
    std::vector<unsigned char> src = picture(id, size.w, size.h), dst(src.size());
    std::vector<uint64_t> prints;
    for (int f = 0; f < frames; ++f) {
        if (MorvaneIsTimeRelatedEffect(id)) {
            static_cast<CTimeRelateFilter*>(fx.get())->DoEffectEx(src.data(), dst.data(), &block, f,
                                                                  frames, 0.0);
        } else {
            fx->DoEffect(src.data(), dst.data(), &block);
        }
        prints.push_back(fingerprint(dst));
    }
    return prints;
}

void setPictureFolder() {
    const std::string folder(MORVANE_TEST_PICTURES);
    HostLibrary::get().SetMergeImagePath(std::wstring(folder.begin(), folder.end()).c_str());
}

std::vector<int> creatableIds() {
    std::vector<int> ids;
    for (int id = 1; id <= 1390; ++id) {
        void* probe = nullptr;
        if (HostLibrary::get().FindEffectByID(id, 3, 2, &probe) != 0) continue;
        delete static_cast<CBaseFilterProc*>(probe);
        ids.push_back(id);
    }
    return ids;
}

// Runs job(i) for i in 0..count-1 on the given number of threads, each job wholly on the
// thread that takes it.
template <class Job>
void onThreads(int threads, size_t count, Job job) {
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&] {
            for (size_t i = next++; i < count; i = next++) job(i);
        });
    }
    for (std::thread& th : pool) th.join();
}

TEST(Threads, EveryIdOnEightThreadsMatchesItsFramesAlone) {
    setPictureFolder();
    const std::vector<int> ids = creatableIds();
    for (int id : kSharedStateIds)
        EXPECT_TRUE(std::find(ids.begin(), ids.end(), id) != ids.end()) << "no effect " << id;

    // Each id at each size twice: two objects of the same effect and size run at once.
    struct Job {
        int id;
        Size size;
        std::vector<uint64_t> alone, threaded;
    };
    std::vector<Job> jobs;
    for (int id : ids)
        for (const Size& s : kSizes)
            for (int copy = 0; copy < 2; ++copy) jobs.push_back({id, s, {}, {}});

    for (size_t i = 0; i < jobs.size(); i += 2) {
        jobs[i].alone = renderClip(jobs[i].id, jobs[i].size, kFrames);
        jobs[i + 1].alone = jobs[i].alone;
    }
    onThreads(kThreads, jobs.size(),
              [&](size_t i) { jobs[i].threaded = renderClip(jobs[i].id, jobs[i].size, kFrames); });

    for (const Job& j : jobs) {
        if (kSharedStateIds.count(j.id) != 0) continue;
        ASSERT_EQ(j.threaded.size(), j.alone.size()) << "id " << j.id;
        for (size_t f = 0; f < j.alone.size(); ++f) {
            if (j.threaded[f] != j.alone[f]) {
                ADD_FAILURE() << "id " << j.id << " at " << j.size.w << "x" << j.size.h
                              << ", frame " << f << ": differs from its frames alone";
                break;
            }
        }
    }
}

// The old-film looks, among them those whose dust pass scales its dust picture with OpenCV:
// many at once for many frames, at 320x240 and at 640x480, where OpenCV hands the scaling to
// its own worker threads. They draw from the shared random sequence, so their frames are
// not compared; but each keeps its picture's alpha, and every thread's picture has alpha of
// its own, so a frame that took pixels of another object's shows.
TEST(Threads, OldFilmLooksManyFramesOnSixteenThreads) {
    const int kIds[] = {118, 119, 120, 121, 122, 128, 130};
    constexpr int kCount = sizeof kIds / sizeof kIds[0];
    constexpr int kStressThreads = 16;
    const int frames = kRaceDetector ? 12 : 200;
    std::vector<int> badFrames(kStressThreads, 0);
    onThreads(kStressThreads, kStressThreads, [&](size_t t) {
        const int id = kIds[t % kCount];
        const Size size = (t & 1) ? Size{640, 480} : Size{320, 240};
        HostLibrary& lib = HostLibrary::get();
        void* raw = nullptr;
        if (lib.FindEffectByID(id, size.w, size.h, &raw) != 0) {
            badFrames[t] = -1;
            return;
        }
        std::unique_ptr<CBaseFilterProc> fx(static_cast<CBaseFilterProc*>(raw));
        _tagEffectParams block = defaults(lib, fx.get(), id);
        std::vector<unsigned char> src = picture(id, size.w, size.h), dst(src.size());
        for (size_t i = 3; i < src.size(); i += 4)
            src[i] = static_cast<unsigned char>(t * 16 + i / 4096);
        for (int f = 0; f < frames; ++f) {
            fx->DoEffect(src.data(), dst.data(), &block);
            for (size_t i = 3; i < src.size(); i += 4) {
                if (dst[i] != src[i]) {
                    ++badFrames[t];
                    break;
                }
            }
        }
    });
    for (int t = 0; t < kStressThreads; ++t)
        EXPECT_EQ(badFrames[t], 0) << "id " << kIds[t % kCount] << " on thread " << t;
}

}  // namespace
