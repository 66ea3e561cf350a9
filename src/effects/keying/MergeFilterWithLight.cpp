#include "effects/keying/MergeFilterWithLight.h"

#include <cstdint>
#include <string>

#include "framework/clamp.h"
#include "framework/params.h"
#include "framework/picture.h"
#include "framework/picture_folder.h"
#include "primitives/frame_words.h"

namespace morvane {

namespace {

// x / 256 rounded toward minus infinity (an arithmetic right shift by 8).
inline int64_t floorDiv256(int64_t x) { return x >= 0 ? x / 256 : -((-x + 255) / 256); }

// The curve through (0, 0), (255, 255) and (510, 0) is y = 2c - c^2/255; the integer form
// floor(c (510 - c) / 255) equals the truncated double form for every byte.
struct LightTable {
    unsigned char v[256];
    LightTable() {
        for (unsigned c = 0; c < 256; ++c) {
            const unsigned y = c * (510 - c) / 255;
            v[c] = static_cast<unsigned char>(y > 255 ? 255 : y);
        }
    }
};

const LightTable& lightTable() {
    static const LightTable table;
    return table;
}

}  // namespace

CMergeFilterWithLight::~CMergeFilterWithLight() { DIDestroy(m_picture); }

void setupMergeFilterWithLight(CMergeFilterWithLight& fx, int id) { fx.Init(id - 357, L""); }

void CMergeFilterWithLight::Init(int mode, const wchar_t* pictureName) {
    m_nMode = mode;
    if (pictureName == nullptr || pictureName[0] == L'\0') return;
    void* loaded = DICreate();
    void* sized = DICreate();
    if (loaded == nullptr || sized == nullptr) {
        DIDestroy(loaded);
        DIDestroy(sized);
        return;
    }
    // A new picture replaces the one an earlier call kept.
    DIDestroy(m_picture);
    m_picture = loaded;
    const std::wstring path = picturePath(pictureName);
    if (DILoadImage32B(loaded, path.c_str()) == 0) {
        DIDestroy(sized);  // the empty handle stays
        return;
    }
    if (DIGetWidth(loaded) != m_nWidth && DIGetHeight(loaded) != m_nHeight &&
        DISetContent(sized, m_nWidth, m_nHeight, 32) != 0 &&
        DIImageResize(sized, loaded, IMAGE_INTERPOLATION_BILINEAR) != 0) {
        DIDestroy(loaded);
        m_picture = sized;
        return;
    }
    DIDestroy(sized);
}

// The defaults are constants, not the values last applied. Without a block every value
// reads 0.
const ParamTable<CMergeFilterWithLight>& CMergeFilterWithLight::parameters() {
    using C = CMergeFilterWithLight;
    static const ParamTable<C> table(
        [](const C& c) { return c.m_nMode >= 3; },
        {
            param<&C::m_nLevelMin>(L"ColorLevleMin", MORVANE_PARAM_REAL, 0, 35, 255),
            param<&C::m_nLevelMax>(L"ColorLevleMax", MORVANE_PARAM_REAL, 0, 230, 255),
            param<&C::m_nContrast>(L"AdustConstarst", MORVANE_PARAM_INT, -127, 50, 127),
        });
    return table;
}

unsigned char CMergeFilterWithLight::lightCurve(unsigned c) { return lightTable().v[c & 0xFF]; }

void CMergeFilterWithLight::buildLevelRamp(unsigned char* table, int minimum, int maximum) {
    const double span = static_cast<double>(maximum) - static_cast<double>(minimum);
    for (int i = 0; i < 256; ++i) {
        // |value| stays below 2^41, so the truncation to 64 bits is exact and in range.
        const double value = i * span / 255.0 + minimum;
        table[i] = static_cast<unsigned char>(static_cast<uint64_t>(static_cast<int64_t>(value)));
    }
}

void CMergeFilterWithLight::buildContrastTable(unsigned char* table, int contrast) {
    const int64_t c = contrast;
    for (int i = 0; i < 256; ++i) {
        const int64_t v = i < 128 ? i - floorDiv256(c * (128 - i)) : i + floorDiv256(c * (i - 128));
        table[i] = static_cast<unsigned char>(clampByte(v));
    }
}

bool CMergeFilterWithLight::render(const unsigned char* src, unsigned char* dst) {
    const std::size_t n = framePixels(m_nWidth, m_nHeight);
    if (m_nMode >= 0 && m_nMode <= 2) {
        const unsigned char* curve = lightTable().v;
        const unsigned shift = 8u * static_cast<unsigned>(m_nMode);
        const uint32_t keep = ~(0xFFu << shift) & 0x00FFFFFFu;
        mapWords(src, dst, n, [=](uint32_t v) {
            const uint32_t lit = curve[(v >> shift) & 0xFF];
            return (v & keep) | (lit << shift) | 0xFF000000u;
        });
        return true;
    }
    // No rule for this mode: the frame passes unchanged.
    if (m_nMode != 3) return false;
    bool changed = false;
    if (!m_tablesBuilt || m_builtMin != m_nLevelMin || m_builtMax != m_nLevelMax) {
        m_builtMin = m_nLevelMin;
        m_builtMax = m_nLevelMax;
        buildLevelRamp(m_levelRamp, m_nLevelMin, m_nLevelMax);
        changed = true;
    }
    if (!m_tablesBuilt || m_builtContrast != m_nContrast) {
        m_builtContrast = m_nContrast;
        buildContrastTable(m_contrastMap, m_nContrast);
        changed = true;
    }
    m_tablesBuilt = true;
    if (changed) {
        for (int i = 0; i < 256; ++i) m_combined[i] = m_contrastMap[m_levelRamp[i]];
    }
    const unsigned char* map = m_combined;
    mapWords(src, dst, n, [map](uint32_t v) {
        return makeWord(map[byte0(v)], map[byte1(v)], map[byte2(v)], 0xFF000000u);
    });
    return true;
}

}  // namespace morvane
