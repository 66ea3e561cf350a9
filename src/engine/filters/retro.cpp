// Retro filters: old-film tints with flicker and grain, print looks through per-channel
// curves, the four-season strips and the dust-and-scratch pass.
#include "engine/filters/retro.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdlib>
#include <climits>
#include <cstring>
#include <vector>

#include "framework/random.h"
#include "morvane/tonetables.h"

extern "C" {
#include "engine/filters/retro_data.inc"
}

namespace {

using morvane::nextRandom;

inline uint8_t* rowOf(AME_IMAGE* img, int y) {
    return img->bits + static_cast<size_t>(y) * static_cast<size_t>(img->stride);
}

inline uint8_t clip(int v) { return clip_byte[v]; }  // v within -256..511

// Applies tB, tG, tR to B, G, R of every pixel; T is uint8_t or int (tables of 0..255).
template <class T>
void curveSet(AME_IMAGE* img, const T* tB, const T* tG, const T* tR) {
    for (int y = 0; y < img->height; ++y) {
        uint8_t* p = rowOf(img, y);
        for (int x = 0; x < img->width; ++x, p += 4) {
            p[0] = static_cast<uint8_t>(tB[p[0]]);
            p[1] = static_cast<uint8_t>(tG[p[1]]);
            p[2] = static_cast<uint8_t>(tR[p[2]]);
        }
    }
}

// The scratch profile: the scratch pass reads its first three entries.
const int kScratchProfile[3] = {243, 227, 225};

constexpr int kCanvasWidth = 1024;
constexpr int kCanvasHeight = 768;

// Working pictures of the dust pass: the canvas and the canvas scaled to the frame. With an
// instance they live in its grow-only buffers (the filters that stamp dust keep no frame
// copies there), so a clip does not allocate and fault in 11 MB on every frame.
struct DustBuffers {
    uint8_t* canvas = nullptr;
    uint8_t* scaled = nullptr;
    std::vector<uint8_t> ownCanvas, ownScaled;
};

bool dustBuffers(AME_INST* inst, int width, int height, DustBuffers& b) {
    const int64_t scaledBytes = int64_t(width) * height * 4;
    const int canvasBytes = kCanvasWidth * kCanvasHeight * 4;
    try {
        if (inst != nullptr && scaledBytes <= INT32_MAX) {
            b.canvas = static_cast<uint8_t*>(GetInstImg(inst, canvasBytes));
            b.scaled = static_cast<uint8_t*>(GetInstTemp(inst, static_cast<int>(scaledBytes)));
        } else {
            b.ownCanvas.resize(static_cast<size_t>(canvasBytes));
            b.ownScaled.resize(static_cast<size_t>(scaledBytes));
            b.canvas = b.ownCanvas.data();
            b.scaled = b.ownScaled.data();
        }
    } catch (...) {
        return false;
    }
    return b.canvas != nullptr && b.scaled != nullptr;
}

// Draws dustCount patches onto a white canvas and scales it to the frame: the AND mask.
// Returns false when the working pictures cannot be had.
bool dustMask(int dustCount, int width, int height, DustBuffers& b) {
    try {
        cv::Mat canvas(kCanvasHeight, kCanvasWidth, CV_8UC4, b.canvas);
        canvas.setTo(cv::Scalar::all(255));
        for (int n = 0; n < dustCount; ++n) {
            const int y0 = nextRandom() % 758;
            const int x0 = nextRandom() % 1014;
            const int k = nextRandom() % 6;
            const uint8_t* patch = AEffect_Noise + 100 * k;
            for (int i = 0; i < 10; ++i) {
                uint8_t* c = canvas.ptr<uint8_t>(y0 + i) + 4 * x0;
                for (int j = 0; j < 10; ++j, c += 4) c[0] = c[1] = c[2] = patch[10 * i + j];
            }
        }
        cv::Mat scaled(height, width, CV_8UC4, b.scaled);
        // OpenCV may spread the resize over its own worker threads; the result is the same
        // either way. OpenCV's thread settings belong to the whole process (and to the host,
        // which may use OpenCV itself), so they are left as they are.
        cv::resize(canvas, scaled, scaled.size(), 0, 0, cv::INTER_LINEAR);
        return scaled.data == b.scaled;  // written in place, not reallocated
    } catch (...) {
        return false;
    }
}

// The dust pass on img; inst, when given, lends its buffers.
int dustAndScratchPass(AME_IMAGE* img, int dustCount, int scratchCount, AME_INST* inst) {
    const int w = img->width, h = img->height;
    // A white canvas scales to white, and ANDing with white changes nothing, so without
    // dust the canvas is not drawn or scaled at all.
    if (dustCount > 0) {
        DustBuffers b;
        if (!dustBuffers(inst, w, h, b) || !dustMask(dustCount, w, h, b)) return AME_E_MEMORY;
        const size_t rowBytes = static_cast<size_t>(w) * 4;
        for (int y = 0; y < h; ++y) {
            uint8_t* p = rowOf(img, y);
            const uint8_t* m = b.scaled + static_cast<size_t>(h - 1 - y) * rowBytes;  // upside down
            for (size_t i = 0; i < rowBytes; i += 4) {
                p[i] &= m[i];
                p[i + 1] &= m[i + 1];
                p[i + 2] &= m[i + 2];
            }
        }
    }
    for (int n = 0; n < scratchCount; ++n) {
        const int r1 = nextRandom();
        const int r2 = nextRandom();
        // The scratch column is drawn modulo width - 10: frames narrower than 11 pixels
        // get no scratches (the draws are still made, so the sequence stays the same).
        if (w < 11) continue;
        const int count = r1 % 3 + 1;
        const int x = r2 % (w - 10);
        for (int y = 0; y < h; ++y) {
            uint8_t* p = rowOf(img, y) + 4 * x;
            for (int j = 0; j < count; ++j, p += 4) {
                for (int c = 0; c < 3; ++c) {
                    const int v = (p[c] & kScratchProfile[j]) + 30;
                    p[c] = static_cast<uint8_t>(v > 255 ? 255 : v);
                }
            }
        }
    }
    return AME_OK;
}

// The dust and scratch draws of the filters that call the pass, then the pass.
int dustAndScratches(AME_IMAGE* img, AME_INST* inst) {
    const int dust = nextRandom() % 30;
    const int scratches = nextRandom() % 5;
    return dustAndScratchPass(img, dust, scratches, inst);
}

// Youth fresh: the output of a stretched channel value c1 under the curve value f of the
// pixel's luma, through the exposure curve. Depends on (f, c1) only: built once.
struct FreshTable {
    uint8_t out[128][256];
};

const FreshTable& freshTable() {
    static const FreshTable table = [] {
        FreshTable t{};
        for (int f = 0; f < 128; ++f) {
            for (int c1 = 0; c1 < 256; ++c1) {
                float o;
                if (c1 < 128) {
                    o = static_cast<float>(c1) / 255.0f * static_cast<float>(2 * f + 128);
                } else {
                    o = 255.0f - static_cast<float>(255 - c1) * 2.0f *
                                     static_cast<float>(191 - f) / 255.0f;
                }
                t.out[f][c1] = static_cast<uint8_t>(g_FuncMap_FreshExposure[static_cast<int>(o)]);
            }
        }
        return t;
    }();
    return table;
}

}  // namespace

