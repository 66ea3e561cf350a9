// Contrast (id 28): one tone table for bytes 0, 1 and 2 that stretches (or squeezes) every
// byte away from (toward) the middle level 128; alpha is kept.
#ifndef MORVANE_EFFECTS_TONE_CONTRAST_H
#define MORVANE_EFFECTS_TONE_CONTRAST_H

#include "framework/effect.h"

namespace morvane {

class CContrast final : public Effect<CContrast> {
public:
    CContrast(int width, int height);

    static const ParamTable<CContrast>& parameters();
    void render(const unsigned char* src, unsigned char* dst);

    // Rebuilds the table from the stored offset.
    void UpdataTable();

    int offset() const { return m_nContrast; }
    const unsigned char* table() const { return m_table; }

private:
    int m_nContrast = 60;  // -256 (flat grey) .. 0 (unchanged) .. 256 (doubled), host 0..100
    unsigned char m_table[256];
};

}  // namespace morvane

#endif
