// Brightness (id 25): one tone table for bytes 0, 1 and 2. Values below the middle scale
// every byte toward black, values above it lift every byte toward white; alpha is kept.
#ifndef MORVANE_EFFECTS_TONE_BRIGHTNESS_H
#define MORVANE_EFFECTS_TONE_BRIGHTNESS_H

#include "framework/effect.h"

namespace morvane {

class CBrightness final : public Effect<CBrightness> {
public:
    CBrightness(int width, int height);

    static const ParamTable<CBrightness>& parameters();
    void render(const unsigned char* src, unsigned char* dst);

    // Rebuilds the table from the stored offset.
    void UpdataTable();

    int offset() const { return m_nBrightness; }
    const unsigned char* table() const { return m_table; }

private:
    int m_nBrightness = 54;  // -256 (black) .. 0 (unchanged) .. 256 (white), host 0..100
    unsigned char m_table[256];
};

}  // namespace morvane

#endif
