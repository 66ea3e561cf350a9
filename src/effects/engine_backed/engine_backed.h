// Shared base of the engine-backed effect classes (engine_classes.h lists them), on the
// effect base: the binding below answers its descriptions and its reading of each block.
//
// An object owns one engine instance, created for its engine id with the object (null when
// the engine could not create it: the object then describes nothing and each frame is a
// plain copy). Before each frame it writes the host's values into the instance's parameter
// fields, flagging changed fields in changeBits the way SetAmEffect does, then copies src to
// dst and runs the engine in place on dst. The engine's status is not looked at: dst holds
// at least the copy of src.
//
// Everything that differs between classes is a binding, plain data:
// - the parameters described to the host: name, minimum, maximum (fixed or the frame's
//   width or height) and default (fixed, or the present value of a field, so the host sees
//   the value last applied);
// - the writes: parameter value i converted (P2 helpers only) into one field;
// - how changes are flagged, whether fps is fed from the frame rate, and the presets written
//   into a new instance.
#ifndef MORVANE_EFFECTS_ENGINE_BACKED_ENGINE_BACKED_H
#define MORVANE_EFFECTS_ENGINE_BACKED_ENGINE_BACKED_H

#include <cstddef>
#include <cstdint>

#include "framework/effect.h"
#include "morvane/engine.h"

namespace morvane {

// Instance fields a binding reads or writes.
enum class EngineField : uint8_t {
    None,
    Param1,
    Param2,
    PosX,
    PosY,
    Float0,
    Float1,
    ColorB,
    ColorG,
    ColorR,
    Mode,
    RectLeft,
    RectTop,
    RectRight,
    RectBottom
};

// The change bit SetAmEffect sets for a field (0: the field has none).
int changeBitOf(EngineField field);
// The field's present value as a double.
double fieldValue(const AME_INST& inst, EngineField field);

enum class EngineLimit : uint8_t { Fixed, FrameWidth, FrameHeight };

// One parameter as described by GetParamsInfo. Parameters have kind 0.
struct EngineParam {
    int index;       // the index the host asks for
    int indexField;  // what the description's index field receives (usually index)
    const wchar_t* name;
    double minimum;
    EngineField current;  // default: this field's present value; None: fixedDefault
    double fixedDefault;
    EngineLimit maxKind;
    double maximum;  // when maxKind is Fixed
};

enum class EngineConversion : uint8_t {
    Int,          // truncation toward zero (saturating, NaN 0)
    WidthScaled,  // int of frame width x value / 640.0
    Float,        // float (saturating, NaN 0)
    LowByte       // low byte of the int
};

struct EngineWrite {
    int value;  // index into the parameter block
    EngineField field;
    EngineConversion conversion;
};

enum class EngineChangeRule : uint8_t {
    // Each written field whose value changes gets its own change bit.
    PerField,
    // Any value differing from its field (compared as doubles, NaN differs) sets every
    // change bit; all fields are written either way.
    AllBitsOnAnyChange,
    // Any value differing from its field writes all fields and ORs their change bits;
    // otherwise nothing is written.
    WriteAllOnAnyChange
};

struct EnginePresets {
    bool present;
    int32_t param1, param2, mode;
};

struct EngineBinding {
    const EngineParam* params;
    int paramCount;
    const EngineWrite* writes;
    int writeCount;
    EngineChangeRule rule;
    bool writesFps;  // fps receives the frame rate before every frame
    EnginePresets presets;
};

// Bindings named in the class list.
enum class EngineBindingId : uint8_t {
    None,          // no parameters; the block is never read
    Fps,           // no parameters; fps fed from the frame rate
    Percent,       // "Percent" -> param1
    PercentFps,    // "Percent" -> param1, and fps
    Vignette,      // "Radius" (default 85) -> param1
    WidthPercent,  // "Percent" -> param1 scaled by the frame width / 640
    Snow,          // percent, direction, radius -> param1, mode, param2; fps; presets
    Bubble,        // as Snow, radius from 4, other presets
    Sunshine,      // percent, position, radius -> param1, posX, posY, param2
    GetColor,      // decolouring point and radius -> floatParam[0..1], param2
    OneColor,      // red, green, blue -> the low bytes of color R, G, B
    PositionWarp,  // xPos, yPos, percent -> posX, posY, param1; any change sets all bits
    Tunnel,        // position and radius -> posX, posY, param2, written only on a change
    Flames,        // percent, direction -> param1, mode
    TiltShift      // LeftPos .. BottomPos described (index 1 not); values 0, 1 -> param1, mode
};

const EngineBinding& engineBinding(EngineBindingId id);

// One class of the list.
struct EngineClassRow {
    int effectId;
    const char* className;
    int engineId;
    EngineBindingId binding;
};

// The rows in effect id order.
const EngineClassRow* engineClassRows(std::size_t* count);
// The row of an effect id, or null.
const EngineClassRow* findEngineClassRow(int effectId);

// The frame rate as the engine's fps: a rate <= 0 or NaN counts as 25.
float engineFps(double frameRate);

// A binding read for the effect base: the host indexes it describes (0 .. count - 1, some of
// which may describe nothing), the parameter an index asks for (or null), and that
// parameter's description for an instance of a frame size.
int describedIndexCount(const EngineBinding& binding);
const EngineParam* describedParam(const EngineBinding& binding, int index);
ParamDesc describeEngineParam(const EngineParam& param, const AME_INST& inst, int width,
                              int height);
// Writes a block's values into the instance by the binding's writes and change rule (a null
// block writes none), then fps from the frame rate when the binding feeds it.
void applyEngineBinding(const EngineBinding& binding, AME_INST& inst,
                        const _tagEffectParams* params, int width, double frameRate);

class EngineBackedEffect : public EffectBase {
public:
    // Creates the instance for the row of effectId and writes its presets.
    EngineBackedEffect(int width, int height, int effectId);
    ~EngineBackedEffect() override;
    EngineBackedEffect(const EngineBackedEffect&) = delete;
    EngineBackedEffect& operator=(const EngineBackedEffect&) = delete;

    // Releases the instance and creates a new one with the presets, as the constructor does.
    void Init();

    // Writes the fields of the binding from a parameter block (and fps); what DoEffect does
    // before running the engine. A null block writes no parameter field.
    void applyParams(const _tagEffectParams* params);

    AME_INST* engineInstance() const { return m_instance; }
    const EngineClassRow& classRow() const { return *m_row; }
    const EngineBinding& binding() const { return engineBinding(m_row->binding); }

protected:
    // Without an instance nothing is described.
    int describedCount() const final;
    int describedIndex(int index) const final;
    ParamDesc description(int index) const final;
    void applyBlock(const _tagEffectParams* params) final { applyParams(params); }
    // A copy of src, run through the engine in place.
    bool renderFrame(const unsigned char* src, unsigned char* dst) final;

private:
    void createInstance();

    const EngineClassRow* m_row;
    AME_INST* m_instance = nullptr;
};

}  // namespace morvane

#endif
