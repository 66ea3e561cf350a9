#include "effects/water/RainDrop.h"

#include <algorithm>
#include <atomic>

#include "framework/params.h"

namespace morvane {
namespace {

constexpr int kCounterStart = 10;
std::atomic<int> g_counter{kCounterStart};

float widthScale(int width) { return std::max(1.0f, static_cast<float>(width) / 640.0f); }

}  // namespace

int rainDropCounter() { return g_counter.load(std::memory_order_relaxed); }
void resetRainDropCounterForTests() { g_counter.store(kCounterStart, std::memory_order_relaxed); }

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

CRainDrop::CRainDrop(int width, int height)
    : CBaseFilterProc(width, height), m_surface(width, height) {}

int CRainDrop::multiplier() const {
    const float f = widthScale(m_nWidth);
    return toInt(static_cast<double>(f * f));
}

void CRainDrop::CalcWater(int page, int damping) { m_surface.calc(page, damping); }

void CRainDrop::DrawWater(int page) {
    if (m_dst != nullptr) m_surface.drawPairs(page, multiplier(), m_pixels, m_dst);
}

void CRainDrop::HeightBlob(int64_t x, int64_t y, int radius, int height, int page) {
    const int64_t r = toInt(static_cast<double>(static_cast<float>(radius) * widthScale(m_nWidth)));
    const int64_t w = m_nWidth, h = m_nHeight;
    if (x < 0 && !m_surface.placeCoordinate(x, r, w - 2 * r - 1)) return;
    if (y < 0 && !m_surface.placeCoordinate(y, r, h - 2 * r - 1)) return;
    m_surface.forDisc(x, y, r, page,
                      [height](int32_t& cell, int64_t) { cell = water::wrapAdd(cell, height); });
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
    // DrawWater and CalcWater, in one pass.
    if (m_dst != nullptr)
        m_surface.refractAndStep(page, multiplier(), m_pixels, m_dst, m_damping);
    else
        CalcWater(page ^ 1, m_damping);
    m_surface.selector = page ^ 1;
}

void CRainDrop::GetParamsInfo(_tagEffectParamsInfo* info, int index) {
    hostCall([&] {
        const ParamDesc rows[] = {
            {L"Radius", MORVANE_PARAM_INT, 0, static_cast<double>(m_nRadius), 100},
            {L"Desity", MORVANE_PARAM_INT, 0, static_cast<double>(m_nDesity), 10},
            {L"Height", MORVANE_PARAM_INT, 0, static_cast<double>(m_dropHeight), 1000},
        };
        writeParamInfo(info, index, rows);
    });
}

void CRainDrop::DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) {
    if (src == nullptr || dst == nullptr || params == nullptr) return;
    if (!hostCall([&] { render(src, dst, params); }))
        copyFrameBytes(src, dst, m_surface.frameBytes());
    m_dst = nullptr;
    m_pixels = nullptr;
}

void CRainDrop::render(const unsigned char* src, unsigned char* dst,
                       const _tagEffectParams* params) {
    m_nRadius = paramInt(params, 0);
    m_nDesity = paramInt(params, 1);
    m_dropHeight = paramInt(params, 2);
    if (!m_surface.allocate()) {
        copyFrameBytes(src, dst, m_surface.frameBytes());
        return;
    }
    m_pixels = m_surface.pixelsToRefract(src, dst);
    m_dst = dst;
    WaterUpData();
}

}  // namespace morvane
