#include "effects/engine_backed/MergeFilter.h"

#include <cstdlib>
#include <cstring>

#include "framework/picture_folder.h"
#include "framework/registry.h"
#include "framework/params.h"
#include "framework/picture.h"

namespace morvane {
namespace {

// The focus colour's centre: fixed defaults, each coordinate written where it changed.
const EngineParam kPosition[] = {
    {0, 0, L"Position_X", 0, EngineField::None, 50, EngineLimit::Fixed, 100},
    {1, 1, L"Position_Y", 0, EngineField::None, 50, EngineLimit::Fixed, 100}};
const EngineWrite kPositionWrites[] = {{0, EngineField::PosX, EngineConversion::Int},
                                       {1, EngineField::PosY, EngineConversion::Int}};
const EngineBinding kPositionBinding = {kPosition,
                                        2,
                                        kPositionWrites,
                                        2,
                                        EngineChangeRule::PerField,
                                        false,
                                        EnginePresets{false, 0, 0, 0}};

// The overlay and linear-burn merges read a percent, the colour merges a colour (the same
// rows as the one-colour filter's), the focus colour its centre.
const EngineBinding& bindingOf(int engineId) {
    if ((engineId >= 2081 && engineId <= 2093) || (engineId >= 2177 && engineId <= 2184))
        return engineBinding(EngineBindingId::Percent);
    if (engineId == 2049 || (engineId >= 2064 && engineId <= 2066) ||
        (engineId >= 2187 && engineId <= 2189))
        return engineBinding(EngineBindingId::OneColor);
    if (engineId == 2201) return kPositionBinding;
    return engineBinding(EngineBindingId::None);
}

AME_IMAGE frameRecord(int width, int height, unsigned char* bits) {
    const int stride = width * 4;
    return {32, width, height, 32, stride, stride * height, bits};
}

}  // namespace

CMergeFilter::~CMergeFilter() {
    if (m_pInst != nullptr) ReleaseAmEffect(m_pInst);
}

void CMergeFilter::releasePicture() {
    m_pixels.reset();
    m_picture = AME_IMAGE{};
}

void CMergeFilter::Init(int engineId, std::wstring pictureName) {
    PictureHandle loaded, scaled;
    releasePicture();
    if (m_pInst != nullptr) ReleaseAmEffect(m_pInst);
    m_pInst = nullptr;
    void* inst = nullptr;
    if (CreateAmEffect(&inst, engineId) == 0) m_pInst = static_cast<AME_INST*>(inst);

    // An empty name would name the folder itself: there is nothing to load.
    if (pictureName.empty() || !isAcceptedFrameSize(m_nWidth, m_nHeight)) return;
    const std::wstring path = picturePath(pictureName.c_str());
    if (!DILoadImage32B(loaded.get(), path.c_str())) return;
    if (!DISetContent(scaled.get(), m_nWidth, m_nHeight, 32)) return;
    if (!DIImageResize(scaled.get(), loaded.get(), IMAGE_INTERPOLATION_BILINEAR)) return;
    // The merges read the picture at the frame's pixel positions: it must be exactly the
    // frame's size.
    const unsigned char* bits = DIGetBits(scaled.get());
    if (bits == nullptr || DIGetWidth(scaled.get()) != m_nWidth ||
        DIGetHeight(scaled.get()) != m_nHeight)
        return;
    const std::size_t bytes = static_cast<std::size_t>(m_nWidth) * m_nHeight * 4;
    PixelBuffer pixels(static_cast<unsigned char*>(std::malloc(bytes)));
    if (!pixels) return;
    std::memcpy(pixels.get(), bits, bytes);
    m_pixels = std::move(pixels);
    m_picture = frameRecord(m_nWidth, m_nHeight, m_pixels.get());
}

const EngineBinding& CMergeFilter::binding() const { return bindingOf(m_pInst->engineId); }

int CMergeFilter::describedCount() const {
    return m_pInst != nullptr ? describedIndexCount(binding()) : 0;
}

ParamDesc CMergeFilter::description(int index) const {
    return describeEngineParam(*describedParam(binding(), index), *m_pInst, m_nWidth, m_nHeight);
}

void CMergeFilter::applyBlock(const _tagEffectParams* params) {
    // An object of no size (built directly; the factory makes none) reads nothing.
    if (m_pInst == nullptr || !isAcceptedFrameSize(m_nWidth, m_nHeight)) return;
    applyEngineBinding(binding(), *m_pInst, params, m_nWidth, m_dFrameRate);
}

bool CMergeFilter::renderFrame(const unsigned char* src, unsigned char* dst) {
    // An object of no size renders nothing.
    if (!isAcceptedFrameSize(m_nWidth, m_nHeight)) return true;
    if (m_pInst == nullptr) return false;
    if (src != dst) std::memcpy(dst, src, frameBytes());
    AME_IMAGE frame = frameRecord(m_nWidth, m_nHeight, dst);
    // Failures leave dst the copy of src; they are not reported to the host.
    ExcuteAmEffect(m_pInst, &frame, m_pixels ? &m_picture : nullptr);
    return true;
}

}  // namespace morvane
