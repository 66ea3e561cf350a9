// C3DFlippoFilter (effect 31, "3DFlippo"): turns the frame plane about the x, y and z axes
// through a chosen centre and projects it back orthographically, through a per-pixel index
// map rebuilt every frame.
#ifndef MORVANE_EFFECTS_GEOMETRY_3DFLIPPOFILTER_H
#define MORVANE_EFFECTS_GEOMETRY_3DFLIPPOFILTER_H

#include <memory>

#include "framework/effect.h"
#include "framework/zeroed_buffer.h"

namespace morvane {

class C3DFlippoFilter final : public Effect<C3DFlippoFilter> {
public:
    // The effect's state.
    struct Block {
        int width;
        int height;
        int count;                 // width * height
        ZeroedArray<int> map;      // count entries; -1 where no source pixel is assigned
        ZeroedArray<int> targets;  // scratch: where each pixel of one source row lands
        float phase[3];            // a0..a2, rotation phases 0..1 (0.5: no turn about that axis)
        float rate[3];             // r0..r2, fixed at 0.02
        float center[2];           // centre as fractions of the width and the height
        unsigned char invertrot;
        unsigned char unused;
        unsigned char fillBlank;
        unsigned char forceRebuild;
    };

    C3DFlippoFilter(int width, int height);
    ~C3DFlippoFilter() override;

    static const ParamTable<C3DFlippoFilter>& parameters();
    bool render(const unsigned char* src, unsigned char* dst);

    // Creates a new block with its presets (dropping any old one); frees the map and the
    // block. The constructor and destructor do the same.
    void Init();
    void Uninit();

    const Block* block() const { return m_block.get(); }

private:
    // Without its block the effect describes nothing; its next frame makes a new one.
    bool hasState() const override { return m_block != nullptr; }
    bool makeState() override;

    std::unique_ptr<Block> m_block;
};

// Writes every destination pixel i of a count-pixel frame from map[i]: a map entry m in
// 0..count - 1 takes source pixel m; an entry of count or more takes a random source pixel;
// a negative entry takes transparent black when fillBlank is set, else source pixel i.
void gatherFlippoMap(const int* map, int count, bool fillBlank, const unsigned char* src,
                     unsigned char* dst);

}  // namespace morvane

#endif
