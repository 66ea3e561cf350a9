// The noisy black-and-white look (BwOldNoise): one draw of the shared generator per pixel in
// raster order, mixed with the blue byte into a grey written to B, G and R, then smeared by
// ImageMeanBlurAdd with radius 1.
//
// That blur works in place: a window sees the pixels already replaced before it (to the
// left in the row pass, above in the column pass), so each output depends on the previous
// one. With radius 1 it is, per channel,
//   rows:    H(0) = (G(0) + G(1)) / 2,  H(x) = (H(x-1) + G(x) + G(x+1)) / 3 for 0 < x < w-1,
//            the last column kept;
//   columns: V(0) = (H(0) + H(1)) / 2,  V(y) = (V(y-1) + H(y) + H(y+1)) / 3,
//            V(h-1) = (V(h-2) + H(h-1)) / 2,
// with the shorter windows of frames one pixel wide or high. The three channels hold the
// same grey, so here the blur runs once, on 16-bit greys, in bands of eight rows: the row
// pass keeps a band column by column, one row per lane, so the chain H(x-1) -> H(x) runs for
// eight rows at once; the band is then turned back into rows for the column pass, which runs
// across the row. Divisions by 3 are (s * 43691) >> 17, exact for every s below 2^17.
#include <cstring>

#include "framework/random.h"
#include "framework/zeroed_buffer.h"
#include "looks/toolkit.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace morvane {
namespace looks {
namespace {

// The look as written: the grey into the frame, then the blur of the toolkit. Used where the
// band buffers cannot be had and where there is no SSE2.
int oldNoisePlain(AME_IMAGE* img) {
    RandomRun draws(static_cast<uint64_t>(img->width) * static_cast<uint64_t>(img->height));
    for (int y = 0; y < img->height; ++y) {
        uint8_t* p = row(img, y);
        draws.next(static_cast<uint64_t>(img->width), [&p](int r) {
            const int v = ((r & 255) * 71 + p[0] * 185) >> 8;
            p[0] = p[1] = p[2] = static_cast<uint8_t>(v);
            p += 4;
        });
    }
    return ImageMeanBlurAdd(img, 1);
}

#if defined(__SSE2__)
constexpr int kBand = 8;

// floor(s / 3) in 16-bit lanes: 3 * 43691 = 2^17 + 1, so (s * 43691) >> 17 is s / 3 plus
// less than s / 2^17 / 3, too little to reach the next integer for s < 2^17.
inline __m128i third(__m128i s) {
    return _mm_srli_epi16(_mm_mulhi_epu16(s, _mm_set1_epi16(static_cast<short>(0xAAAB))), 1);
}

// Eight vectors of eight 16-bit values turned into their eight columns (its own inverse).
inline void transpose8x16(__m128i* v) {
    const __m128i a0 = _mm_unpacklo_epi16(v[0], v[1]), a1 = _mm_unpackhi_epi16(v[0], v[1]);
    const __m128i a2 = _mm_unpacklo_epi16(v[2], v[3]), a3 = _mm_unpackhi_epi16(v[2], v[3]);
    const __m128i a4 = _mm_unpacklo_epi16(v[4], v[5]), a5 = _mm_unpackhi_epi16(v[4], v[5]);
    const __m128i a6 = _mm_unpacklo_epi16(v[6], v[7]), a7 = _mm_unpackhi_epi16(v[6], v[7]);
    const __m128i b0 = _mm_unpacklo_epi32(a0, a2), b1 = _mm_unpackhi_epi32(a0, a2);
    const __m128i b2 = _mm_unpacklo_epi32(a1, a3), b3 = _mm_unpackhi_epi32(a1, a3);
    const __m128i b4 = _mm_unpacklo_epi32(a4, a6), b5 = _mm_unpackhi_epi32(a4, a6);
    const __m128i b6 = _mm_unpacklo_epi32(a5, a7), b7 = _mm_unpackhi_epi32(a5, a7);
    v[0] = _mm_unpacklo_epi64(b0, b4);
    v[1] = _mm_unpackhi_epi64(b0, b4);
    v[2] = _mm_unpacklo_epi64(b1, b5);
    v[3] = _mm_unpackhi_epi64(b1, b5);
    v[4] = _mm_unpacklo_epi64(b2, b6);
    v[5] = _mm_unpackhi_epi64(b2, b6);
    v[6] = _mm_unpacklo_epi64(b3, b7);
    v[7] = _mm_unpackhi_epi64(b3, b7);
}

inline __m128i load(const uint16_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void store(uint16_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

class NoiseBands {
public:
    // Buffers for a frame of width w; ok() is false when they could not be had.
    explicit NoiseBands(int w)
        : w_(w),
          padded_((static_cast<size_t>(w) + 7) / 8 * 8),
          block_(morvane::allocateZeroed<uint16_t>(padded_ * (2 * kBand + 2))) {
        if (block_ != nullptr) {
            cols_ = block_.get();
            rows_ = cols_ + padded_ * kBand;
            pending_ = rows_ + padded_ * kBand;
            above_ = pending_ + padded_;
        }
    }
    bool ok() const { return block_ != nullptr; }

    void run(AME_IMAGE* img) {
        const int h = img->height;
        RandomRun draws(static_cast<uint64_t>(w_) * static_cast<uint64_t>(h));
        for (int y0 = 0; y0 < h; y0 += kBand) {
            const int m = h - y0 < kBand ? h - y0 : kBand;
            for (int k = 0; k < m; ++k) {
                const uint8_t* p = row(img, y0 + k);
                uint16_t* c = cols_ + k;
                draws.next(static_cast<uint64_t>(w_), [&p, &c](int r) {
                    *c = static_cast<uint16_t>(((r & 255) * 71 + p[0] * 185) >> 8);
                    p += 4;
                    c += kBand;
                });
            }
            rowPass();
            toRows();
            // The last row of the band above waited for this band's first row.
            if (y0 > 0) columnRow(img, y0 - 1, y0 - 1 > 0, pending_, rows_);
            for (int k = 0; k + 1 < m; ++k)
                columnRow(img, y0 + k, y0 + k > 0, rows_ + padded_ * k, rows_ + padded_ * (k + 1));
            const uint16_t* last = rows_ + padded_ * (m - 1);
            if (y0 + m == h) {
                columnRow(img, h - 1, h > 1, last, nullptr);
            } else {
                std::memcpy(pending_, last, padded_ * sizeof(uint16_t));
            }
        }
    }

private:
    // The row pass over the band's columns, eight rows per vector.
    void rowPass() {
        if (w_ < 2) return;
        __m128i next = load(cols_ + kBand);
        __m128i prev = _mm_srli_epi16(_mm_add_epi16(load(cols_), next), 1);
        store(cols_, prev);
        for (int x = 1; x + 1 < w_; ++x) {
            const __m128i own = next;
            next = load(cols_ + kBand * (x + 1));
            // own + next first: the chain from one column to the next is one add shorter.
            prev = third(_mm_add_epi16(prev, _mm_add_epi16(own, next)));
            store(cols_ + kBand * x, prev);
        }
    }

    // The band from columns back into rows, eight columns at a time.
    void toRows() {
        for (size_t x = 0; x < padded_; x += 8) {
            __m128i v[8];
            for (int i = 0; i < 8; ++i) v[i] = load(cols_ + kBand * (x + i));
            transpose8x16(v);
            for (int k = 0; k < kBand; ++k) store(rows_ + padded_ * k + x, v[k]);
        }
    }

    // The column pass of row y: from the row above's result (above_, when hasAbove), the
    // row's own row-pass greys and those of the row below (when there is one). Writes the
    // grey to B, G and R of the frame row, alpha kept, and keeps it in above_.
    void columnRow(AME_IMAGE* img, int y, bool hasAbove, const uint16_t* own,
                   const uint16_t* below) {
        for (size_t x = 0; x < padded_; x += 8) {
            const __m128i o = load(own + x);
            __m128i v;
            if (hasAbove && below != nullptr) {
                v = third(_mm_add_epi16(_mm_add_epi16(load(above_ + x), o), load(below + x)));
            } else if (below != nullptr) {
                v = _mm_srli_epi16(_mm_add_epi16(o, load(below + x)), 1);
            } else if (hasAbove) {
                v = _mm_srli_epi16(_mm_add_epi16(load(above_ + x), o), 1);
            } else {
                v = o;
            }
            store(above_ + x, v);
        }
        uint8_t* p = row(img, y);
        const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        int x = 0;
        for (; x + 8 <= w_; x += 8, p += 32) {
            const __m128i g = _mm_packus_epi16(load(above_ + x), _mm_setzero_si128());
            const __m128i gg = _mm_unpacklo_epi8(g, g);
            __m128i* q = reinterpret_cast<__m128i*>(p);
            const __m128i lo = _mm_unpacklo_epi16(gg, gg), hi = _mm_unpackhi_epi16(gg, gg);
            _mm_storeu_si128(q, _mm_or_si128(_mm_andnot_si128(alpha, lo),
                                             _mm_and_si128(_mm_loadu_si128(q), alpha)));
            _mm_storeu_si128(q + 1, _mm_or_si128(_mm_andnot_si128(alpha, hi),
                                                 _mm_and_si128(_mm_loadu_si128(q + 1), alpha)));
        }
        for (; x < w_; ++x, p += 4) p[0] = p[1] = p[2] = static_cast<uint8_t>(above_[x]);
    }

    int w_;
    size_t padded_;
    morvane::ZeroedArray<uint16_t> block_;
    uint16_t* cols_ = nullptr;     // the band by columns: cols_[x * kBand + k], row k of the band
    uint16_t* rows_ = nullptr;     // the band by rows: rows_[k * padded_ + x]
    uint16_t* pending_ = nullptr;  // row-pass greys of the band above's last row
    uint16_t* above_ = nullptr;    // the column pass's result for the row above
};
#endif

}  // namespace
}  // namespace looks
}  // namespace morvane

extern "C" int BwOldNoise(AME_IMAGE* img) {
    using namespace morvane::looks;
    if (!usable(img)) return kNoFrame;
#if defined(__SSE2__)
    NoiseBands bands(img->width);
    if (bands.ok()) {
        bands.run(img);
        return kOk;
    }
#endif
    return oldNoisePlain(img);
}
