// The per-pixel pass shared by the two- and three-level posterise effects.
#ifndef MORVANE_EFFECTS_EDGES_LEVELS_H
#define MORVANE_EFFECTS_EDGES_LEVELS_H

#include <cstddef>
#include <cstdint>

namespace morvane {

// Writes each of count pixels as opaque black when grey < t1, opaque mid grey (128) when
// grey < t2, else opaque white. With t2 <= t1 there is no mid grey.
void writeGreyLevels(const uint8_t* src, uint8_t* dst, std::size_t count, unsigned t1, unsigned t2);

}  // namespace morvane

#endif
