// Row walkers shared by the merge routines: B, G and R of every frame pixel are replaced by
// a function of the frame's and the picture's bytes of the same channel; A is kept.
//
// A blend is a struct of three forms of one byte formula, all giving the same bytes:
//   static uint8_t byte(uint8_t f, uint8_t p);                      one byte
//   static __m128i sse2(__m128i f, __m128i p);                      16 bytes (SSE2)
//   MORVANE_MERGE_AVX2 static __m256i avx2(__m256i f, __m256i p);   32 bytes (AVX2)
//   static constexpr int kNeutral;   a picture byte, 0 or 255, that gives back every frame
//                                    byte, or -1 where there is none
// (the vector forms only where MORVANE_MERGE_SIMD is defined). The vector loops keep the
// frame's alpha branch-free: they put kNeutral in the picture's alpha bytes before the
// blend, or, without one, select the frame's alpha bytes after it.
#ifndef MORVANE_ENGINE_MERGES_MERGE_LOOP_H
#define MORVANE_ENGINE_MERGES_MERGE_LOOP_H

#include <cstddef>
#include <cstdint>

#include "engine/core.h"
#include "framework/vector_path.h"

// The vector loops: x86-64 (SSE2 is part of its baseline) with GCC or Clang, whose target
// attribute lets the AVX2 forms sit beside baseline code.
#if defined(MORVANE_AVX2_PATH)
#include <immintrin.h>
#define MORVANE_MERGE_SIMD 1
#define MORVANE_MERGE_AVX2 __attribute__((target("avx2")))
#endif

namespace morvane {

// The merge frame loops follow the library's vector path (framework/vector_path.h): one
// byte at a time (the compiler's own vector code), or 16 (SSE2) or 32 (AVX2) at a time.

inline uint8_t* mergeRow(AME_IMAGE* img, int y) {
    return img->bits + static_cast<std::ptrdiff_t>(y) * img->stride;
}
inline const uint8_t* mergeRow(const AME_IMAGE* img, int y) {
    return img->bits + static_cast<std::ptrdiff_t>(y) * img->stride;
}

// f <- op(f, p) for the colour bytes of one row of n bytes. The op runs on every byte and
// the alpha byte is then put back, a form the compiler turns into vector code (ops on
// uint8_t values keep the vector lanes narrow).
template <class Op>
inline void mergeBytes(uint8_t* __restrict f, const uint8_t* __restrict p, int n, Op op) {
    for (int i = 0; i < n; ++i) {
        const uint8_t r = op(f[i], p[i]);
        f[i] = ((i & 3) == 3) ? f[i] : r;
    }
}

#if defined(MORVANE_MERGE_SIMD)
// The frame's bytes where mask is set, r's elsewhere.
inline __m128i mergeKeep(__m128i mask, __m128i f, __m128i r) {
    return _mm_or_si128(_mm_and_si128(mask, f), _mm_andnot_si128(mask, r));
}

// Blend of 16 bytes with the frame's alpha bytes (mask) kept.
template <class Blend>
inline __m128i mergeBlendSse2(__m128i mask, __m128i f, __m128i p) {
    static_assert(Blend::kNeutral == 0 || Blend::kNeutral == 255 || Blend::kNeutral == -1,
                  "a neutral picture byte is 0 or 255");
    if constexpr (Blend::kNeutral == 255) return Blend::sse2(f, _mm_or_si128(p, mask));
    if constexpr (Blend::kNeutral == 0) return Blend::sse2(f, _mm_andnot_si128(mask, p));
    return mergeKeep(mask, f, Blend::sse2(f, p));
}

// 16 bytes (4 pixels) at a time; returns the bytes done, a multiple of 16.
template <class Blend>
inline int mergeBytesSse2(uint8_t* f, const uint8_t* p, int n) {
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i fv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(f + i));
        const __m128i pv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(f + i), mergeBlendSse2<Blend>(alpha, fv, pv));
    }
    return i;
}

