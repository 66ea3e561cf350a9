// Ising (id 52, no catalogue record): a lattice of +1/-1 spins, one per pixel, that lives
// from frame to frame. The border is fixed at +1; the first frame fills the interior at
// random, and every frame runs one in-place Metropolis sweep over it. Pixels of -1 cells
// are inverted (alpha kept), or with FillBlack cleared to 0 in all four bytes.
// Parameters: 0 "FillBlack" (switch; reports the value last applied). Value 1, not
// described, is the reset request: exactly 1.0 there rebuilds the lattice before the sweep.
#ifndef MORVANE_EFFECTS_NOISE_ISINGFILTER_H
#define MORVANE_EFFECTS_NOISE_ISINGFILTER_H

#include <cstdint>

#include "framework/effect.h"
#include "framework/zeroed_buffer.h"

namespace morvane {

class CIsingFilter final : public Effect<CIsingFilter> {
public:
    // Draws nothing unless src, dst and params are given.
    CIsingFilter(int width, int height) : Effect(width, height, {0, WithoutBlock::Skip}) {}

    static const ParamTable<CIsingFilter>& parameters();
    // Without memory for the lattice the frame is not rendered; the next frame tries again.
    bool render(const unsigned char* src, unsigned char* dst);

    // The lattice, row-major, one cell per pixel (+1 or -1), or null before the first frame
    // or when it could not be allocated.
    const signed char* lattice() const { return m_ising.cells.get(); }
    int fillBlack() const { return m_cFillBlack; }

private:
    // The model: temperature and the two couplings (all 0: nothing sets them), the lattice
    // and the flip thresholds indexed by half the local energy.
    struct Ising {
        double T = 0.0;
        double J1 = 0.0;
        double J2 = 0.0;
        ZeroedArray<signed char> cells;
        int width = 0;
        int height = 0;
        uint32_t thresholds[3] = {0, 0, 0};
    };

    bool buildLattice();
    void updateThresholds();
    void sweep();

    Ising m_ising;
    signed char m_cFillBlack = 0;
};

// One step of the process-wide lattice generator shared by every Ising object:
// state = state x 0xB5262C85 modulo 2^32, returned.
uint32_t isingRandomStep();
// Restarts that generator at 1, its state in a freshly loaded library (tests only).
void resetIsingRandomForTests();

}  // namespace morvane

#endif
