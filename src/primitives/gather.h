// Whole-pixel gathers through precomputed source offsets: the per-frame half of a warp whose
// map depends only on the frame size and the parameters, so that it is built once.
#ifndef MORVANE_PRIMITIVES_GATHER_H
#define MORVANE_PRIMITIVES_GATHER_H

#include <cstddef>
#include <cstdint>

namespace morvane {

// Destination pixel i becomes source pixel offsets[i], or the background word where the
// offset is negative. Offsets count pixels (not bytes), each below sourcePixels. Where the
// source and the destination overlap (an effect run in place), the pixels go one at a time
// in order, so a source pixel already written is read as written.
void gatherPixels(const unsigned char* src, std::size_t sourcePixels, const int32_t* offsets,
                  std::size_t count, unsigned char* dst, uint32_t background);

}  // namespace morvane

#endif
