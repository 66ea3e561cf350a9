// Passes that carry one small state from pixel to pixel through the whole frame, in reading
// order (rows top to bottom, each left to right): the grain of the old-film looks, where
// each pixel's output and the next pixel's state depend on the state it meets.
//
// Run serially, such a pass costs the latency of its state update on every pixel. But the
// state takes few values, and two runs of the pass from different states soon meet: once
// they are in the same state at the same pixel they stay together. So the frame is cut
// into bands of rows that run at the same time (their updates interleave, so the
// processor overlaps their latencies): the first band from the true state, each other band
// from a guess, noting the state it has at the start of each of its rows and saving, per
// pixel, what a second rendering of that pixel needs. Then band after band, from the
// state the band before truly ended in, its rows are rendered again until the state at
// the start of a row is the one the first run had there: from that row on the first run
// was right, and so is the state it ended the band in. Where the runs never meet (a flat
// frame can keep them apart), the whole band is rendered again, which is what a serial
// pass would have done. Every pixel thus ends up as the serial pass renders it.
//
// A Step describes the pass:
//   using State = ...;                      // the carried state (trivially copyable)
//   static constexpr int kChains;           // most bands run at once (1..4)
//   static constexpr int kCell;             // pixels rendered per step (see below)
//   uint64_t code(State) const;             // equal codes: the same rendering from here on
//   void prepare(uint8_t* row, int y) const;  // readies row y just before its first
//                                             // rendering (once per row)
//   State pixel(uint8_t* p, int x, State s, uint8_t& saved) const;
//       renders pixel p (column x) met in state s, fills saved with what again() needs,
//       returns the next state;
//   State again(uint8_t* p, uint8_t saved, int x, State s) const;
//       renders p again in state s, p holding what pixel() wrote; the next state.
// With kCell > 1 each row's first width - width % kCell pixels go kCell at a time through
//   State cell(uint8_t* p, int x, State s, uint8_t* saved) const;
//   State againCell(uint8_t* p, const uint8_t* saved, int x, State s) const;
// (pixels x .. x + kCell - 1, their saved bytes), the rest one at a time as above.
#ifndef MORVANE_ENGINE_FILTERS_PIXEL_CHAIN_H
#define MORVANE_ENGINE_FILTERS_PIXEL_CHAIN_H

#include <cstddef>
#include <cstdint>

namespace morvane {

// Frames with fewer pixels per band than this run serially.
constexpr int64_t kMinChainBandPixels = int64_t(1) << 16;

template <class Step>
class PixelChain {
public:
    using State = typename Step::State;

    PixelChain(const Step& step, uint8_t* bits, int width, int height, std::ptrdiff_t stride)
        : step_(step), bits_(bits), w_(width), h_(height), stride_(stride) {}

    // Bytes of work memory for bands: a saved byte per pixel and a code per row.
    static size_t workBytes(int width, int height) {
        return static_cast<size_t>(width) * static_cast<size_t>(height) +
               static_cast<size_t>(height) * sizeof(uint64_t) + alignof(uint64_t);
    }

    // The number of bands run() cuts a frame of this size into.
    static int bandsFor(int width, int height) {
        int64_t k = int64_t(width) * height / kMinChainBandPixels;
        if (k > Step::kChains) k = Step::kChains;
        if (k > height) k = height;
        return k < 1 ? 1 : static_cast<int>(k);
    }

    // Renders the frame from the state of its first pixel. work (workBytes) lends the
    // memory bands need; without it the pass runs serially.
    void run(State start, uint8_t* work) { runBands(start, work, bandsFor(w_, h_)); }

    // As run, with `bands` bands of rows (at most kChains and the height): for tests, so
    // that small frames take every path.
    void runBands(State start, uint8_t* work, int bands) {
        if (w_ < 1 || h_ < 1) return;
        if (bands > Step::kChains) bands = Step::kChains;
        if (bands > h_) bands = h_;
        if (bands < 2 || work == nullptr) {
            Lane lane{0, h_, start};
            lockstep<1, false>(&lane, h_);
            return;
        }
        saved_ = work;
        uintptr_t codes = reinterpret_cast<uintptr_t>(work + static_cast<size_t>(w_) * h_);
        codes = (codes + alignof(uint64_t) - 1) / alignof(uint64_t) * alignof(uint64_t);
        rowCode_ = reinterpret_cast<uint64_t*>(codes);

        int first[Step::kChains + 1];
        for (int b = 0; b <= bands; ++b) first[b] = static_cast<int>(int64_t(h_) * b / bands);
        // First run: every band at once, bands after the first from the frame's start state
        // as their guess.
        Lane lane[Step::kChains];
        for (int b = 0; b < bands; ++b) lane[b] = Lane{first[b], first[b + 1], start};
        interleave(lane, bands);
        // Second runs, band after band.
        State end = lane[0].state;
        for (int b = 1; b < bands; ++b) {
            State s = end;
            int y = first[b];
            while (y < first[b + 1] && step_.code(s) != rowCode_[y]) {
                uint8_t* p = rowPtr(y);
                const uint8_t* kept = saved_ + static_cast<size_t>(y) * w_;
                int x = 0;
                for (; x + kCell <= w_; x += kCell) s = againCell(p + 4 * x, kept + x, x, s);
                for (; x < w_; ++x) s = step_.again(p + 4 * x, kept[x], x, s);
                ++y;
            }
            end = y < first[b + 1] ? lane[b].state : s;
        }
    }

private:
    static constexpr int kCell = Step::kCell;

