// Shared picture handling of the overlay effects: the aspect choice, the pictures of one
// overlay loaded once from the picture folder, and their frame-sized working copy.
#ifndef MORVANE_EFFECTS_OVERLAY_OVERLAY_PICTURE_H
#define MORVANE_EFFECTS_OVERLAY_OVERLAY_PICTURE_H

#include <cstddef>

namespace morvane {

// Whether a frame uses the 16:9 pictures: only when width / height is exactly 16 / 9 in
// double arithmetic. Every other frame, near-16:9 and portrait ones too, uses the 4:3 ones.
bool isWideFrame(int width, int height);

// Pixels of a picture handle when it is exactly width x height with all its bytes, else
// null.
const unsigned char* framePixels(void* handle, int width, int height);

// One overlay picture with a 16:9 and a 4:3 version. Only the version of the frame's aspect
// is ever loaded, on the first frame, and only once: a missing or unreadable file leaves
// its handle empty for good. The working copy is the loaded picture scaled to the frame;
// without a loaded picture it stays zero-filled, that is fully transparent.
class AspectPicture {
public:
    AspectPicture() = default;
    ~AspectPicture();
    AspectPicture(const AspectPicture&) = delete;
    AspectPicture& operator=(const AspectPicture&) = delete;

    // Loads the version of the aspect if not yet tried and fits the working copy to
    // width x height. Returns its pixels, width * height * 4 bytes of B, G, R, A, or null
    // when the working copy cannot be had (memory).
    const unsigned char* prepare(bool wide, const wchar_t* wideName, const wchar_t* classicName,
                                 int width, int height);

    // The handles, null until first needed (for tests).
    void* wideHandle() const { return m_wide; }
    void* classicHandle() const { return m_classic; }
    void* workingHandle() const { return m_working; }

private:
    void* m_wide = nullptr;
    void* m_classic = nullptr;
    void* m_working = nullptr;
};

// The blends of the overlays, per pixel over a packed BGRA frame of count pixels; the
// output alpha is always 255. picture may be null: it then counts as fully transparent.

// out = (o * a + s * (256 - a) + 255) >> 8 with s the source, o and a the picture's colour
// and alpha; the scaled form uses a' = (int)((float)a * alphaScale) in place of a, the
// scale kept within 0 .. 1 (NaN counts as 0).
void blendOverSource(const unsigned char* src, const unsigned char* picture, unsigned char* dst,
                     std::size_t count);
void blendOverSourceScaled(const unsigned char* src, const unsigned char* picture,
                           unsigned char* dst, std::size_t count, float alphaScale);
// The same over the grey g = (B + G + R) / 3 of the source (green false), or over the green
// base (g / 3, g, g / 3) (green true).
void blendOverGrey(const unsigned char* src, const unsigned char* picture, unsigned char* dst,
                   std::size_t count, bool green);
// out = ((100 - w) * o + w * g) / 100 with g the source's grey and w = greyPercent
// (0 .. 100); the picture's alpha is not used. picture must not be null.
void mixWithGrey(const unsigned char* src, const unsigned char* picture, unsigned char* dst,
                 std::size_t count, int greyPercent);

}  // namespace morvane

#endif
