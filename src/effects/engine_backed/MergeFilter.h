// MergeFilter: one class for the 45 picture merges. Init creates an engine merge instance
// and loads its picture from the picture folder, stretched once to the frame size; each
// frame is a copy of the source merged in place with that picture by the engine.
// Parameters follow the engine id, as an engine binding: "Percent" for the overlay and
// linear-burn merges, "Red", "Green", "Blue" for the colour merges, "Position_X",
// "Position_Y" for the focus colour, none for the others. Without an instance nothing is
// described and frames are copies.
#ifndef MORVANE_EFFECTS_ENGINE_BACKED_MERGEFILTER_H
#define MORVANE_EFFECTS_ENGINE_BACKED_MERGEFILTER_H

#include <cstdint>
#include <string>

#include "effects/engine_backed/engine_backed.h"
#include "framework/picture_codec.h"
#include "morvane/engine.h"

namespace morvane {

class CMergeFilter final : public EffectBase {
public:
    CMergeFilter(int width, int height) : EffectBase(width, height) {}
    ~CMergeFilter() override;
    CMergeFilter(const CMergeFilter&) = delete;
    CMergeFilter& operator=(const CMergeFilter&) = delete;

    // Replaces the engine instance by one of engineId and the picture by pictureName from
    // the picture folder, scaled to the frame size. Without a readable picture the object
    // has none (only the flat colour merge renders then).
    void Init(int engineId, std::wstring pictureName);

    // The engine instance and the frame-sized picture, or null (for tests).
    AME_INST* instance() const { return m_pInst; }
    const AME_IMAGE* picture() const { return m_pixels ? &m_picture : nullptr; }

protected:
    int describedCount() const override;
    ParamDesc description(int index) const override;
    void applyBlock(const _tagEffectParams* params) override;
    // A copy of src merged in place with the picture; false without an instance.
    bool renderFrame(const unsigned char* src, unsigned char* dst) override;

private:
    void releasePicture();
    // The binding of the instance's engine id.
    const EngineBinding& binding() const;

    AME_INST* m_pInst = nullptr;
    AME_IMAGE m_picture{};
    PixelBuffer m_pixels;  // width * height * 4 bytes of B, G, R, A when there is a picture
};

}  // namespace morvane

#endif
