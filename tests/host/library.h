// Opens the built shared library the way a host does and resolves its five exports.
#ifndef MORVANE_TESTS_HOST_LIBRARY_H
#define MORVANE_TESTS_HOST_LIBRARY_H

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "morvane/plugin.h"

// Holds the handle and the typed entry points as one value. Nothing here closes the handle, so the
// pointers stay usable for the rest of the process.
struct HostLibrary {
    void* handle = nullptr;
    int (*GetEffectsCounts)() = nullptr;
    const _tagEffectPluginsInfo* (*GetEffectPluginsInfo)(int) = nullptr;
    int (*GetEffectPixFormat)() = nullptr;
    int (*SetMergeImagePath)(const wchar_t*) = nullptr;
    uint32_t (*FindEffectByID)(int, int, int, void**) = nullptr;

    static HostLibrary& get() {
        // The function-local static opens the library once, on the first call; later calls share
        // that object.
        static HostLibrary lib = open();
        return lib;
    }

private:
    template <class F>
    static void resolve(void* h, const char* name, F& fn) {
        // An export that cannot be found ends the process here, so tests may call the pointers
        // without checking them.
        fn = reinterpret_cast<F>(dlsym(h, name));
        if (fn == nullptr) {
            std::fprintf(stderr, "missing export %s\n", name);
            std::abort();
        }
    }

    static HostLibrary open() {
        HostLibrary lib;
        // RTLD_NOW binds undefined symbols at load, so a missing dependency fails here and not in
        // the middle of a test.
        lib.handle = dlopen(MORVANE_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        if (lib.handle == nullptr) {
            std::fprintf(stderr, "dlopen failed: %s\n", dlerror());
            std::abort();
        }
        resolve(lib.handle, "GetEffectsCounts", lib.GetEffectsCounts);
        resolve(lib.handle, "GetEffectPluginsInfo", lib.GetEffectPluginsInfo);
        resolve(lib.handle, "GetEffectPixFormat", lib.GetEffectPixFormat);
        resolve(lib.handle, "SetMergeImagePath", lib.SetMergeImagePath);
        resolve(lib.handle, "FindEffectByID", lib.FindEffectByID);
        return lib;
    }
};

#endif
