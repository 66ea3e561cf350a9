// The relief pass shared by the emboss and carve effects.
#ifndef MORVANE_EFFECTS_EDGES_RELIEF_H
#define MORVANE_EFFECTS_EDGES_RELIEF_H

namespace morvane {

// A level of the relief (its floor or its flat level) from the host's percent of 255:
// value x 255 / 100, truncated and limited to 0..255.
int reliefLevel(double value);

// Renders the relief of src into dst with the floor lo and the flat level hi (0..255).
// below selects the neighbour: the row below (the last row then uses the row above) or the
// row above (row 0 then uses the row below). A frame of one row has no neighbour row and
// is compared with itself: a flat relief.
void renderRelief(const unsigned char* src, unsigned char* dst, int width, int height, int lo,
                  int hi, bool below);

}  // namespace morvane

#endif
