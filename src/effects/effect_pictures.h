// The picture files that the picture-based effects load from the picture folder, by effect
// id: the one place these names are written. The effects take their names from here, and
// the command-line host reads the same table to tell a user which effects would run without
// their pictures. Plain data and inline functions, with no other library header, so a host
// tool can include it without linking anything of the library.
#ifndef MORVANE_EFFECTS_EFFECT_PICTURES_H
#define MORVANE_EFFECTS_EFFECT_PICTURES_H

#include <cstddef>

namespace morvane {

// Whether a frame uses the 16:9 versions of the overlay pictures: only when width / height
// is exactly 16 / 9 in double arithmetic. Every other frame, near-16:9 and portrait ones
// too, uses the 4:3 versions.
inline bool usesWidePictures(int width, int height) {
    if (height == 0) return false;
    return static_cast<double>(width) / static_cast<double>(height) == 16.0 / 9.0;
}

struct EffectPictures {
    int effectId;
    // The pictures the effect loads, or, where classic is set, their 16:9 versions; null
    // after the last.
    const wchar_t* names[2];
    // The 4:3 versions, which every frame that is not exactly 16:9 uses; null entries for an
    // effect whose pictures serve every frame size.
    const wchar_t* classic[2];

    // The pictures loaded for frames of width x height (null after the last).
    const wchar_t* const* forFrame(int width, int height) const {
        return classic[0] != nullptr && !usesWidePictures(width, height) ? classic : names;
    }
};

// The overlays whose classes load fixed pictures.
constexpr EffectPictures kSightPictures = {351, {L"Sight16_9.png"}, {L"Sight4_3.png"}};
constexpr EffectPictures kNightGlassViewPictures = {
    355, {L"NightGlassView16_9.png"}, {L"NightGlassView4_3.png"}};
// The camcorder's two pictures, shown in turn: recording light on, then off.
constexpr EffectPictures kCamcorderPictures = {356,
                                               {L"CamcorderOn16_9.png", L"CamcorderOff16_9.png"},
                                               {L"CamcorderOn4_3.png", L"CamcorderOff4_3.png"}};

constexpr EffectPictures kEffectPictures[] = {
    // Picture merges (effects/engine_backed/merge_registry.cpp): one picture each.
    {194, {L"MergeImage.png"}, {}},
    {196, {L"AncientCanvas.jpg"}, {}},
    {197, {L"Filter1.jpg"}, {}},
    {198, {L"OldPaper.jpg"}, {}},
    {199, {L"Vignette1.jpg"}, {}},
    {200, {L"Vignette2.jpg"}, {}},
    {201, {L"Vignette3.jpg"}, {}},
    {202, {L"Vignette4.jpg"}, {}},
    {203, {L"Vignette5.jpg"}, {}},
    {204, {L"Vignette6.jpg"}, {}},
    {205, {L"WaterDrop3.jpg"}, {}},
    {207, {L"OldTV.jpg"}, {}},
    {208, {L"StencilPosterRed.jpg"}, {}},
    {209, {L"StencilPosterGreen.jpg"}, {}},
    {210, {L"StencilPosterBlue.jpg"}, {}},
    {216, {L"HardLight.jpg"}, {}},
    {217, {L"color_explosion.png"}, {}},
    {221, {L"pf_bubble4.png"}, {}},
    {225, {L"Overlay.jpg"}, {}},
    {241, {L"LinearDodge.jpg"}, {}},
    {242, {L"pf_shine2.png"}, {}},
    {243, {L"pf_raindrop.png"}, {}},
    {251, {L"MergeLight.jpg"}, {}},
    {254, {L"Dark.jpg"}, {}},
    {280, {L"VignetteWhite.jpg"}, {}},
    {294, {L"Screen.jpg"}, {}},
    {313, {L"SoftLight.jpg"}, {}},
    {321, {L"MergeLinear.jpg"}, {}},
    {330, {L"burntpaper.png"}, {}},
    {332, {L"LinearBurn.jpg"}, {}},
    {335, {L"LinearLight.jpg"}, {}},
    // The colour-tune and look merges.
    {338, {L"ColorTuneCircle00.png"}, {}},
    {339, {L"ColorTuneCircle00.png"}, {}},
    {340, {L"ColorTuneCircle01.png"}, {}},
    {341, {L"ColorTuneCircle01.png"}, {}},
    {342, {L"ColorTuneCircle01.png"}, {}},
    {343, {L"dark.png"}, {}},
    {344, {L"sketch_black.png"}, {}},
    {345, {L"sketch_black.png"}, {}},
    {346, {L"pc_focusColor.png"}, {}},
    {347, {L"radial3.png"}, {}},
    {348, {L"oldtime.png"}, {}},
    {349, {L"sketch.png"}, {}},
    {350, {L"sketch.png"}, {}},
    // Picture overlays (effects/overlay): a 16:9 and a 4:3 version each.
    kSightPictures,
    {352, {L"WindowShades16_9.png"}, {L"WindowShades4_3.png"}},
    {353, {L"Woven16_9.png"}, {L"Woven4_3.png"}},
    {354, {L"Concert16_9.png"}, {L"Concert4_3.png"}},
    kNightGlassViewPictures,
    kCamcorderPictures,
    {362, {L"GrungeRays.png"}, {}},
};

// The pictures of an effect id, or null for an effect that loads none.
constexpr const EffectPictures* findEffectPictures(int effectId) {
    for (const EffectPictures& p : kEffectPictures)
        if (p.effectId == effectId) return &p;
    return nullptr;
}

// The one picture of an effect with a single picture for every frame size, "" otherwise.
constexpr const wchar_t* singlePictureOf(int effectId) {
    const EffectPictures* p = findEffectPictures(effectId);
    return p != nullptr && p->classic[0] == nullptr && p->names[1] == nullptr ? p->names[0] : L"";
}

}  // namespace morvane

#endif
