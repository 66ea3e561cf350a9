#include "effects/time/Baltan.h"

#include <cstring>

#include "framework/params.h"

namespace morvane {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "pixels are handled as words with B in the low byte");

CBaltan::CBaltan(int width, int height)
    : CBaseFilterProc(width, height),
      m_nPixels(frameByteCount(width, height) / 4) {}

void CBaltan::DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) {
    if (src == nullptr || dst == nullptr) return;
    if (!hostCall([&] { render(src, dst, params); }))
        copyFrameBytes(src, dst, m_nPixels * 4);
}

void CBaltan::render(const unsigned char* src, unsigned char* dst,
                     const _tagEffectParams* params) {
    const std::size_t n = m_nPixels;
    if (paramValue(params, 0) == 1.0) {
        if (m_planes) std::memset(m_planes.get(), 0, n * kPlanes * sizeof(uint32_t));
        m_nCurrent = 0;
    }
    if (!m_planes) {
        if (n > SIZE_MAX / kPlanes) {
            copyFrameBytes(src, dst, n * 4);
            return;
        }
        m_planes = allocateZeroed<uint32_t>(n * kPlanes);
        if (!m_planes) {
            copyFrameBytes(src, dst, n * 4);
            return;
        }
    }

    uint32_t* const planes = m_planes.get();
    uint32_t* const cur = planes + static_cast<std::size_t>(m_nCurrent) * n;
    const uint32_t* const p0 = planes;
    const uint32_t* const p1 = planes + n;
    const uint32_t* const p2 = planes + 2 * n;
    const uint32_t* const p4 = planes + 4 * n;
    // The plane written this frame may be one of the four summed: use the fresh quarter
    // for it, so the loop reads every plane before its only write.
    const bool is0 = m_nCurrent == 0, is1 = m_nCurrent == 1, is2 = m_nCurrent == 2,
               is4 = m_nCurrent == 4;
    for (std::size_t i = 0; i < n; ++i) {
        uint32_t s;
        std::memcpy(&s, src + 4 * i, 4);
        const uint32_t q = (s >> 2) & 0x3F3F3Fu;  // B, G, R quartered, alpha dropped
        // Each term is at most 63 per byte, so the four add without carries.
        const uint32_t sum = (is0 ? q : p0[i]) + (is1 ? q : p1[i]) + (is2 ? q : p2[i]) +
                             (is4 ? q : p4[i]);
        const uint32_t out = (s & 0xFF000000u) | sum;
        std::memcpy(dst + 4 * i, &out, 4);
        cur[i] = (sum >> 2) & 0x3F3F3Fu;
    }
    m_nCurrent = (m_nCurrent + 1) & (kPlanes - 1);
}

}  // namespace morvane
