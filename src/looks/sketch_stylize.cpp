// Three stylize looks on a frame alone:
// - once: the Laplacian of the luminance, softened by a soft light with itself and turned
//   into a two-part warm tint;
// - crayon: a pencil dodge of the grey joined by a linear burn with a per-channel contrast
//   curve of the frame;
// - neon light: the local contrast of a 3 x 3 smoothed grey drawn as a blue neon glow inside
//   a white border.
// Each works from planes of one byte per pixel that it writes itself into the instance's
// image-copy buffer, so no caller has to fill that buffer first.
#include <algorithm>
#include <array>
#include <cstring>

#include "looks/sketch_common.h"
#include "looks/sketch_rows.h"
#include "morvane/looks.h"

namespace {

using namespace morvane;
using namespace morvane::sketch;

int checkFrame(AME_IMAGE* img, const AME_INST* inst) {
    if (CheckAImage(img) != AME_OK) return AME_E_IMAGE;
    if (inst == nullptr || inst->size != kAmeInstSize) return AME_E_INSTANCE;
    return AME_OK;
}

// The once look's B, G and R for each softened value s.
struct OnceTint {
    std::array<uint8_t, 256 * 3> bgr;
    OnceTint() {
        const float dark[3] = {148.0f, 184.0f, 206.0f};
        const float light[3] = {-362.0f, -326.0f, -304.0f};
        const int scale[3] = {191, 227, 252};
        for (int s = 0; s < 256; ++s) {
            for (int c = 0; c < 3; ++c) {
                float v;
                if (s < 128)
                    v = float(s) / 255.0f * dark[c];
                else
                    v = float(255 - s) * light[c] / 255.0f + 255.0f;
                // Truncated, low byte kept (the values lie in 0..255 already).
                const int t = static_cast<uint8_t>(static_cast<int>(v));
                bgr[s * 3 + c] = static_cast<uint8_t>((t * scale[c] + 255) >> 8);
            }
        }
    }
};

const OnceTint& onceTint() {
    static const OnceTint t;
    return t;
}

constexpr int kNeonBgr[3] = {237, 144, 82};

}  // namespace

