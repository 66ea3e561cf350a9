// A host's first call: how many effects the catalogue holds.
#include <cstdio>

#include "morvane/plugin.h"

int main() {
    std::printf("%d\n", GetEffectsCounts());
    return 0;
}
