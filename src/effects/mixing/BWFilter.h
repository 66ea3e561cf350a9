// BWFilter: every pixel becomes the plain mean of its three colour bytes. No parameters;
// alpha is copied.
#ifndef MORVANE_EFFECTS_MIXING_BWFILTER_H
#define MORVANE_EFFECTS_MIXING_BWFILTER_H

#include "framework/effect.h"

namespace morvane {

class CBWFilter final : public Effect<CBWFilter> {
public:
    CBWFilter(int width, int height) : Effect(width, height) {}
    void render(const unsigned char* src, unsigned char* dst);
};

}  // namespace morvane

#endif
