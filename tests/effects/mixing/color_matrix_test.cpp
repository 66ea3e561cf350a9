// The colour-matrix toolkit: product order and aliasing, builder placement and composition,
// the luminance-keeping hue rotation, the pixel transform's limits, and the printout.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "effects/mixing/color_matrix.h"

namespace morvane {
namespace {

using Mat = float[4][4];

void identity(Mat m) { identmat(&m[0][0]); }

void expectPoint(Mat m, float x, float y, float z, float ex, float ey, float ez, float tol,
                 const char* what) {
    float tx, ty, tz;
    xformpnt(m, x, y, z, &tx, &ty, &tz);
    EXPECT_NEAR(tx, ex, tol) << what;
    EXPECT_NEAR(ty, ey, tol) << what;
    EXPECT_NEAR(tz, ez, tol) << what;
}

TEST(ColorMatrix, ProductIsSecondTimesFirstAndMayOverwriteEither) {
    Mat a, b, c, expect;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            a[i][j] = static_cast<float>(i * 4 + j + 1);
            b[i][j] = static_cast<float>((i + 2) * (j + 1) % 7 - 3);
        }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += b[i][k] * a[k][j];
            expect[i][j] = s;
        }
    matrixmult(a, b, c);
    EXPECT_EQ(std::memcmp(c, expect, sizeof c), 0);

    Mat a2, b2;
    std::memcpy(a2, a, sizeof a);
    std::memcpy(b2, b, sizeof b);
    matrixmult(a2, b, a2);
    EXPECT_EQ(std::memcmp(a2, expect, sizeof a2), 0) << "result into the first operand";
    matrixmult(a, b2, b2);
    EXPECT_EQ(std::memcmp(b2, expect, sizeof b2), 0) << "result into the second operand";
}

TEST(ColorMatrix, BuildersPlaceTheirTermsAndApplyInCallOrder) {
    const float s = 0.6f, c = 0.8f;
    struct Case {
        const char* what;
        void (*build)(Mat);
        float in[3], out[3];
    } cases[] = {
        {"scale", [](Mat m) { cscalemat(m, 2, 3, 4); }, {1, 1, 1}, {2, 3, 4}},
        {"offset", [](Mat m) { offsetmat(m, 1, 2, 3); }, {1, 1, 1}, {2, 3, 4}},
        {"x rotation", [](Mat m) { xrotatemat(m, 0.6f, 0.8f); }, {0, 1, 0}, {0, c, s}},
        {"y rotation", [](Mat m) { yrotatemat(m, 0.6f, 0.8f); }, {1, 0, 0}, {c, 0, -s}},
        {"z rotation", [](Mat m) { zrotatemat(m, 0.6f, 0.8f); }, {1, 0, 0}, {c, s, 0}},
        {"z shear", [](Mat m) { zshearmat(m, 2, 3); }, {1, 1, 1}, {1, 1, 6}},
        {"offset then scale",
         [](Mat m) {
             offsetmat(m, 1, 2, 3);
             cscalemat(m, 2, 2, 2);
         },
         {1, 1, 1},
         {4, 6, 8}},
        {"scale then offset",
         [](Mat m) {
             cscalemat(m, 2, 2, 2);
             offsetmat(m, 1, 2, 3);
         },
         {1, 1, 1},
         {3, 4, 5}},
        {"luminance", [](Mat m) { lummat(m); }, {1, 1, 1}, {1, 1, 1}},
        {"luminance of x", [](Mat m) { lummat(m); }, {1, 0, 0}, {0.3086f, 0.3086f, 0.3086f}},
        {"saturation 1", [](Mat m) { saturatemat(m, 1); }, {10, 20, 30}, {10, 20, 30}},
        {"saturation 0", [](Mat m) { saturatemat(m, 0); }, {0, 1, 0}, {0.6094f, 0.6094f, 0.6094f}},
        {"saturation 2",
         [](Mat m) { saturatemat(m, 2); },
         {1, 0, 0},
         {2 - 0.3086f, -0.3086f, -0.3086f}},
    };
    for (const Case& k : cases) {
        Mat m;
        identity(m);
        k.build(m);
        expectPoint(m, k.in[0], k.in[1], k.in[2], k.out[0], k.out[1], k.out[2], 1e-5f, k.what);
    }
}

