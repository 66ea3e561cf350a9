#include "effects/texture/FireFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/params.h"
#include "framework/random.h"

namespace morvane {
namespace {

// The mean of MakeLines reads two bytes past the last line's end: the buffer has them.
constexpr std::size_t kPadding = 2;
// Above this the palette ramp would start at a negative index.
constexpr int kHighestFlame = 85;

// Channels of a 0x00BBGGRR colour stop.
int stopChannel(uint32_t stop, int channel) {  // 0 red, 1 green, 2 blue
    return static_cast<int>(stop >> (8 * channel) & 255u);
}

// How many columns x in 0..w - 1 lie below t (x < t), for any t.
int columnsBelow(double t, int w) {
    if (!(t > 0)) return 0;
    if (t >= w) return w;
    return static_cast<int>(std::ceil(t));
}

// v >> 8 rounding toward minus infinity, for any sign.
int64_t floorShift8(int64_t v) { return v >= 0 ? v >> 8 : -((-v + 255) >> 8); }

}  // namespace

CFireFilter::CFireFilter(int width, int height)
    : Effect(width, height, {57, WithoutBlock::Skip}), m_lineCount(height + 3) {}

// Each default reports the value the object holds, on the host's scale: the range in
// percent of the width, the hot-spot line in percent of the height (at least 1), the flame
// height held to 1..85.
const ParamTable<CFireFilter>& CFireFilter::parameters() {
    static const ParamTable<CFireFilter> table = {
        {{L"FireSourcePosX", MORVANE_PARAM_INT, 0, 0, 100},
         [](CFireFilter& c, double v) { c.FireSourcePosX = toFinite(v) / 100; },
         [](const CFireFilter& c) { return c.FireSourcePosX * 100; }},
        {{L"FireWidthArea", MORVANE_PARAM_INT, 0, 100, 100},
         [](CFireFilter& c, double v) { c.FireWidthArea = toFinite(v) / 100; },
         [](const CFireFilter& c) { return c.FireWidthArea * 100; }},
        {{L"FireSourcePosY", MORVANE_PARAM_INT, 0, 1, 100},
         [](CFireFilter& c, double v) { c.m_posYAsked = std::max(1, toInt(v)); },
         [](const CFireFilter& c) { return static_cast<double>(c.FireSourcePosY); }},
        {{L"FlameHeight", MORVANE_PARAM_INT, 0, 60, 60},
         [](CFireFilter& c, double v) {
             c.FlameHeight = std::min(kHighestFlame, std::max(1, toInt(v)));
         },
         [](const CFireFilter& c) { return static_cast<double>(c.FlameHeight); }},
        param<&CFireFilter::FireAlpha>(L"FireAlpha", MORVANE_PARAM_INT, 0, 150, 255,
                                       Reports::Current),
    };
    return table;
}

int CFireFilter::hotLine() const {
    const int64_t s = static_cast<int64_t>(m_nHeight) * FireSourcePosY / 100;
    // Lines beyond the last one would lie outside the buffer.
    return static_cast<int>(std::min<int64_t>(s, m_lineCount - 1));
}

bool CFireFilter::InitFire() {
    const int w = m_nWidth, h = m_nHeight;
    m_lineCount = h + 3;
    if (!m_fire) {
        const std::size_t bytes =
            static_cast<std::size_t>(w) * static_cast<std::size_t>(m_lineCount);
        m_fire = allocateZeroed<unsigned char>(bytes + kPadding);
        if (!m_fire) return false;
        m_fireBytes = bytes;
    }
    m_lines.resize(static_cast<std::size_t>(m_lineCount));
    for (int l = 0; l < m_lineCount; ++l)
        m_lines[static_cast<std::size_t>(l)] =
            static_cast<std::size_t>(h + 2 - l) * static_cast<std::size_t>(w);
    InitPallette();
    return true;
}

void CFireFilter::InitPallette() {
    // Three ramps of 85 entries: black to red, red to yellow, yellow to white.
    for (int k = 1; k <= 3; ++k) {
        const uint32_t from = m_stops[k - 1], to = m_stops[k];
        int diff[3], n = 0;
        for (int c = 0; c < 3; ++c) {
            diff[c] = stopChannel(to, c) - stopChannel(from, c);
            n = std::max(n, std::abs(diff[c]));
        }
        for (int j = 0; j < n; ++j) {
            const int index =
                static_cast<int>(85.0f / static_cast<float>(n) * static_cast<float>(j)) +
                85 * (k - 1);
            if (index >= 255) continue;
            int rgb[3];
            for (int c = 0; c < 3; ++c)
                rgb[c] = static_cast<int>(static_cast<float>(stopChannel(from, c)) +
                                          static_cast<float>(j) * static_cast<float>(diff[c]) /
                                              static_cast<float>(n)) &
                         255;
            m_palette[index] = rgb[0] << 16 | rgb[1] << 8 | rgb[2];
        }
    }
    const int flame = std::max(1, std::min(FlameHeight, kHighestFlame));
    for (int i = 0; i < flame; ++i) m_palette[i] = 0;
    // The black-to-red ramp again, squeezed into the entries from 85 - FlameHeight on.
    int diff[3], n = 0;
    for (int c = 0; c < 3; ++c) {
        diff[c] = stopChannel(m_stops[1], c) - stopChannel(m_stops[0], c);
        n = std::max(n, std::abs(diff[c]));
    }
    const int base = kHighestFlame - flame;
    for (int j = 0; j < n; ++j) {
        int rgb[3];
        for (int c = 0; c < 3; ++c)
            rgb[c] = static_cast<int>(static_cast<float>(stopChannel(m_stops[0], c)) +
                                      static_cast<float>(j) * static_cast<float>(diff[c]) /
                                          static_cast<float>(n)) &
                     255;
        m_palette[base + j * base / n] = rgb[0] << 16 | rgb[1] << 8 | rgb[2];
    }
}

void CFireFilter::ClrHotSpots() {
    if (!m_fire) return;
    const int w = m_nWidth, h = m_nHeight;
    const int s = hotLine();
    for (int l = 0; l <= s; ++l) std::memset(line(l), 0, static_cast<std::size_t>(w));
    // Outside the range: x < w * posX, or x >= w * (posX + width) - 1.
    const int left = columnsBelow(w * FireSourcePosX, w);
    const int right = columnsBelow(w * (FireSourcePosX + FireWidthArea) - 1, w);
    for (int row = 0; row < h; ++row) {
        unsigned char* p = m_fire.get() + static_cast<std::size_t>(row) * w;
        std::memset(p, 0, static_cast<std::size_t>(left));
        std::memset(p + right, 0, static_cast<std::size_t>(w - right));
    }
}

void CFireFilter::SetHotSpots() {
    ClrHotSpots();
    if (!m_fire) return;
    const int w = m_nWidth;
    unsigned char* hot = line(hotLine());
    const double low = w * FireSourcePosX;
    const int high =
        toInt(std::min(static_cast<double>(w), w * FireSourcePosX + w * FireWidthArea));
    RandomRun draws;
    for (int x = 0; x < w;) {
        if (draws.next() % 101 < m_hotChance) {
            const int run = draws.next() % m_longestRun + 1;
            // An attempt outside the range leaves x where it is.
            for (int a = 0; a < run; ++a)
                if (low < x && x < high) hot[x++] = 254;
        }
        ++x;
    }
}

void CFireFilter::spreadRange(int& first, int& end) const {
    const int w = m_nWidth;
    first = std::max(0, toInt(w * FireSourcePosX));
    end = toInt(std::min(static_cast<double>(w), w * FireSourcePosX + w * FireWidthArea));
}

int CFireFilter::Average(int x, int l) const {
    if (!m_fire || x < 0 || x >= m_nWidth || l < 0 || l >= m_nHeight) return 0;
    const unsigned char* at = line(l) + x;
    const int below = l == 0 ? line(0)[x] : line(l - 1)[x];
    const int sum = below + line(l + 1)[x] + at[-2] + at[-1] + at[0] + at[1] + at[2];
    const int mean = sum / 7;
    return mean < 60 ? 0 : mean;
}

void CFireFilter::MakeLines() {
    if (!m_fire) return;
    const int w = m_nWidth, h = m_nHeight;
    int first, end;
    spreadRange(first, end);
    const int s = hotLine();
    if (first >= end || s >= h) return;

    // The flames spread column by column, each column from the hot line up. Taken a line at
    // a time instead, a line reads its own neighbours to the right as they were before this
    // frame, and the line above as it still is: a copy of each line's old bytes (and the
    // two bytes after it) gives the same bytes as the column walk, on every range and size.
    const std::size_t span = static_cast<std::size_t>(w) + kPadding;
    std::vector<unsigned char> oldLine(span), oldNext(span), next(static_cast<std::size_t>(w));
    std::memcpy(oldLine.data(), line(s), span);
    for (int l = s; l < h; ++l) {
        const unsigned char* cur = line(l);
        const unsigned char* below = l == 0 ? line(0) : line(l - 1);
        unsigned char* above = line(l + 1);
        std::memcpy(oldNext.data(), above, span);
        const unsigned char* old = oldLine.data();
        for (int x = first; x < end; ++x) {
            // cur[x - 2] and cur[x - 1] reach the end of the line above at x < 2, which the
            // walk has not reached yet there either.
            const uint16_t sum = static_cast<uint16_t>(
                below[x] + above[x] + cur[x - 2] + cur[x - 1] + cur[x] + old[x + 1] + old[x + 2]);
            // sum / 7 for every sum up to 7 * 255, in 16 bits so that it vectorises well.
            const uint16_t mean = static_cast<uint16_t>((uint32_t{sum} * 9363u) >> 16);
            next[static_cast<std::size_t>(x)] = static_cast<unsigned char>(mean < 60 ? 0 : mean);
        }
        std::memcpy(above + first, next.data() + first, static_cast<std::size_t>(end - first));
        oldLine.swap(oldNext);
    }
}

void CFireFilter::blend(unsigned char* frame, std::size_t pitch, int alpha, bool blackToo) const {
    const int w = m_nWidth, h = m_nHeight;
    // Per palette entry its channels in frame order, premultiplied by the weight.
    int64_t weighted[256][3];
    bool skip[256];
    for (int i = 0; i < 256; ++i) {
        const int colour = m_palette[i];
        weighted[i][0] = int64_t{colour & 255} * alpha;
        weighted[i][1] = int64_t{colour >> 8 & 255} * alpha;
        weighted[i][2] = int64_t{colour >> 16 & 255} * alpha;
        skip[i] = colour == 0 && !blackToo;
    }
    if (alpha >= 0 && alpha <= 256) {
        // d * 256 + (c - d) * alpha = d * (256 - alpha) + c * alpha: never negative, never
        // above 255 * 256, so plain ints and shifts do.
        const int keep = 256 - alpha;
        int small[256][3];
        for (int i = 0; i < 256; ++i)
            for (int k = 0; k < 3; ++k) small[i][k] = static_cast<int>(weighted[i][k]);
        for (int y = 0; y < h; ++y) {
            const unsigned char* fire = line(h + 2 - y);  // the fire rises from the bottom
            unsigned char* p = frame + static_cast<std::size_t>(y) * pitch;
            for (int x = 0; x < w; ++x, p += 4) {
                // Most of the field is cold: pass over eight black bytes at a time.
                if (skip[0] && x + 8 <= w) {
                    uint64_t eight;
                    std::memcpy(&eight, fire + x, 8);
                    if (eight == 0) {
                        x += 7;
                        p += 28;
                        continue;
                    }
                }
                const int f = fire[x];
                if (skip[f]) continue;
                p[0] = static_cast<unsigned char>((p[0] * keep + small[f][0]) >> 8);
                p[1] = static_cast<unsigned char>((p[1] * keep + small[f][1]) >> 8);
                p[2] = static_cast<unsigned char>((p[2] * keep + small[f][2]) >> 8);
            }
        }
        return;
    }
    // Weights beyond a byte: 64-bit sums, floored, the low byte kept.
    for (int y = 0; y < h; ++y) {
        const unsigned char* fire = line(h + 2 - y);
        unsigned char* p = frame + static_cast<std::size_t>(y) * pitch;
        for (int x = 0; x < w; ++x, p += 4) {
            const int f = fire[x];
            if (skip[f]) continue;
            for (int k = 0; k < 3; ++k) {
                const int64_t v = int64_t{p[k]} * (256 - int64_t{alpha}) + weighted[f][k];
                p[k] = static_cast<unsigned char>(floorShift8(v) & 255);
            }
        }
    }
}

void CFireFilter::render(const unsigned char* src, unsigned char* dst) {
    copyFrameBytes(src, dst, frameByteCount(m_nWidth, m_nHeight));

    // The buffer first, so that a new hot-spot height can clear it on the first frame too.
    if (!InitFire()) return;  // no memory: the frame stays the source
    if (m_posYAsked != FireSourcePosY) {
        FireSourcePosY = m_posYAsked;
        std::memset(m_fire.get(), 0, m_fireBytes + kPadding);
    }
    ClrHotSpots();
    SetHotSpots();
    MakeLines();
    blend(dst, static_cast<std::size_t>(m_nWidth) * 4, FireAlpha, false);
}

void CFireFilter::Render(unsigned* frame, int pitch) {
    if (frame == nullptr || pitch < m_nWidth * 4 || m_nWidth < 1 || m_nHeight < 1) return;
    hostCall([&] {
        if (!InitFire()) return;
        SetHotSpots();
        MakeLines();
        blend(reinterpret_cast<unsigned char*>(frame), static_cast<std::size_t>(pitch), 80, true);
    });
}

}  // namespace morvane
