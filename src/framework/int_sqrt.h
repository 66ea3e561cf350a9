// Integer square roots, floor(sqrt(x)), exact for every argument.
#ifndef MORVANE_FRAMEWORK_INT_SQRT_H
#define MORVANE_FRAMEWORK_INT_SQRT_H

#include <cstdint>

namespace morvane {

// floor(sqrt(x)) by the bit-pair method (0x40000000 downwards).
unsigned isqrt(unsigned x);
// floor(sqrt(x)) of a 64-bit value; equals isqrt for every 32-bit x.
uint64_t isqrt64(uint64_t x);

}  // namespace morvane

#endif
