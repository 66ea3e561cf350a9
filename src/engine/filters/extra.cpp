// Further filter routines: colour emboss, blinds, colour keeping and decolouring around a
// point. Each works in place, steps rows by the stride and returns 0 or -6.
#include "engine/filters/extra.h"

#include <cstring>

#include "engine/decolor/decolor.h"

namespace {

// Emboss and blinds rewrite pixels directly, while the other routines learn colours from a sample
// around the instance's position and grey what does not match. Those first derive the disc and its
// clipped square from posX, posY and param2, then gather counts, and only then change the frame,
// because sampling and greying use the same pixels. The colour-keeping routines count chroma or
// RGB bins inside the disc; the decolorization routines feed the whole square to a hue handle.
// Where a ring is drawn it comes last, so its inverted pixels are not judged as picture colours.
inline uint8_t* rowOf(AME_IMAGE* img, int y) {
    return img->bits + static_cast<size_t>(y) * static_cast<size_t>(img->stride);
}

// Requiring a stride of at least four bytes per pixel keeps rows from overlapping and rules out
// negative strides, which rowOf could not step by.
bool usable(const AME_IMAGE* img, const AME_INST* inst) {
    return img != nullptr && inst != nullptr && img->bits != nullptr && img->width > 0 &&
           img->height > 0 && img->stride >= img->width * 4;
}

inline int chromaU(int r, int g, int b) { return ((112 * b - 74 * g - 38 * r) >> 8) + 128; }
inline int chromaV(int r, int g, int b) { return ((112 * r - 94 * g - 18 * b) >> 8) + 128; }
inline uint8_t grey(int r, int g, int b) {
    return static_cast<uint8_t>((76 * r + 150 * g + 29 * b + 255) >> 8);
}

// The sample disc around the instance's position and its bounding square.
struct Sample {
    int64_t cx, cy, r;
    int x0, x1, y0, y1;  // square: x0 <= x < x1, y0 <= y < y1
    bool inDisc(int64_t x, int64_t y) const {
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r;
    }
};

// For a 1920x1080 frame with param2 at 100 the radius is 270 * 100 / 150 = 180. A param2 of 0 or a
// side under 4 pixels gives radius 0 and an empty square, which callers must allow for.
Sample sampleOf(const AME_IMAGE* img, const AME_INST* inst) {
    Sample s;
    const int w = img->width, h = img->height;
    s.cx = static_cast<int64_t>(limit_min_max(inst->posX, 0, 100)) * w / 100;
    s.cy = static_cast<int64_t>(limit_min_max(inst->posY, 0, 100)) * h / 100;
    s.r = static_cast<int64_t>((w < h ? w : h) >> 2) * limit_min_max(inst->param2, 0, 100) / 150;
    s.x0 = static_cast<int>(s.cx - s.r > 0 ? s.cx - s.r : 0);
    s.x1 = static_cast<int>(s.cx + s.r < w ? s.cx + s.r : w);
    s.y0 = static_cast<int>(s.cy - s.r > 0 ? s.cy - s.r : 0);
    s.y1 = static_cast<int>(s.cy + s.r < h ? s.cy + s.r : h);
    return s;
}

// Stops at 255 so that a heavily sampled colour cannot wrap to 0 and look unsampled.
inline void bump(uint8_t& counter) {
    if (counter < 255) ++counter;
}

// Greys every pixel for which keep(pixel) is false.
template <class Keep>
void keepOrGrey(AME_IMAGE* img, Keep keep) {
    for (int y = 0; y < img->height; ++y) {
        uint8_t* p = rowOf(img, y);
        for (int x = 0; x < img->width; ++x, p += 4) {
            // The grey is computed from all three channels before the first is overwritten; the
            // fourth byte is left alone.
            if (!keep(p)) p[0] = p[1] = p[2] = grey(p[2], p[1], p[0]);
        }
    }
}

// Inverts B, G, R on the sample circle: r^2 - 2r < d^2 < r^2 within the square.
void ring(AME_IMAGE* img, const Sample& s) {
    // The bounds amount to (r - 1)^2 <= d^2 < r^2, a line about one pixel wide: r = 10 inverts
    // squared distances 81..99.
    const int64_t r2 = s.r * s.r, inner = r2 - 2 * s.r;
    for (int y = s.y0; y < s.y1; ++y) {
        uint8_t* p = rowOf(img, y);
        for (int x = s.x0; x < s.x1; ++x) {
            const int64_t d2 = (x - s.cx) * (x - s.cx) + (y - s.cy) * (y - s.cy);
            if (d2 > inner && d2 < r2)
                for (int c = 0; c < 3; ++c) p[4 * x + c] = static_cast<uint8_t>(255 - p[4 * x + c]);
        }
    }
}

// Takes the whole square, corners included, not just the disc, and turns the stored B, G, R order
// into r, g, b arguments.
template <class Drop>
void feedSquare(AME_IMAGE* img, const Sample& s, Drop drop) {
    for (int y = s.y0; y < s.y1; ++y) {
        const uint8_t* p = rowOf(img, y) + 4 * s.x0;
        for (int x = s.x0; x < s.x1; ++x, p += 4) drop(p[2], p[1], p[0]);
    }
}

}  // namespace

