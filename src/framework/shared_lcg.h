// A process-wide linear congruential generator (state s -> s * A + C, modulo 2^bits) that
// any number of threads draw from at once, without a lock and without a data race.
//
// The state is one atomic word. A single draw is one compare-and-swap. A pass that draws
// many values (one per pixel, say) takes a run: it reserves the next n states with one
// compare-and-swap (jumping the shared state n steps ahead), draws them locally, and when
// it ends early hands back what it did not use, provided no other draw came in between.
// On one thread a run therefore yields exactly the values single draws would, and the
// shared state ends where single draws would have left it; on many threads each run gets
// its own stretch of the one sequence.
#ifndef MORVANE_FRAMEWORK_SHARED_LCG_H
#define MORVANE_FRAMEWORK_SHARED_LCG_H

#include <atomic>
#include <cstdint>

namespace morvane {

template <class Word, Word A, Word C>
class SharedLcg {
public:
    // The map s -> s * mul + add.
    struct Affine {
        Word mul, add;
        Word apply(Word s) const { return static_cast<Word>(s * mul + add); }
    };

    // The step taken n times, in O(log n) squarings.
    static constexpr Affine power(uint64_t n) {
        Word accMul = 1, accAdd = 0, curMul = A, curAdd = C;
        while (n != 0) {
            if (n & 1u) {
                accMul = static_cast<Word>(accMul * curMul);
                accAdd = static_cast<Word>(accAdd * curMul + curAdd);
            }
            curAdd = static_cast<Word>((curMul + 1u) * curAdd);
            curMul = static_cast<Word>(curMul * curMul);
            n >>= 1;
        }
        return Affine{accMul, accAdd};
    }

    constexpr explicit SharedLcg(Word start) : state_(start) {}

    // Reserves the next n steps; returns the state before them.
    Word take(uint64_t n) { return take(power(n)); }
    Word take(const Affine& jump) {
        Word old = state_.load(std::memory_order_relaxed);
        while (!state_.compare_exchange_weak(old, jump.apply(old), std::memory_order_relaxed)) {}
        return old;
    }
    // One step: the state before it.
    Word step() { return take(kOneStep); }

    // When the shared state is still `end` (nobody drew since a reservation ending there),
    // moves it back to `resume`, returning the unused states to the sequence.
    void giveBack(Word end, Word resume) {
        state_.compare_exchange_strong(end, resume, std::memory_order_relaxed);
    }

    void store(Word s) { state_.store(s, std::memory_order_relaxed); }
    Word load() const { return state_.load(std::memory_order_relaxed); }

    // A stretch of the sequence drawn locally; see the file comment.
    class Run {
    public:
        // Reserves count states at once; with count 0, or when more are drawn than were
        // reserved, blocks are reserved as the draws need them.
        Run(SharedLcg& g, uint64_t count) : g_(g) {
            if (count != 0) reserve(count);
        }
        // Restarts the shared sequence at `start` and takes its first count states, as one
        // store: the run's values depend on `start` alone, whatever other threads draw.
        Run(SharedLcg& g, Word start, uint64_t count) : g_(g) {
            const Affine jump = power(count);
            state_ = start;
            end_ = jump.apply(start);
            left_ = count;
            g_.store(end_);
        }
        ~Run() {
            if (left_ != 0) g_.giveBack(end_, state_);
        }
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;

        // The next state of the run, before its step (as SharedLcg::step gives it).
        Word step() {
            if (left_ == 0) reserve(kBlock);
            --left_;
            const Word s = state_;
            state_ = static_cast<Word>(s * A + C);
            return s;
        }

        // The next n states of the run, in order, each passed to f: the states n calls of
        // step() give. Four chains take turns, each jumping four steps at a time, so the
        // multiplies of neighbouring states overlap instead of waiting on each other.
        template <class F>
        void steps(uint64_t n, F&& f) {
            constexpr Affine kFour = power(4);
            while (n != 0) {
                if (left_ == 0) reserve(kBlock);
                const uint64_t m = n < left_ ? n : left_;
                Word s0 = state_;
                Word s1 = static_cast<Word>(s0 * A + C);
                Word s2 = static_cast<Word>(s1 * A + C);
                Word s3 = static_cast<Word>(s2 * A + C);
                uint64_t i = 0;
                for (; i + 4 <= m; i += 4) {
                    f(s0);
                    f(s1);
                    f(s2);
                    f(s3);
                    s0 = kFour.apply(s0);
                    s1 = kFour.apply(s1);
                    s2 = kFour.apply(s2);
                    s3 = kFour.apply(s3);
                }
                for (; i < m; ++i) {
                    f(s0);
                    s0 = static_cast<Word>(s0 * A + C);
                }
                state_ = s0;
                left_ -= m;
                n -= m;
            }
        }

    private:
        static constexpr uint64_t kBlock = 4096;

        void reserve(uint64_t n) {
            const Affine jump = power(n);
            state_ = g_.take(jump);
            end_ = jump.apply(state_);
            left_ = n;
        }

        SharedLcg& g_;
        Word state_ = 0;
        Word end_ = 0;
        uint64_t left_ = 0;
    };

private:
    static constexpr Affine kOneStep = Affine{A, C};
    std::atomic<Word> state_;
};

}  // namespace morvane

#endif
