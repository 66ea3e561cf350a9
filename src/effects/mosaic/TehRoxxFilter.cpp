#include "effects/mosaic/TehRoxxFilter.h"

#include <cstddef>
#include <cstring>
#include <new>

namespace morvane {
namespace {

const unsigned char kBlack[4] = {0, 0, 0, 255};

}  // namespace

CTehRoxxFilter::CTehRoxxFilter(int width, int height)
    : Effect(width, height), m_tw(width / 4), m_th(height / 4) {}

bool CTehRoxxFilter::render(const unsigned char* src, unsigned char* dst) {
    const int w = m_nWidth, h = m_nHeight, tw = m_tw, th = m_th;
    const std::size_t stride = 4u * static_cast<std::size_t>(w);
    // Tiles of zero pixels would divide by zero: such small frames are copied.
    if (tw < 1 || th < 1) return false;
    if (!m_tile) {
        m_tile.reset(new (std::nothrow) unsigned char[4u * static_cast<std::size_t>(tw) *
                                                      static_cast<std::size_t>(th)]);
        if (!m_tile) return false;
    }
    // The tiles leave gaps between them when a side is not a multiple of 4.
    if (w % 4 != 0 || h % 4 != 0) std::memcpy(dst, src, frameBytes());

    auto pixelAt = [&](auto* base, int x, int y) {
        return base + stride * static_cast<std::size_t>(y) + 4u * static_cast<std::size_t>(x);
    };

    // Centre: the whole frame scaled down into the area inside the border tiles.
    const int cw = w - 2 * tw, ch = h - 2 * th;
    if (cw > 0 && ch > 0) {
        const double sx = static_cast<double>(w) / cw;
        const double sy = static_cast<double>(h) / ch;
        for (int r = 0; r < ch; ++r) {
            unsigned char* out = pixelAt(dst, tw, th + r);
            if (r == 0) {
                for (int c = 0; c < cw; ++c) std::memcpy(out + 4u * c, kBlack, 4);
                continue;
            }
            int syi = static_cast<int>(r * sy);
            if (syi > h - 1) syi = h - 1;
            const unsigned char* in = pixelAt(src, 0, syi);
            std::memcpy(out, kBlack, 4);
            for (int c = 1; c < cw; ++c) {
                int sxi = static_cast<int>(c * sx);
                if (sxi > w - 1) sxi = w - 1;
                std::memcpy(out + 4u * c, in + 4u * static_cast<std::size_t>(sxi), 4);
            }
        }
    }

    // Thumbnail: every (width / tw)-th column of every (height / th)-th row.
    unsigned char* tile = m_tile.get();
    const std::size_t tileStride = 4u * static_cast<std::size_t>(tw);
    const int stepX = w / tw, stepY = h / th;
    for (int ty = 0; ty < th; ++ty) {
        unsigned char* out = tile + tileStride * static_cast<std::size_t>(ty);
        if (ty == 0) {
            for (int tx = 0; tx < tw; ++tx) std::memcpy(out + 4u * tx, kBlack, 4);
            continue;
        }
        const unsigned char* in = pixelAt(src, 0, ty * stepY);
        std::memcpy(out, kBlack, 4);
        for (int tx = 1; tx < tw; ++tx)
            std::memcpy(out + 4u * tx, in + 4u * static_cast<std::size_t>(tx) * stepX, 4);
    }

    auto placeTile = [&](int x0, int y0) {
        for (int ty = 0; ty < th; ++ty)
            std::memcpy(pixelAt(dst, x0, y0 + ty), tile + tileStride * static_cast<std::size_t>(ty),
                        tileStride);
    };
    // Top and bottom rows of tiles, then the columns of tiles between them.
    for (int i = 0; i < w / tw; ++i) {
        placeTile(i * tw, 0);
        placeTile(i * tw, h - th);
    }
    for (int j = 1; j <= h / th - 2; ++j) {
        placeTile(0, j * th);
        placeTile(w - tw, j * th);
    }
    return true;
}

}  // namespace morvane
