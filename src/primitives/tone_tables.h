// Index of the constant tone tables, so tools and tests can walk them by name.
#ifndef MORVANE_PRIMITIVES_TONE_TABLES_H
#define MORVANE_PRIMITIVES_TONE_TABLES_H

#include "morvane/tonetables.h"

namespace morvane {

struct ToneTableEntry {
    const char* name;
    const int* values;
    int size;
};

extern const ToneTableEntry kToneTables[];
extern const int kToneTableCount;

}  // namespace morvane

#endif
