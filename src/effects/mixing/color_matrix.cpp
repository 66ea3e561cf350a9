#include "effects/mixing/color_matrix.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "primitives/frame_words.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace morvane {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Rotation of the grey axis into the y-z plane and then onto z (1/sqrt 2, 1/sqrt 3 and
// sqrt(2/3) rounded to float).
constexpr float kGreyXSin = 0.70710677f;
constexpr float kGreyXCos = 0.70710677f;
constexpr float kGreyYSin = 0.57735026f;
constexpr float kGreyYCos = 0.81649661f;

void setIdentity(float (*m)[4]) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m[i][j] = (i == j) ? 1.0f : 0.0f;
}

// One result of the matrix, truncated and limited to a byte. Limiting the float first
// gives the same byte as truncating and then limiting, and never converts a value
// outside the int range (NaN gives 0).
inline uint32_t toByte(float v) {
    const float low = v > 0.0f ? v : 0.0f;
    const float limited = low < 255.0f ? low : 255.0f;
    return static_cast<uint32_t>(static_cast<int>(limited));
}

}  // namespace

void matrixmult(float (*a)[4], float (*b)[4], float (*c)[4]) {
    float temp[4][4];
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            temp[y][x] =
                b[y][0] * a[0][x] + b[y][1] * a[1][x] + b[y][2] * a[2][x] + b[y][3] * a[3][x];
    std::memcpy(c, temp, sizeof temp);
}

void identmat(float* m) {
    for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

void applyMatrixToPixelsScalar(const unsigned char* src, unsigned char* dst, std::size_t count,
                               float (*mat)[4]) {
    const float m00 = mat[0][0], m01 = mat[0][1], m02 = mat[0][2];
    const float m10 = mat[1][0], m11 = mat[1][1], m12 = mat[1][2];
    const float m20 = mat[2][0], m21 = mat[2][1], m22 = mat[2][2];
    const float m30 = mat[3][0], m31 = mat[3][1], m32 = mat[3][2];
    mapWords(src, dst, count, [=](uint32_t v) {
        const float x = static_cast<float>(static_cast<int>(byte0(v)));
        const float y = static_cast<float>(static_cast<int>(byte1(v)));
        const float z = static_cast<float>(static_cast<int>(byte2(v)));
        const float tx = x * m00 + y * m10 + z * m20 + m30;
        const float ty = x * m01 + y * m11 + z * m21 + m31;
        const float tz = x * m02 + y * m12 + z * m22 + m32;
        return makeWord(toByte(tx), toByte(ty), toByte(tz), alphaBits(v));
    });
}

void applyMatrixToPixels(const unsigned char* src, unsigned char* dst, std::size_t count,
                         float (*mat)[4]) {
    std::size_t done = 0;
#if defined(__SSE2__)
    // Four pixels at a time, the same float operations in the same order as the scalar
    // loop, so the bytes are equal.
    const __m128 m00 = _mm_set1_ps(mat[0][0]), m01 = _mm_set1_ps(mat[0][1]),
                 m02 = _mm_set1_ps(mat[0][2]);
    const __m128 m10 = _mm_set1_ps(mat[1][0]), m11 = _mm_set1_ps(mat[1][1]),
                 m12 = _mm_set1_ps(mat[1][2]);
    const __m128 m20 = _mm_set1_ps(mat[2][0]), m21 = _mm_set1_ps(mat[2][1]),
                 m22 = _mm_set1_ps(mat[2][2]);
    const __m128 m30 = _mm_set1_ps(mat[3][0]), m31 = _mm_set1_ps(mat[3][1]),
                 m32 = _mm_set1_ps(mat[3][2]);
    const __m128i low = _mm_set1_epi32(0xFF);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128 zero = _mm_setzero_ps(), top = _mm_set1_ps(255.0f);
    // max(v, 0) is v > 0 ? v : 0 and min(v, 255) is v < 255 ? v : 255, NaN included.
    auto toBytes = [&](__m128 v) { return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(v, zero), top)); };
    for (; done + 4 <= count; done += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * done));
        const __m128 x = _mm_cvtepi32_ps(_mm_and_si128(v, low));
        const __m128 y = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(v, 8), low));
        const __m128 z = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(v, 16), low));
        const __m128 tx = _mm_add_ps(
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, m00), _mm_mul_ps(y, m10)), _mm_mul_ps(z, m20)),
            m30);
        const __m128 ty = _mm_add_ps(
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, m01), _mm_mul_ps(y, m11)), _mm_mul_ps(z, m21)),
            m31);
        const __m128 tz = _mm_add_ps(
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, m02), _mm_mul_ps(y, m12)), _mm_mul_ps(z, m22)),
            m32);
        const __m128i out =
            _mm_or_si128(_mm_or_si128(toBytes(tx), _mm_slli_epi32(toBytes(ty), 8)),
                         _mm_or_si128(_mm_slli_epi32(toBytes(tz), 16), _mm_and_si128(v, alpha)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * done), out);
    }
