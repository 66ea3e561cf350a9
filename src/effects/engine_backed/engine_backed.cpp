// The shared engine-backed effect and the bindings of the class list.
#include "effects/engine_backed/engine_backed.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "effects/engine_backed/engine_classes.h"
#include "engine/core.h"
#include "framework/params.h"

namespace morvane {
namespace {

using F = EngineField;
using L = EngineLimit;
using C = EngineConversion;
using R = EngineChangeRule;

constexpr EnginePresets kNoPresets{false, 0, 0, 0};

// --- Parameter tables --------------------------------------------------------------------

const EngineParam kPercent[] = {{0, 0, L"Percent", 0, F::Param1, 0, L::Fixed, 100}};
const EngineWrite kPercentWrites[] = {{0, F::Param1, C::Int}};
const EngineWrite kWidthPercentWrites[] = {{0, F::Param1, C::WidthScaled}};

const EngineParam kVignette[] = {{0, 0, L"Radius", 0, F::None, 85, L::Fixed, 100}};

const EngineParam kSnow[] = {
    {0, 0, L"Percent", 0, F::Param1, 0, L::Fixed, 100},
    {1, 1, L"Direction", 0, F::Mode, 0, L::Fixed, 3},
    {2, 2, L"Radius", 1, F::Param2, 0, L::Fixed, 100},
};
const EngineParam kBubble[] = {
    {0, 0, L"Percent", 0, F::Param1, 0, L::Fixed, 100},
    {1, 1, L"Direction", 0, F::Mode, 0, L::Fixed, 3},
    {2, 2, L"Radius", 4, F::Param2, 0, L::Fixed, 100},
};
const EngineWrite kParticleWrites[] = {
    {0, F::Param1, C::Int}, {1, F::Mode, C::Int}, {2, F::Param2, C::Int}};

const EngineParam kSunshine[] = {
    {0, 0, L"Percent", 0, F::Param1, 0, L::Fixed, 100},
    {1, 1, L"PositionX", 0, F::PosX, 0, L::Fixed, 100},
    {2, 2, L"PositionY", 0, F::PosY, 0, L::Fixed, 100},
    {3, 3, L"Radius", 1, F::Param2, 0, L::Fixed, 100},
};
const EngineWrite kSunshineWrites[] = {
    {0, F::Param1, C::Int}, {1, F::PosX, C::Int}, {2, F::PosY, C::Int}, {3, F::Param2, C::Int}};

const EngineParam kGetColor[] = {
    {0, 0, L"DecolorPosX", 0, F::Float0, 0, L::Fixed, 100},
    {1, 1, L"DecolorPosY", 0, F::Float1, 0, L::Fixed, 100},
    {2, 2, L"Radius", 0, F::Param2, 0, L::Fixed, 100},
};
const EngineWrite kGetColorWrites[] = {
    {0, F::Float0, C::Float}, {1, F::Float1, C::Float}, {2, F::Param2, C::Int}};

const EngineParam kOneColor[] = {
    {0, 0, L"Red", 0, F::ColorR, 0, L::Fixed, 255},
    {1, 1, L"Green", 0, F::ColorG, 0, L::Fixed, 255},
    {2, 2, L"Blue", 0, F::ColorB, 0, L::Fixed, 255},
};
const EngineWrite kOneColorWrites[] = {
    {0, F::ColorR, C::LowByte}, {1, F::ColorG, C::LowByte}, {2, F::ColorB, C::LowByte}};

const EngineParam kPositionWarp[] = {
    {0, 0, L"xPos", 0, F::PosX, 0, L::Fixed, 100},
    {1, 1, L"yPos", 0, F::PosY, 0, L::Fixed, 100},
    {2, 2, L"Percent", 0, F::Param1, 0, L::Fixed, 100},
};
const EngineWrite kPositionWarpWrites[] = {
    {0, F::PosX, C::Int}, {1, F::PosY, C::Int}, {2, F::Param1, C::Int}};

const EngineParam kTunnel[] = {
    {0, 0, L"Position_X", 0, F::None, 50, L::Fixed, 100},
    {1, 1, L"Position_Y", 0, F::None, 50, L::Fixed, 100},
    {2, 2, L"Radius", 2, F::None, 30, L::Fixed, 100},
};
const EngineWrite kTunnelWrites[] = {
    {0, F::PosX, C::Int}, {1, F::PosY, C::Int}, {2, F::Param2, C::Int}};

const EngineParam kFlames[] = {
    {0, 0, L"Percent", 0, F::Param1, 0, L::Fixed, 100},
    {1, 1, L"Direction", 0, F::Mode, 0, L::Fixed, 3},
};
const EngineWrite kFlamesWrites[] = {{0, F::Param1, C::Int}, {1, F::Mode, C::Int}};

// Index 1 describes nothing and the three later descriptions carry index 1, as hosts of
// this effect have always seen it. The values written are 0 and 1 whatever the names say;
// rect keeps the warp's own defaults.
const EngineParam kTiltShift[] = {
    {0, 0, L"LeftPos", 0, F::RectLeft, 0, L::FrameWidth, 0},
    {2, 1, L"TopPos", 0, F::RectTop, 0, L::FrameHeight, 0},
    {3, 1, L"RightPos", 0, F::RectRight, 0, L::FrameWidth, 0},
    {4, 1, L"BottomPos", 0, F::RectBottom, 0, L::FrameHeight, 0},
};
const EngineWrite kTiltShiftWrites[] = {{0, F::Param1, C::Int}, {1, F::Mode, C::Int}};

template <class T, std::size_t N>
constexpr int countOf(const T (&)[N]) {
    return static_cast<int>(N);
}

#define MORVANE_BINDING(params, writes, rule, fps, presets) \
    { params, countOf(params), writes, countOf(writes), rule, fps, presets }

// Indexed by EngineBindingId.
const EngineBinding kBindings[] = {
    /* None */ {nullptr, 0, nullptr, 0, R::PerField, false, kNoPresets},
    /* Fps */ {nullptr, 0, nullptr, 0, R::PerField, true, kNoPresets},
    /* Percent */ MORVANE_BINDING(kPercent, kPercentWrites, R::PerField, false, kNoPresets),
    /* PercentFps */ MORVANE_BINDING(kPercent, kPercentWrites, R::PerField, true, kNoPresets),
    /* Vignette */ MORVANE_BINDING(kVignette, kPercentWrites, R::PerField, false, kNoPresets),
    /* WidthPercent */
    MORVANE_BINDING(kPercent, kWidthPercentWrites, R::PerField, false, kNoPresets),
    /* Snow */
    MORVANE_BINDING(kSnow, kParticleWrites, R::PerField, true, (EnginePresets{true, 20, 80, 1})),
    /* Bubble */
    MORVANE_BINDING(kBubble, kParticleWrites, R::PerField, true, (EnginePresets{true, 30, 20, 1})),
    /* Sunshine */ MORVANE_BINDING(kSunshine, kSunshineWrites, R::PerField, false, kNoPresets),
    /* GetColor */ MORVANE_BINDING(kGetColor, kGetColorWrites, R::PerField, false, kNoPresets),
    /* OneColor */ MORVANE_BINDING(kOneColor, kOneColorWrites, R::PerField, false, kNoPresets),
    /* PositionWarp */
    MORVANE_BINDING(kPositionWarp, kPositionWarpWrites, R::AllBitsOnAnyChange, false, kNoPresets),
    /* Tunnel */
    MORVANE_BINDING(kTunnel, kTunnelWrites, R::WriteAllOnAnyChange, false, kNoPresets),
    /* Flames */ MORVANE_BINDING(kFlames, kFlamesWrites, R::PerField, false, kNoPresets),
    /* TiltShift */ MORVANE_BINDING(kTiltShift, kTiltShiftWrites, R::PerField, false, kNoPresets),
};
#undef MORVANE_BINDING

static_assert(sizeof kBindings / sizeof kBindings[0] ==
                  static_cast<std::size_t>(EngineBindingId::TiltShift) + 1,
              "one binding per id");

// --- Class rows ----------------------------------------------------------------------------

#define MORVANE_CLASS_ROW(effectId, Name, engineId, binding) \
    {effectId, #Name, engineId, EngineBindingId::binding},
const EngineClassRow kClassRows[] = {MORVANE_ENGINE_CLASSES(MORVANE_CLASS_ROW)};
#undef MORVANE_CLASS_ROW

constexpr std::size_t kClassCount = sizeof kClassRows / sizeof kClassRows[0];
static_assert(kClassCount == 114, "114 engine-backed classes");

// Row of a class that is not in the list: its engine id is none, so its instance is null
// and it copies frames.
const EngineClassRow kNoRow = {0, "", 0, EngineBindingId::None};

// Field pointers, for a mutable or a const instance.
template <class Inst>
auto intField(Inst& inst, EngineField field) -> decltype(&inst.param1) {
    switch (field) {
        case F::Param1:
            return &inst.param1;
        case F::Param2:
            return &inst.param2;
        case F::PosX:
            return &inst.posX;
        case F::PosY:
            return &inst.posY;
        case F::Mode:
            return &inst.mode;
        case F::RectLeft:
            return &inst.rect[0];
        case F::RectTop:
            return &inst.rect[1];
        case F::RectRight:
            return &inst.rect[2];
        case F::RectBottom:
            return &inst.rect[3];
        default:
            return nullptr;
    }
}

template <class Inst>
auto floatField(Inst& inst, EngineField field) -> decltype(&inst.floatParam[0]) {
    switch (field) {
        case F::Float0:
            return &inst.floatParam[0];
        case F::Float1:
            return &inst.floatParam[1];
        default:
            return nullptr;
    }
}

template <class Inst>
auto byteField(Inst& inst, EngineField field) -> decltype(&inst.color[0]) {
    switch (field) {
        case F::ColorB:
            return &inst.color[0];
        case F::ColorG:
            return &inst.color[1];
        case F::ColorR:
            return &inst.color[2];
        default:
            return nullptr;
    }
}

// Stores one converted value; returns whether the field's value changed.
bool storeValue(AME_INST& inst, const EngineWrite& w, double value, int width) {
    if (int32_t* p = intField(inst, w.field)) {
        int32_t v = 0;
        if (w.conversion == C::WidthScaled) {
            v = toInt(static_cast<double>(width) * value / 640.0);
        } else {
            v = toInt(value);
        }
        const bool changed = v != *p;
        *p = v;
        return changed;
    }
    if (float* p = floatField(inst, w.field)) {
        const float v = toFloat(value);
        const bool changed = !(v == *p);
        *p = v;
        return changed;
    }
    if (uint8_t* p = byteField(inst, w.field)) {
        const uint8_t v = static_cast<uint8_t>(static_cast<uint32_t>(toInt(value)) & 0xFFu);
        const bool changed = v != *p;
        *p = v;
        return changed;
    }
    return false;
}

}  // namespace

int changeBitOf(EngineField field) {
    switch (field) {
        case F::Param1:
            return AME_CHANGE_PARAM1;
        case F::Param2:
            return AME_CHANGE_PARAM2;
        case F::PosX:
        case F::PosY:
            return AME_CHANGE_POSITION;
        case F::Float0:
        case F::Float1:
            return AME_CHANGE_FLOATPARAM;
        case F::RectLeft:
        case F::RectTop:
        case F::RectRight:
        case F::RectBottom:
            return AME_CHANGE_RECT;
        default:
            return 0;  // color and mode have no change bit
    }
}

double fieldValue(const AME_INST& inst, EngineField field) {
    if (const int32_t* p = intField(inst, field)) return *p;
    if (const float* p = floatField(inst, field)) return *p;
    if (const uint8_t* p = byteField(inst, field)) return *p;
    return 0.0;
}

const EngineBinding& engineBinding(EngineBindingId id) {
    const auto i = static_cast<std::size_t>(id);
    return i < sizeof kBindings / sizeof kBindings[0] ? kBindings[i] : kBindings[0];
}

const EngineClassRow* engineClassRows(std::size_t* count) {
    if (count != nullptr) *count = kClassCount;
    return kClassRows;
}

const EngineClassRow* findEngineClassRow(int effectId) {
    for (const EngineClassRow& row : kClassRows)
        if (row.effectId == effectId) return &row;
    return nullptr;
}

float engineFps(double frameRate) {
    if (std::isnan(frameRate) || frameRate <= 0.0) return 25.0f;
    return toFloat(frameRate);
}

int describedIndexCount(const EngineBinding& binding) {
    int count = 0;
    for (int i = 0; i < binding.paramCount; ++i)
        if (binding.params[i].index >= count) count = binding.params[i].index + 1;
    return count;
}

const EngineParam* describedParam(const EngineBinding& binding, int index) {
    for (int i = 0; i < binding.paramCount; ++i)
        if (binding.params[i].index == index) return &binding.params[i];
    return nullptr;
}

ParamDesc describeEngineParam(const EngineParam& p, const AME_INST& inst, int width, int height) {
    double maximum = p.maximum;
    if (p.maxKind == L::FrameWidth) maximum = width;
    if (p.maxKind == L::FrameHeight) maximum = height;
    const double current = p.current == F::None ? p.fixedDefault : fieldValue(inst, p.current);
    return {p.name, MORVANE_PARAM_INT, p.minimum, current, maximum};
}

void applyEngineBinding(const EngineBinding& b, AME_INST& inst, const _tagEffectParams* params,
                        int width, double frameRate) {
    if (params != nullptr && b.writeCount > 0) {
        switch (b.rule) {
            case R::PerField:
                for (int i = 0; i < b.writeCount; ++i) {
                    const EngineWrite& w = b.writes[i];
                    if (storeValue(inst, w, params->values[w.value], width))
                        inst.changeBits |= changeBitOf(w.field);
                }
                break;
            case R::AllBitsOnAnyChange:
            case R::WriteAllOnAnyChange: {
                bool differs = false;
                for (int i = 0; i < b.writeCount; ++i) {
                    const EngineWrite& w = b.writes[i];
                    // A NaN value never equals its field.
                    if (!(params->values[w.value] == fieldValue(inst, w.field))) differs = true;
                }
                if (b.rule == R::AllBitsOnAnyChange) {
                    if (differs) inst.changeBits = -1;
                } else if (!differs) {
                    break;
                }
                for (int i = 0; i < b.writeCount; ++i) {
                    const EngineWrite& w = b.writes[i];
                    storeValue(inst, w, params->values[w.value], width);
                    if (b.rule == R::WriteAllOnAnyChange) inst.changeBits |= changeBitOf(w.field);
                }
                break;
            }
        }
    }
    if (b.writesFps) inst.fps = engineFps(frameRate);
}

EngineBackedEffect::EngineBackedEffect(int width, int height, int effectId)
    : EffectBase(width, height) {
    const EngineClassRow* row = findEngineClassRow(effectId);
    m_row = row != nullptr ? row : &kNoRow;
    createInstance();
}

EngineBackedEffect::~EngineBackedEffect() {
    if (m_instance != nullptr) ReleaseAmEffect(m_instance);
}

void EngineBackedEffect::createInstance() {
    m_instance = nullptr;
    void* created = nullptr;
    // On failure the object lives on without an instance and copies frames.
    if (CreateAmEffect(&created, m_row->engineId) != AME_OK || created == nullptr) return;
    m_instance = static_cast<AME_INST*>(created);
    const EnginePresets& presets = binding().presets;
    if (presets.present) {
        m_instance->mode = presets.mode;
        m_instance->param1 = presets.param1;
        m_instance->param2 = presets.param2;
    }
}

void EngineBackedEffect::Init() {
    if (m_instance != nullptr) ReleaseAmEffect(m_instance);
    createInstance();
}

int EngineBackedEffect::describedCount() const {
    return m_instance != nullptr ? describedIndexCount(binding()) : 0;
}

int EngineBackedEffect::describedIndex(int index) const {
    const EngineParam* p = describedParam(binding(), index);
    return p != nullptr ? p->indexField : -1;
}

ParamDesc EngineBackedEffect::description(int index) const {
    return describeEngineParam(*describedParam(binding(), index), *m_instance, m_nWidth, m_nHeight);
}

void EngineBackedEffect::applyParams(const _tagEffectParams* params) {
    if (m_instance == nullptr) return;
    applyEngineBinding(binding(), *m_instance, params, m_nWidth, m_dFrameRate);
}

bool EngineBackedEffect::renderFrame(const unsigned char* src, unsigned char* dst) {
    const std::size_t bytes = frameBytes();
    if (src != dst) std::memcpy(dst, src, bytes);
    // The factory never creates frames beyond the engine's 32-bit sizes.
    if (m_instance == nullptr || bytes > static_cast<std::size_t>(INT32_MAX)) return true;
    // The frame record lives for this call only; the engine works on dst in place.
    AME_IMAGE frame;
    frame.size = 32;
    frame.width = m_nWidth;
    frame.height = m_nHeight;
    frame.bitCount = 32;
    frame.stride = m_nWidth * 4;
    frame.dataSize = static_cast<int32_t>(bytes);
    frame.bits = dst;
    ExcuteAmEffect(m_instance, &frame, nullptr);
    return true;
}

}  // namespace morvane
