// No frame-sized allocation per frame in steady state: every id the factory creates renders
// a few frames at 320x180 with its default parameters, then more frames with the same
// parameters, and none of those later frames may allocate a block of a quarter of a frame's
// bytes or more. What an effect needs at its frame size (working pictures, maps, tables) is
// made once and kept.
//
// This program replaces malloc, calloc, realloc, posix_memalign, aligned_alloc, memalign
// and every operator new with versions that count large blocks and pass on to the C
// library's own allocator. The sanitizer builds bring their own allocators, so there the
// replacements are left out and the test is skipped.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <execinfo.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "plugin/factory.h"
#include "plugin/reset.h"
#include "morvane/plugin.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MORVANE_STEADY_ALLOC_SKIP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define MORVANE_STEADY_ALLOC_SKIP 1
#endif
#endif

namespace {

constexpr int kWidth = 320, kHeight = 180;
constexpr size_t kFrameBytes = size_t(kWidth) * kHeight * 4;
// A block this large is frame-sized: a quarter of a frame's bytes.
constexpr size_t kLargeBlock = kFrameBytes / 4;
constexpr int kWarmUpFrames = 3;
constexpr int kCountedFrames = 4;
constexpr int kStackDepth = 12;

// What the allocation hooks saw since counting began. Written from any thread.
struct LargeBlocks {
    std::atomic<bool> counting{false};
    std::atomic<long> count{0};
    std::atomic<size_t> largest{0};
    // The call stack of the first large block, taken once per counting period.
    std::atomic<bool> stackTaken{false};
    void* stack[kStackDepth] = {};
    int depth = 0;
};
LargeBlocks g_blocks;

#if !defined(MORVANE_STEADY_ALLOC_SKIP)
thread_local bool t_inHook = false;

void noteBlock(size_t bytes) {
    if (bytes < kLargeBlock || !g_blocks.counting.load(std::memory_order_relaxed) || t_inHook)
        return;
    t_inHook = true;
    g_blocks.count.fetch_add(1, std::memory_order_relaxed);
    size_t seen = g_blocks.largest.load(std::memory_order_relaxed);
    while (bytes > seen && !g_blocks.largest.compare_exchange_weak(seen, bytes)) {}
    if (!g_blocks.stackTaken.exchange(true))
        g_blocks.depth = backtrace(g_blocks.stack, kStackDepth);
    t_inHook = false;
}
#endif

}  // namespace

#if !defined(MORVANE_STEADY_ALLOC_SKIP)
// The C library's allocator under its own names. The replacements are exported, so that the
// shared libraries the program loads (OpenCV's among them) call them too.
#define MORVANE_INTERPOSED __attribute__((visibility("default")))
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);

MORVANE_INTERPOSED void* malloc(size_t n) {
    noteBlock(n);
    return __libc_malloc(n);
}
MORVANE_INTERPOSED void* calloc(size_t count, size_t size) {
    if (size != 0 && count <= SIZE_MAX / size) noteBlock(count * size);
    return __libc_calloc(count, size);
}
MORVANE_INTERPOSED void* realloc(void* p, size_t n) {
    noteBlock(n);
    return __libc_realloc(p, n);
}
MORVANE_INTERPOSED void* memalign(size_t alignment, size_t n) {
    noteBlock(n);
    return __libc_memalign(alignment, n);
}
MORVANE_INTERPOSED void* aligned_alloc(size_t alignment, size_t n) {
    noteBlock(n);
    return __libc_memalign(alignment, n);
}
MORVANE_INTERPOSED int posix_memalign(void** out, size_t alignment, size_t n) {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    noteBlock(n);
    void* p = __libc_memalign(alignment, n);
    if (p == nullptr && n != 0) return ENOMEM;
    *out = p;
    return 0;
}
}

namespace {
void* newBlock(size_t n, size_t alignment, bool nothrow) {
    noteBlock(n);
    if (n == 0) n = 1;
    void* p =
        alignment > alignof(std::max_align_t) ? __libc_memalign(alignment, n) : __libc_malloc(n);
    if (p == nullptr && !nothrow) throw std::bad_alloc();
    return p;
}
}  // namespace

// Every block comes from the C library's allocator, so the standard operator delete (free)
// releases it.
void* operator new(size_t n) { return newBlock(n, 0, false); }
void* operator new[](size_t n) { return newBlock(n, 0, false); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return newBlock(n, 0, true); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return newBlock(n, 0, true); }
void* operator new(size_t n, std::align_val_t a) { return newBlock(n, size_t(a), false); }
void* operator new[](size_t n, std::align_val_t a) { return newBlock(n, size_t(a), false); }
void* operator new(size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return newBlock(n, size_t(a), true);
}
void* operator new[](size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return newBlock(n, size_t(a), true);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }
#endif