MORVANE_MERGE_AVX2 inline __m256i mergeKeepAvx2(__m256i mask, __m256i f, __m256i r) {
    return _mm256_or_si256(_mm256_and_si256(mask, f), _mm256_andnot_si256(mask, r));
}

template <class Blend>
MORVANE_MERGE_AVX2 inline __m256i mergeBlendAvx2(__m256i mask, __m256i f, __m256i p) {
    if constexpr (Blend::kNeutral == 255) return Blend::avx2(f, _mm256_or_si256(p, mask));
    if constexpr (Blend::kNeutral == 0) return Blend::avx2(f, _mm256_andnot_si256(mask, p));
    return mergeKeepAvx2(mask, f, Blend::avx2(f, p));
}

// 32 bytes (8 pixels) at a time; returns the bytes done, a multiple of 32.
template <class Blend>
MORVANE_MERGE_AVX2 inline int mergeBytesAvx2(uint8_t* f, const uint8_t* p, int n) {
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i fv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(f + i));
        const __m256i pv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(f + i),
                            mergeBlendAvx2<Blend>(alpha, fv, pv));
    }
    return i;
}

// The AVX2 frame loop; kept out of line so the rest of the routine stays baseline code.
template <class Blend>
MORVANE_MERGE_AVX2 void mergeFrameAvx2(AME_IMAGE* frame, const AME_IMAGE* picture) {
    const int n = frame->width * 4;
    for (int y = 0; y < frame->height; ++y) {
        uint8_t* f = mergeRow(frame, y);
        const uint8_t* p = mergeRow(picture, y);
        const int done = mergeBytesAvx2<Blend>(f, p, n);
        mergeBytes(f + done, p + done, n - done, Blend::byte);
    }
}
#endif

// f <- Blend(f, p) over the whole frame, rows stepped by each image's own stride. The
// vector loops cover whole groups of 4 or 8 pixels of a row and the byte loop the rest,
// so every loop gives the byte loop's bytes.
template <class Blend>
inline void mergeFrame(AME_IMAGE* frame, const AME_IMAGE* picture) {
    const int n = frame->width * 4;
    const VectorPath loop = vectorPath();
#if defined(MORVANE_MERGE_SIMD)
    if (loop == VectorPath::Avx2) {
        mergeFrameAvx2<Blend>(frame, picture);
        return;
    }
#endif
    for (int y = 0; y < frame->height; ++y) {
        uint8_t* f = mergeRow(frame, y);
        const uint8_t* p = mergeRow(picture, y);
        int done = 0;
#if defined(MORVANE_MERGE_SIMD)
        if (loop == VectorPath::Sse2) done = mergeBytesSse2<Blend>(f, p, n);
#endif
        mergeBytes(f + done, p + done, n - done, Blend::byte);
    }
}

// f <- table[f * 256 + p] for the colour bytes (a 256 x 256 blend table).
inline void mergeFrameTable(AME_IMAGE* frame, const AME_IMAGE* picture, const uint8_t* table) {
    const int w = frame->width;
    for (int y = 0; y < frame->height; ++y) {
        uint8_t* f = mergeRow(frame, y);
        const uint8_t* p = mergeRow(picture, y);
        for (int x = 0; x < w; ++x, f += 4, p += 4) {
            f[0] = table[f[0] << 8 | p[0]];
            f[1] = table[f[1] << 8 | p[1]];
            f[2] = table[f[2] << 8 | p[2]];
        }
    }
}

// Entry checks of the exported routines: -3 for a frame record the engine would refuse or a
// picture that does not fit it (see merges.h), else 0.
bool mergePictureFits(const AME_IMAGE* frame, const AME_IMAGE* picture);
inline int mergeCheckImages(AME_IMAGE* frame, const AME_IMAGE* picture) {
    if (CheckAImage(frame) != AME_OK) return AME_E_IMAGE;
    return mergePictureFits(frame, picture) ? AME_OK : AME_E_IMAGE;
}
inline bool mergeValidInstance(const AME_INST* inst) {
    return inst != nullptr && inst->size == kAmeInstSize;
}

}  // namespace morvane

#endif
