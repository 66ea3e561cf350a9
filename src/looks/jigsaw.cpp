// Jigsaw mosaics: the frame cut into tinted pieces separated by white or black seams, some
// pieces with a shadow ramp beside a seam.
//
// Each layout is data: horizontal bands of rows, top to bottom, and in each band column
// segments, left to right, each ending where the next begins. One painter draws them. The
// positions are integer splits of the frame size and the seam width grows with the width,
// so on a very small or a wide and short frame a split can fall before the previous one.
// The painter clips every band to the rows not yet drawn and every segment to the columns
// of its row not yet drawn, both within the frame; what no segment reaches keeps its
// pixels. Where every band and segment has a size of zero or more this is the layout as
// drawn on a full-size frame.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "looks/tint_lift.h"
#include "morvane/looks.h"

namespace {

using morvane::TintLift;

enum class Paint : uint8_t {
    Tint,
    White,
    Black,
    RampSeamLeft,   // 5 tinted pixels darkened toward a seam on their left
    RampSeamRight,  // the same toward a seam on their right
    GreySeamLeft,   // 5 grey pixels on a seam row, darkest next to the vertical seam on the left
    GreySeamRight,  // the same with the vertical seam on the right
};

constexpr int kRampLength = 5;
// Scales of a ramp, from the pixel next to its seam outward.
constexpr uint8_t kRampScale[kRampLength] = {102, 153, 194, 224, 245};

struct Segment {
    Paint paint;
    const TintLift* tint;  // Tint and ramps
    int end;               // one past the last column
};

constexpr int kMaxSegments = 8;
constexpr int kMaxBands = 9;

struct Band {
    int end;  // one past the last row
    int count;
    Segment segments[kMaxSegments];
};

class Layout {
public:
    // Starts the next band, ending before row end.
    Layout& band(int end) {
        Band& b = bands_[count_++];
        b.end = end;
        b.count = 0;
        return *this;
    }
    Layout& tint(const TintLift& t, int end) { return add(Paint::Tint, &t, end); }
    Layout& white(int end) { return add(Paint::White, nullptr, end); }
    Layout& black(int end) { return add(Paint::Black, nullptr, end); }
    Layout& rampSeamLeft(const TintLift& t, int end) { return add(Paint::RampSeamLeft, &t, end); }
    Layout& rampSeamRight(const TintLift& t, int end) { return add(Paint::RampSeamRight, &t, end); }
    Layout& greySeamLeft(int end) { return add(Paint::GreySeamLeft, nullptr, end); }
    Layout& greySeamRight(int end) { return add(Paint::GreySeamRight, nullptr, end); }

    void paint(AME_IMAGE* img) const;

private:
    Layout& add(Paint p, const TintLift* t, int end) {
        Band& b = bands_[count_ - 1];
        b.segments[b.count++] = {p, t, end};
        return *this;
    }

