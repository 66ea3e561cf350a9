// The engine interface as a host sees it: the eight names resolved from the shared
// library, driven through the public header's records.
#include <gtest/gtest.h>

#include <vector>

#include "library.h"
#include "morvane/engine.h"

namespace {

// Looks up one export by its plain name in the handle that HostLibrary opened. A missing name
// comes back as null instead of ending the run, so test the result before calling through it. The
// cast cannot check F against the export's real signature; the two must be kept in step by hand.
template <class F>
F symbol(const char* name) {
    return reinterpret_cast<F>(dlsym(HostLibrary::get().handle, name));
}

TEST(HostEngine, InterfaceByNameRunsAFrame) {
    auto create = symbol<int (*)(void**, int)>("CreateAmEffect");
    auto set = symbol<int (*)(AME_INST*, int, const void*)>("SetAmEffect");
    auto get = symbol<int (*)(AME_INST*, int, void*)>("GetAmEffect");
    auto run = symbol<int (*)(AME_INST*, AME_IMAGE*, AME_IMAGE*)>("ExcuteAmEffect");
    auto release = symbol<int (*)(AME_INST*)>("ReleaseAmEffect");
    auto check = symbol<int (*)(AME_INST*, int)>("CheckAmEffect");
    auto support = symbol<int (*)(AME_INST*, int)>("CheckSupportParam");
    auto copy = symbol<int (*)(AME_INST*, AME_INST*, int, int)>("CopyEffect");
    ASSERT_TRUE(create && set && get && run && release && check && support && copy);

    void* raw = nullptr;
    ASSERT_EQ(create(&raw, 12), 0);
    auto* inst = static_cast<AME_INST*>(raw);
    EXPECT_EQ(inst->size, 176);
    EXPECT_EQ(check(inst, 12), 0);
    EXPECT_EQ(support(inst, AME_PARAM1), 0);
    const int32_t threshold = 0;
    EXPECT_EQ(set(inst, AME_PARAM1, &threshold), 0);
    // Starts at -1 so that reading back 0 proves that the call wrote the value.
    int32_t back = -1;
    EXPECT_EQ(get(inst, AME_PARAM1, &back), 0);
    EXPECT_EQ(back, 0);
    EXPECT_EQ(copy(inst, inst, 4, 4), -1);

    // Threshold 0: every pixel white, alpha kept.
    std::vector<unsigned char> pixels(4 * 3 * 2, 10);
    // 12 is the stride, 3 pixels of 4 bytes, and 24 the data size, 2 such rows. The record only
    // borrows the vector's storage.
    AME_IMAGE frame{32, 3, 2, 32, 12, 24, pixels.data()};
    EXPECT_EQ(run(inst, &frame, nullptr), 0);
    EXPECT_EQ(inst->width, 3);
    for (size_t i = 0; i < pixels.size(); ++i) EXPECT_EQ(pixels[i], i % 4 == 3 ? 10 : 255) << i;
    EXPECT_EQ(release(inst), 0);
}

}  // namespace
