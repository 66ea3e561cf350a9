// MergeFilterWithLight (ids 357 "LightWithBlue", 358 "LightWithGreen", 359 "LightWithRed",
// 360 "LightWithAdaptive"; the mode, id - 357, is set by Init).
//   Modes 0, 1, 2: a quadratic light curve, min(255, 2c - c^2 / 255), on byte 0, 1 or 2;
//   the other colour bytes are copied.
//   Mode 3: a levels ramp from parameter 0 "ColorLevleMin" to 1 "ColorLevleMax", then a
//   contrast table of strength 2 "AdustConstarst", on all three colour bytes.
// Every pixel becomes opaque. The ramp and contrast tables belong to the object: built on
// its first frame, rebuilt when the values differ from those it last built them for.
#ifndef MORVANE_EFFECTS_KEYING_MERGEFILTERWITHLIGHT_H
#define MORVANE_EFFECTS_KEYING_MERGEFILTERWITHLIGHT_H

#include "framework/effect.h"

namespace morvane {

class CMergeFilterWithLight final : public Effect<CMergeFilterWithLight> {
public:
    CMergeFilterWithLight(int width, int height)
        : Effect(width, height, {0, WithoutBlock::Zeros}) {}
    ~CMergeFilterWithLight() override;
    CMergeFilterWithLight(const CMergeFilterWithLight&) = delete;
    CMergeFilterWithLight& operator=(const CMergeFilterWithLight&) = delete;

    // Stores the mode. A non-empty name loads that picture from the picture folder and,
    // when both its sides differ from the frame's, scales it to the frame size. The
    // picture is kept but not used by any frame.
    void Init(int mode, const wchar_t* pictureName);

    // The mode-3 parameters, described from mode 3 on.
    static const ParamTable<CMergeFilterWithLight>& parameters();
    // False for a mode without a rule (the frame shows the source).
    bool render(const unsigned char* src, unsigned char* dst);

    int mode() const { return m_nMode; }
    // The picture Init loaded, or null.
    void* picture() const { return m_picture; }

    // The light curve of modes 0..2 for one byte value.
    static unsigned char lightCurve(unsigned c);
    // The levels ramp of mode 3: entry i = trunc(i * (max - min) / 255 + min), low 8 bits.
    static void buildLevelRamp(unsigned char* table, int minimum, int maximum);
    // The contrast table of mode 3 for contrast c.
    static void buildContrastTable(unsigned char* table, int contrast);

private:
    void* m_picture = nullptr;
    // The frame's mode-3 values, truncated.
    int m_nLevelMin = 0;
    int m_nLevelMax = 0;
    int m_nContrast = 30;
    int m_nMode = 0;
    // The values the tables were last built for; none before the first mode-3 frame.
    bool m_tablesBuilt = false;
    int m_builtMin = 0;
    int m_builtMax = 0;
    int m_builtContrast = 0;
    unsigned char m_levelRamp[256] = {};
    unsigned char m_contrastMap[256] = {};
    unsigned char m_combined[256] = {};  // contrast of the ramp: the whole mode-3 map
};

// Factory set-up: Init(id - 357) with no picture.
void setupMergeFilterWithLight(CMergeFilterWithLight& fx, int id);

}  // namespace morvane

#endif
