#include "effects/time/Baltan.h"

#include <cstring>

#include "framework/params.h"

namespace morvane {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "pixels are handled as words with B in the low byte");

namespace {

inline uint32_t loadPixel(const unsigned char* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void storePixel(unsigned char* p, uint32_t v) { std::memcpy(p, &v, 4); }

// B, G, R quartered, alpha dropped.
inline uint32_t quarter(uint32_t v) { return (v >> 2) & 0x3F3F3Fu; }

// Each term is at most 63 per byte, so the sums never carry into the next byte.
void mixFourPlanes(const unsigned char* __restrict src, unsigned char* __restrict dst,
                   const uint32_t* __restrict a, const uint32_t* __restrict b,
                   const uint32_t* __restrict c, const uint32_t* __restrict d,
                   uint32_t* __restrict cur, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const uint32_t s = loadPixel(src + 4 * i);
        const uint32_t sum = a[i] + b[i] + c[i] + d[i];
        storePixel(dst + 4 * i, (s & 0xFF000000u) | sum);
        cur[i] = quarter(sum);
    }
}

// The frame's own plane is the fourth term: its value is the source quartered.
void mixThreePlanes(const unsigned char* __restrict src, unsigned char* __restrict dst,
                    const uint32_t* __restrict a, const uint32_t* __restrict b,
                    const uint32_t* __restrict c, uint32_t* __restrict cur, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const uint32_t s = loadPixel(src + 4 * i);
        const uint32_t sum = a[i] + b[i] + c[i] + quarter(s);
        storePixel(dst + 4 * i, (s & 0xFF000000u) | sum);
        cur[i] = quarter(sum);
    }
}

}  // namespace

CBaltan::CBaltan(int width, int height)
    : Effect(width, height, {0, WithoutBlock::Zeros}),
      m_nPixels(frameByteCount(width, height) / 4) {}

// Nothing is described; slot 0 carries the reset request.
const ParamTable<CBaltan>& CBaltan::parameters() {
    static const ParamTable<CBaltan> table = {
        hiddenParam<CBaltan>([](CBaltan& c, double v) {
            if (v == 1.0) c.clearPlanes();
        }),
    };
    return table;
}

void CBaltan::clearPlanes() {
    if (m_planes) std::memset(m_planes.get(), 0, m_nPixels * kPlanes * sizeof(uint32_t));
    m_nCurrent = 0;
}

bool CBaltan::render(const unsigned char* src, unsigned char* dst) {
    const std::size_t n = m_nPixels;
    if (!m_planes) {
        if (n > SIZE_MAX / kPlanes) return false;
        m_planes = allocateZeroed<uint32_t>(n * kPlanes);
        if (!m_planes) return false;
    }

    uint32_t* const planes = m_planes.get();
    uint32_t* const cur = planes + static_cast<std::size_t>(m_nCurrent) * n;
    // The summed planes are 0, 1, 2 and 4. When this frame's plane is one of them, its term
    // is the fresh quarter and the plane is only written, so no kernel reads memory it
    // writes and each loop vectorises.
    const int summed[4] = {0, 1, 2, 4};
    const uint32_t* others[4];
    int count = 0;
    for (int p : summed)
        if (p != m_nCurrent) others[count++] = planes + static_cast<std::size_t>(p) * n;
    if (count == 4)
        mixFourPlanes(src, dst, others[0], others[1], others[2], others[3], cur, n);
    else
        mixThreePlanes(src, dst, others[0], others[1], others[2], cur, n);
    m_nCurrent = (m_nCurrent + 1) & (kPlanes - 1);
    return true;
}

}  // namespace morvane
