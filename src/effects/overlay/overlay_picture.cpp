#include "effects/overlay/overlay_picture.h"

#include <cstdint>
#include <string>

#include "framework/catalogue.h"
#include "framework/picture.h"
#include "framework/zeroed_buffer.h"

namespace morvane {
namespace {

void loadOnce(void*& handle, const wchar_t* name) {
    if (handle != nullptr) return;
    handle = DICreate();
    // A failed load leaves the handle empty; it is not tried again. An empty name would name
    // the folder itself: there is nothing to load.
    if (handle != nullptr && name != nullptr && name[0] != L'\0')
        DILoadImage32B(handle, picturePath(name).c_str());
}

inline uint8_t blendByte(uint32_t o, uint32_t a, uint32_t base) {
    return static_cast<uint8_t>((o * a + base * (256u - a) + 255u) >> 8);
}

}  // namespace

bool isWideFrame(int width, int height) {
    if (height == 0) return false;
    return static_cast<double>(width) / static_cast<double>(height) == 16.0 / 9.0;
}

const unsigned char* framePixels(void* handle, int width, int height) {
    const unsigned char* bits = DIGetBits(handle);
    if (bits == nullptr || DIGetWidth(handle) != width || DIGetHeight(handle) != height ||
        static_cast<std::size_t>(DIGetDataSize(handle)) < frameByteCount(width, height))
        return nullptr;
    return bits;
}

AspectPicture::~AspectPicture() {
    if (m_wide != nullptr) DIDestroy(m_wide);
    if (m_classic != nullptr) DIDestroy(m_classic);
    if (m_working != nullptr) DIDestroy(m_working);
}

const unsigned char* AspectPicture::prepare(bool wide, const wchar_t* wideName,
                                            const wchar_t* classicName, int width, int height) {
    void*& loaded = wide ? m_wide : m_classic;
    loadOnce(loaded, wide ? wideName : classicName);
    if (m_working == nullptr) m_working = DICreate();
    if (m_working == nullptr) return nullptr;
    if (DIGetWidth(m_working) != width || DIGetHeight(m_working) != height) {
        // Zero-filled at the frame size; an empty loaded picture is not scaled and leaves it
        // so, fully transparent.
        if (DISetContent(m_working, width, height, 32) && DIGetBits(loaded) != nullptr)
            DIImageResize(m_working, loaded, IMAGE_INTERPOLATION_BILINEAR);
    }
    return framePixels(m_working, width, height);
}

void blendOverSource(const unsigned char* src, const unsigned char* picture, unsigned char* dst,
                     std::size_t count) {
    if (picture == nullptr) {
        for (std::size_t i = 0; i < count * 4; i += 4) {
            dst[i] = src[i];
            dst[i + 1] = src[i + 1];
            dst[i + 2] = src[i + 2];
            dst[i + 3] = 255;
        }
        return;
    }
    for (std::size_t i = 0; i < count * 4; i += 4) {
        const uint32_t a = picture[i + 3];
        dst[i] = blendByte(picture[i], a, src[i]);
        dst[i + 1] = blendByte(picture[i + 1], a, src[i + 1]);
        dst[i + 2] = blendByte(picture[i + 2], a, src[i + 2]);
        dst[i + 3] = 255;
    }
}

void blendOverSourceScaled(const unsigned char* src, const unsigned char* picture,
                           unsigned char* dst, std::size_t count, float alphaScale) {
    if (picture == nullptr || alphaScale == 1.0f) {
        blendOverSource(src, picture, dst, count);
        return;
    }
    // The scaled alpha of each of the 256 alpha values, truncated as a float product.
    uint8_t weight[256];
    for (int a = 0; a < 256; ++a) {
        const float w = static_cast<float>(a) * alphaScale;
        weight[a] = static_cast<uint8_t>(w >= 0.0f && w <= 255.0f ? static_cast<int>(w) : 0);
    }
    for (std::size_t i = 0; i < count * 4; i += 4) {
        const uint32_t a = weight[picture[i + 3]];
        dst[i] = blendByte(picture[i], a, src[i]);
        dst[i + 1] = blendByte(picture[i + 1], a, src[i + 1]);
        dst[i + 2] = blendByte(picture[i + 2], a, src[i + 2]);
        dst[i + 3] = 255;
    }
}

void blendOverGrey(const unsigned char* src, const unsigned char* picture, unsigned char* dst,
                   std::size_t count, bool green) {
    for (std::size_t i = 0; i < count * 4; i += 4) {
        const uint32_t g = (static_cast<uint32_t>(src[i]) + src[i + 1] + src[i + 2]) / 3u;
        const uint32_t side = green ? g / 3u : g;
        if (picture == nullptr) {
            dst[i] = static_cast<uint8_t>(side);
            dst[i + 1] = static_cast<uint8_t>(g);
            dst[i + 2] = static_cast<uint8_t>(side);
        } else {
            const uint32_t a = picture[i + 3];
            dst[i] = blendByte(picture[i], a, side);
            dst[i + 1] = blendByte(picture[i + 1], a, g);
            dst[i + 2] = blendByte(picture[i + 2], a, side);
        }
        dst[i + 3] = 255;
    }
}

}  // namespace morvane
