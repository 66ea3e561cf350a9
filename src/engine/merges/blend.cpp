// The classic blend modes of the merge family. f is the frame's byte, p the picture's byte
// of the same channel at the same pixel; all arithmetic is integer. The blends with a
// non-trivial formula (hard light, overlay, colour dodge, soft light) are precomputed into
// a 256 x 256 table (row = frame value, column = picture value) in the instance's work
// memory and rebuilt only when change bit 1 asks for it.
#include <algorithm>
#include <cmath>

#include "engine/merges/merge_loop.h"
#include "engine/merges/merges.h"

namespace morvane {
namespace {

constexpr int kBlendTableBytes = 256 * 256;

// Percent table of overlay and linear burn: the picture lightened toward white as param1
// falls from 100 (unchanged) to 0 (white).
void buildPercentTable(uint8_t* t, int param1) {
    const int p = limit_min_max(param1, 0, 100);
    for (int i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>((25500 + (i - 255) * p) / 100);
}

template <class F>
void buildBlendTable(uint8_t* table, F formula) {
    for (int f = 0; f < 256; ++f)
        for (int p = 0; p < 256; ++p) table[f << 8 | p] = static_cast<uint8_t>(formula(f, p));
}

// Hard light branches on the frame value.
int hardLight(int f, int p) {
    return f < 128 ? (p * f + 127) >> 7 : 255 - (((255 - p) * (255 - f) + 127) >> 7);
}

// Overlay branches on the (lightened) picture value.
int overlay(int f, int p) {
    return p < 128 ? (p * f + 127) >> 7 : 255 - (((255 - p) * (255 - f) + 127) >> 7);
}

int colorDodge(int f, int p) { return p == 255 ? 255 : std::min(f * 255 / (255 - p), 255); }

// The table work memory of a routine, or null (-6) when it cannot be had.
uint8_t* workMemory(AME_INST* inst, int bytes, int bits) {
    return static_cast<uint8_t*>(GetInstMem(inst, bytes, bits));
}

// A 256 x 256 blend routine: table built on change bit 1, then one lookup per channel.
template <class F>
int tableBlend(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST* inst, F formula) {
    const int check = mergeCheckImages(frame, picture);
    if (check != AME_OK) return check;
    if (!mergeValidInstance(inst)) return AME_E_INSTANCE;
    uint8_t* table = workMemory(inst, kBlendTableBytes, AME_CHANGE_TABLES);
    if (table == nullptr) return AME_E_MEMORY;
    if (inst->changeBits & AME_CHANGE_TABLES) {
        buildBlendTable(table, formula);
        inst->changeBits &= ~AME_CHANGE_TABLES;
    }
    mergeFrameTable(frame, picture, table);
    return AME_OK;
}

template <class Op>
int plainBlend(AME_IMAGE* frame, AME_IMAGE* picture, Op op) {
    const int check = mergeCheckImages(frame, picture);
    if (check != AME_OK) return check;
    mergeFrame(frame, picture, op);
    return AME_OK;
}

}  // namespace
}  // namespace morvane

using namespace morvane;

extern "C" {

int DoMergeColor(AME_IMAGE* frame, AME_INST* inst) {
    if (CheckAImage(frame) != AME_OK) return AME_E_IMAGE;
    if (!mergeValidInstance(inst)) return AME_E_INSTANCE;
    const int a = inst->color[3];
    const int k[3] = {inst->color[0] * a, inst->color[1] * a, inst->color[2] * a};
    const int w = frame->width;
    for (int y = 0; y < frame->height; ++y) {
        uint8_t* f = mergeRow(frame, y);
        for (int x = 0; x < w; ++x, f += 4) {
            for (int c = 0; c < 3; ++c) f[c] = static_cast<uint8_t>((f[c] * (256 - a) + k[c]) >> 8);
        }
    }
    return AME_OK;
}

int DoMergeImage(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST*) {
    const int check = mergeCheckImages(frame, picture);
    if (check != AME_OK) return check;
    const int w = frame->width;
    for (int y = 0; y < frame->height; ++y) {
        uint8_t* f = mergeRow(frame, y);
        const uint8_t* p = mergeRow(picture, y);
        for (int x = 0; x < w; ++x, f += 4, p += 4) {
            const int q = p[3];
            for (int c = 0; c < 3; ++c)
                f[c] = static_cast<uint8_t>((p[c] * q + f[c] * (256 - q) + 255) >> 8);
        }
    }
    return AME_OK;
}

int DoMultiply(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST*) {
    return plainBlend(frame, picture, [](uint8_t f, uint8_t p) {
        return static_cast<uint8_t>((static_cast<unsigned>(f) * p + 255u) >> 8);
    });
}

int DoHardLight(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST* inst) {
    return tableBlend(frame, picture, inst, hardLight);
}

int DoOverlay(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST* inst) {
    const int check = mergeCheckImages(frame, picture);
    if (check != AME_OK) return check;
    if (!mergeValidInstance(inst)) return AME_E_INSTANCE;
    uint8_t* mem = workMemory(inst, 256 + kBlendTableBytes, AME_CHANGE_TABLES | AME_CHANGE_PARAM1);
    if (mem == nullptr) return AME_E_MEMORY;
    uint8_t* percent = mem;
    uint8_t* table = mem + 256;
    // Bit 2 is left set: an instance that starts with every bit set follows param1 on
    // every frame.
    if (inst->changeBits & AME_CHANGE_PARAM1) buildPercentTable(percent, inst->param1);
    if (inst->changeBits & AME_CHANGE_TABLES) {
        buildBlendTable(table, overlay);
        inst->changeBits &= ~AME_CHANGE_TABLES;
    }
    const int w = frame->width;
    for (int y = 0; y < frame->height; ++y) {
        uint8_t* f = mergeRow(frame, y);
        const uint8_t* p = mergeRow(picture, y);
        for (int x = 0; x < w; ++x, f += 4, p += 4) {
            f[0] = table[f[0] << 8 | percent[p[0]]];
            f[1] = table[f[1] << 8 | percent[p[1]]];
            f[2] = table[f[2] << 8 | percent[p[2]]];
        }
    }
    return AME_OK;
}

int DoLinearDodge(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST*) {
    return plainBlend(frame, picture, [](uint8_t f, uint8_t p) {
        return static_cast<uint8_t>(std::min(static_cast<unsigned>(f) + p, 255u));
    });
}

int DoColorDodge(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST* inst) {
    return tableBlend(frame, picture, inst, colorDodge);
}

int DoDarker(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST*) {
    return plainBlend(frame, picture, [](uint8_t f, uint8_t p) { return std::min(f, p); });
}

int DoBrighter(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST*) {
    return plainBlend(frame, picture, [](uint8_t f, uint8_t p) { return std::max(f, p); });
}

int DoScreen(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST*) {
    return plainBlend(frame, picture, [](uint8_t f, uint8_t p) {
        const unsigned a = 255u - f, b = 255u - p;
        return static_cast<uint8_t>(255u - ((a * b + 255u) >> 8));
    });
}

int DoSoftLight(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST* inst) {
    const int check = mergeCheckImages(frame, picture);
    if (check != AME_OK) return check;
    if (!mergeValidInstance(inst)) return AME_E_INSTANCE;
    uint8_t* table = workMemory(inst, kBlendTableBytes, AME_CHANGE_TABLES);
    if (table == nullptr) return AME_E_MEMORY;
    if (inst->changeBits & AME_CHANGE_TABLES) {
        for (int f = 0; f < 256; ++f) {
            // Once per row of the table, in double precision.
            const int d = static_cast<int>(16.0 * std::sqrt(static_cast<double>(f)) - f);
            for (int p = 0; p < 256; ++p) {
                // Both forms stay within 0..255 and never go negative.
                const int s = p < 128 ? (((p - 128) * (255 - f) + 32768) * f) >> 15
                                      : (128 * f + (p - 128) * d) >> 7;
                table[f << 8 | p] = static_cast<uint8_t>(s);
            }
        }
        inst->changeBits &= ~AME_CHANGE_TABLES;
    }
    mergeFrameTable(frame, picture, table);
    return AME_OK;
}

int DoLinearBurn(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST* inst) {
    const int check = mergeCheckImages(frame, picture);
    if (check != AME_OK) return check;
    if (!mergeValidInstance(inst)) return AME_E_INSTANCE;
    uint8_t* percent = workMemory(inst, 256, AME_CHANGE_TABLES);
    if (percent == nullptr) return AME_E_MEMORY;
    if (inst->changeBits & (AME_CHANGE_TABLES | AME_CHANGE_PARAM1)) {
        buildPercentTable(percent, inst->param1);
        inst->changeBits &= ~(AME_CHANGE_TABLES | AME_CHANGE_PARAM1);
    }
    const int w = frame->width;
    for (int y = 0; y < frame->height; ++y) {
        uint8_t* f = mergeRow(frame, y);
        const uint8_t* p = mergeRow(picture, y);
        for (int x = 0; x < w; ++x, f += 4, p += 4) {
            for (int c = 0; c < 3; ++c) f[c] = static_cast<uint8_t>(std::max(f[c] + percent[p[c]] - 255, 0));
        }
    }
    return AME_OK;
}

int DoLinearLight(AME_IMAGE* frame, AME_IMAGE* picture, AME_INST*) {
    return plainBlend(frame, picture, [](uint8_t f, uint8_t p) {
        const int v = static_cast<int>(f) + 2 * static_cast<int>(p) - 255;
        return static_cast<uint8_t>(std::min(std::max(v, 0), 255));
    });
}

}  // extern "C"
