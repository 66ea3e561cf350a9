#include "effects/time/DelayGrab.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "framework/params.h"
#include "framework/random.h"

namespace morvane {
namespace {

bool g_seedPinned = false;
uint32_t g_pinnedSeed = 0;

// Caps a delay at 7, the age of the oldest slot in the ring. Callers pass values of 0 or more; a
// negative one would wrap to a huge unsigned number.
unsigned limitDelay(int64_t v) { return static_cast<unsigned>(v > 7 ? 7 : v); }

}  // namespace

// Takes effect at the next CreateDelayMap; a map already built keeps its delays.
void pinDelayGrabSeedForTests(uint32_t seed) {
    g_seedPinned = true;
    g_pinnedSeed = seed;
}

void unpinDelayGrabSeedForTests() { g_seedPinned = false; }

CDelayGrab::CDelayGrab(int width, int height)
    : Effect(width, height, {0, WithoutBlock::Zeros}), m_frameBytes(frameByteCount(width, height)) {
    if (m_frameBytes <= SIZE_MAX / kFrames)
        m_frames = allocateZeroed<unsigned char>(m_frameBytes * kFrames);
    rebuildMap(1);
    m_creationTime = std::time(nullptr);
}

// Gives -1 without a map or outside the whole blocks, so it cannot be confused with a real delay
// of 0.
int CDelayGrab::delayAt(int r, int c) const {
    if (!m_map || r < 0 || c < 0 || r >= m_nBlockRows || c >= m_nBlocksPerRow) return -1;
    return static_cast<int>(
        m_map[static_cast<std::size_t>(r) * static_cast<std::size_t>(m_nBlocksPerRow) +
              static_cast<std::size_t>(c)]);
}

// Derives the block geometry from m_nBlockSize, which must be at least 1 because it divides here.
// Partial blocks are dropped: 1920x1080 with size 50 gives 38 by 21 blocks, leaving 20 columns and
// 30 rows to the source.
void CDelayGrab::rebuildMap(int mode) {
    const int bs = m_nBlockSize;
    m_bandBytes = static_cast<std::size_t>(m_nWidth) * 4u * static_cast<std::size_t>(bs);
    m_blockBytes = 4u * static_cast<std::size_t>(bs);
    m_nBlocksPerRow = m_nWidth / bs;
    m_nBlockRows = m_nHeight / bs;
    m_nBlockCount =
        static_cast<std::size_t>(m_nBlocksPerRow) * static_cast<std::size_t>(m_nBlockRows);
    m_map.reset();
    // Zeroed, so a mode without a rule gives delay 0 everywhere.
    m_map = allocateZeroed<unsigned>(m_nBlockCount);
    CreateDelayMap(mode);
}

void CDelayGrab::SetBlockSize(int blockSize) {
    m_nBlockSize = std::max(blockSize, 1);
    rebuildMap(m_nMode);
}

void CDelayGrab::CreateDelayMap(int mode) {
    if (m_frames) std::memset(m_frames.get(), 0, m_frameBytes * kFrames);
    // The reseed and the map's draws are one step, so other threads drawing meanwhile do
    // not change the map.
    const uint64_t draws = (m_map && mode == 1) ? static_cast<uint64_t>(m_nBlockCount) : 0;
    RandomRun run(Reseed{g_seedPinned ? g_pinnedSeed : timeSeed()}, draws);
    if (m_map) {
        const int64_t bpr = m_nBlocksPerRow, rows = m_nBlockRows;
        std::size_t k = 0;
        for (int64_t r = 0; r < rows; ++r) {
            const int64_t j = rows - r;  // counted from the far edge
            for (int64_t c = 0; c < bpr; ++c, ++k) {
                const int64_t i = bpr - c;
                unsigned& value = m_map[k];
                switch (mode) {
                    case 1: {
                        const double q = run.next() / 2147483647.0;
                        value = limitDelay(static_cast<int64_t>(q * q * 16));
                        break;
                    }
                    case 2:
                        value = limitDelay(std::llabs(i - bpr / 2) / 2);
                        break;
                    case 3:
                        value = limitDelay(std::llabs(j - rows / 2) / 2);
                        break;
                    case 4: {
                        const uint64_t di = static_cast<uint64_t>(std::llabs(i - bpr / 2));
                        const uint64_t dj = static_cast<uint64_t>(std::llabs(j - rows / 2));
                        // Distances of 65536 blocks and more only ever give the limit.
                        const uint64_t d2 = (di > 65535 || dj > 65535)
                                                ? UINT32_MAX
                                                : std::min<uint64_t>(di * di + dj * dj, UINT32_MAX);
                        value = limitDelay(Isqrt(static_cast<unsigned>(d2)) / 2);
                        break;
                    }
                    default:
                        value = limitDelay(value);
                        break;
                }
            }
        }
    }
    m_nMode = mode;
}

// Mode and BlockSize report the values in use. The block size divides the frame: below 1
// counts as 1. Slot 2 carries the reset request.
const ParamTable<CDelayGrab>& CDelayGrab::parameters() {
    static const ParamTable<CDelayGrab> table = {
        {{L"Mode", MORVANE_PARAM_INT, 1, 1, 4},
         [](CDelayGrab& c, double v) { c.m_askedMode = toInt(v); },
         [](const CDelayGrab& c) { return static_cast<double>(c.m_nMode); }},
        {{L"BlockSize", MORVANE_PARAM_INT, 1, 1, 10},
         [](CDelayGrab& c, double v) { c.m_askedBlockSize = std::max(toInt(v), 1); },
         [](const CDelayGrab& c) { return static_cast<double>(c.m_nBlockSize); }},
        hiddenParam<CDelayGrab>([](CDelayGrab& c, double v) { c.m_resetAsked = v == 1.0; }),
    };
    return table;
}

bool CDelayGrab::render(const unsigned char* src, unsigned char* dst) {
    const int mode = m_askedMode;
    const bool changed = mode != m_nMode || m_askedBlockSize != m_nBlockSize;
    m_nMode = mode;
    m_nBlockSize = m_askedBlockSize;
    if (m_resetAsked) {
        m_frames.reset();
        if (m_frameBytes <= SIZE_MAX / kFrames)
            m_frames = allocateZeroed<unsigned char>(m_frameBytes * kFrames);
        m_nCounter = 0;
    }
    if (m_resetAsked || changed) rebuildMap(mode);

    if (!m_frames) return false;
    // Slots are filled 7, 6, ..., 0, 7, ...: slot (counter + m) & 7 is m frames old.
    m_nCounter = m_nCounter != 0 ? m_nCounter - 1 : kFrames - 1;
    unsigned char* const frames = m_frames.get();
    copyFrameBytes(src, frames + static_cast<std::size_t>(m_nCounter) * m_frameBytes, m_frameBytes);
    if (!m_map) return false;

    const std::size_t rowBytes = static_cast<std::size_t>(m_nWidth) * 4u;
    const std::size_t bs = static_cast<std::size_t>(m_nBlockSize);
    const std::size_t bpr = static_cast<std::size_t>(m_nBlocksPerRow);
    const std::size_t coveredBytes = bpr * m_blockBytes;  // of each row
    const unsigned counter = static_cast<unsigned>(m_nCounter);
    const unsigned* map = m_map.get();
    for (std::size_t r = 0; r < static_cast<std::size_t>(m_nBlockRows); ++r, map += bpr) {
        for (std::size_t line = 0; line < bs; ++line) {
            const std::size_t rowStart = r * m_bandBytes + line * rowBytes;
            unsigned char* const out = dst + rowStart;
            const unsigned char* const in = frames + rowStart;
            if (bs == 1) {
                for (std::size_t c = 0; c < bpr; ++c) {
                    const std::size_t slot = (map[c] + counter) & (kFrames - 1);
                    std::memcpy(out + 4 * c, in + slot * m_frameBytes + 4 * c, 4);
                }
            } else {
                for (std::size_t c = 0; c < bpr; ++c) {
                    const std::size_t slot = (map[c] + counter) & (kFrames - 1);
                    const std::size_t at = c * m_blockBytes;
                    std::memcpy(out + at, in + slot * m_frameBytes + at, m_blockBytes);
                }
            }
            // Columns right of the last whole block show the source.
            std::memcpy(out + coveredBytes, src + rowStart + coveredBytes, rowBytes - coveredBytes);
        }
    }
    // So do the rows below the last whole band.
    const std::size_t coveredRows = static_cast<std::size_t>(m_nBlockRows) * m_bandBytes;
    copyFrameBytes(src + coveredRows, dst + coveredRows, m_frameBytes - coveredRows);
    return true;
}

}  // namespace morvane
