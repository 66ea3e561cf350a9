#include "effects/fills/BGFCommon.h"

#include <cmath>
#include <cstring>

#include "framework/picture.h"
#include "morvane/primitives.h"
#include "primitives/simd_lanes.h"
#include "framework/vector_path.h"

namespace morvane {
namespace {

// Host double to a 64-bit integer, saturating (NaN gives 0); the colour keeps its low 32 bits.
int64_t toInt64(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 9223372036854775807.0) return INT64_MAX;
    if (v <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<int64_t>(v);
}

// handle holds a w x h picture: kept when it has that size, else made anew (zero-filled).
bool sized(void* handle, int w, int h) {
    if (DIGetBits(handle) != nullptr && DIGetWidth(handle) == w && DIGetHeight(handle) == h)
        return true;
    return DISetContent(handle, w, h, 32) != 0;
}

// lum added to B, G and R of n pixels, each clamped to 0..255; alpha kept. -255 <= lum <= 255,
// so the clamp is a saturating add or subtract.
void addLuminance(unsigned char* p, size_t n, int lum) {
    size_t i = 0;
#if defined(__SSE2__)
    const int mag = lum < 0 ? -lum : lum;
    const __m128i step = _mm_set1_epi32(mag * 0x010101);
    for (; i + 4 <= n; i += 4) {
        __m128i* q = reinterpret_cast<__m128i*>(p + 4 * i);
        const __m128i v = _mm_loadu_si128(q);
        _mm_storeu_si128(q, lum < 0 ? _mm_subs_epu8(v, step) : _mm_adds_epu8(v, step));
    }
#endif
    for (; i < n; ++i) {
        for (int k = 0; k < 3; ++k) {
            const int v = p[4 * i + k] + lum;
            p[4 * i + k] = static_cast<unsigned char>(v < 0 ? 0 : (v > 255 ? 255 : v));
        }
    }
}

}  // namespace

#if defined(MORVANE_AVX2_PATH)
MORVANE_AVX2_BEGIN
// The vector loop of compositeOverBackdrop, eight pixels at a time; returns how many pixels
// it did.
static size_t compositeAvx2(const unsigned char* src, const unsigned char* back, unsigned char* dst,
                            size_t n, const int tint[3]) {
    const __m256i zero = _mm256_setzero_si256();
    const short t0 = static_cast<short>(tint[0]), t1 = static_cast<short>(tint[1]),
                t2 = static_cast<short>(tint[2]);
    const __m256i t =
        _mm256_setr_epi16(t0, t1, t2, 256, t0, t1, t2, 256, t0, t1, t2, 256, t0, t1, t2, 256);
    const __m256i colours =
        _mm256_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1, 0);
    const __m256i alpha256 =
        _mm256_setr_epi16(0, 0, 0, 256, 0, 0, 0, 256, 0, 0, 0, 256, 0, 0, 0, 256);
    const __m256i full = _mm256_set1_epi16(255);
    auto two = [&](__m256i s16, __m256i b16) {
        const __m256i tb = _mm256_srli_epi16(_mm256_mullo_epi16(b16, t), 8);
        const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s16, 0xFF), 0xFF);
        const __m256i weight = _mm256_sub_epi16(full, a);
        const __m256i sv = _mm256_or_si256(_mm256_and_si256(s16, colours), alpha256);
        const __m256i p0 =
            _mm256_madd_epi16(_mm256_unpacklo_epi16(tb, sv), _mm256_unpacklo_epi16(weight, a));
        const __m256i p1 =
            _mm256_madd_epi16(_mm256_unpackhi_epi16(tb, sv), _mm256_unpackhi_epi16(weight, a));
        return _mm256_packs_epi32(_mm256_srli_epi32(p0, 8), _mm256_srli_epi32(p1, 8));
    };
    size_t i = 0;
    // The unpacks and packs work within each 16-byte half, so the bytes come back in order.
    for (; i + 8 <= n; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(back + 4 * i));
        const __m256i lo = two(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(b, zero));
        const __m256i hi = two(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(b, zero));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 4 * i), _mm256_packus_epi16(lo, hi));
    }
    return i;
}
MORVANE_AVX2_END
#endif

