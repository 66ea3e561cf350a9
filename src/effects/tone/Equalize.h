// Equalize (id 39): histogram equalisation of bytes 0, 1 and 2, each on its own. Every
// level maps to its cumulative share of the frame's pixels, so a frame of one colour turns
// white; alpha is kept. No parameters.
#ifndef MORVANE_EFFECTS_TONE_EQUALIZE_H
#define MORVANE_EFFECTS_TONE_EQUALIZE_H

#include <cstdint>

#include "framework/effect.h"

namespace morvane {

// Equalisation table of one byte from its histogram over pixels pixels:
// table[v] = min(255, (count of levels 0..v) * 256 / pixels), in 64 bits. Leaves the table
// alone when pixels is 0.
void buildEqualizeTable(const uint32_t histogram[256], uint64_t pixels, unsigned char table[256]);

class CEqualize final : public Effect<CEqualize> {
public:
    CEqualize(int width, int height);

    // No parameter is read, so any block (or none) will do.
    void render(const unsigned char* src, unsigned char* dst);

    // Rebuilds the three tables from the histograms of a frame of the object's size.
    void UpdateTable(const unsigned int* src);

    const unsigned char* table(int byte) const { return m_table[byte]; }

private:
    unsigned char m_table[3][256];
};

}  // namespace morvane

#endif