    Band bands_[kMaxBands];
    int count_ = 0;
};

// A segment clipped to its row: columns [x0, x1), nominal first column start.
struct Run {
    Paint paint;
    const TintLift* tint;
    int x0, x1, start;
};

inline void fillGrey(uint8_t* p, int n, uint8_t v) {
    for (int i = 0; i < n; ++i, p += 4) p[0] = p[1] = p[2] = v;
}

void paintRun(uint8_t* row, const Run& r) {
    uint8_t* p = row + static_cast<std::ptrdiff_t>(r.x0) * 4;
    const int n = r.x1 - r.x0;
    switch (r.paint) {
        case Paint::Tint:
            morvane::liftPixels(p, n, *r.tint);
            break;
        case Paint::White:
            fillGrey(p, n, 255);
            break;
        case Paint::Black:
            fillGrey(p, n, 0);
            break;
        case Paint::RampSeamLeft:
        case Paint::RampSeamRight: {
            const TintLift& t = *r.tint;
            for (int x = r.x0; x < r.x1; ++x, p += 4) {
                const int i = x - r.start;
                const unsigned s =
                    kRampScale[r.paint == Paint::RampSeamLeft ? i : kRampLength - 1 - i];
                p[0] = static_cast<uint8_t>((morvane::liftChannel(p[0], t.kB) * s) >> 8);
                p[1] = static_cast<uint8_t>((morvane::liftChannel(p[1], t.kG) * s) >> 8);
                p[2] = static_cast<uint8_t>((morvane::liftChannel(p[2], t.kR) * s) >> 8);
            }
            break;
        }
        case Paint::GreySeamLeft:
        case Paint::GreySeamRight:
            for (int x = r.x0; x < r.x1; ++x, p += 4) {
                const int i = x - r.start;
                p[0] = p[1] = p[2] =
                    kRampScale[r.paint == Paint::GreySeamLeft ? i : kRampLength - 1 - i];
            }
            break;
    }
}

bool isRamp(Paint p) { return p != Paint::Tint && p != Paint::White && p != Paint::Black; }

void Layout::paint(AME_IMAGE* img) const {
    const int w = img->width, h = img->height;
    int y = 0;       // first row not yet drawn
    int yStart = 0;  // nominal first row of the band
    for (int bi = 0; bi < count_; ++bi) {
        const Band& band = bands_[bi];
        const int y0 = std::max(yStart, y);
        const int y1 = std::min(band.end, h);
        yStart = band.end;
        if (y1 <= y0) continue;

        Run runs[kMaxSegments];
        int runCount = 0;
        int x = 0, xStart = 0;
        for (int si = 0; si < band.count; ++si) {
            const Segment& s = band.segments[si];
            const int x0 = std::max(xStart, x);
            int x1 = std::min(s.end, w);
            // A ramp has its five scales and no more.
            if (isRamp(s.paint)) x1 = std::min(x1, xStart + kRampLength);
            const int start = xStart;
            xStart = s.end;
            if (x1 <= x0) continue;
            runs[runCount++] = {s.paint, s.tint, x0, x1, start};
            x = x1;
        }

        for (int row = y0; row < y1; ++row) {
            uint8_t* bits = img->bits + static_cast<std::ptrdiff_t>(row) * img->stride;
            for (int i = 0; i < runCount; ++i) paintRun(bits, runs[i]);
        }
        y = y1;
    }
}

// Seam scale of the width, t = max(1, w / 640) in single precision.
float seamScale(int w) { return std::max(1.0f, static_cast<float>(w) / 640.0f); }
// Half the seam width of the black-and-white tilings (A, B, C)...
int seamTwo(int w) {
    const float t = seamScale(w);
    return static_cast<int>(t + t);
}
// ... and of the irregular pieces (D, E, F).
int seamThree(int w) { return static_cast<int>(seamScale(w) * 3.0); }

// k * v / 100 with the product taken without overflow (truncating, v >= 0 in practice).
int percentOf(int k, int v) { return static_cast<int>(int64_t(k) * v / 100); }

}  // namespace

