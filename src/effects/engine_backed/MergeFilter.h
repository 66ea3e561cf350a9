// MergeFilter: one class for the 45 picture merges. Init creates an engine merge instance
// and loads its picture from the picture folder, stretched once to the frame size; each
// frame is a copy of the source merged in place with that picture by the engine.
// Parameters follow the engine id: "Percent" for the overlay and linear-burn merges, "Red",
// "Green", "Blue" for the colour merges, "Position_X", "Position_Y" for the focus colour,
// none for the others.
#ifndef MORVANE_EFFECTS_ENGINE_BACKED_MERGEFILTER_H
#define MORVANE_EFFECTS_ENGINE_BACKED_MERGEFILTER_H

#include <cstdint>
#include <string>

#include "framework/picture_codec.h"
#include "morvane/engine.h"
#include "morvane/plugin.h"

namespace morvane {

class CMergeFilter : public CBaseFilterProc {
public:
    CMergeFilter(int width, int height);
    ~CMergeFilter() override;
    CMergeFilter(const CMergeFilter&) = delete;
    CMergeFilter& operator=(const CMergeFilter&) = delete;

    // Replaces the engine instance by one of engineId and the picture by pictureName from
    // the picture folder, scaled to the frame size. Without a readable picture the object
    // has none (only the flat colour merge renders then).
    void Init(int engineId, std::wstring pictureName);

    void GetParamsInfo(_tagEffectParamsInfo* info, int index) override;
    void DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) override;

    // The engine instance and the frame-sized picture, or null (for tests).
    AME_INST* instance() const { return m_pInst; }
    const AME_IMAGE* picture() const { return m_pixels ? &m_picture : nullptr; }

private:
    void releasePicture();
    void writeParameters(const _tagEffectParams* params);

    AME_INST* m_pInst = nullptr;
    AME_IMAGE m_picture{};
    PixelBuffer m_pixels;  // width * height * 4 bytes of B, G, R, A when there is a picture
};

}  // namespace morvane

#endif
