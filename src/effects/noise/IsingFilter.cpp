#include "effects/noise/IsingFilter.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "framework/params.h"
#include "framework/shared_lcg.h"

namespace morvane {
namespace {

// A cell starts as -1 when its step falls below this (probability 15/32), and a cell whose
// neighbours sum to 0 flips below it.
constexpr uint32_t kBaseThreshold = 0x78000000u;
constexpr double kThresholdScale = 4026531840.0;

// The lattice's generator, s <- s x 0xB5262C85 modulo 2^32, shared by every Ising object;
// a draw is the state after its step.
constexpr uint32_t kIsingMultiplier = 0xB5262C85u;
using IsingGenerator = SharedLcg<uint32_t, kIsingMultiplier, 0u>;
IsingGenerator g_ising(1u);

// The draws of one pass over the lattice (see framework/shared_lcg.h).
class IsingDraws {
public:
    explicit IsingDraws(uint64_t count) : run_(g_ising, count) {}
    uint32_t next() { return run_.step() * kIsingMultiplier; }

private:
    IsingGenerator::Run run_;
};

// trunc(exp(-j / t) x scale), limited to the 32-bit range.
uint32_t flipThreshold(double j, double t) {
    const double v = std::exp(-j / t) * kThresholdScale;
    if (!(v > 0.0)) return 0;
    return v >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
}

}  // namespace

uint32_t isingRandomStep() { return g_ising.step() * kIsingMultiplier; }

void resetIsingRandomForTests() { g_ising.store(1u); }

// FillBlack is kept in a signed byte, as it always has been: only the low byte of the
// whole value counts. Exactly 1.0 in the hidden slot after it rebuilds the lattice.
const ParamTable<CIsingFilter>& CIsingFilter::parameters() {
    static const ParamTable<CIsingFilter> table = {
        {{L"FillBlack", MORVANE_PARAM_SWITCH, 0, 0, 1},
         [](CIsingFilter& c, double v) {
             c.m_cFillBlack = static_cast<signed char>(static_cast<unsigned char>(toInt(v)));
         },
         [](const CIsingFilter& c) { return static_cast<double>(c.m_cFillBlack); }},
        hiddenParam<CIsingFilter>([](CIsingFilter& c, double v) {
            if (v == 1.0) c.m_ising.cells.reset();
        }),
    };
    return table;
}

bool CIsingFilter::buildLattice() {
    const int w = m_nWidth, h = m_nHeight;
    const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    m_ising.cells = allocateZeroed<signed char>(count);
    if (!m_ising.cells) {
        m_ising.width = 0;
        m_ising.height = 0;
        return false;
    }
    m_ising.width = w;
    m_ising.height = h;
    signed char* cell = m_ising.cells.get();
    // One draw per inner cell.
    IsingDraws draws(w > 2 && h > 2 ? static_cast<uint64_t>(w - 2) * static_cast<uint64_t>(h - 2)
                                    : 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x, ++cell) {
            const bool border = y == 0 || y == h - 1 || x == 0 || x == w - 1;
            *cell = (!border && draws.next() < kBaseThreshold) ? -1 : 1;
        }
    }
    return true;
}

void CIsingFilter::updateThresholds() {
    m_ising.thresholds[0] = kBaseThreshold;
    if (m_ising.T > 0.0) {
        m_ising.thresholds[1] = flipThreshold(m_ising.J1, m_ising.T);
        m_ising.thresholds[2] = flipThreshold(m_ising.J2, m_ising.T);
    } else {
        m_ising.thresholds[1] = 0;
        m_ising.thresholds[2] = 0;
    }
}

void CIsingFilter::sweep() {
    const int w = m_ising.width, h = m_ising.height;
    const std::size_t stride = static_cast<std::size_t>(w);
    IsingDraws draws(0);  // a draw only where the neighbours do not decide alone
    for (int y = 1; y < h - 1; ++y) {
        signed char* row = m_ising.cells.get() + stride * static_cast<std::size_t>(y);
        for (int x = 1; x < w - 1; ++x) {
            signed char& cell = row[x];
            // In place: the left and upper neighbours already carry this sweep's values.
            const int s = cell * (row[x - 1] + row[x + 1] +
                                  row[x - static_cast<std::ptrdiff_t>(stride)] + row[x + stride]);
            if (s < 0 || draws.next() < m_ising.thresholds[s / 2])
                cell = static_cast<signed char>(-cell);
        }
    }
}

bool CIsingFilter::render(const unsigned char* src, unsigned char* dst) {
    if (!m_ising.cells && !buildLattice()) return false;
    const std::size_t bytes = frameByteCount(m_nWidth, m_nHeight);
    updateThresholds();
    sweep();

    // The source with each -1 cell's pixel inverted (alpha kept) or cleared, in one pass
    // without a branch: a mask of the cell's sign picks the pixels.
    const signed char* cell = m_ising.cells.get();
    const std::size_t count = bytes / 4u;
    const uint32_t keep = m_cFillBlack != 0 ? 0xFFFFFFFFu : 0u;
    const uint32_t invert = m_cFillBlack != 0 ? 0u : 0x00FFFFFFu;
    for (std::size_t i = 0; i < count; ++i) {
        uint32_t v;
        std::memcpy(&v, src + 4u * i, 4);
        const uint32_t minus = 0u - static_cast<uint32_t>(cell[i] < 0);
        v = (v ^ (minus & invert)) & ~(minus & keep);
        std::memcpy(dst + 4u * i, &v, 4);
    }
    return true;
}

}  // namespace morvane
