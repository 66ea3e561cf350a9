// morvane: the command-line host of libMorvane.
#include <cstdio>
#include <cstring>
#include <string>

#include "morvane/plugin.h"

namespace {

std::string narrow(const wchar_t* s) {
    std::string out;
    for (; *s != L'\0'; ++s) out += (*s < 128) ? static_cast<char>(*s) : '?';
    return out;
}

int usage() {
    std::fprintf(stderr, "usage: morvane list [--json]\n");
    return 2;
}

int list(bool json) {
    const int n = GetEffectsCounts();
    if (json) std::printf("[\n");
    for (int i = 0; i < n; ++i) {
        const _tagEffectPluginsInfo* r = GetEffectPluginsInfo(i);
        if (json) {
            std::printf("  {\"index\": %d, \"id\": %d, \"name\": \"%s\", \"params\": %d, "
                        "\"guid\": \"%s\"}%s\n",
                        i, r->effectId, narrow(r->name).c_str(), r->paramCount,
                        narrow(r->guid).c_str(), i + 1 < n ? "," : "");
        } else {
            std::printf("%4d %5d  %-20s %d\n", i, r->effectId, narrow(r->name).c_str(),
                        r->paramCount);
        }
    }
    if (json) std::printf("]\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string cmd = argv[1];
    if (cmd == "list") {
        bool json = false;
        for (int i = 2; i < argc; ++i) {
            if (std::strcmp(argv[i], "--json") == 0) {
                json = true;
            } else {
                std::fprintf(stderr, "morvane list: unknown option %s\n", argv[i]);
                return 2;
            }
        }
        return list(json);
    }
    std::fprintf(stderr, "morvane: unknown command %s\n", cmd.c_str());
    return usage();
}
