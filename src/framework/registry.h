// What every effect folder lists once, in its registry.cpp: the effect ids it serves with
// the function that creates each one's object, and the resets of the process-wide state its
// effects keep (for tests, so that each starts from a newly loaded library). The plugin
// layer (src/plugin/) gathers every folder's list into the factory and the test reset.
#ifndef MORVANE_FRAMEWORK_REGISTRY_H
#define MORVANE_FRAMEWORK_REGISTRY_H

#include <cstddef>
#include <memory>

#include "morvane/plugin.h"

namespace morvane {

// Creates the object of one id at width x height, with the id's set-up call done. May throw
// (allocation); the factory catches.
using EffectCreator = CBaseFilterProc* (*)(int id, int width, int height);

struct FactoryRow {
    int id;
    EffectCreator create;
};

struct FactoryRows {
    const FactoryRow* rows;
    std::size_t count;
};

// Puts one piece of process-wide state back as a newly loaded library has it.
using ResetHook = void (*)();

struct ResetHooks {
    const ResetHook* hooks;
    std::size_t count;
};

// One folder's list: its factory rows and its resets.
struct Registration {
    FactoryRows rows;
    ResetHooks resets;
};

template <std::size_t N, std::size_t M>
constexpr Registration registration(const FactoryRow (&rows)[N], const ResetHook (&resets)[M]) {
    return {{rows, N}, {resets, M}};
}
template <std::size_t N>
constexpr Registration registration(const FactoryRow (&rows)[N]) {
    return {{rows, N}, {nullptr, 0}};
}
template <std::size_t M>
constexpr Registration resetsOnly(const ResetHook (&resets)[M]) {
    return {{nullptr, 0}, {resets, M}};
}

// Creator for a class constructed from (width, height) with no set-up call.
template <class T>
CBaseFilterProc* createPlain(int, int width, int height) {
    return new T(width, height);
}

// Creator for a class whose set-up call takes the id: setup(object, id) runs after
// construction; the object is freed if it throws.
template <class T, void (*Setup)(T&, int)>
CBaseFilterProc* createWithSetup(int id, int width, int height) {
    std::unique_ptr<T> object(new T(width, height));
    Setup(*object, id);
    return object.release();
}

// Whether a frame of width x height is one the library accepts: both sides at least 1 and
// width * height * 4 within INT32_MAX.
bool isAcceptedFrameSize(int width, int height);

// The framework's own resets: the random sequence, the picture folder, the vector path and
// the allocation failures tests ask for.
Registration frameworkRegistration();

}  // namespace morvane

#endif
