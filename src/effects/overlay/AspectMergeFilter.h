// AspectMergeFilter: a decorative picture laid over the frame (window-shade shadows, a woven
// texture, a concert scene). Init names a 16:9 and a 4:3 picture; the one of the frame's
// aspect (16:9 exactly, or any other frame) is read from the picture folder on the first
// frame and scaled once to the frame, then blended over the source by its alpha times the
// merge alpha (1 unless SetMergeAlpha changes it). No parameters; the output is opaque.
#ifndef MORVANE_EFFECTS_OVERLAY_ASPECTMERGEFILTER_H
#define MORVANE_EFFECTS_OVERLAY_ASPECTMERGEFILTER_H

#include <string>

#include "effects/overlay/overlay_picture.h"
#include "framework/effect.h"

namespace morvane {

class CAspectMergeFilter final : public Effect<CAspectMergeFilter> {
public:
    CAspectMergeFilter(int width, int height) : Effect(width, height) {}
    void render(const unsigned char* src, unsigned char* dst);

    // Stores the picture names; nothing is read before the first frame.
    void Init(std::wstring name16x9, std::wstring name4x3);
    // Scales every picture alpha; kept within 0 .. 1 (NaN counts as 0), since a weight
    // outside 0 .. 255 would push the blend out of the byte range.
    void SetMergeAlpha(float alpha);

    float mergeAlpha() const { return m_fMergeAlpha; }
    const std::wstring& wideName() const { return m_wideName; }
    const std::wstring& classicName() const { return m_classicName; }
    const AspectPicture& picture() const { return m_picture; }

private:
    AspectPicture m_picture;
    std::wstring m_wideName;
    std::wstring m_classicName;
    float m_fMergeAlpha = 1.0f;
};

}  // namespace morvane

#endif
