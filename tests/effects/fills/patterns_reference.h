// The background patterns as first written, one pixel at a time and with a copy of the
// buffer wherever a pattern reads what it overwrites: the reference for the vectorised
// patterns. Frosted and noise draw from a generator of their own, the published xorshift
// from its starting state.
#ifndef MORVANE_TESTS_OVERLAY_PATTERNS_REFERENCE_H
#define MORVANE_TESTS_OVERLAY_PATTERNS_REFERENCE_H

#include <cstdint>

namespace patterns_reference {

// The reference generator back to its starting state.
void restartDraws();

void threeD(unsigned char* buf, int w, int h, float level);
void wave(unsigned char* buf, int w, int h, int cx, int cy, float unused);
void diamondWave(unsigned char* buf, int w, int h, int cx, int cy, float unused);
void mosic(unsigned char* buf, int w, int h, float level);
void blackNet(unsigned char* buf, int w, int h, float level);
void perspect(unsigned char* buf, int w, int h, float level);
void hola(unsigned char* buf, int w, int h, float unused);
void brick(unsigned char* buf, int w, int h, float level);
void oyster(unsigned char* buf, int w, int h, float level);
void diamondBlur(unsigned char* buf, int w, int h, float level);
void frosted(unsigned char* buf, int w, int h, float level);
void noise(unsigned char* buf, int w, int h, float level);
void gaussianBar(unsigned char* buf, unsigned char* sharp, int w, int h, float unused);
void gaussianBar(unsigned char* buf, int w, int h, float level);
void rippleH(unsigned char* buf, int w, int h, float level);
void rippleV(unsigned char* buf, int w, int h, float level);
void gray(unsigned char* buf, int w, int h, float unused);

}  // namespace patterns_reference

#endif