#endif
    applyMatrixToPixelsScalar(src + 4 * done, dst + 4 * done, count - done, mat);
}

void applymatrix(unsigned int* pixels, float (*mat)[4], int count) {
    if (pixels == nullptr || mat == nullptr || count < 1) return;
    auto* bytes = reinterpret_cast<unsigned char*>(pixels);
    applyMatrixToPixels(bytes, bytes, static_cast<std::size_t>(count), mat);
}

void xformpnt(float (*mat)[4], float x, float y, float z, float* tx, float* ty, float* tz) {
    *tx = x * mat[0][0] + y * mat[1][0] + z * mat[2][0] + mat[3][0];
    *ty = x * mat[0][1] + y * mat[1][1] + z * mat[2][1] + mat[3][1];
    *tz = x * mat[0][2] + y * mat[1][2] + z * mat[2][2] + mat[3][2];
}

void cscalemat(float (*mat)[4], float rscale, float gscale, float bscale) {
    float m[4][4];
    setIdentity(m);
    m[0][0] = rscale;
    m[1][1] = gscale;
    m[2][2] = bscale;
    matrixmult(m, mat, mat);
}

void lummat(float (*mat)[4]) {
    float m[4][4];
    setIdentity(m);
    const float w[3] = {kLumWeightX, kLumWeightY, kLumWeightZ};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = w[i];
    matrixmult(m, mat, mat);
}

void saturatemat(float (*mat)[4], float sat) {
    float m[4][4];
    setIdentity(m);
    const double s = sat;
    const double w[3] = {kLumWeightX, kLumWeightY, kLumWeightZ};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = static_cast<float>((1.0 - s) * w[i] + (i == j ? s : 0.0));
    matrixmult(m, mat, mat);
}

void offsetmat(float (*mat)[4], float xoffset, float yoffset, float zoffset) {
    float m[4][4];
    setIdentity(m);
    m[3][0] = xoffset;
    m[3][1] = yoffset;
    m[3][2] = zoffset;
    matrixmult(m, mat, mat);
}

void xrotatemat(float (*mat)[4], float rs, float rc) {
    float m[4][4];
    setIdentity(m);
    m[1][1] = rc;
    m[1][2] = rs;
    m[2][1] = -rs;
    m[2][2] = rc;
    matrixmult(m, mat, mat);
}

void yrotatemat(float (*mat)[4], float rs, float rc) {
    float m[4][4];
    setIdentity(m);
    m[0][0] = rc;
    m[0][2] = -rs;
    m[2][0] = rs;
    m[2][2] = rc;
    matrixmult(m, mat, mat);
}

void zrotatemat(float (*mat)[4], float rs, float rc) {
    float m[4][4];
    setIdentity(m);
    m[0][0] = rc;
    m[0][1] = rs;
    m[1][0] = -rs;
    m[1][1] = rc;
    matrixmult(m, mat, mat);
}

void zshearmat(float (*mat)[4], float dx, float dy) {
    float m[4][4];
    setIdentity(m);
    m[0][2] = dx;
    m[1][2] = dy;
    matrixmult(m, mat, mat);
}

void simplehuerotatemat(float (*mat)[4], float rot) {
    const double radians = static_cast<double>(rot) * kPi / 180.0;
    xrotatemat(mat, kGreyXSin, kGreyXCos);
    yrotatemat(mat, -kGreyYSin, kGreyYCos);
    zrotatemat(mat, static_cast<float>(std::sin(radians)), static_cast<float>(std::cos(radians)));
    yrotatemat(mat, kGreyYSin, kGreyYCos);
    xrotatemat(mat, -kGreyXSin, kGreyXCos);
}

void huerotatemat(float (*mat)[4], float rot) {
    float l[4][4];
    setIdentity(l);
    // Turn the grey axis onto z.
    xrotatemat(l, kGreyXSin, kGreyXCos);
    yrotatemat(l, -kGreyYSin, kGreyYCos);
    // Shear so that the plane of constant luminance is horizontal: the rotation about z
    // then leaves luminance alone.
    float lx, ly, lz;
    xformpnt(l, kLumWeightX, kLumWeightY, kLumWeightZ, &lx, &ly, &lz);
    const float zsx = lx / lz;
    const float zsy = ly / lz;
    zshearmat(l, zsx, zsy);
    const double radians = static_cast<double>(rot) * kPi / 180.0;
    zrotatemat(l, static_cast<float>(std::sin(radians)), static_cast<float>(std::cos(radians)));
    // Undo the shear and the axis rotations.
    zshearmat(l, -zsx, -zsy);
    yrotatemat(l, kGreyYSin, kGreyYCos);
    xrotatemat(l, -kGreyXSin, kGreyXCos);
    matrixmult(l, mat, mat);
}

void printmat(float (*mat)[4]) {
    std::fprintf(stderr, "\n");
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) std::fprintf(stderr, "%f ", mat[y][x]);
        std::fprintf(stderr, "\n");
    }
    std::fprintf(stderr, "\n");
}

}  // namespace morvane