extern "C" {

int DoFilterJigsawA(AME_IMAGE* img, AME_INST*) {
    using namespace morvane;
    const int w = img->width, h = img->height, L = seamTwo(w);
    const int q = w >> 2, p = h >> 2;
    Layout l;
    l.band(p - L).tint(kTintSpring, 3 * q - L).white(3 * q + L).tint(kTintAutumn, w);
    l.band(p + L)
        .tint(kTintSpring, q - L)
        .white(2 * q + L)
        .tint(kTintSpring, 3 * q - L)
        .white(3 * q + L)
        .tint(kTintAutumn, w);
    l.band(3 * p - L)
        .tint(kTintSpring, q - L)
        .white(q + L)
        .tint(kTintAutumn, 2 * q - L)
        .white(2 * q + L)
        .tint(kTintSpring, 3 * q - L)
        .white(3 * q + L)
        .tint(kTintAutumn, w);
    l.band(3 * p + L)
        .tint(kTintSpring, q - L)
        .white(q + L)
        .tint(kTintAutumn, 2 * q - L)
        .white(3 * q + L)
        .tint(kTintAutumn, w);
    l.band(h).tint(kTintSpring, q - L).white(q + L).tint(kTintAutumn, w);
    l.paint(img);
    return 0;
}

int DoFilterJigsawB(AME_IMAGE* img, AME_INST*) {
    using namespace morvane;
    const int w = img->width, h = img->height, L = seamTwo(w);
    const int m = h >> 1, u = w / 3;
    Layout l;
    l.band(m - L).tint(kTintSpring, 2 * u - L).black(2 * u + L).tint(kTintSummer, w);
    l.band(m + L).black(w);
    l.band(h).tint(kTintWinter, u - L).black(u + L).tint(kTintAutumn, w);
    l.paint(img);
    return 0;
}

int DoFilterJigsawC(AME_IMAGE* img, AME_INST*) {
    using namespace morvane;
    const int w = img->width, h = img->height, L = seamTwo(w);
    const int m = h >> 1, c = w >> 1;
    // The vertical seam is two columns wider than the horizontal one is high.
    Layout l;
    l.band(m - L).tint(kTintPurpleGreen, c - L - 1).black(c + L + 1).tint(kTintBrownGreen, w);
    l.band(m + L).black(w);
    l.band(h).tint(kTintBrownGray, c - L - 1).black(c + L + 1).tint(kTintBlueGreen, w);
    l.paint(img);
    return 0;
}

int DoFilterJigsawD(AME_IMAGE* img, AME_INST*) {
    using namespace morvane;
    const int w = img->width, h = img->height, L = seamThree(w);
    const int c = w >> 1, U = 2 * (w / 3), S = 7 * (w >> 3), X = U - c;
    const int h4 = h >> 2, h2 = h >> 1, h8 = h >> 3;
    Layout l;
    l.band(h4)
        .tint(kTintSummer, U - 6)
        .rampSeamRight(kTintSummer, U - 1)
        .white(U + L)
        .tint(kTintAutumn, w);
    l.band(h4 + L)
        .tint(kTintSummer, X - 5)
        .rampSeamRight(kTintSummer, X)
        .white(S)
        .tint(kTintAutumn, w);
    l.band(h2)
        .tint(kTintSummer, X - 5)
        .rampSeamRight(kTintSummer, X)
        .white(X + L)
        .tint(kTintSpring, S - L)
        .white(S)
        .tint(kTintAutumn, w);
    l.band(h2 + L).white(X + L).tint(kTintSpring, S - L).white(S).tint(kTintAutumn, w);
    l.band(h - h4)
        .tint(kTintWinter, X - 5)
        .rampSeamRight(kTintWinter, X)
        .white(X + L)
        .tint(kTintSpring, S - L)
        .white(S)
        .tint(kTintAutumn, w);
    l.band(h - h4 + L)
        .tint(kTintWinter, X - 5)
        .rampSeamRight(kTintWinter, X)
        .white(S)
        .tint(kTintAutumn, w);
    l.band(h - h8 - L)
        .tint(kTintWinter, U - 6)
        .rampSeamRight(kTintWinter, U - 1)
        .white(U + L)
        .tint(kTintAutumn, w);
    l.band(h - h8).tint(kTintWinter, U - 6).rampSeamRight(kTintWinter, U - 1).white(w);
    l.band(h).tint(kTintWinter, w);
    l.paint(img);
    return 0;
}

int DoFilterJigsawE(AME_IMAGE* img, AME_INST*) {
    using namespace morvane;
    const int w = img->width, h = img->height, L = seamThree(w);
    const int a = percentOf(47, w), b = percentOf(74, w);
    const int p = percentOf(34, h), q = percentOf(48, h), r = percentOf(55, h);
    Layout l;
    l.band(p)
        .tint(kTintSummer, a + 2 - L)
        .white(a + 2)
        .rampSeamLeft(kTintAutumn, a + 7)
        .tint(kTintAutumn, w);
    l.band(p + L)
        .tint(kTintSummer, a + 2 - L)
        .white(a + 2)
        .rampSeamLeft(kTintAutumn, a + 7)
        .tint(kTintAutumn, b - 5)
        .rampSeamRight(kTintAutumn, b)
        .white(w);
    l.band(q)
        .tint(kTintSummer, a + 2 - L)
        .white(a + 2)
        .rampSeamLeft(kTintAutumn, a + 7)
        .tint(kTintAutumn, b - 5)
        .rampSeamRight(kTintAutumn, b)
        .white(b + L)
        .tint(kTintWinter, w);
    l.band(q + L)
        .tint(kTintSummer, a + 2 - L)
        .white(a + 2)
        .greySeamLeft(a + 7)
        .white(b - 5)
        .greySeamRight(b)
        .white(b + L)
        .tint(kTintWinter, w);
    l.band(r)
        .tint(kTintSummer, a + 2 - L)
        .white(a + 2)
        .rampSeamLeft(kTintSpring, a + 7)
        .tint(kTintSpring, b - 5)
        .rampSeamRight(kTintSpring, b)
        .white(b + L)
        .tint(kTintWinter, w);
    l.band(r + L)
        .white(a + 2)
        .rampSeamLeft(kTintSpring, a + 7)
        .tint(kTintSpring, b - 5)
        .rampSeamRight(kTintSpring, b)
        .white(b + L)
        .tint(kTintWinter, w);
    l.band(h)
        .tint(kTintSpring, b - 5)
        .rampSeamRight(kTintSpring, b)
        .white(b + L)
        .tint(kTintWinter, w);
    l.paint(img);
    return 0;
}

int DoFilterJigsawF(AME_IMAGE* img, AME_INST*) {
    using namespace morvane;
    const int w = img->width, h = img->height, L = seamThree(w);
    const int c = w >> 1, a = percentOf(32, w), b = percentOf(45, w);
    const int p = percentOf(43, h), q = static_cast<int>(int64_t(3) * h / 5), r = percentOf(65, h);
    // Seams here are L + 1 wide.
    Layout l;
    l.band(p - 1)
        .tint(kTintSpring, c - L)
        .white(c + 1)
        .rampSeamLeft(kTintAutumn, c + 6)
        .tint(kTintAutumn, w);
    l.band(p + L).white(c + 1).rampSeamLeft(kTintAutumn, c + 6).tint(kTintAutumn, w);
    l.band(q - L)
        .tint(kTintSummer, b - 6)
        .rampSeamRight(kTintSummer, b - 1)
        .white(b + L)
        .tint(kTintAutumn, w);
    l.band(q + 1)
        .tint(kTintSummer, a - 6)
        .rampSeamRight(kTintSummer, a - 1)
        .white(b - 6)
        .greySeamRight(b - 1)
        .white(b + L)
        .tint(kTintAutumn, w);
    l.band(r - L)
        .tint(kTintSummer, a - 6)
        .rampSeamRight(kTintSummer, a - 1)
        .white(a + L)
        .tint(kTintWinter, b - 6)
        .rampSeamRight(kTintWinter, b - 1)
        .white(b + L)
        .tint(kTintAutumn, w);
    l.band(r + 1)
        .tint(kTintSummer, a - 6)
        .rampSeamRight(kTintSummer, a - 1)
        .white(a + L)
        .tint(kTintWinter, b - 6)
        .rampSeamRight(kTintWinter, b - 1)
        .white(w);
    l.band(h)
        .tint(kTintSummer, a - 6)
        .rampSeamRight(kTintSummer, a - 1)
        .white(a + L)
        .tint(kTintWinter, w);
    l.paint(img);
    return 0;
}

}  // extern "C"
