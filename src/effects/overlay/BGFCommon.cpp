/*
 * Fills the transparent parts of a frame with a backdrop made from the frame's own centre.
 * DoEffect turns the host's parameters into members (crop rectangle, tint, luminance, level), and
 * render reads them, so they must be set first. render crops and brightens or darkens the centre,
 * blurs it if asked, stretches it to the frame, lets the subclass's Proc draw its pattern, then
 * tints it and blends it under the source by the source's alpha. If that fails, the source is
 * copied through unchanged.
 */
#include "framework/params.h"
#include "effects/overlay/BGFCommon.h"

#include <cmath>
#include <cstring>

#include "framework/picture.h"
#include "morvane/primitives.h"

namespace morvane {
namespace {

// Host double to a 64-bit integer, saturating (NaN gives 0); the colour keeps its low 32 bits.
int64_t toInt64(double v) {
    if (std::isnan(v)) return 0;
    // As a double this constant is 2^63, the first value that no longer fits, so >= is needed:
    // casting it would be undefined.
    if (v >= 9223372036854775807.0) return INT64_MAX;
    if (v <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<int64_t>(v);
}

// The working pictures of one frame, destroyed together.
struct Pictures {
    void* crop = nullptr;
    void* backdrop = nullptr;
    void* sharp = nullptr;
    // Runs on each way out of render, early returns included, so no exit there has to free
    // pictures itself.
    ~Pictures() {
        DIDestroy(crop);
        DIDestroy(backdrop);
        DIDestroy(sharp);
    }
};

}  // namespace

BGFCommon::BGFCommon(int width, int height, const std::wstring& levelName, float level,
                     int luminance, bool blur, bool twoImages)
    : CBaseFilterProc(width, height),
      m_width(width),
      m_height(height),
      m_level(level),
      m_luminance(luminance),
      m_levelName(levelName),
      m_size(new int[6]()),
      m_blur(blur),
      m_twoImages(twoImages) {
    // Defaults reported for ever after: nothing updates them after construction.
    m_rows[0] = {L"Source_Width", MORVANE_PARAM_REAL, 0.25, 0.7, 0.8};
    // Row order is the order in which DoEffect reads params->values. The default colour is
    // 0xFFFFFFFF, white.
    m_rows[1] = {L"BG_Color", MORVANE_PARAM_COLOR, 0, 4294967295.0, 4294967295.0};
    m_rows[2] = {L"BG_Luminance", MORVANE_PARAM_INT, -175, static_cast<double>(luminance), 175};
    m_rows[3] = {m_levelName.c_str(), MORVANE_PARAM_REAL, 0, static_cast<double>(level), 1.0};
    int cw = 0;
    // Provisional rectangle, used until the first DoEffect: 70% of the width at full height. For
    // 1920x1080, cw is 1344, left 288 and right 1632.
    if (width >= 1 && height >= 1) {
        cw = static_cast<int>(static_cast<float>(width) * (0.7f * static_cast<float>(height)) /
                              static_cast<float>(height));
    }
    m_left = (width - cw) / 2;
    m_top = 0;
    m_right = m_left + cw;
    m_bottom = height;
}

BGFCommon::~BGFCommon() { delete[] m_size; }

void BGFCommon::GetParamsInfo(_tagEffectParamsInfo* info, int index) {
    hostCall([&] { writeParamInfo(info, index, m_rows); });
}

bool BGFCommon::IsVertical() const {
    // Compares height/width of the crop with that of the frame by cross-multiplying, in 64 bits so
    // the products cannot overflow and no zero width is divided by.
    return static_cast<int64_t>(m_bottom - m_top) * m_width > static_cast<int64_t>(m_right - m_left) * m_height;
}

int BGFCommon::setOriBlock() {
    // Shrinks the two side strips by the crop's share of the width and stores them as left, top,
    // right, bottom, just inside the crop's edges. With left 288 and right 1632 in 1920x1080, r is
    // 0.7 and the blocks are about (288, 162, 490, 918) and (1430, 162, 1632, 918). The tiny
    // addend avoids dividing by zero.
    const float r = static_cast<float>((m_right - m_left) / (static_cast<double>(m_width) + 1e-11));
    const float a = static_cast<float>(m_left) * r;
    const float b = r * static_cast<float>(m_height);
    m_block[0] = m_left;
    m_block[1] = toInt((m_height - b) * 0.5);
    m_block[2] = toInt(m_left + a);
    m_block[3] = toInt((m_height + b) * 0.5);
    m_block[4] = toInt((m_width - m_left) - a);
    m_block[5] = m_block[1];
    m_block[6] = m_width - m_left;
    m_block[7] = m_block[3];
    return m_width - m_left;
}

void BGFCommon::dWordRGBA2StrRGB() {
    m_R = static_cast<uint8_t>(m_color >> 16);
    m_G = static_cast<uint8_t>(m_color >> 8);
    m_B = static_cast<uint8_t>(m_color);
}

void* BGFCommon::CreateTempImage(int w, int h) {
    // The caller owns the handle and learns from DIGetBits whether there are pixels behind it.
    void* handle = DICreate();
    if (handle != nullptr) DISetContent(handle, w, h, 32);
    return handle;
}

void BGFCommon::ReleaseTempImage(void* handle) { DIDestroy(handle); }

void BGFCommon::DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) {
    if (src == nullptr || dst == nullptr || params == nullptr) return;
    const bool ok = hostCall([&] {
        // Source_Width outside its range would make the crop as wide as the frame or wider
        // and its rows reach past the frame's: it is kept within 0.25..0.8.
        double sw = toFinite(params->values[0]);
        if (sw < 0.25) sw = 0.25;
        if (sw > 0.8) sw = 0.8;
        float f = 1.0f - static_cast<float>(sw);
        // 1 - 0.8f falls just below 0.2f; without this floor a 1920-wide frame would truncate to
        // 383 columns instead of 384.
        if (f < 0.2f) f = 0.2f;
        const int cw = static_cast<int>(static_cast<float>(m_width) * f);
        const int ch = static_cast<int>(static_cast<float>(m_height) * f);
        m_left = (m_width - cw) / 2;
        m_right = m_left + cw;
        m_top = (m_height - ch) / 2;
        m_bottom = m_top + ch;
        m_color = static_cast<uint32_t>(static_cast<uint64_t>(toInt64(params->values[1])));
        dWordRGBA2StrRGB();
        // Beyond +-255 every byte saturates anyway.
        int lum = toInt(params->values[2]);
        m_luminance = lum < -255 ? -255 : (lum > 255 ? 255 : lum);
        m_level = toFloat(params->values[3]);
        if (!render(src, dst)) {
            // A working picture could not be had: the frame passes through.
            std::memcpy(dst, src, static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4);
        }
    });
    // Outside the lambda, so it still runs when hostCall reports failure.
    if (!ok) std::memcpy(dst, src, static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4);
}

bool BGFCommon::render(const unsigned char* src, unsigned char* dst) {
    const int W = m_width, H = m_height;
    const int cw = m_right - m_left, ch = m_bottom - m_top;
    Pictures pics;
    pics.crop = CreateTempImage(cw + 1, ch + 1);
    pics.backdrop = CreateTempImage(W, H + 4);
    unsigned char* crop = DIGetBits(pics.crop);
    unsigned char* backdrop = DIGetBits(pics.backdrop);
    if (crop == nullptr || backdrop == nullptr) return false;
    const size_t cropRow = static_cast<size_t>(cw + 1) * 4;
    // Stops the extra column from reading past the end of the source row.
    const int copyCount = cw + 1 < W - m_left ? cw + 1 : W - m_left;
    for (int y = m_top; y < m_bottom; ++y) {
        const unsigned char* s = src + (static_cast<size_t>(y) * W + static_cast<size_t>(m_left)) * 4;
        unsigned char* c = crop + static_cast<size_t>(y - m_top) * cropRow;
        std::memcpy(c, s, static_cast<size_t>(copyCount) * 4);
        for (int x = 0; x < copyCount; ++x) {
            // Alpha is left out of the shift: it travels with the crop into the backdrop and is
            // used in the final blend.
            for (int k = 0; k < 3; ++k) {
                const int v = c[4 * x + k] + m_luminance;
                c[4 * x + k] = static_cast<unsigned char>(v < 0 ? 0 : (v > 255 ? 255 : v));
            }
        }
    }
    // The crop's last row is not part of the frame's centre: it repeats the row above.
    if (ch > 0) std::memcpy(crop + static_cast<size_t>(ch) * cropRow, crop + static_cast<size_t>(ch - 1) * cropRow, cropRow);
    // Must come before the blur, which works on the crop in place.
    if (m_twoImages) {
        pics.sharp = CreateTempImage(W, H);
        if (DIGetBits(pics.sharp) == nullptr || !DIImageResize(pics.sharp, pics.crop, IMAGE_INTERPOLATION_BILINEAR))
            return false;
    }
    if (m_blur) {
        // Level 1 at 1920x1080 gives about 122; level 0 gives 0 and skips the blur. The later
        // stretch widens the blur further.
        const int radius = toInt(static_cast<double>(static_cast<float>(W < H ? W : H) * m_level / 8.8f));
        if (radius >= 1) gaussianBlurMulThread(crop, cw + 1, ch + 1, radius);
    }
    if (!DIImageResize(pics.backdrop, pics.crop, IMAGE_INTERPOLATION_BILINEAR)) return false;
    m_size[0] = W;
    m_size[1] = H;
    m_size[2] = 0;
    m_size[3] = 0;
    Proc(backdrop, nullptr, m_size, 0, m_level);
    if (m_twoImages) Proc(backdrop, nullptr, DIGetBits(pics.sharp), nullptr, m_size, 0, m_level);
    const size_t n = static_cast<size_t>(W) * static_cast<size_t>(H);
    const int tint[3] = {m_B, m_G, m_R};
    for (size_t i = 0; i < n; ++i) {
        const unsigned char* s = src + 4 * i;
        const unsigned char* b = backdrop + 4 * i;
        unsigned char* d = dst + 4 * i;
        const int a = s[3];
        // The shift by 8 divides by 256, so values drop slightly: an opaque 200 becomes 199, and a
        // backdrop 200 under a white tint and zero alpha becomes 198.
        for (int k = 0; k < 3; ++k) d[k] = static_cast<unsigned char>(((255 - a) * ((tint[k] * b[k]) >> 8) + s[k] * a) >> 8);
        // The first term is at most 255 - a, so the sum stays within a byte.
        d[3] = static_cast<unsigned char>((((255 - a) * b[3]) >> 8) + a);
    }
    return true;
}

}  // namespace morvane
