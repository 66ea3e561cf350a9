#include "effects/engine_backed/MergeFilter.h"

#include <cstdlib>
#include <cstring>

#include "framework/picture_folder.h"
#include "framework/registry.h"
#include "framework/params.h"
#include "framework/picture.h"

namespace morvane {
namespace {

enum class MergeParams { None, Percent, Colour, Position };

MergeParams paramsOf(int engineId) {
    if ((engineId >= 2081 && engineId <= 2093) || (engineId >= 2177 && engineId <= 2184))
        return MergeParams::Percent;
    if (engineId == 2049 || (engineId >= 2064 && engineId <= 2066) ||
        (engineId >= 2187 && engineId <= 2189))
        return MergeParams::Colour;
    if (engineId == 2201) return MergeParams::Position;
    return MergeParams::None;
}

const ParamDesc kPercent[] = {{L"Percent", 0, 0.0, 0.0, 100.0}};
const ParamDesc kColour[] = {
    {L"Red", 0, 0.0, 0.0, 255.0}, {L"Green", 0, 0.0, 0.0, 255.0}, {L"Blue", 0, 0.0, 0.0, 255.0}};
const ParamDesc kPosition[] = {{L"Position_X", 0, 0.0, 50.0, 100.0},
                               {L"Position_Y", 0, 0.0, 50.0, 100.0}};

AME_IMAGE frameRecord(int width, int height, unsigned char* bits) {
    const int stride = width * 4;
    return {32, width, height, 32, stride, stride * height, bits};
}

}  // namespace

CMergeFilter::CMergeFilter(int width, int height) : CBaseFilterProc(width, height) {}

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

void CMergeFilter::GetParamsInfo(_tagEffectParamsInfo* info, int index) {
    hostCall([&] {
        if (info == nullptr || m_pInst == nullptr) return;
        switch (paramsOf(m_pInst->engineId)) {
            case MergeParams::None: break;
            case MergeParams::Percent: {
                const double current[] = {static_cast<double>(m_pInst->param1)};
                writeParamInfo(info, index, kPercent, current);
                break;
            }
            case MergeParams::Colour: {
                const double current[] = {static_cast<double>(m_pInst->color[2]),
                                          static_cast<double>(m_pInst->color[1]),
                                          static_cast<double>(m_pInst->color[0])};
                writeParamInfo(info, index, kColour, current);
                break;
            }
            case MergeParams::Position: writeParamInfo(info, index, kPosition); break;
        }
    });
}

void CMergeFilter::writeParameters(const _tagEffectParams* params) {
    if (params == nullptr) return;
    switch (paramsOf(m_pInst->engineId)) {
        case MergeParams::None: break;
        case MergeParams::Percent: {
            const int v = paramInt(params, 0);
            if (v != m_pInst->param1) {
                m_pInst->param1 = v;
                m_pInst->changeBits |= AME_CHANGE_PARAM1;
            }
            break;
        }
        case MergeParams::Colour:
            // Values 0, 1, 2 are red, green, blue; the field holds B, G, R, A.
            m_pInst->color[2] = static_cast<uint8_t>(paramInt(params, 0) & 0xFF);
            m_pInst->color[1] = static_cast<uint8_t>(paramInt(params, 1) & 0xFF);
            m_pInst->color[0] = static_cast<uint8_t>(paramInt(params, 2) & 0xFF);
            break;
        case MergeParams::Position: {
            const int x = paramInt(params, 0), y = paramInt(params, 1);
            if (x != m_pInst->posX || y != m_pInst->posY) {
                m_pInst->posX = x;
                m_pInst->posY = y;
                m_pInst->changeBits |= AME_CHANGE_POSITION;
            }
            break;
        }
    }
}

void CMergeFilter::DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) {
    hostCall([&] {
        if (src == nullptr || dst == nullptr || !isAcceptedFrameSize(m_nWidth, m_nHeight)) return;
        const std::size_t bytes = static_cast<std::size_t>(m_nWidth) * m_nHeight * 4;
        if (m_pInst == nullptr) {
            std::memcpy(dst, src, bytes);
            return;
        }
        writeParameters(params);
        std::memcpy(dst, src, bytes);
        AME_IMAGE frame = frameRecord(m_nWidth, m_nHeight, dst);
        // Failures leave dst the copy of src; they are not reported to the host.
        ExcuteAmEffect(m_pInst, &frame, m_pixels ? &m_picture : nullptr);
    });
}

}  // namespace morvane
