#include "effects/tone/ColorAdjFilter.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "effects/tone/tone_lut.h"
#include "framework/params.h"

namespace morvane {
namespace {

constexpr int kEffectId = 49;

// Host parameter i sets the scale of byte 2 - i: red first, blue last.
const ParamDesc kParams[] = {
    {L"RedScale", MORVANE_PARAM_INT, 0, 0, 255},
    {L"GreenScale", MORVANE_PARAM_INT, 0, 0, 255},
    {L"BlueScale", MORVANE_PARAM_INT, 0, 0, 255},
};

}  // namespace

CColorAdjFilter::CColorAdjFilter(int width, int height) : CBaseFilterProc(width, height) {
    Init();
    if (m_pSettings == nullptr) throw std::bad_alloc();
}

CColorAdjFilter::~CColorAdjFilter() { Uninit(); }

void CColorAdjFilter::Init() {
    if (m_pSettings != nullptr) return;
    auto* settings = static_cast<Settings*>(std::calloc(1, sizeof(Settings)));
    auto* lut = static_cast<lut_s*>(std::calloc(1, sizeof(lut_s)));
    if (settings == nullptr || lut == nullptr) {
        std::free(settings);
        std::free(lut);
        return;
    }
    settings->scale[0] = settings->scale[1] = settings->scale[2] = 0.5f;
    settings->lumaMode = 100;
    settings->blendMode = 0;
    settings->lumaFormula = 1;
    settings->lut = lut;
    m_pSettings = settings;
}

void CColorAdjFilter::Uninit() {
    if (m_pSettings == nullptr) return;
    std::free(m_pSettings->lut);
    std::free(m_pSettings);
    m_pSettings = nullptr;
}

void CColorAdjFilter::GetParamsInfo(_tagEffectParamsInfo* info, int index) {
    if (m_pSettings == nullptr) return;
    // Each scale back on 0..255, multiplied in single precision (127.5 to start).
    const float* s = m_pSettings->scale;
    const double current[] = {s[2] * 255.0f, s[1] * 255.0f, s[0] * 255.0f};
    writeParamInfo(info, index, kParams, current);
}

void CColorAdjFilter::DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) {
    if (src == nullptr || dst == nullptr || params == nullptr) return;
    if (params->effectId != kEffectId) return;
    const std::size_t count = pixelCount(m_nWidth, m_nHeight);
    if (m_pSettings == nullptr) Init();
    if (m_pSettings == nullptr) {
        // Without tables the frame passes unchanged rather than leaving dst unwritten.
        std::memcpy(dst, src, count * 4);
        return;
    }
    Settings& s = *m_pSettings;
    s.scale[0] = toFloat(paramValue(params, 2) / 255);
    s.scale[1] = toFloat(paramValue(params, 1) / 255);
    s.scale[2] = toFloat(paramValue(params, 0) / 255);
    make_lut3(s.scale[0], s.scale[1], s.scale[2], s.lut, s.lumaMode, s.lumaFormula);
    apply_lut(reinterpret_cast<const unsigned int*>(src), reinterpret_cast<unsigned int*>(dst),
              static_cast<int>(count), s.lut, s.blendMode);
}

}  // namespace morvane
