#include "effects/blur/Glow.h"

#include <cstring>
#include <new>

#include "framework/params.h"

namespace morvane {
namespace {

const ParamDesc kParams[] = {
    {L"Blur", MORVANE_PARAM_INT, 0, 10, 100},
};

constexpr int kSquareBlurId = 17;

}  // namespace

void CGlow::GetParamsInfo(_tagEffectParamsInfo* info, int index) {
    const double reported[] = {m_dBlur * 100};
    writeParamInfo(info, index, kParams, reported);
}

void CGlow::screen(const unsigned char* a, const unsigned char* b, unsigned char* dst,
                   size_t count) {
    for (size_t i = 0; i < count; ++i) {
        // x / 255 for x <= 65025 is (x + 1 + (x >> 8)) >> 8, in 16-bit lanes.
        const uint16_t x = static_cast<uint16_t>((255 - a[i]) * (255 - b[i]));
        const uint16_t q = static_cast<uint16_t>((x + 1 + (x >> 8)) >> 8);
        dst[i] = static_cast<unsigned char>(255 - q);
    }
}

void CGlow::DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) {
    if (src == nullptr || dst == nullptr || params == nullptr) return;
    if (m_nWidth < 1 || m_nHeight < 1) return;
    const size_t bytes = static_cast<size_t>(m_nWidth) * static_cast<size_t>(m_nHeight) * 4;
    if (!m_blurred) m_blurred = allocateZeroed<unsigned char>(bytes);
    if (m_blurred && !m_blur) m_blur.reset(new (std::nothrow) CSquareBlur(m_nWidth, m_nHeight));
    if (!m_blur || !m_blurred) {
        std::memmove(dst, src, bytes);
        return;
    }

    m_dBlur = toFinite(paramValue(params, 0)) / 100;
    _tagEffectParams inner;
    std::memset(&inner, 0, sizeof inner);
    inner.effectId = kSquareBlurId;
    inner.values[0] = m_dBlur * 100;
    m_blur->DoEffect(src, m_blurred.get(), &inner);
    screen(m_blurred.get(), src, dst, bytes);
}

}  // namespace morvane
