#include "effects/water/RainDrop.h"

#include <atomic>

#include "framework/params.h"

namespace morvane {
namespace {

constexpr int kCounterStart = 10;
std::atomic<int> g_counter{kCounterStart};

}  // namespace

int rainDropCounter() { return g_counter.load(std::memory_order_relaxed); }
void resetRainDropCounterForTests() { g_counter.store(kCounterStart, std::memory_order_relaxed); }

const ParamTable<CRainDrop>& CRainDrop::parameters() {
    static const ParamTable<CRainDrop> table = {
        param<&CRainDrop::m_nRadius>(L"Radius", MORVANE_PARAM_INT, 0, 100, 100, Reports::Current),
        param<&CRainDrop::m_nDesity>(L"Desity", MORVANE_PARAM_INT, 0, 2, 10, Reports::Current),
        param<&CRainDrop::m_dropHeight>(L"Height", MORVANE_PARAM_INT, 0, 321, 1000,
                                        Reports::Current),
    };
    return table;
}

bool CRainDrop::takeDropTurn() const {
    // Read, count down or restart, as one step, so that no instance's count is lost.
    int c = g_counter.load(std::memory_order_relaxed);
    bool drop = false;
    int next = 0;
    do {
        drop = c <= m_nDesity;
        // Counting down from INT_MIN wraps rather than overflows (a Desity below any count).
        next = drop ? kCounterStart : static_cast<int>(static_cast<uint32_t>(c) - 1u);
    } while (!g_counter.compare_exchange_weak(c, next, std::memory_order_relaxed));
    return drop;
}

int CRainDrop::multiplier() const {
    const float f = widthScale();
    return toInt(static_cast<double>(f * f));
}

void CRainDrop::HeightBlob(int64_t x, int64_t y, int radius, int height, int page) {
    const int64_t r = scaledRadius(radius);
    if (placeInFrame(x, y, r)) m_surface.addHeightBlob(x, y, r, height, page);
}

void CRainDrop::WaterDrop(int64_t x, int64_t y) {
    HeightBlob(x, y, m_nRadius, m_dropHeight, m_surface.selector);
}

void CRainDrop::WaterUpData() {
    const int page = m_surface.selector;
    if (takeDropTurn()) {
        const int64_t x = water::nextState(m_surface.state) % static_cast<uint32_t>(m_nWidth);
        const int64_t y = water::nextState(m_surface.state) % static_cast<uint32_t>(m_nHeight);
        HeightBlob(x - 20, y - 20, water::asr(m_nRadius, 2), m_dropHeight, page);
    }
    drawAndStep(page, m_damping);
}

}  // namespace morvane
