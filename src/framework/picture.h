// The picture library: pictures behind opaque handles, loaded from PNG or JPEG files, sized,
// and scaled into one another. A picture is straight BGRA (alpha in byte 3), rows of
// width * 4 bytes without padding, row 0 first, so callers read and write it as a frame.
//
// An empty handle (new, or after a failed load or sizing) is 0 x 0 with no pixels:
// DIGetBits gives null and DIGetDataSize 0. Every function accepts a null handle.
// Calling order: create, load or set content, resize when needed, read pixels, destroy.
#ifndef MORVANE_FRAMEWORK_PICTURE_H
#define MORVANE_FRAMEWORK_PICTURE_H

namespace morvane {

// Scaling filters of DIImageResize. Only bilinear exists: pixel centres aligned, samples
// past the edges clamped to the edge, all four channels alike.
enum IMAGE_INTERPOLATION : int { IMAGE_INTERPOLATION_BILINEAR = 2 };

// A new, empty handle; null only when memory runs out.
void* DICreate();
// Frees the handle and its pixels.
void DIDestroy(void* handle);
// Loads the PNG or JPEG file at path. Nonzero on success; 0 on failure (a missing, unknown,
// truncated or corrupt file, a side above 16384), and then the handle is empty.
int DILoadImage32B(void* handle, const wchar_t* path);
// Gives the handle a new zero-filled picture of width x height; bits must be 32. Nonzero on
// success; a side below 1 or more than INT32_MAX bytes leaves the handle empty and gives 0.
int DISetContent(void* handle, int width, int height, int bits);
// Scales source into target at the size target already has (DISetContent beforehand; the
// aspect ratio is not kept). Target first, source second. Nonzero on success; 0 when
// either picture is empty or mode is not bilinear, and then target is left as it was.
int DIImageResize(void* target, void* source, IMAGE_INTERPOLATION mode);
// The picture's pixels, read and written in place; null for an empty handle.
unsigned char* DIGetBits(void* handle);
int DIGetWidth(void* handle);
int DIGetHeight(void* handle);
// width * height * 4.
int DIGetDataSize(void* handle);

// Owner of one handle, destroyed with the owner.
class PictureHandle {
public:
    PictureHandle() : m_handle(DICreate()) {}
    ~PictureHandle() { DIDestroy(m_handle); }
    PictureHandle(const PictureHandle&) = delete;
    PictureHandle& operator=(const PictureHandle&) = delete;

    void* get() const { return m_handle; }
    bool empty() const { return DIGetBits(m_handle) == nullptr; }

private:
    void* m_handle;
};

}  // namespace morvane

#endif
