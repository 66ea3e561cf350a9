#include "effects/texture/PlasmaFilter.h"

#include <cmath>
#include <cstring>

#include "framework/zeroed_buffer.h"

namespace morvane {

CPlasmaFilter::CPlasmaFilter(int width, int height)
    : Effect(width, height, {0, WithoutBlock::Skip}) {
    Init();
}

void CPlasmaFilter::Init() {
    m_width = m_nWidth;
    m_height = m_nHeight;
    m_bitsPerPixel = 32;
    m_pitch = m_nWidth * 4;
    m_frameBytes = m_pitch * m_nHeight;  // within int: the factory checks the frame size
    // One full turn over 512 entries, 0.703125 degrees apart, on a +-1024 scale.
    for (int i = 0; i < 512; ++i) {
        const float angle = static_cast<float>(i * 0.703125 * 0.0174532);
        m_sine[i] = static_cast<int>(std::sin(static_cast<double>(angle)) * 1024);
    }
    for (int i = 0; i < 64; ++i) {
        unsigned char* e = m_palette[i];
        e[0] = static_cast<unsigned char>(4 * i);
        e[1] = static_cast<unsigned char>(254 - 4 * i);
        e[2] = 0;
        e = m_palette[64 + i];
        e[0] = 255;
        e[1] = static_cast<unsigned char>(4 * i + 1);
        e[2] = 0;
        e = m_palette[128 + i];
        e[0] = e[1] = static_cast<unsigned char>(254 - 4 * i);
        e[2] = 0;
        e = m_palette[192 + i];
        e[0] = 0;
        e[1] = static_cast<unsigned char>(4 * i + 1);
        e[2] = 0;
    }
    const double steps[3][2] = {{5, 3}, {3, 1}, {9, 8}};
    for (int k = 0; k < 3; ++k) {
        m_factor[k][0] = m_factor[k][1] = 1;
        m_step[k][0] = steps[k][0];
        m_step[k][1] = steps[k][1];
    }
}

uint32_t CPlasmaFilter::Palette2RGB(int index) const {
    const unsigned char* e = m_palette[index & 255];
    return static_cast<uint32_t>(e[0]) << 16 | static_cast<uint32_t>(e[1]) << 8 | e[2];
}

void CPlasmaFilter::render(const unsigned char* src, unsigned char* dst) {
    (void)src;  // the plasma replaces the picture
    Init();
    // The sums of the row waves; without memory for them the frame is left as it is.
    const int w = m_width > 0 ? m_width : 0;
    const ZeroedArray<int> along = allocateZeroed<int>(static_cast<std::size_t>(w));
    if (!along) return;
    auto stepOf = [this](int k, int c) {
        return static_cast<unsigned>(static_cast<int>(m_factor[k][c] * m_step[k][c]));
    };
    const unsigned di = stepOf(0, 0), dj = stepOf(0, 1);    // along a row
    const unsigned dl = stepOf(1, 0), dk = stepOf(1, 1);    // per row
    const unsigned dp1 = stepOf(2, 0), dp3 = stepOf(2, 1);  // per frame

    // The pixel colours as B, G, R, 0 bytes.
    unsigned char colours[256][4];
    for (int n = 0; n < 256; ++n) {
        colours[n][0] = m_palette[n][2];
        colours[n][1] = m_palette[n][1];
        colours[n][2] = m_palette[n][0];
        colours[n][3] = 0;
    }
    // Every row starts its two row waves at the same phases, so their sum is one table.
    // The 16-bit indices are only ever used modulo 512, which their wrap leaves alone.
    const int h = m_height;
    unsigned i = m_phase[0] + di, j = m_phase[1] + dj;
    for (int x = 0; x < w; ++x) {
        along[x] = m_sine[j & 511] + m_sine[i & 511];
        i += di;
        j += dj;
    }
    unsigned k = m_phase[2], l = m_phase[3];
    for (int y = 0; y < h; ++y) {
        // The sum of four entries is at least -4096: offset it to shift a non-negative
        // value, which floors as the arithmetic shift of the signed sum does.
        const int down = m_sine[k & 511] + m_sine[l & 511] + 4096;
        unsigned char* out = dst + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_pitch);
        for (int x = 0; x < w; ++x) {
            const unsigned index = (static_cast<unsigned>((along[x] + down) >> 4) + 128u) & 255u;
            std::memcpy(out + 4 * static_cast<std::size_t>(x), colours[index], 4);
        }
        l += dl;
        k += dk;
    }
    m_phase[0] = static_cast<uint16_t>(m_phase[0] + dp1);
    m_phase[2] = static_cast<uint16_t>(m_phase[2] + dp3);
}

}  // namespace morvane
