// Shared pieces of the split-screen transitions: the timing of the move transitions, the
// strip writers behind them and the tinted two-half fade-in. Each transition renders one
// frame from the source frame, its index within the clip and the clip's length; nothing is
// kept between frames.
#ifndef MORVANE_EFFECTS_TIME_SPLITTRANSITION_H
#define MORVANE_EFFECTS_TIME_SPLITTRANSITION_H

namespace morvane {

// Frame index and clip length are used as 32-bit signed values, whatever the host passes.
inline int frameNumber32(long v) { return static_cast<int>(static_cast<unsigned>(v)); }

// Where a move transition stands at one frame of its clip.
struct MovePhase {
    enum Kind { Source, Growing, Holding, Shrinking };
    Kind kind;
    float progress;  // 0 <= progress < 1 while growing or shrinking, 0 otherwise
};

// Phase of frame f in a clip of n frames. The step is 12 frames below 100 frames, else 25;
// one step of source, one step growing, holding, one step shrinking, one step of source.
// Clips shorter than four steps, a length of 0 or below and negative indexes give Source.
MovePhase movePhase(int f, int n);

// Copies the source frame and writes `copies` copies of the source's centre strip of
// `size` columns side by side over it: from column 0 rightwards, or, with fromRight, from
// the last column leftwards. The size is cut to `maxSize` (the largest strip that fits
// `copies` times) and rounded down to an even number; a size of 0 copies the frame.
void writeColumnStrips(const unsigned char* src, unsigned char* dst, int width, int height,
                       int size, int copies, int maxSize, bool fromRight);

// The same with full-width bands of rows: the source's centre band of `size` rows,
// stacked upwards from the last row, or, with fromTop, downwards from row 0.
void writeRowStrips(const unsigned char* src, unsigned char* dst, int width, int height, int size,
                    int copies, int maxSize, bool fromTop);

// The tinted fade-in: the left half gets +20 on red, the right half +20 on green, alpha
// 255; over the first min(n, 50) frames one half (the left, or with rightHalf the right)
// fades in from black under its tint; a black divider of width * 5 / 640 columns splits
// the frame. A length of 0 or below or a negative index copies the source.
void writeSplitFadeIn(const unsigned char* src, unsigned char* dst, int width, int height, int f,
                      int n, bool rightHalf);

}  // namespace morvane

#endif