void compositeOverBackdrop(const unsigned char* src, const unsigned char* back, unsigned char* dst,
                           size_t n, const int tint[3]) {
    size_t i = 0;
#if defined(MORVANE_AVX2_PATH)
    if (vectorPath() == VectorPath::Avx2) i = compositeAvx2(src, back, dst, n, tint);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const short t0 = static_cast<short>(tint[0]), t1 = static_cast<short>(tint[1]),
                t2 = static_cast<short>(tint[2]);
    const __m128i t = _mm_setr_epi16(t0, t1, t2, 256, t0, t1, t2, 256);
    const __m128i colours = _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0);
    const __m128i alpha256 = _mm_setr_epi16(0, 0, 0, 256, 0, 0, 0, 256);
    const __m128i full = _mm_set1_epi16(255);
    // Two pixels in 16-bit lanes.
    auto two = [&](__m128i s16, __m128i b16) {
        const __m128i tb = _mm_srli_epi16(_mm_mullo_epi16(b16, t), 8);  // tint x b < 2^16
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
        const __m128i weight = _mm_sub_epi16(full, a);
        const __m128i sv = _mm_or_si128(_mm_and_si128(s16, colours), alpha256);
        // (255 - a) x tb + a x s in 32 bits, every factor below 2^15.
        const __m128i p0 =
            _mm_madd_epi16(_mm_unpacklo_epi16(tb, sv), _mm_unpacklo_epi16(weight, a));
        const __m128i p1 =
            _mm_madd_epi16(_mm_unpackhi_epi16(tb, sv), _mm_unpackhi_epi16(weight, a));
        return _mm_packs_epi32(_mm_srli_epi32(p0, 8), _mm_srli_epi32(p1, 8));
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(back + 4 * i));
        const __m128i lo = two(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(b, zero));
        const __m128i hi = two(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(b, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) {
        const unsigned char* s = src + 4 * i;
        const unsigned char* b = back + 4 * i;
        unsigned char* d = dst + 4 * i;
        const int a = s[3];
        for (int k = 0; k < 3; ++k)
            d[k] =
                static_cast<unsigned char>(((255 - a) * ((tint[k] * b[k]) >> 8) + s[k] * a) >> 8);
        d[3] = static_cast<unsigned char>((((255 - a) * b[3]) >> 8) + a);
    }
}

