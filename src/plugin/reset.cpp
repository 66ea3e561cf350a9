#include "plugin/reset.h"

#include "plugin/registry.h"

namespace morvane {

void resetProcessStateForTests() {
    for (const Registration& r : registrations())
        for (std::size_t i = 0; i < r.resets.count; ++i) r.resets.hooks[i]();
}

}  // namespace morvane