namespace {
#if !defined(MORVANE_STEADY_ALLOC_SKIP)

std::vector<int> factoryIds() {
    std::vector<int> ids(morvane::kMaxEffectId);
    ids.resize(morvane::listFactoryIds(ids.data(), ids.size()));
    return ids;
}

// The parameter defaults the effect reports, as a host would read them.
_tagEffectParams defaultBlock(CBaseFilterProc& fx, int id) {
    _tagEffectParams block;
    std::memset(&block, 0, sizeof block);
    block.effectId = id;
    for (int i = 0; i < 8; ++i) {
        _tagEffectParamsInfo info;
        std::memset(&info, 0x5A, sizeof info);
        fx.GetParamsInfo(&info, i);
        if (info.index == i) block.values[i] = info.defaultValue;
    }
    return block;
}

// A clip of smooth colours under a varying alpha that moves a little every frame.
std::vector<std::vector<unsigned char>> clip(int frames) {
    std::vector<std::vector<unsigned char>> out;
    for (int f = 0; f < frames; ++f) {
        std::vector<unsigned char> px(kFrameBytes);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                unsigned char* p = &px[(size_t(y) * kWidth + x) * 4];
                const int u = x + 3 * f;
                p[0] = static_cast<unsigned char>(u * 255 / (kWidth + 30));
                p[1] = static_cast<unsigned char>(y * 255 / kHeight);
                p[2] = static_cast<unsigned char>(128 + 100 * std::sin(0.05 * (u + y)));
                p[3] =
                    static_cast<unsigned char>(x < kWidth / 4 ? 0 : (x < kWidth / 2 ? 2 * x : 255));
            }
        out.push_back(std::move(px));
    }
    return out;
}

// Where the first large block was asked for: return addresses as module+offset
// (addr2line -Cfpe <module> <offset> names them).
std::string firstStack() {
    std::ostringstream s;
    for (int i = 1; i < g_blocks.depth; ++i) {
        Dl_info info;
        if (dladdr(g_blocks.stack[i], &info) != 0 && info.dli_fname != nullptr) {
            const char* name = std::strrchr(info.dli_fname, '/');
            s << " " << (name != nullptr ? name + 1 : info.dli_fname) << "+0x" << std::hex
              << (reinterpret_cast<uintptr_t>(g_blocks.stack[i]) -
                  reinterpret_cast<uintptr_t>(info.dli_fbase)) -
                     1
              << std::dec;
        } else {
            s << " " << g_blocks.stack[i];
        }
    }
    return s.str();
}

struct Counted {
    long blocks;
    size_t largest;
    std::string stack;
};

// Renders id for the warm-up frames, then counts the large blocks of the frames after.
Counted render(int id, const std::vector<std::vector<unsigned char>>& frames,
               std::vector<unsigned char>& dst) {
    morvane::resetProcessStateForTests();
    const std::string folder(MORVANE_TEST_PICTURES);
    SetMergeImagePath(std::wstring(folder.begin(), folder.end()).c_str());
    void* raw = nullptr;
    if (FindEffectByID(id, kWidth, kHeight, &raw) != 0) return {-1, 0, ""};
    std::unique_ptr<CBaseFilterProc> fx(static_cast<CBaseFilterProc*>(raw));
    fx->SetFrameRate(25.0);
    _tagEffectParams block = defaultBlock(*fx, id);
    const long total = static_cast<long>(frames.size());
    for (long f = 0; f < total; ++f) {
        if (f == kWarmUpFrames) {
            g_blocks.count = 0;
            g_blocks.largest = 0;
            g_blocks.stackTaken = false;
            g_blocks.depth = 0;
            g_blocks.counting = true;
        }
        unsigned char* src = const_cast<unsigned char*>(frames[size_t(f)].data());
        if (MorvaneIsTimeRelatedEffect(id)) {
            static_cast<CTimeRelateFilter*>(fx.get())->DoEffectEx(src, dst.data(), &block, f, 40,
                                                                  0.0);
        } else {
            fx->DoEffect(src, dst.data(), &block);
        }
    }
    g_blocks.counting = false;
    return {g_blocks.count.load(), g_blocks.largest.load(),
            g_blocks.stackTaken ? firstStack() : ""};
}

#endif

TEST(SteadyState, NoFrameSizedAllocationPerFrame) {
#if defined(MORVANE_STEADY_ALLOC_SKIP)
    GTEST_SKIP() << "the sanitizer's allocator replaces the counting one";
#else
    {
        // backtrace() loads its unwinder on first use, allocating: do it before counting.
        void* warm[2];
        backtrace(warm, 2);
    }
    const auto frames = clip(kWarmUpFrames + kCountedFrames);
    std::vector<unsigned char> dst(kFrameBytes);
    const std::vector<int> ids = factoryIds();
    ASSERT_FALSE(ids.empty());
    // The hooks must see what the library allocates, in its own code and in OpenCV's: a
    // block asked for under counting is counted.
    g_blocks.count = 0;
    g_blocks.counting = true;
    // A call of the allocation function itself, which (unlike a new-expression) the
    // compiler may not leave out.
    void* probe = ::operator new[](kLargeBlock);
    cv::Mat plane(kHeight, kWidth, CV_8UC4);
    g_blocks.counting = false;
    ::operator delete[](probe);
    ASSERT_EQ(g_blocks.count.load(), 2) << "the allocation hooks are not in use";
    plane.release();

    for (int id : ids) {
        const Counted c = render(id, frames, dst);
        ASSERT_GE(c.blocks, 0) << "id " << id << " was not created";
        EXPECT_EQ(c.blocks, 0) << "effect " << id << " allocates " << c.blocks
                               << " frame-sized blocks in " << kCountedFrames
                               << " steady frames (largest " << c.largest << " bytes; a frame is "
                               << kFrameBytes << "); first from:" << c.stack;
    }
#endif
}

}  // namespace