BGFCommon::BGFCommon(int width, int height, const std::wstring& levelName, float level,
                     int luminance, bool blur, bool twoImages)
    : Effect(width, height, {0, WithoutBlock::Skip}),
      m_width(width),
      m_height(height),
      m_level(level),
      m_luminance(luminance),
      m_levelName(levelName),
      m_defaultLevel(level),
      m_defaultLuminance(luminance),
      m_size(new int[6]()),
      m_blur(blur),
      m_twoImages(twoImages) {
    int cw = 0;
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

// The luminance and the level report the construction defaults for ever after: nothing
// updates them once frames arrive. The level's name is the fill's own.
const ParamTable<BGFCommon>& BGFCommon::parameters() {
    static const ParamTable<BGFCommon> table = {
        {{L"Source_Width", MORVANE_PARAM_REAL, 0.25, 0.7, 0.8},
         [](BGFCommon& c, double v) { c.cropToSourceWidth(v); }},
        {{L"BG_Color", MORVANE_PARAM_COLOR, 0, 4294967295.0, 4294967295.0},
         [](BGFCommon& c, double v) {
             c.m_color = static_cast<uint32_t>(static_cast<uint64_t>(toInt64(v)));
             c.dWordRGBA2StrRGB();
         }},
        {{L"BG_Luminance", MORVANE_PARAM_INT, -175, -10, 175},
         [](BGFCommon& c, double v) {
             // Beyond +-255 every byte saturates anyway.
             const int lum = toInt(v);
             c.m_luminance = lum < -255 ? -255 : (lum > 255 ? 255 : lum);
         },
         nullptr,
         [](const BGFCommon& c) {
             return ParamDesc{L"BG_Luminance", MORVANE_PARAM_INT, -175,
                              static_cast<double>(c.m_defaultLuminance), 175};
         }},
        {{L"BG_Blur_Level", MORVANE_PARAM_REAL, 0, 1.0, 1.0},
         [](BGFCommon& c, double v) { c.m_level = toFloat(v); },
         nullptr,
         [](const BGFCommon& c) {
             return ParamDesc{c.m_levelName.c_str(), MORVANE_PARAM_REAL, 0,
                              static_cast<double>(c.m_defaultLevel), 1.0};
         }},
    };
    return table;
}

void BGFCommon::cropToSourceWidth(double sourceWidth) {
    // Source_Width outside its range would make the crop as wide as the frame or wider and
    // its rows reach past the frame's: it is kept within 0.25..0.8.
    double sw = toFinite(sourceWidth);
    if (sw < 0.25) sw = 0.25;
    if (sw > 0.8) sw = 0.8;
    float f = 1.0f - static_cast<float>(sw);
    if (f < 0.2f) f = 0.2f;
    const int cw = static_cast<int>(static_cast<float>(m_width) * f);
    const int ch = static_cast<int>(static_cast<float>(m_height) * f);
    m_left = (m_width - cw) / 2;
    m_right = m_left + cw;
    m_top = (m_height - ch) / 2;
    m_bottom = m_top + ch;
}

bool BGFCommon::IsVertical() const {
    return static_cast<int64_t>(m_bottom - m_top) * m_width >
           static_cast<int64_t>(m_right - m_left) * m_height;
}

int BGFCommon::setOriBlock() {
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
    void* handle = DICreate();
    if (handle != nullptr) DISetContent(handle, w, h, 32);
    return handle;
}

void BGFCommon::ReleaseTempImage(void* handle) { DIDestroy(handle); }

bool BGFCommon::render(const unsigned char* src, unsigned char* dst) {
    const int W = m_width, H = m_height;
    const int cw = m_right - m_left, ch = m_bottom - m_top;
    if (!sized(m_crop.get(), cw + 1, ch + 1) || !sized(m_backdrop.get(), W, H + 4)) return false;
    if (m_twoImages && !sized(m_sharp.get(), W, H)) return false;
    unsigned char* crop = DIGetBits(m_crop.get());
    unsigned char* backdrop = DIGetBits(m_backdrop.get());
    const size_t cropRow = static_cast<size_t>(cw + 1) * 4;
    const int copyCount = cw + 1 < W - m_left ? cw + 1 : W - m_left;
    for (int y = m_top; y < m_bottom; ++y) {
        const unsigned char* s =
            src + (static_cast<size_t>(y) * W + static_cast<size_t>(m_left)) * 4;
        unsigned char* c = crop + static_cast<size_t>(y - m_top) * cropRow;
        std::memcpy(c, s, static_cast<size_t>(copyCount) * 4);
        addLuminance(c, static_cast<size_t>(copyCount), m_luminance);
        // Columns past the frame keep the new picture's zeros (the last frame's blur
        // reached them).
        std::memset(c + static_cast<size_t>(copyCount) * 4, 0,
                    cropRow - static_cast<size_t>(copyCount) * 4);
    }
    // The crop's last row is not part of the frame's centre: it repeats the row above, or,
    // with no row above, keeps the new picture's zeros.
    unsigned char* last = crop + static_cast<size_t>(ch) * cropRow;
    if (ch > 0) {
        std::memcpy(last, last - cropRow, cropRow);
    } else {
        std::memset(last, 0, cropRow);
    }
    if (m_twoImages && !DIImageResize(m_sharp.get(), m_crop.get(), IMAGE_INTERPOLATION_BILINEAR))
        return false;
    if (m_blur) {
        const int radius =
            toInt(static_cast<double>(static_cast<float>(W < H ? W : H) * m_level / 8.8f));
        if (radius >= 1) gaussianBlurMulThread(crop, cw + 1, ch + 1, radius);
    }
    if (!DIImageResize(m_backdrop.get(), m_crop.get(), IMAGE_INTERPOLATION_BILINEAR)) return false;
    m_size[0] = W;
    m_size[1] = H;
    m_size[2] = 0;
    m_size[3] = 0;
    Proc(backdrop, nullptr, m_size, 0, m_level);
    if (m_twoImages) Proc(backdrop, nullptr, DIGetBits(m_sharp.get()), nullptr, m_size, 0, m_level);
    const int tint[3] = {m_B, m_G, m_R};
    compositeOverBackdrop(src, backdrop, dst, static_cast<size_t>(W) * static_cast<size_t>(H),
                          tint);
    return true;
}

}  // namespace morvane
