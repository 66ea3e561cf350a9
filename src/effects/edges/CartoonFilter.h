// Cartoon: pixels of strong local contrast become a black outline (0 in all four bytes);
// all others are posterised to the top three bits of each colour byte, alpha kept.
// The contrast of a pixel is the largest squared colour distance over four pixel pairs
// across it (horizontal, vertical and both diagonals) DiffSpace pixels out.
// Parameters: 0 "Triplevel" (outline threshold / 50), 1 "DiffSpace" (pair distance); both
// report the value last applied. Blocks of another effect id are ignored.
#ifndef MORVANE_EFFECTS_EDGES_CARTOONFILTER_H
#define MORVANE_EFFECTS_EDGES_CARTOONFILTER_H

#include <cstdint>

#include "framework/effect.h"

namespace morvane {

class CCartoonFilter final : public Effect<CCartoonFilter> {
public:
    CCartoonFilter(int width, int height);
    ~CCartoonFilter() override;
    CCartoonFilter(const CCartoonFilter&) = delete;
    CCartoonFilter& operator=(const CCartoonFilter&) = delete;

    static const ParamTable<CCartoonFilter>& parameters();
    void render(const unsigned char* src, unsigned char* dst);

    // Contrast of pixel (x, y) of the frame src (one int per pixel): the largest of the four
    // pair distances, each the sum of the squared byte differences, saturated at 65535.
    int GetMaxContrast(int* src, int x, int y);
    // Builds the row offsets and squares when the offsets are missing; Uninit frees the
    // offsets (rows are then found by multiplying).
    void Init();
    void Uninit();

    double threshold() const { return m_dThreshold; }
    double diffSpace() const { return m_dDiffSpace; }

private:
    int reach() const;
    std::size_t rowOffset(int y) const;

    double m_dThreshold = 2500.0;  // the host's Triplevel x 50
    double m_dDiffSpace = 1.0;
    int* m_pRowOffsets = nullptr;  // offset[y] = y * width, in pixels
    unsigned short m_squares[256];
    uint32_t m_fill = 0;
};

}  // namespace morvane

#endif
