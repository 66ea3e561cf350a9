// DelayGrab: the picture is cut into square blocks and each block shows the frame of a
// fixed number of frames ago (0..7), taken from a delay map: random (Mode 1), by column
// (2), by row (3) or by distance from the centre (4).
// Parameters: 0 "Mode" (1..4), 1 "BlockSize" (pixels, 1..10). The value in slot 2 is a reset
// request: exactly 1.0 clears the stored frames and rebuilds the map.
#ifndef MORVANE_EFFECTS_TIME_DELAYGRAB_H
#define MORVANE_EFFECTS_TIME_DELAYGRAB_H

#include <cstddef>
#include <cstdint>
#include <ctime>

#include "framework/effect.h"
#include "framework/int_sqrt.h"
#include "framework/zeroed_buffer.h"

namespace morvane {

class CDelayGrab final : public Effect<CDelayGrab> {
public:
    static constexpr int kFrames = 8;

    CDelayGrab(int width, int height);
    static const ParamTable<CDelayGrab>& parameters();
    bool render(const unsigned char* src, unsigned char* dst);

    // Clears the stored frames, reseeds the generator and fills the delay map for mode;
    // mode becomes the current Mode. A mode outside 1..4 leaves every delay 0.
    void CreateDelayMap(int mode);
    // Changes the block size (below 1 counts as 1) and rebuilds geometry and map.
    void SetBlockSize(int blockSize);
    // Integer square root, floor(sqrt(x)).
    static unsigned Isqrt(unsigned x) { return isqrt(x); }

    // Inspection for tests.
    int mode() const { return m_nMode; }
    int blockSize() const { return m_nBlockSize; }
    int blocksPerRow() const { return m_nBlocksPerRow; }
    int blockRows() const { return m_nBlockRows; }
    // Delay of the block in row r, column c, or -1 outside the map.
    int delayAt(int r, int c) const;

private:
    // Recomputes the block geometry for m_nBlockSize, reallocates the map and builds it.
    void rebuildMap(int mode);

    std::time_t m_creationTime;
    std::size_t m_frameBytes;
    ZeroedArray<unsigned char> m_frames;  // kFrames frames; the newest sits in slot m_nCounter
    int m_nCounter = 0;
    ZeroedArray<unsigned> m_map;  // one delay per block, row-major
    int m_nBlocksPerRow = 0;
    int m_nBlockRows = 0;
    std::size_t m_nBlockCount = 0;
    int m_nBlockSize = 1;
    std::size_t m_bandBytes = 0;   // bytes of one row of blocks: width * 4 * BlockSize
    std::size_t m_blockBytes = 0;  // bytes of one block line: 4 * BlockSize
    int m_nMode = 1;
    // What the frame's block asks for; the frame applies it.
    int m_askedMode = 1;
    int m_askedBlockSize = 1;
    bool m_resetAsked = false;
};

// Makes every delay map seed the generator with seed instead of the clock (tests only);
// the reset of process state for tests undoes it.
void pinDelayGrabSeedForTests(uint32_t seed);
void unpinDelayGrabSeedForTests();

}  // namespace morvane

#endif
