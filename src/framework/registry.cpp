#include "framework/registry.h"

#include <climits>
#include <cstdint>

#include "framework/picture_folder.h"
#include "framework/random.h"
#include "framework/vector_path.h"
#include "framework/zeroed_buffer.h"

namespace morvane {

bool isAcceptedFrameSize(int width, int height) {
    if (width < 1 || height < 1) return false;
    // Each side below 2^31 keeps the product of the two within 64 bits.
    return static_cast<uint64_t>(width) * static_cast<uint64_t>(height) <= INT32_MAX / 4;
}

Registration frameworkRegistration() {
    static const ResetHook kResets[] = {resetRandomForTests, resetPictureFolderForTests,
                                        unpinVectorPathForTests,
                                        resetZeroedAllocationFailuresForTests};
    return resetsOnly(kResets);
}

}  // namespace morvane