extern "C" {

MORVANE_EXPORT int DoWarpOnce(AME_IMAGE* img, AME_INST* inst) {
    const int check = checkFrame(img, inst);
    if (check != AME_OK) return check;
    const int w = img->width, h = img->height;
    if (w < 3 || h < 3) return AME_OK;  // no interior
    auto* lum = static_cast<uint8_t*>(GetInstImg(inst, img->dataSize));
    if (lum == nullptr) return AME_E_MEMORY;
    writePlane(img, lum, luminance);

    const uint8_t* soft = softLightTable();
    const uint8_t* tint = onceTint().bgr.data();
    for (int y = 1; y < h - 1; ++y) {
        const uint8_t* mid = lum + static_cast<std::size_t>(y) * w;
        const uint8_t* up = mid - w;
        const uint8_t* down = mid + w;
        uint8_t* out = frameRow(img, y);
        for (int x = 1; x < w - 1; ++x) {
            const int c = mid[x];
            const int lap = up[x - 1] + up[x] + up[x + 1] + mid[x - 1] + mid[x + 1] + down[x - 1] +
                            down[x] + down[x + 1] - 8 * c;
            const int i = 255 - std::min(std::max(lap, 0), 255);
            const int t = i >= 128 ? 2 * i - 256 : 0;
            const uint8_t* bgr = tint + 3 * soft[c * 256 + t];
            out[4 * x] = bgr[0];
            out[4 * x + 1] = bgr[1];
            out[4 * x + 2] = bgr[2];
        }
    }
    return AME_OK;
}

MORVANE_EXPORT int DoWarpCrayon(AME_IMAGE* img, AME_INST* inst) {
    const int check = checkFrame(img, inst);
    if (check != AME_OK) return check;
    auto* recip = static_cast<int32_t*>(GetInstMem(inst, 256 * 4, AME_CHANGE_TABLES));
    if (recip == nullptr) return AME_E_MEMORY;
    if ((inst->changeBits & AME_CHANGE_TABLES) != 0) {
        recip[0] = 0;
        for (int i = 1; i < 256; ++i) recip[i] = (1 << 24) / i;
        inst->changeBits &= ~AME_CHANGE_TABLES;
    }
    const int w = img->width, h = img->height;
    if (w < 3 || h < 3) return AME_OK;  // no interior
    auto* grey = static_cast<uint8_t*>(GetInstImg(inst, img->dataSize));
    if (grey == nullptr) return AME_E_MEMORY;
    writePlane(img, grey, pencilGrey);

    // The contrast curve of a channel byte: darker below 128, lighter above.
    uint8_t curve[256];
    for (int c = 0; c < 256; ++c)
        curve[c] =
            static_cast<uint8_t>(c < 128 ? (c * c) >> 7 : 255 - (((255 - c) * (255 - c)) >> 7));
    const uint8_t* dodge = dodgeTable();
    for (int y = 1; y < h - 1; ++y) {
        const uint8_t* mid = grey + static_cast<std::size_t>(y) * w;
        const uint8_t* up = mid - w;
        const uint8_t* down = mid + w;
        uint8_t* out = frameRow(img, y);
        for (int x = 1; x < w - 1; ++x) {
            const int m = max3x3(up, mid, down, x);
            // g <= m, so g * 2^24 / m stays at most 2^24; 64 bits all the same, the table
            // lives in memory the caller can reach.
            const int64_t k = std::min<int64_t>((int64_t(mid[x]) * recip[m]) >> 16, 255);
            const uint8_t* row = dodge + m;
            for (int c = 0; c < 3; ++c) {
                const int p = row[curve[out[4 * x + c]] * 256];
                out[4 * x + c] = static_cast<uint8_t>(std::max<int64_t>(p + k - 255, 0));
            }
        }
    }
    return AME_OK;
}

MORVANE_EXPORT int DoWarpNeonLight(AME_IMAGE* img, AME_INST* inst) {
    const int check = checkFrame(img, inst);
    if (check != AME_OK) return check;
    // Edge map E and glow weight F.
    int edge[256], glow[256];
    for (int i = 0; i < 256; ++i) {
        edge[i] = i < 58 ? (255 * i) / 58 : 255;
        glow[i] = i < 166 ? (255 * i) / 166 : 255;
    }
    auto* buf = static_cast<uint8_t*>(GetInstImg(inst, img->dataSize));
    if (buf == nullptr) return AME_E_MEMORY;

    // Two planes of width x height bytes (the buffer holds at least four): the pencil grey,
    // then its 3 x 3 mean, which keeps the frame's green on the border.
    const int w = img->width, h = img->height;
    const std::size_t n = static_cast<std::size_t>(w) * h;
    uint8_t* grey = buf;
    uint8_t* mean = buf + n;
    for (int y = 0; y < h; ++y) {
        const uint8_t* p = frameRow(img, y);
        uint8_t* m = mean + static_cast<std::size_t>(y) * w;
        if (y == 0 || y == h - 1) {
            for (int x = 0; x < w; ++x) m[x] = p[4 * x + 1];
        } else {
            m[0] = p[1];
            m[w - 1] = p[4 * (w - 1) + 1];
        }
    }

    // The neon colour of each edge value e, blended toward e by its glow weight, and the
    // colour of each range: that of its edge value.
    uint8_t neon[256 * 3];
    for (int e = 0; e < 256; ++e) {
        for (int c = 0; c < 3; ++c) {
            const int k = kNeonBgr[c];
            int v = 0;
            if (e > 127)
                v = std::min((k * 256) / (511 - 2 * e), 255);
            else if (e > 0)
                v = std::max(255 - ((255 - k) * 256) / (2 * e), 0);
            neon[e * 3 + c] = static_cast<uint8_t>(e + asr((v - e) * glow[e], 8));
        }
    }
    NeonColours colours;
    for (int r = 0; r < 256; ++r) {
        const uint8_t* bgr = neon + 3 * edge[r];
        colours.colour[r] = bgr[0] | uint32_t(bgr[1]) << 8 | uint32_t(bgr[2]) << 16;
    }
    colours.prepare();

    // Row by row, each plane row made just before the first row that reads it: the grey of
    // row y + 1, the mean of row y, then the neon of row y - 1, so the grey always reads
    // rows of the frame that are still unchanged. The border turns white last (the grey
    // reads it; the neon keeps to the interior).
    const VectorPath path = vectorPath();
    auto greyOf = [&](int y) {
        greyRow(frameRow(img, y), grey + static_cast<std::size_t>(y) * w, w, path);
    };
    auto neonOf = [&](int y) {
        const uint8_t* mid = mean + static_cast<std::size_t>(y) * w;
        neonRow(mid - w, mid, mid + w, colours, frameRow(img, y), w, path);
    };
    for (int y = 0; y < std::min(h, 2); ++y) greyOf(y);
    for (int y = 1; y < h - 1; ++y) {
        greyOf(y + 1);
        const uint8_t* mid = grey + static_cast<std::size_t>(y) * w;
        meanRow(mid - w, mid, mid + w, mean + static_cast<std::size_t>(y) * w, w, path);
        if (y >= 2) neonOf(y - 1);
    }
    if (h >= 3) neonOf(h - 2);
    whitenBorder(img);
    return AME_OK;
}

}  // extern "C"
