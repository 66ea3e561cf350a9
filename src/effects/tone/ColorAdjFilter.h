// ColorAdjust (id 49): a gain per colour byte through the colour-adjust gain tables. Each
// scale runs 0..255 with 127.5 as "unchanged"; byte 2 is red, byte 0 blue. Alpha is kept.
#ifndef MORVANE_EFFECTS_TONE_COLORADJFILTER_H
#define MORVANE_EFFECTS_TONE_COLORADJFILTER_H

#include "effects/tone/color_adjust_lut.h"
#include "framework/effect.h"

namespace morvane {

class CColorAdjFilter final : public Effect<CColorAdjFilter> {
public:
    // The settings the tables are built from, kept for the object's lifetime.
    struct Settings {
        float scale[3];   // scales of the tables for bytes 0, 1 and 2, 0..1
        int lumaMode;     // kPreserveLuma keeps each level's luma; anything else plain gains
        int blendMode;    // 0: plain lookup; otherwise mixed by the source alpha
        int lumaFormula;  // weights of the luma option
        lut_s* lut;
    };

    // Throws std::bad_alloc when the settings cannot be allocated.
    CColorAdjFilter(int width, int height);
    ~CColorAdjFilter() override;
    CColorAdjFilter(const CColorAdjFilter&) = delete;
    CColorAdjFilter& operator=(const CColorAdjFilter&) = delete;

    // Described only while the settings exist.
    static const ParamTable<CColorAdjFilter>& parameters();
    // False when the settings could not be created (the frame shows the source).
    bool render(const unsigned char* src, unsigned char* dst);

    // Creates the settings and tables with the starting values when there are none (they
    // stay absent when memory runs out); Uninit frees them.
    void Init();
    void Uninit();

    const Settings* settings() const { return m_pSettings; }

private:
    // Scale k from a host value on 0..255, when the settings exist.
    void setScale(int k, double value);

    Settings* m_pSettings = nullptr;
};

}  // namespace morvane

#endif
