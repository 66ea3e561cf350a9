// ThresHold (id 23, not in the catalogue): bytes 0, 1 and 2 become 0 below the threshold
// and 255 from it on; threshold 0 whitens everything and 255 blackens everything. Alpha is
// kept.
#ifndef MORVANE_EFFECTS_TONE_THRESHOLD_H
#define MORVANE_EFFECTS_TONE_THRESHOLD_H

#include "framework/effect.h"

namespace morvane {

class CThresHold final : public Effect<CThresHold> {
public:
    CThresHold(int width, int height);

    static const ParamTable<CThresHold>& parameters();
    void render(const unsigned char* src, unsigned char* dst);

    // Rebuilds the table from the stored threshold.
    void UpdataTable();

    unsigned char threshold() const { return m_nThreshold; }
    const unsigned char* table() const { return m_table; }

private:
    unsigned char m_nThreshold = 100;
    unsigned char m_table[256];
};

}  // namespace morvane

#endif
