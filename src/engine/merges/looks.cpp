// Picture looks of the merge family: old TV, burnt paper, stencil poster, nori, graffito,
// the two pencil sketches and the photo framed in a sketch.
#include <algorithm>
#include <cstring>

#include "engine/merges/merge_loop.h"
#include "engine/merges/merges.h"

namespace morvane {
namespace {

// Screened 64-level posters of the stencil poster and nori looks, one table per channel of
// the instance's colour: s = screen(4 * level, K).
struct PosterLevels {
    // The first index follows the frame's byte order and the second is a frame byte shifted right
    // by 2, so 64 entries cover the whole byte range without a bounds check.
    uint8_t s[3][64];
};

// The table is rebuilt on every call, so a changed instance colour takes effect without a change
// bit or work memory.
PosterLevels posterLevels(const AME_INST* inst) {
    PosterLevels t;
    for (int c = 0; c < 3; ++c) {
        const int k = inst->color[c];
        for (int level = 0; level < 64; ++level) {
            const int q = 4 * level;
            // Adding 255 before the shift keeps the ends exact: level 0 with colour 0 gives 255 -
            // (65280 >> 8) = 0, and colour 255 gives 255 at every level. With colour 100, level 32
            // stands for 128 and gives 255 - ((127 * 155 + 255) >> 8) = 178.
            t.s[c][level] = static_cast<uint8_t>(255 - (((255 - q) * (255 - k) + 255) >> 8));
        }
    }
    return t;
}

}  // namespace
}  // namespace morvane

using namespace morvane;

