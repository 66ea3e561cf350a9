// The merge family of the engine (ids 2049..2206): the frame is combined in place with a
// second image, the picture, pixel by pixel at the same column and row. The classic blend
// modes live here together with the picture looks of the family (old TV, burnt paper,
// stencil poster, graffito, nori, sketches, photo framed in a sketch).
//
// Every routine writes B, G and R of the frame and keeps its A byte. The routines take the
// picture at the frame's own size: a picture record that is missing, inconsistent, of
// another bit count, of another width or shorter than the frame is refused with -3 before
// any pixel is read. Routines with tables in the work memory return -6, frame untouched,
// when it cannot be had; a record that is not an instance gives -5.
#ifndef MORVANE_ENGINE_MERGES_MERGES_H
#define MORVANE_ENGINE_MERGES_MERGES_H

#include "engine/core.h"

extern "C" {

// Writes the defaults and the preset of a merge id: 0 for an id with a preset, -1 for any
// other (defaults written all the same), -5 for a null instance.
MORVANE_EXPORT int InitMergeAInst(int id, AME_INST* inst);
// Runs the merge of inst->engineId on a frame validated by ExcuteAmEffect.
MORVANE_EXPORT int DoMergeEffect(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST* inst);

// Flat colour of inst->color mixed in at its A byte; needs no picture.
MORVANE_EXPORT int DoMergeColor(AME_IMAGE* frame, AME_INST* inst);
MORVANE_EXPORT int DoMergeImage(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST* inst);
MORVANE_EXPORT int DoMultiply(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST* inst);
MORVANE_EXPORT int DoHardLight(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST* inst);
MORVANE_EXPORT int DoOverlay(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST* inst);
MORVANE_EXPORT int DoLinearDodge(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST* inst);
MORVANE_EXPORT int DoColorDodge(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST* inst);
MORVANE_EXPORT int DoDarker(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST* inst);
MORVANE_EXPORT int DoBrighter(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST* inst);
MORVANE_EXPORT int DoScreen(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST* inst);
MORVANE_EXPORT int DoSoftLight(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST* inst);
MORVANE_EXPORT int DoLinearBurn(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST* inst);
MORVANE_EXPORT int DoLinearLight(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST* inst);
MORVANE_EXPORT int DoOldTV(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST* inst);
MORVANE_EXPORT int DoBurntPaperImage(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST* inst);
MORVANE_EXPORT int DoStencilPoster(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST* inst);
MORVANE_EXPORT int DoGraffito(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST* inst);
MORVANE_EXPORT int DoNori(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST* inst);
MORVANE_EXPORT int DoSketch(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST* inst);
MORVANE_EXPORT int DoSketchColor(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST* inst);
// Photo framed in a sketch; reads the frame copies that the dispatcher makes in the
// instance's image-copy and temp buffers.
MORVANE_EXPORT int DoPvsC_B(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST* inst);

}  // extern "C"

namespace morvane {

// Whether a picture record may be read at the frame's pixel positions: a consistent 32-bit
// record (as the engine checks frames) of the frame's width and at least its height.
bool mergePictureFits(const AME_IMAGE* frame, const AME_IMAGE* picture);

}  // namespace morvane

#endif