extern "C" {

int DoAndNoise(AME_IMAGE* img, int dustCount, int scratchCount) {
    return dustAndScratchPass(img, dustCount, scratchCount, nullptr);
}

int DoFilterOldMovie(AME_IMAGE* img, AME_INST* inst) {
    int k = nextRandom() & 63;
    int f[68];
    for (int& v : f) v = (nextRandom() & 31) - 16;
    const int status = dustAndScratches(img, inst);
    if (status != AME_OK) return status;
    const int* bg = g_FuncMap_Levels_0_255_1_50_240;
    const int* red = g_FuncMap_Levels_0_255_1_120_250;
    const int w = img->width;
    for (int y = 0; y < img->height; ++y) {
        uint8_t* p = rowOf(img, y);
        int x = 0;
        for (; x + 4 <= w; x += 4, p += 16) {
            int sumR = 0;
            for (int j = 0; j < 4; ++j) {
                uint8_t* q = p + 4 * j;
                const int a = (q[2] + q[0]) >> 1;
                q[0] = q[1] = clip(bg[a & 248] + f[k + j]);
                q[2] = clip(red[a] + f[k + j]);
                sumR += q[2];
            }
            k = (k + sumR + 4) & 63;
        }
        for (; x < w; ++x, p += 4) {
            const int a = (p[2] + p[0]) >> 1;
            p[0] = p[1] = clip(bg[a & 248] + f[k]);
            p[2] = clip(red[a] + f[k]);
            k = (k + p[2] + 1) & 63;
        }
    }
    return AME_OK;
}

int DoFilter1839(AME_IMAGE* img, AME_INST*) {
    uint32_t k = static_cast<uint32_t>(nextRandom() & 63);
    int g[68];
    for (int& v : g) v = (nextRandom() & 63) + 224;
    const int* lum = g_FuncMap_Levels_1_206_1p05_27_207;
    const int* tB = g_FuncMap_Levels_0_255_1_12_185;
    const int* tG = g_FuncMap_Levels_0_235_1_10_196;
    const int* tR = g_FuncMap_Levels_0_242_1p09_1_216;
    const int w = img->width;
    uint32_t previousGain = 0;  // gain of the previous end-of-row pixel, across rows
    auto tone = [&](uint8_t* q, int gain) {
        const int Y = (q[0] + 2 * q[1] + q[2]) >> 2;
        const int v = (lum[Y] * gain) >> 8;
        q[0] = static_cast<uint8_t>(tB[v]);
        q[1] = static_cast<uint8_t>(tG[v]);
        q[2] = static_cast<uint8_t>(tR[v]);
        return v;
    };
    for (int y = 0; y < img->height; ++y) {
        uint8_t* p = rowOf(img, y);
        int x = 0;
        // The index formulas only keep their low 6 bits: unsigned arithmetic gives the
        // same bits without overflow on wide or tall frames.
        const uint32_t uy = static_cast<uint32_t>(y);
        for (; x + 4 <= w; x += 4, p += 16) {
            const uint32_t first = static_cast<uint32_t>(tone(p, g[k]));
            for (int j = 1; j < 4; ++j) tone(p + 4 * j, g[k + j]);
            k = (first * uy + k + static_cast<uint32_t>(x) * static_cast<uint32_t>(g[k]) + 4) & 63;
        }
        for (; x < w; ++x, p += 4) {
            const uint32_t Y = static_cast<uint32_t>((p[0] + 2 * p[1] + p[2]) >> 2);
            k = (Y * uy + previousGain * static_cast<uint32_t>(x) + Y) & 63;
            previousGain = static_cast<uint32_t>(g[k]);
            tone(p, g[k]);
        }
    }
    return AME_OK;
}

int DoFilter1920(AME_IMAGE* img, AME_INST* inst) {
    uint32_t k = static_cast<uint32_t>(nextRandom() & 255);
    const int status = dustAndScratches(img, inst);
    if (status != AME_OK) return status;
    for (int y = 0; y < img->height; ++y) {
        uint8_t* p = rowOf(img, y);
        for (int x = 0; x < img->width; ++x, p += 4) {
            const int n = rand_byte[k & 1023] >> 3;
            const int g = (((p[0] + 2 * p[1] + p[2]) >> 2) * (n + 192)) >> 8;
            p[0] = p[1] = p[2] = static_cast<uint8_t>(g);
            k = (k + static_cast<uint32_t>(n + 192 + g)) & 0xFFFF;
        }
    }
    return AME_OK;
}

int DoFilter7OS(AME_IMAGE* img, AME_INST* inst) {
    const int status = dustAndScratches(img, inst);
    if (status != AME_OK) return status;
    curveSet(img, g_TuneMap_Old7OSBlue, g_TuneMap_Old7OSGreen, g_TuneMap_Old7OSRed);
    return AME_OK;
}

int DoFilterSiena(AME_IMAGE* img, AME_INST* inst) {
    uint32_t k = static_cast<uint32_t>(nextRandom() & 255);
    const int status = dustAndScratches(img, inst);
    if (status != AME_OK) return status;
    for (int y = 0; y < img->height; ++y) {
        uint8_t* p = rowOf(img, y);
        for (int x = 0; x < img->width; ++x, p += 4) {
            p[0] = static_cast<uint8_t>(g_TuneMap_OldSienaBlue[p[0]]);
            p[1] = static_cast<uint8_t>(g_TuneMap_OldSienaGreen[p[1]]);
            p[2] = static_cast<uint8_t>((g_TuneMap_Old7OSRed[p[2]] * rand_byte[k & 1023]) >> 8);
            k = (static_cast<uint32_t>(p[0] + p[1] + p[2]) + k) & 0xFFFF;
        }
    }
    return AME_OK;
}

int DoFilterCyanBlue(AME_IMAGE* img, AME_INST* inst) {
    uint8_t* t = static_cast<uint8_t*>(GetInstMem(inst, 768, AME_CHANGE_TABLES));
    if (t == nullptr) return AME_E_MEMORY;
    if (inst->changeBits & AME_CHANGE_TABLES) {
        for (int i = 0; i < 256; ++i) {
            const int arc = (i * (255 - i)) >> 7;
            const int c = i < 129 ? arc : 255 - arc;
            const int d = i == 0 ? 0 : (255 - (256 * (255 - i)) / i < 0 ? 0 : 255 - (256 * (255 - i)) / i);
            t[i] = static_cast<uint8_t>(static_cast<int>(0.6 * i + 0.4 * c));
            t[256 + i] = static_cast<uint8_t>(static_cast<int>(0.7 * i + 0.3 * c));
            t[512 + i] = static_cast<uint8_t>(static_cast<int>((1.0 - 0.7) * i + 0.7 * d));
        }
        inst->changeBits &= ~AME_CHANGE_TABLES;
    }
    curveSet(img, t, t + 256, t + 512);
    return AME_OK;
}

int DoFilterGrayRetro(AME_IMAGE* img, AME_INST*) {
    // s starts as a raw draw; unsigned arithmetic keeps the low bits the index uses.
    uint32_t k = static_cast<uint32_t>(nextRandom() & 0xFFFF);
    uint32_t s = static_cast<uint32_t>(nextRandom());
    for (int y = 0; y < img->height; ++y) {
        uint8_t* p = rowOf(img, y);
        for (int x = 0; x < img->width; ++x, p += 4) {
            const uint32_t a = static_cast<uint32_t>((p[2] + p[0]) >> 1);
            const uint32_t n = static_cast<uint32_t>(rand_byte[(a * k + s) & 1023] >> 3);
            s = n + 192;
            const uint32_t g = (a * s) >> 8;
            p[0] = p[1] = p[2] = static_cast<uint8_t>(g);
            k = (k + n + 192 + static_cast<uint32_t>(x)) & 0xFFFF;
        }
    }
    return AME_OK;
}

int DoFilterXPro(AME_IMAGE* img, AME_INST* inst) {
    const int status = dustAndScratches(img, inst);
    if (status != AME_OK) return status;
    curveSet(img, PurpleBlue, PurpleGreen, PurpleRed);
    return AME_OK;
}

int DoFilterSeason(AME_IMAGE* img, AME_INST*) {
    const int w = img->width;
    const int q = w >> 2;
    const float scale = static_cast<float>(w) / 640.0f;
    const int d = static_cast<int>((scale > 1.0f ? scale : 1.0f) * 4.0f);
    // Strip bounds clamped to the four strips: on frames under 16 pixels a divider is wider
    // than its strip and would start before the row.
    auto at = [&](int v) { return v < 0 ? 0 : (v > 4 * q ? 4 * q : v); };
    const int cut[8] = {0, at(q - d), q, at(2 * q - d), 2 * q, at(3 * q - d), 3 * q, 4 * q};
    for (int y = 0; y < img->height; ++y) {
        uint8_t* row = rowOf(img, y);
        for (int x = cut[0]; x < cut[1]; ++x) {
            uint8_t* p = row + 4 * x;
            p[0] = static_cast<uint8_t>(g_TuneMap_CrossBlue[p[0]]);
            p[1] = static_cast<uint8_t>(g_TuneMap_CrossGreen[p[1]]);
            p[2] = static_cast<uint8_t>(g_TuneMap_CrossRed[p[2]]);
        }
        for (int x = cut[2]; x < cut[3]; ++x) {
            uint8_t* p = row + 4 * x;
            p[0] = ProBlue[p[0]];
            p[1] = ProGreen[p[1]];
            p[2] = ProRed[p[2]];
        }
        for (int x = cut[4]; x < cut[5]; ++x) {
            uint8_t* p = row + 4 * x;
            p[0] = clip(p[0] - 45);
            p[1] = clip(p[1] - 22);
            p[2] = clip(p[2] + 45);
        }
        for (int x = cut[6]; x < cut[7]; ++x) {
            uint8_t* p = row + 4 * x;
            p[0] = clip(p[0] + 90);
            p[1] = clip(p[1] + 45);
            p[2] = clip(p[2] - 90);
        }
        // The dividers, drawn last so that a divider wider than its strip stays black.
        for (int s = 1; s <= 3; ++s) {
            for (int x = at(s * q - d); x < s * q; ++x) {
                uint8_t* p = row + 4 * x;
                p[0] = p[1] = p[2] = 0;
            }
        }
    }
    return AME_OK;
}

int DoFilterYouthFresh(AME_IMAGE* img, AME_INST*) {
    const FreshTable& fresh = freshTable();
    // Pivot stretch of each channel: (163 v + 92 |v - pivot|) >> 8.
    uint8_t stretch[3][256];
    const int pivots[3] = {135, 39, 17};  // B, G, R
    for (int c = 0; c < 3; ++c) {
        for (int v = 0; v < 256; ++v) {
            const int dist = v > pivots[c] ? v - pivots[c] : pivots[c] - v;
            stretch[c][v] = static_cast<uint8_t>((163 * v + 92 * dist) >> 8);
        }
    }
    for (int y = 0; y < img->height; ++y) {
        uint8_t* p = rowOf(img, y);
        for (int x = 0; x < img->width; ++x, p += 4) {
            const int b1 = stretch[0][p[0]], g1 = stretch[1][p[1]], r1 = stretch[2][p[2]];
            const int Y = (76 * r1 + 150 * g1 + 29 * b1 + 255) >> 8;
            p[0] = fresh.out[g_TuneMap_FreshnessBlue[Y] >> 1][b1];
            p[1] = fresh.out[g_TuneMap_FreshnessGreen[Y] >> 1][g1];
            p[2] = fresh.out[g_TuneMap_FreshnessRed[Y] >> 1][r1];
        }
    }
    return AME_OK;
}

int DoFilterJapaness(AME_IMAGE* img, AME_INST*) {
    curveSet(img, g_TuneMap_JapanLomoB, g_TuneMap_JapanLomoG, g_TuneMap_JapanLomoR);
    return AME_OK;
}
int DoFilterMovie(AME_IMAGE* img, AME_INST*) {
    curveSet(img, g_TuneMap_MovieLomoB, g_TuneMap_MovieLomoG, g_TuneMap_MovieLomoR);
    return AME_OK;
}
int DoFilterCrossPro(AME_IMAGE* img, AME_INST*) {
    curveSet(img, g_TuneMap_CrossBlue, g_TuneMap_CrossGreen, g_TuneMap_CrossRed);
    return AME_OK;
}
int DoFilterRetro(AME_IMAGE* img, AME_INST*) {
    curveSet(img, g_TuneMap_RetroBlue, g_TuneMap_RetroGreen, g_TuneMap_RetroRed);
    return AME_OK;
}
int DoFilterCinnamon(AME_IMAGE* img, AME_INST*) {
    curveSet(img, g_TuneMap_CinnamonBlue, g_TuneMap_CinnamonGreen, g_TuneMap_CinnamonRed);
    return AME_OK;
}
int DoFilterJapanLomo(AME_IMAGE* img, AME_INST*) {
    curveSet(img, g_TuneMap_PurpleLomoBlue, g_TuneMap_PurpleLomoGreen, g_TuneMap_PurpleLomoRed);
    return AME_OK;
}
int DoFilterBlueTears(AME_IMAGE* img, AME_INST*) {
    curveSet(img, g_TuneMap_BlueTearB, g_TuneMap_BlueTearG, g_TuneMap_BlueTearR);
    return AME_OK;
}
int DoFilterPurpleLove(AME_IMAGE* img, AME_INST*) {
    curveSet(img, g_TuneMap_PurpleLoveB, g_TuneMap_PurpleLoveG, g_TuneMap_PurpleLoveR);
    return AME_OK;
}

int DoAddFrame(AME_IMAGE* img, int ellipseWidth, int ellipseHeight) {
    const int64_t a = ellipseWidth >> 1;
    const int64_t b = ellipseHeight >> 1;
    if (b == 0) return AME_E_PARAM;  // k divides by b squared
    // 64-bit throughout: the squares overflow int for ellipses a few thousand pixels wide.
    const int64_t a2 = a * a;
    const int64_t k = (a2 * 1024) / (b * b);
    const int64_t hw = img->width >> 1, hh = img->height >> 1;
    const int64_t E = (hh * hh * k) >> 10;
    const int64_t hw2 = hw * hw;
    for (int y = 0; y < img->height; ++y) {
        uint8_t* p = rowOf(img, y);
        const int64_t dy = y - hh;
        const int64_t dyTerm = (dy * k * dy) >> 10;
        for (int x = 0; x < img->width; ++x, p += 4) {
            const int64_t dx = x - hw;
            const int64_t D = dx * dx + dyTerm;
            if (D <= a2) continue;
            // D > a2 and D <= hw2 + E make the divisor positive and f fall in 0..255.
            const int64_t f = ((E + hw2 - D) * 256) / (hw2 - a2 + E);
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((p[c] * f) >> 8);
        }
    }
    return AME_OK;
}

}  // extern "C"
