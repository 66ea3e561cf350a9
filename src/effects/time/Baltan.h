// Baltan: fading after-images. Each frame, a quarter of the picture is stored in one of
// eight planes that rotate; the output is the sum of four fixed planes, fed back so that
// moving things leave trails that decay.
// No parameters. The value in slot 0 is a reset request: exactly 1.0 clears the planes.
#ifndef MORVANE_EFFECTS_TIME_BALTAN_H
#define MORVANE_EFFECTS_TIME_BALTAN_H

#include <cstddef>
#include <cstdint>

#include "framework/effect.h"
#include "framework/zeroed_buffer.h"

namespace morvane {

class CBaltan final : public Effect<CBaltan> {
public:
    static constexpr int kPlanes = 8;

    CBaltan(int width, int height);
    static const ParamTable<CBaltan>& parameters();
    bool render(const unsigned char* src, unsigned char* dst);

private:
    // Clears the planes (the reset request).
    void clearPlanes();

    std::size_t m_nPixels;
    int m_nCurrent = 0;              // plane written this frame, 0..7
    ZeroedArray<uint32_t> m_planes;  // kPlanes planes of m_nPixels words, allocated on first use
};

}  // namespace morvane

#endif