    State cell(uint8_t* p, int x, State s, uint8_t* saved) const {
        if constexpr (kCell > 1) {
            return step_.cell(p, x, s, saved);
        } else {
            return step_.pixel(p, x, s, *saved);
        }
    }
    State againCell(uint8_t* p, const uint8_t* saved, int x, State s) const {
        if constexpr (kCell > 1) {
            return step_.againCell(p, saved, x, s);
        } else {
            return step_.again(p, *saved, x, s);
        }
    }

    // Rows [row, end) of one band and the state it carries.
    struct Lane {
        int row, end;
        State state;
    };

    uint8_t* rowPtr(int y) const { return bits_ + static_cast<std::ptrdiff_t>(y) * stride_; }

    // n rows of K bands in lockstep, pixel by pixel; with Save, noting each row's starting
    // code and each pixel's saved byte.
    template <int K, bool Save>
    void lockstep(Lane* lane, int n) const {
        uint8_t* row[K];
        uint8_t* kept[K];
        State s[K];
        uint8_t unused = 0;
        uint8_t unusedCell[kCell] = {};
        for (int c = 0; c < K; ++c) {
            row[c] = rowPtr(lane[c].row);
            kept[c] = Save ? saved_ + static_cast<size_t>(lane[c].row) * w_ : &unused;
            s[c] = lane[c].state;
        }
        for (int i = 0; i < n; ++i) {
            for (int c = 0; c < K; ++c) step_.prepare(row[c], lane[c].row + i);
            if (Save) {
                for (int c = 0; c < K; ++c) rowCode_[lane[c].row + i] = step_.code(s[c]);
            }
            int x = 0;
            for (; x + kCell <= w_; x += kCell) {
                for (int c = 0; c < K; ++c)
                    s[c] = cell(row[c] + 4 * x, x, s[c], Save ? kept[c] + x : unusedCell);
            }
            for (; x < w_; ++x) {
                for (int c = 0; c < K; ++c)
                    s[c] = step_.pixel(row[c] + 4 * x, x, s[c], Save ? kept[c][x] : unused);
            }
            for (int c = 0; c < K; ++c) {
                row[c] += stride_;
                if (Save) kept[c] += w_;
            }
        }
        for (int c = 0; c < K; ++c) {
            lane[c].row += n;
            lane[c].state = s[c];
        }
    }

    // Runs every lane to its end, as many at once as have rows left.
    void interleave(Lane* lane, int count) const {
        for (;;) {
            Lane* active[Step::kChains];
            int k = 0;
            int n = 0;
            for (int c = 0; c < count; ++c) {
                const int left = lane[c].end - lane[c].row;
                if (left <= 0) continue;
                if (k == 0 || left < n) n = left;
                active[k++] = &lane[c];
            }
            if (k == 0) return;
            Lane group[Step::kChains];
            for (int c = 0; c < k; ++c) group[c] = *active[c];
            switch (k) {
                case 1:
                    lockstep<1, true>(group, n);
                    break;
                case 2:
                    lockstep<(Step::kChains >= 2 ? 2 : 1), true>(group, n);
                    break;
                case 3:
                    lockstep<(Step::kChains >= 3 ? 3 : 1), true>(group, n);
                    break;
                default:
                    lockstep<(Step::kChains >= 4 ? 4 : 1), true>(group, n);
                    break;
            }
            for (int c = 0; c < k; ++c) *active[c] = group[c];
        }
    }

    Step step_;
    uint8_t* bits_;
    int w_, h_;
    std::ptrdiff_t stride_;
    uint8_t* saved_ = nullptr;
    uint64_t* rowCode_ = nullptr;
};

}  // namespace morvane

#endif
