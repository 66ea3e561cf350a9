// Contrast-limited adaptive histogram equalisation of a luma plane.
#ifndef MORVANE_LOOKS_CLAHE_H
#define MORVANE_LOOKS_CLAHE_H

#include <cstdint>

namespace morvane {
namespace looks {

// Equalises a width x height plane (rows of width bytes) in place over nx x ny tiles, grey
// levels minVal..maxVal. 0; -1 for a null plane; -2 without working memory; -3 for tiles
// under 16 pixels or an empty or out-of-byte grey range. nx or ny outside 2..16 counts as 8.
int ClaheGray(uint8_t* plane, int height, int width, int nx, int ny, int maxVal, int minVal);

}  // namespace looks
}  // namespace morvane

#endif
