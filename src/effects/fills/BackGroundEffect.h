// Background patterns: each draws into the enlarged backdrop of a background fill, in place
// on a w x h buffer of BGRA pixels (rows of w * 4 bytes). Only B, G and R change; alpha is
// never written. Levels run 0..1 where a pattern takes one.
#ifndef MORVANE_EFFECTS_FILLS_BACKGROUNDEFFECT_H
#define MORVANE_EFFECTS_FILLS_BACKGROUNDEFFECT_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace morvane {

// Working memory a background fill keeps from frame to frame, so that once the frame size
// and the parameters hold still its pattern allocates nothing: the copy of the buffer that a
// pattern reads while it overwrites the buffer, rows of scratch pixels, and the rings, which
// depend only on the frame size and the centre. A pattern called without one uses a
// temporary one.
struct PatternWork {
    std::vector<uint8_t> copy;
    std::vector<uint32_t> rowA, rowB;
    std::vector<int> columns;
    // The value each pixel of the rings adds, for the size, centre and shape it was made for.
    std::vector<uint8_t> ring;
    int ringW = 0, ringH = 0, ringCx = 0, ringCy = 0;
    bool ringDiamond = false;
};

class BackGroundEffect {
public:
    static void threeD(unsigned char* buf, int w, int h, float level, PatternWork* work = nullptr);
    static void wave(unsigned char* buf, int w, int h, int cx, int cy, float unused,
                     PatternWork* work = nullptr);
    static void diamondWave(unsigned char* buf, int w, int h, int cx, int cy, float unused,
                            PatternWork* work = nullptr);
    static void mosic(unsigned char* buf, int w, int h, float level);
    static void blackNet(unsigned char* buf, int w, int h, float level);
    static void perspect(unsigned char* buf, int w, int h, float level,
                         PatternWork* work = nullptr);
    static void hola(unsigned char* buf, int w, int h, float unused);
    static void brick(unsigned char* buf, int w, int h, float level);
    static void oyster(unsigned char* buf, int w, int h, float level);
    static void diamondBlur(unsigned char* buf, int w, int h, float level);
    static void frosted(unsigned char* buf, int w, int h, float level, PatternWork* work = nullptr);
    static void noise(unsigned char* buf, int w, int h, float level, PatternWork* work = nullptr);
    // Diagonal sharp stripes from `sharp` (an unblurred copy) over the blurred buffer.
    static void gaussianBar(unsigned char* buf, unsigned char* sharp, int w, int h, float unused);
    // The same after blurring the buffer itself.
    static void gaussianBar(unsigned char* buf, int w, int h, float level,
                            PatternWork* work = nullptr);
    static void rippleH(unsigned char* buf, int w, int h, float level, PatternWork* work = nullptr);
    static void rippleV(unsigned char* buf, int w, int h, float level, PatternWork* work = nullptr);
    static void gray(unsigned char* buf, int w, int h, float unused);
    // Blends a tiled pattern (rows of pw * 4 bytes) over the buffer by the pattern's alpha.
    static void mixPattern(unsigned char* buf, int w, int h, unsigned char* pattern, int pw,
                           int ph);

    // The process-wide xorshift generator of the patterns and its helpers.
    static uint64_t xorshf96();
    static int getRandomInt(int lo, int hi);
    static float qckSqrt(float v);
};

// Puts the pattern generator back to its starting state.
void resetBackgroundRandomForTests();
// Moves the pattern generator to the state after that many draws.
void setBackgroundDrawsForTests(uint64_t drawn);

}  // namespace morvane

#endif
