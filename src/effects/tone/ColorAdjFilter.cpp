#include "effects/tone/ColorAdjFilter.h"

#include <cstdlib>
#include <new>

#include "effects/tone/tone_lut.h"
#include "framework/params.h"

namespace morvane {

CColorAdjFilter::CColorAdjFilter(int width, int height)
    : Effect(width, height, {49, WithoutBlock::Skip}) {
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

// Host parameter i sets the scale of byte 2 - i: red first, blue last. Each scale is
// reported back on 0..255, multiplied in single precision (127.5 to start). The rows are
// read in order, so the first creates the settings again when they are gone.
const ParamTable<CColorAdjFilter>& CColorAdjFilter::parameters() {
    static const ParamTable<CColorAdjFilter> table(
        [](const CColorAdjFilter& c) { return c.m_pSettings != nullptr; },
        {
            {{L"RedScale", MORVANE_PARAM_INT, 0, 0, 255},
             [](CColorAdjFilter& c, double v) {
                 c.Init();
                 c.setScale(2, v);
             },
             [](const CColorAdjFilter& c) { return double(c.m_pSettings->scale[2] * 255.0f); }},
            {{L"GreenScale", MORVANE_PARAM_INT, 0, 0, 255},
             [](CColorAdjFilter& c, double v) { c.setScale(1, v); },
             [](const CColorAdjFilter& c) { return double(c.m_pSettings->scale[1] * 255.0f); }},
            {{L"BlueScale", MORVANE_PARAM_INT, 0, 0, 255},
             [](CColorAdjFilter& c, double v) { c.setScale(0, v); },
             [](const CColorAdjFilter& c) { return double(c.m_pSettings->scale[0] * 255.0f); }},
        });
    return table;
}

void CColorAdjFilter::setScale(int k, double value) {
    if (m_pSettings != nullptr) m_pSettings->scale[k] = toFloat(value / 255);
}

bool CColorAdjFilter::render(const unsigned char* src, unsigned char* dst) {
    if (m_pSettings == nullptr) return false;
    Settings& s = *m_pSettings;
    make_lut3(s.scale[0], s.scale[1], s.scale[2], s.lut, s.lumaMode, s.lumaFormula);
    apply_lut(reinterpret_cast<const unsigned int*>(src), reinterpret_cast<unsigned int*>(dst),
              static_cast<int>(pixelCount(m_nWidth, m_nHeight)), s.lut, s.blendMode);
    return true;
}

}  // namespace morvane