extern "C" {

int DoFilterEmboss2(AME_IMAGE* img, AME_INST* inst) {
    if (!usable(img, inst)) return AME_E_IMAGE;
    const int d = limit_min_max(inst->param1, 0, 100) / 10;
    const int w = img->width;
    for (int y = 0; y < img->height; ++y) {
        uint8_t* p = rowOf(img, y);
        int x = 0;
        for (; x <= w - d - 2; ++x)
            for (int c = 0; c < 3; ++c)
                p[4 * x + c] = clip_byte[p[4 * x + c] + 128 - p[4 * (x + d + 1) + c]];
        for (; x < w; ++x) p[4 * x] = p[4 * x + 1] = p[4 * x + 2] = 128;
    }
    return AME_OK;
}

int DoFilterBlindX(AME_IMAGE* img, AME_INST* inst) {
    if (!usable(img, inst)) return AME_E_IMAGE;
    const int64_t T = img->width / 25;
    if (T < 1) return AME_OK;  // no period: the loop would not advance
    const int64_t b = limit_min_max(inst->param1, 0, 100) * T / 200;
    for (int y = 0; y < img->height; ++y) {
        uint8_t* p = rowOf(img, y);
        for (int64_t x0 = 0; x0 < img->width - b; x0 += T)
            std::memset(p + 4 * x0, 255, static_cast<size_t>(b) * 4);
    }
    return AME_OK;
}

int DoFilterBlindY(AME_IMAGE* img, AME_INST* inst) {
    if (!usable(img, inst)) return AME_E_IMAGE;
    const int64_t T = img->height / 25;
    if (T < 1) return AME_OK;
    const int64_t b = limit_min_max(inst->param1, 0, 100) * T / 200;
    const int64_t o = (T - b) >> 1;
    for (int64_t y0 = 0; y0 < img->height - b - o; y0 += T)
        for (int64_t y = y0 + o; y < y0 + o + b; ++y)
            std::memset(rowOf(img, static_cast<int>(y)), 255, static_cast<size_t>(img->width) * 4);
    return AME_OK;
}

int DoFilterGetColor(AME_IMAGE* img, AME_INST* inst) {
    if (!usable(img, inst)) return AME_E_IMAGE;
    const Sample s = sampleOf(img, inst);
    // Counted in ints: a threshold beyond a byte counter could never be met.
    int hu[16] = {}, hv[16] = {};
    for (int y = s.y0; y < s.y1; ++y) {
        const uint8_t* p = rowOf(img, y);
        for (int x = s.x0; x < s.x1; ++x)
            if (s.inDisc(x, y)) {
                ++hu[(chromaU(p[4 * x + 2], p[4 * x + 1], p[4 * x]) >> 4) & 15];
                ++hv[(chromaV(p[4 * x + 2], p[4 * x + 1], p[4 * x]) >> 4) & 15];
            }
    }
    const int64_t r2 = s.r * s.r;
    const int64_t t = r2 > 1023 ? r2 >> 10 : 1;
    keepOrGrey(img, [&](const uint8_t* p) {
        return hu[(chromaU(p[2], p[1], p[0]) >> 4) & 15] >= t &&
               hv[(chromaV(p[2], p[1], p[0]) >> 4) & 15] >= t;
    });
    ring(img, s);
    return AME_OK;
}

int DoFilterGetColor2(AME_IMAGE* img, AME_INST* inst) {
    if (!usable(img, inst)) return AME_E_IMAGE;
    const Sample s = sampleOf(img, inst);
    int h[32][32] = {};
    for (int y = s.y0; y < s.y1; ++y) {
        const uint8_t* p = rowOf(img, y);
        for (int x = s.x0; x < s.x1; ++x)
            if (s.inDisc(x, y))
                ++h[(chromaU(p[4 * x + 2], p[4 * x + 1], p[4 * x]) >> 3) & 31]
                   [(chromaV(p[4 * x + 2], p[4 * x + 1], p[4 * x]) >> 3) & 31];
    }
    const int64_t r2 = s.r * s.r;
    const int64_t t = (r2 >> 9) > 1 ? (r2 >> 9) : 1;
    keepOrGrey(img, [&](const uint8_t* p) {
        return h[(chromaU(p[2], p[1], p[0]) >> 3) & 31][(chromaV(p[2], p[1], p[0]) >> 3) & 31] >= t;
    });
    ring(img, s);
    return AME_OK;
}

int DoFilterGetColor3(AME_IMAGE* img, AME_INST* inst) {
    if (!usable(img, inst)) return AME_E_IMAGE;
    uint8_t* h = static_cast<uint8_t*>(GetInstMem(inst, 4096, AME_CHANGE_TABLES));
    if (h == nullptr) return AME_E_MEMORY;
    // Cleared on every call, otherwise counts left in the work memory would keep colours from an
    // earlier frame.
    std::memset(h, 0, 4096);
    const Sample s = sampleOf(img, inst);
    // Four bits per channel give 4096 bins, matching the block size: R 255, G 128, B 0 lands in 15
    // * 256 + 8 * 16 = 3968.
    auto bin = [](const uint8_t* p) { return (p[2] >> 4) * 256 + (p[1] >> 4) * 16 + (p[0] >> 4); };
    for (int y = s.y0; y < s.y1; ++y) {
        const uint8_t* p = rowOf(img, y);
        for (int x = s.x0; x < s.x1; ++x)
            if (s.inDisc(x, y)) bump(h[bin(p + 4 * x)]);
    }
    keepOrGrey(img, [&](const uint8_t* p) { return h[bin(p)] != 0; });
    return AME_OK;
}

int DoFilterGetColor4(AME_IMAGE* img, AME_INST* inst) {
    if (!usable(img, inst)) return AME_E_IMAGE;
    uint8_t* h = static_cast<uint8_t*>(GetInstMem(inst, 131072, AME_CHANGE_TABLES));
    if (h == nullptr) return AME_E_MEMORY;
    std::memset(h, 0, 65536);
    uint8_t* smooth = h + 65536;
    const Sample s = sampleOf(img, inst);
    for (int y = s.y0; y < s.y1; ++y) {
        const uint8_t* p = rowOf(img, y);
        for (int x = s.x0; x < s.x1; ++x) {
            if (!s.inDisc(x, y)) continue;
            const int u = chromaU(p[4 * x + 2], p[4 * x + 1], p[4 * x]),
                      v = chromaV(p[4 * x + 2], p[4 * x + 1], p[4 * x]);
            if (u != 128 || v != 128) bump(h[u * 256 + v]);
        }
    }
    for (int u = 0; u < 256; ++u)
        for (int v = 0; v < 256; ++v) {
            int sum = 0, n = 0;
            for (int a = u - 2; a <= u + 2; ++a)
                for (int b = v - 2; b <= v + 2; ++b)
                    if (a >= 0 && a < 256 && b >= 0 && b < 256) sum += h[a * 256 + b], ++n;
            smooth[u * 256 + v] = static_cast<uint8_t>(sum / n);
        }
    keepOrGrey(img, [&](const uint8_t* p) {
        return smooth[chromaU(p[2], p[1], p[0]) * 256 + chromaV(p[2], p[1], p[0])] != 0;
    });
    ring(img, s);
    return AME_OK;
}

int DoFilterDecolorizationFL(AME_IMAGE* img, AME_INST* inst) {
    if (!usable(img, inst)) return AME_E_IMAGE;
    uint8_t* mem = static_cast<uint8_t*>(GetInstMem(inst, MemSizeDecolorFL(), AME_CHANGE_TABLES));
    if (mem == nullptr) return AME_E_MEMORY;
    _tag_Decolor_PreVal_Fetch_FL* hdl = nullptr;
    InitDecolorHandleFL(&hdl, mem);
    const Sample s = sampleOf(img, inst);
    feedSquare(img, s,
               [&](uint8_t r, uint8_t g, uint8_t b) { DropPixelForDecolorFL(r, g, b, hdl); });
    DoDecolorizationFL_BGRA(img->bits, img->width, img->height, img->stride,
                            GetSelectedHueValFL(hdl), 20.0f);
    return AME_OK;
}

int DoFilterDecolorizationINT(AME_IMAGE* img, AME_INST* inst) {
    if (!usable(img, inst)) return AME_E_IMAGE;
    uint8_t* mem = static_cast<uint8_t*>(GetInstMem(inst, MemSizeDecolorInt(), AME_CHANGE_TABLES));
    if (mem == nullptr) return AME_E_MEMORY;
    const Sample s = sampleOf(img, inst);
    if (s.x0 >= s.x1 || s.y0 >= s.y1) {
        // No sample: nothing selected, so the whole frame is greyed and no ring drawn.
        keepOrGrey(img, [](const uint8_t*) { return false; });
        return AME_OK;
    }
    _tag_Decolor_PreVal_Fetch_Int* hdl = nullptr;
    InitDecolorHandleInt(&hdl, mem);
    feedSquare(img, s,
               [&](uint8_t r, uint8_t g, uint8_t b) { DropPixelForDecolorInt(r, g, b, hdl); });
    DoDecolorizationInt_BGRA(img->bits, img->width, img->height, img->stride,
                             GetSelectedHueValInt(hdl), 14);
    ring(img, s);
    return AME_OK;
}

int DoFilterDecolorizationINT_Opt(AME_IMAGE* img, AME_INST* inst) {
    if (!usable(img, inst)) return AME_E_IMAGE;
    uint8_t* mem =
        static_cast<uint8_t*>(GetInstMem(inst, MemSizeDecolorIntOpt(), AME_CHANGE_TABLES));
    if (mem == nullptr) return AME_E_MEMORY;
    const Sample s = sampleOf(img, inst);
    if (s.x0 >= s.x1 || s.y0 >= s.y1) {
        keepOrGrey(img, [](const uint8_t*) { return false; });
        return AME_OK;
    }
    _tag_Decolor_PreVal_Fetch_Int_Opt* hdl = nullptr;
    InitDecolorHandleIntOpt(&hdl, mem);
    feedSquare(img, s,
               [&](uint8_t r, uint8_t g, uint8_t b) { DropPixelForDecolorIntOpt(r, g, b, hdl); });
    DoDecolorizationIntOpt_BGRA(img->bits, img->width, img->height, img->stride,
                                GetSelectedHueValIntOpt(hdl), 14);
    return AME_OK;
}

}  // extern "C"
