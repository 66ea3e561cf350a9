// Box blurs of B, G and R stepped by the frame's stride: the separable one (the same
// operation as ImageMeanBlurStandard) and the interval one, which takes box sums on every
// second column and row only and interpolates the others from their two neighbours.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "looks/box_rows.h"
#include "framework/zeroed_buffer.h"
#include "looks/toolkit.h"

namespace {

using morvane::allocateBuffer;
using namespace morvane::looks;

size_t frameBytes(const AME_IMAGE* img) {
    return static_cast<size_t>(img->stride) * static_cast<size_t>(img->height);
}

// 0 to go on, or the status to return at once.
int precheck(const AME_IMAGE* img, int radius, bool* done) {
    *done = true;
    if (img == nullptr) return kNoFrame;
    if (img->height < 1 || img->width < 1) return kOk;
    if (!usable(img)) return kNoFrame;
    if (radius < 0) return kBadArgument;
    if (radius == 0) return kOk;
    *done = false;
    return kOk;
}

// Horizontal pass of one row: box averages of src at the even columns below w - 1 written
// to dst, then the odd columns below w - 1 as the mean of their two neighbours in dst.
void intervalRow(const uint8_t* src, uint8_t* dst, int w, int r, const ExactDivider& full) {
    if (w < 2) return;
    int64_t sum[3] = {0, 0, 0};
    int lo = 0, hi = r < w - 1 ? r : w - 1;
    for (int i = 0; i <= hi; ++i)
        for (int c = 0; c < 3; ++c) sum[c] += src[4 * i + c];
    for (int x = 0; x < w - 1; x += 2) {
        const int64_t n = hi - lo + 1;
        for (int c = 0; c < 3; ++c)
            dst[4 * x + c] = static_cast<uint8_t>(n == full.den ? full(sum[c]) : sum[c] / n);
        const int nlo = x + 2 - r > 0 ? x + 2 - r : 0;
        const int nhi = x + 2 + r < w - 1 ? x + 2 + r : w - 1;
        for (; lo < nlo; ++lo)
            for (int c = 0; c < 3; ++c) sum[c] -= src[4 * lo + c];
        while (hi < nhi) {
            ++hi;
            for (int c = 0; c < 3; ++c) sum[c] += src[4 * hi + c];
        }
    }
    if (w < 3) return;
    for (int x = 1; x < w - 1; x += 2)
        for (int c = 0; c < 3; ++c)
            dst[4 * x + c] =
                static_cast<uint8_t>((dst[4 * (x - 1) + c] + dst[4 * (x + 1) + c]) >> 1);
}

// Vertical pass: box averages of the copy's columns on the even rows, then the odd rows
// below h - 1 as the mean of the rows above and below. Sums run over all four bytes of a
// row (alpha is summed but never written) so the loops run over whole rows of bytes.
template <class Sum>
void intervalColumns(AME_IMAGE* img, const uint8_t* copy, int r, Sum* sums) {
    const int w = img->width, h = img->height;
    const size_t stride = static_cast<size_t>(img->stride);
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    std::memset(sums, 0, sizeof(Sum) * rowBytes);
    int lo = 0, hi = r < h - 1 ? r : h - 1;
    for (int y = 0; y <= hi; ++y) {
        const uint8_t* s = copy + static_cast<size_t>(y) * stride;
        for (size_t i = 0; i < rowBytes; ++i) sums[i] += s[i];
    }
    for (int y = 0; y < h; y += 2) {
        const ExactDivider div(hi - lo + 1);
        uint8_t* out = row(img, y);
        for (size_t i = 0; i < rowBytes; i += 4)
            for (int c = 0; c < 3; ++c)
                out[i + c] = static_cast<uint8_t>(div(int64_t(sums[i + c])));
        const int nlo = y + 2 - r > 0 ? y + 2 - r : 0;
        const int nhi = y + 2 + r < h - 1 ? y + 2 + r : h - 1;
        for (; lo < nlo; ++lo) {
            const uint8_t* s = copy + static_cast<size_t>(lo) * stride;
            for (size_t i = 0; i < rowBytes; ++i) sums[i] -= s[i];
        }
        while (hi < nhi) {
            ++hi;
            const uint8_t* s = copy + static_cast<size_t>(hi) * stride;
            for (size_t i = 0; i < rowBytes; ++i) sums[i] += s[i];
        }
    }
    if (h < 3) return;
    for (int y = 1; y < h - 1; y += 2) {
        const uint8_t* above = row(img, y - 1);
        const uint8_t* below = row(img, y + 1);
        uint8_t* out = row(img, y);
        for (size_t i = 0; i < rowBytes; i += 4)
            for (int c = 0; c < 3; ++c)
                out[i + c] = static_cast<uint8_t>((above[i + c] + below[i + c]) >> 1);
    }
}

}  // namespace

extern "C" {

int ImageAverageBlur(AME_IMAGE* img, int radius) {
    bool done = false;
    const int status = precheck(img, radius, &done);
    if (done) return status;
    return ImageMeanBlurStandard(img, radius);
}

int ImageAverageBlurWithInterval(AME_IMAGE* img, int radius) {
    bool done = false;
    const int status = precheck(img, radius, &done);
    if (done) return status;
    // A radius past the frame's larger side gives the same windows as that side.
    const int side = img->width > img->height ? img->width : img->height;
    const int r = radius > side ? side : radius;
    if (boxRowsApply(img, r)) return intervalBlurRows(img, r);
    const size_t bytes = frameBytes(img);
    const size_t rowBytes = static_cast<size_t>(img->width) * 4;
    // 32-bit column sums hold whenever a whole window of 255s fits.
    const int64_t tallest = 2 * int64_t(r) + 1 < img->height ? 2 * int64_t(r) + 1 : img->height;
    const bool narrow = tallest * 255 <= INT32_MAX;
    // Every buffer is had before the first pixel changes, so a failure leaves the image as
    // it was.
    const auto copy = allocateBuffer<uint8_t>(bytes);
    const auto sums32 = allocateBuffer<uint32_t>(narrow ? rowBytes : 0);
    const auto sums64 = allocateBuffer<uint64_t>(narrow ? 0 : rowBytes);
    if (!copy || (narrow ? !sums32 : !sums64)) return kNoMemory;
    std::memcpy(copy.get(), img->bits, bytes);
    const ExactDivider full(2 * int64_t(r) + 1);
    for (int y = 0; y < img->height; ++y)
        intervalRow(copy.get() + static_cast<size_t>(y) * img->stride, row(img, y), img->width, r,
                    full);
    std::memcpy(copy.get(), img->bits, bytes);
    if (narrow)
        intervalColumns(img, copy.get(), r, sums32.get());
    else
        intervalColumns(img, copy.get(), r, sums64.get());
    return kOk;
}

}  // extern "C"
