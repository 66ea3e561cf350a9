#include "effects/overlay/CamRecorderFilter.h"

#include <atomic>

#include "effects/effect_pictures.h"

namespace morvane {
namespace {

// Frames rendered by every camcorder of the process: the blink phase. Unsigned, so it wraps
// instead of overflowing after 2^31 frames.
std::atomic<uint32_t> nOffset{0};

constexpr uint32_t kBlinkFrames = 12;

}  // namespace

uint32_t camcorderFrameCountForTests() { return nOffset.load(std::memory_order_relaxed); }
void resetCamcorderBlinkForTests() { nOffset.store(0, std::memory_order_relaxed); }

void CCamRecorderFilter::render(const unsigned char* src, unsigned char* dst) {
    const bool wide = isWideFrame(m_nWidth, m_nHeight);
    const EffectPictures& p = kCamcorderPictures;
    const unsigned char* on = m_on.prepare(wide, p.names[0], p.classic[0], m_nWidth, m_nHeight);
    const unsigned char* off = m_off.prepare(wide, p.names[1], p.classic[1], m_nWidth, m_nHeight);
    const uint32_t n = nOffset.fetch_add(1, std::memory_order_relaxed);
    const bool showOff = ((n / kBlinkFrames) & 1u) != 0;
    blendOverSource(src, showOff ? off : on, dst, static_cast<std::size_t>(m_nWidth) * m_nHeight);
}

}  // namespace morvane
