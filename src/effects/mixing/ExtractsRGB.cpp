#include "effects/mixing/ExtractsRGB.h"

#include <cstdint>
#include <cstring>

#include "primitives/frame_words.h"

namespace morvane {

// The flags of the last block are kept and reported.
const ParamTable<CExtractsRGB>& CExtractsRGB::parameters() {
    using C = CExtractsRGB;
    static const ParamTable<C> table = {
        param<&C::m_nR>(L"R", MORVANE_PARAM_SWITCH, 0, 0, 1, Reports::Current),
        param<&C::m_nG>(L"G", MORVANE_PARAM_SWITCH, 0, 0, 1, Reports::Current),
        param<&C::m_nB>(L"B", MORVANE_PARAM_SWITCH, 0, 0, 1, Reports::Current),
    };
    return table;
}

void CExtractsRGB::render(const unsigned char* src, unsigned char* dst) {
    const std::size_t count = framePixels(m_nWidth, m_nHeight);
    if (m_nR == 0 && m_nG == 0 && m_nB == 0) {
        std::memcpy(dst, src, count * 4);
        return;
    }
    // Byte 0 goes to byte 2 and byte 2 to byte 0; alpha is cleared.
    const uint32_t keepR = m_nR != 0 ? 0xFFu : 0u;
    const uint32_t keepG = m_nG != 0 ? 0xFFu : 0u;
    const uint32_t keepB = m_nB != 0 ? 0xFFu : 0u;
    mapWords(src, dst, count, [=](uint32_t v) {
        return makeWord(byte2(v) & keepB, byte1(v) & keepG, byte0(v) & keepR, 0u);
    });
}

}  // namespace morvane