extern "C" {

int DoOldTV(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST*) {
    const int check = mergeCheckImages(frame, picture);
    if (check != AME_OK) return check;
    const int w = frame->width;
    for (int y = 0; y < frame->height; ++y) {
        uint8_t* f = mergeRow(frame, y);
        const uint8_t* p = mergeRow(picture, y);
        for (int x = 0; x < w; ++x, f += 4, p += 4) {
            // Brightness has to be taken before the loop below overwrites the bytes it is made
            // from.
            const int lum = (f[0] + 2 * f[1] + f[2]) >> 2;
            // Brightness 100 over picture byte 200 gives (20000 + 255) >> 8 = 79; a picture byte
            // of 255 gives the brightness itself.
            for (int c = 0; c < 3; ++c) f[c] = static_cast<uint8_t>((p[c] * lum + 255) >> 8);
        }
    }
    return AME_OK;
}

int DoBurntPaperImage(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST* inst) {
    const int check = mergeCheckImages(frame, picture);
    if (check != AME_OK) return check;
    if (!mergeValidInstance(inst)) return AME_E_INSTANCE;
    // Indexed by luminance + picture value + 1 (1..511); entries up to 256 are zero.
    uint8_t* burn = static_cast<uint8_t*>(GetInstMem(inst, 512, AME_CHANGE_TABLES));
    if (burn == nullptr) return AME_E_MEMORY;
    // The table depends on no instance parameter, so it is filled only while the bit is set;
    // clearing the bit lets later frames reuse it.
    if (inst->changeBits & AME_CHANGE_TABLES) {
        // The smallest index used below is 1, so this entry only pads the table.
        burn[0] = 0;
        for (int i = 1; i < 512; ++i) {
            const int s = i - 1;
            // The part of the sum above 255 is amplified by about 1.3 (85196 / 65536). Luminance
            // 200 with picture 155 sums to 355 and gives (100 * 85196) >> 16 = 129; sums from 452
            // up would pass 255 and are capped.
            burn[i] = static_cast<uint8_t>(s <= 255 ? 0 : std::min(((s - 255) * 85196) >> 16, 255));
        }
        inst->changeBits &= ~AME_CHANGE_TABLES;
    }
    const int w = frame->width;
    for (int y = 0; y < frame->height; ++y) {
        uint8_t* f = mergeRow(frame, y);
        const uint8_t* p = mergeRow(picture, y);
        for (int x = 0; x < w; ++x, f += 4, p += 4) {
            const int lum = (f[0] + 2 * f[1] + f[2]) >> 2;
            for (int c = 0; c < 3; ++c) f[c] = burn[lum + p[c] + 1];
        }
    }
    return AME_OK;
}

int DoStencilPoster(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST* inst) {
    const int check = mergeCheckImages(frame, picture);
    if (check != AME_OK) return check;
    if (!mergeValidInstance(inst)) return AME_E_INSTANCE;
    const PosterLevels t = posterLevels(inst);
    const int w = frame->width;
    for (int y = 0; y < frame->height; ++y) {
        uint8_t* f = mergeRow(frame, y);
        const uint8_t* p = mergeRow(picture, y);
        for (int x = 0; x < w; ++x, f += 4, p += 4) {
            // Each frame byte is first reduced to its poster level, then multiplied by the
            // picture. With colour 100, bytes 128 to 131 share level 32 and value 178; picture 128
            // turns that into (22784 + 255) >> 8 = 89, and picture 255 leaves 178.
            for (int c = 0; c < 3; ++c)
                f[c] = static_cast<uint8_t>((t.s[c][f[c] >> 2] * p[c] + 255) >> 8);
        }
    }
    return AME_OK;
}

int DoNori(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST* inst) {
    const int check = mergeCheckImages(frame, picture);
    if (check != AME_OK) return check;
    if (!mergeValidInstance(inst)) return AME_E_INSTANCE;
    const PosterLevels t = posterLevels(inst);
    const int w = frame->width;
    for (int y = 0; y < frame->height; ++y) {
        uint8_t* f = mergeRow(frame, y);
        const uint8_t* p = mergeRow(picture, y);
        for (int x = 0; x < w; ++x, f += 4, p += 4) {
            // This is a linear burn where DoStencilPoster multiplies: poster value 178 with
            // picture 128 gives 51, and with picture 77 or less gives 0. The sum is taken in int,
            // so it can go negative and be clamped rather than wrap.
            for (int c = 0; c < 3; ++c)
                f[c] = static_cast<uint8_t>(std::max(t.s[c][f[c] >> 2] + p[c] - 255, 0));
        }
    }
    return AME_OK;
}

int DoGraffito(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST* inst) {
    const int check = mergeCheckImages(frame, picture);
    if (check != AME_OK) return check;
    if (!mergeValidInstance(inst)) return AME_E_INSTANCE;
    // Dark pixels keep only the picture's channel that subMode names; a subMode outside
    // 0..2 lets none through (3, black).
    uint8_t mask[3] = {0, 0, 0};
    // The range test also guards the array index. Channels count in byte order, so subMode 0 lets
    // blue through.
    if (inst->subMode >= 0 && inst->subMode < 3) mask[inst->subMode] = 255;
    const int w = frame->width;
    for (int y = 0; y < frame->height; ++y) {
        uint8_t* f = mergeRow(frame, y);
        const uint8_t* p = mergeRow(picture, y);
        for (int x = 0; x < w; ++x, f += 4, p += 4) {
            // The test passes from a channel sum of 382 up: 382 + 2 = 384 shifts to 3, while 381
            // gives 2. The sum is read before any channel is overwritten.
            const uint8_t g = ((f[0] + f[1] + f[2] + 2) >> 7) >= 3 ? 255 : 0;
            // A bright pixel has g = 255, which opens all three channels and shows the full
            // picture colour; otherwise only the mask decides.
            for (int c = 0; c < 3; ++c) f[c] = static_cast<uint8_t>((mask[c] | g) & p[c]);
        }
    }
    return AME_OK;
}

int DoSketch(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST*) {
    const int check = mergeCheckImages(frame, picture);
    if (check != AME_OK) return check;
    const int w = frame->width;
    for (int y = 0; y < frame->height; ++y) {
        uint8_t* f = mergeRow(frame, y);
        const uint8_t* p = mergeRow(picture, y);
        for (int x = 0; x < w; ++x, f += 4, p += 4) {
            // The weights add up to 255, so with the rounding term a white pixel gives (65025 +
            // 255) >> 8 = 255 and the result fits a byte.
            const int lum = (76 * f[2] + 150 * f[1] + 29 * f[0] + 255) >> 8;
            // The same brightness is added to each picture channel: brightness 120 lifts 100 to
            // 220, while 200 would reach 320 and is capped at 255.
            for (int c = 0; c < 3; ++c) f[c] = static_cast<uint8_t>(std::min(p[c] + lum, 255));
        }
    }
    return AME_OK;
}

int DoSketchColor(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST*) {
    const int check = mergeCheckImages(frame, picture);
    if (check != AME_OK) return check;
    uint8_t k[256];
    // The factor falls from 255 at frame byte 0 to 1 at 181. The cut-off is needed because 182
    // would give 255 - 256 = -1, which wraps to 255 in a byte.
    for (int f = 0; f < 256; ++f) k[f] = static_cast<uint8_t>(f <= 181 ? 255 - (256 * f / 182) : 0);
    const int w = frame->width;
    for (int y = 0; y < frame->height; ++y) {
        uint8_t* f = mergeRow(frame, y);
        const uint8_t* p = mergeRow(picture, y);
        for (int x = 0; x < w; ++x, f += 4, p += 4) {
            // Frame bytes from 182 up have factor 0 and turn white whatever the picture holds.
            // Frame byte 91 has factor 127, so picture 55 gives 255 - ((200 * 127) >> 8) = 156.
            for (int c = 0; c < 3; ++c)
                f[c] = static_cast<uint8_t>(255 - (((255 - p[c]) * k[f[c]]) >> 8));
        }
    }
    return AME_OK;
}

int DoPvsC_B(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST* inst) {
    const int check = mergeCheckImages(frame, picture);
    if (check != AME_OK) return check;
    if (!mergeValidInstance(inst)) return AME_E_INSTANCE;
    const int w = frame->width;
    const int h = frame->height;
    // The copies the dispatcher made, laid out as the frame; a direct caller may not have
    // made them.
    const int64_t copyBytes = static_cast<int64_t>(frame->stride) * h;
    if (inst->imgBuf.pointer == nullptr || inst->tempBuf.pointer == nullptr ||
        inst->imgBuf.capacity < copyBytes || inst->tempBuf.capacity < copyBytes)
        return AME_E_MEMORY;
    int32_t* recip = static_cast<int32_t*>(GetInstMem(inst, 256 * 4, AME_CHANGE_TABLES));
    if (recip == nullptr) return AME_E_MEMORY;
    if (inst->changeBits & AME_CHANGE_TABLES) {
        for (int i = 0; i < 256; ++i) recip[i] = (1 << 24) / (i + 8);
        inst->changeBits &= ~AME_CHANGE_TABLES;
    }

    // 1. Grey plane, one byte per pixel, written over the start of the image copy behind
    // the read position.
    uint8_t* grey = static_cast<uint8_t*>(inst->imgBuf.pointer);
    for (int y = 0; y < h; ++y) {
        const uint8_t* q = grey + static_cast<std::size_t>(y) * frame->stride;
        uint8_t* g = grey + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x, q += 4)
            g[x] = static_cast<uint8_t>((q[0] + 2 * q[1] + q[2]) >> 2);
    }

    // 2. Sketch of the interior: the left neighbour's grey over the 3 x 3 maximum.
    for (int y = 1; y + 1 < h; ++y) {
        const uint8_t* above = grey + static_cast<std::size_t>(y - 1) * w;
        const uint8_t* here = above + w;
        const uint8_t* below = here + w;
        uint8_t* f = mergeRow(frame, y);
        for (int x = 1; x + 1 < w; ++x) {
            int m = 0;
            for (int dx = -1; dx <= 1; ++dx)
                m = std::max({m, static_cast<int>(above[x + dx]), static_cast<int>(here[x + dx]),
                              static_cast<int>(below[x + dx])});
            const int64_t v = (static_cast<int64_t>(here[x - 1]) * recip[m]) >> 16;
            const uint8_t b = static_cast<uint8_t>(std::min<int64_t>(v, 255));
            f[4 * x] = b;
            f[4 * x + 1] = b;
            f[4 * x + 2] = b;
        }
    }

    // 3. The picture over the sketch: white opaque picture pixels show the sketch, the others
    // mix the frame as it was toward the picture by the picture's alpha.
    const uint8_t* saved = static_cast<const uint8_t*>(inst->tempBuf.pointer);
    for (int y = 0; y < h; ++y) {
        uint8_t* f = mergeRow(frame, y);
        const uint8_t* p = mergeRow(picture, y);
        const uint8_t* o = saved + static_cast<std::size_t>(y) * frame->stride;
        for (int x = 0; x < w; ++x, f += 4, p += 4, o += 4) {
            const int a = p[3];
            if (p[0] == 255 && p[1] == 255 && p[2] == 255 && a != 0) continue;
            for (int c = 0; c < 3; ++c)
                f[c] = static_cast<uint8_t>(o[c] + asr((p[c] - o[c]) * a, 8));
        }
    }
    return AME_OK;
}

}  // extern "C"