TEST(ColorMatrix, HueRotationKeepsLuminanceAndGreyAndTurnsByTheAngle) {
    const float lum[3] = {0.3086f, 0.6094f, 0.0820f};
    for (float angle : {0.0f, 30.0f, 90.0f, 180.0f, 198.0f, 270.0f, 356.0f}) {
        Mat m;
        identity(m);
        huerotatemat(m, angle);
        expectPoint(m, 100, 100, 100, 100, 100, 100, 1e-3f, "grey stays grey");
        const float colours[][3] = {{200, 50, 10}, {0, 0, 255}, {30, 220, 90}};
        for (const auto& in : colours) {
            float x, y, z;
            xformpnt(m, in[0], in[1], in[2], &x, &y, &z);
            EXPECT_NEAR(lum[0] * x + lum[1] * y + lum[2] * z,
                        lum[0] * in[0] + lum[1] * in[1] + lum[2] * in[2], 2e-3f)
                << "luminance at " << angle;
        }
    }
    // Three turns by 120 degrees come back to the start; one does not.
    Mat m;
    identity(m);
    huerotatemat(m, 120);
    expectPoint(m, 0, 0, 0, 0, 0, 0, 1e-4f, "black stays black");
    float x, y, z;
    xformpnt(m, 200, 50, 10, &x, &y, &z);
    EXPECT_GT(std::fabs(x - 200) + std::fabs(y - 50) + std::fabs(z - 10), 50.0f);
    huerotatemat(m, 120);
    huerotatemat(m, 120);
    expectPoint(m, 200, 50, 10, 200, 50, 10, 1e-2f, "three turns of 120 degrees");
    // Without the shear the rotation about the grey axis still keeps grey grey.
    identity(m);
    simplehuerotatemat(m, 77);
    expectPoint(m, 60, 60, 60, 60, 60, 60, 1e-3f, "simple rotation keeps grey");
}

TEST(ColorMatrix, PixelTransformTruncatesLimitsAndKeepsAlpha) {
    struct Case {
        const char* what;
        void (*build)(Mat);
        uint32_t in, out;
    } cases[] = {
        {"identity", [](Mat) {}, 0x80FF7F01u, 0x80FF7F01u},
        {"halves truncate", [](Mat m) { cscalemat(m, 0.5f, 0.5f, 0.5f); }, 0x11FF0301u,
         0x117F0100u},
        {"above 255 limits", [](Mat m) { cscalemat(m, 3, 1, 1); }, 0x00000090u, 0x000000FFu},
        {"below 0 limits", [](Mat m) { offsetmat(m, -300, -0.5f, 400); }, 0xFF102030u, 0xFFFF1F00u},
        {"not a number gives 0", [](Mat m) { cscalemat(m, NAN, 1, 1); }, 0x01020304u, 0x01020300u},
        {"byte order", [](Mat m) { offsetmat(m, 1, 2, 3); }, 0x00000000u, 0x00030201u},
    };
    for (const Case& k : cases) {
        Mat m;
        identity(m);
        k.build(m);
        unsigned int px[3] = {k.in, k.in, 0xDEADBEEFu};
        applymatrix(px, m, 2);
        EXPECT_EQ(px[0], k.out) << k.what;
        EXPECT_EQ(px[1], k.out) << k.what;
        EXPECT_EQ(px[2], 0xDEADBEEFu) << k.what << ": past the count";
    }
    Mat m;
    identity(m);
    unsigned int px = 0x12345678u;
    applymatrix(&px, m, 0);
    applymatrix(&px, m, -5);
    EXPECT_EQ(px, 0x12345678u);
}

TEST(ColorMatrix, VectorPixelLoopEqualsTheScalarOne) {
    std::vector<unsigned char> src(4 * 1003);
    uint32_t r = 99;
    for (auto& b : src) {
        r = r * 1664525u + 1013904223u;
        b = static_cast<unsigned char>(r >> 24);
    }
    struct Case {
        const char* what;
        void (*build)(Mat);
    } cases[] = {
        {"hue 198", [](Mat m) { huerotatemat(m, 198); }},
        {"hue 356", [](Mat m) { huerotatemat(m, 356); }},
        {"saturation 3 and offset",
         [](Mat m) {
             saturatemat(m, 3);
             offsetmat(m, -20.5f, 7.25f, 300);
         }},
        {"huge and tiny", [](Mat m) { cscalemat(m, 1e30f, -1e30f, 1e-30f); }},
        {"not a number", [](Mat m) { offsetmat(m, NAN, 1, INFINITY); }},
    };
    for (const Case& k : cases) {
        Mat m;
        identity(m);
        k.build(m);
        for (size_t count : {size_t(0), size_t(1), size_t(3), size_t(4), size_t(1003)}) {
            std::vector<unsigned char> fast(src.size(), 0x5A), slow(src.size(), 0x5A);
            applyMatrixToPixels(src.data(), fast.data(), count, m);
            applyMatrixToPixelsScalar(src.data(), slow.data(), count, m);
            EXPECT_EQ(fast, slow) << k.what << " count " << count;
        }
        std::vector<unsigned char> inPlace = src, slow(src.size());
        applyMatrixToPixels(inPlace.data(), inPlace.data(), 1003, m);
        applyMatrixToPixelsScalar(src.data(), slow.data(), 1003, m);
        EXPECT_EQ(inPlace, slow) << k.what << " in place";
    }
}

TEST(ColorMatrix, PrintoutFormat) {
    Mat m;
    identity(m);
    m[3][0] = -1.5f;
    testing::internal::CaptureStderr();
    printmat(m);
    const std::string text = testing::internal::GetCapturedStderr();
    EXPECT_EQ(text,
              "\n1.000000 0.000000 0.000000 0.000000 \n0.000000 1.000000 0.000000 0.000000 \n"
              "0.000000 0.000000 1.000000 0.000000 \n-1.500000 0.000000 0.000000 1.000000 \n\n");
}

}  // namespace
}  // namespace morvane
