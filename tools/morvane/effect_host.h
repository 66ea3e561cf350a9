// How the command-line host finds, describes, sets up and runs an effect: only through the
// library's exported functions and the effect objects' virtual functions, as a video editor
// does.
#ifndef MORVANE_TOOLS_EFFECT_HOST_H
#define MORVANE_TOOLS_EFFECT_HOST_H

#include <memory>
#include <string>
#include <vector>

#include "morvane/plugin.h"

namespace morvane {

// A failure reported to the user as one line, with the process's exit code: 1 for a
// failure, 2 for a usage error.
struct Failure {
    int exitCode;
    std::string message;
};
[[noreturn]] void fail(const std::string& message);
[[noreturn]] void usageError(const std::string& message);

// UTF-8 form of a library string (names are stored as wide text).
std::string utf8(const wchar_t* text);

// The ids the factory can create are probed over 1 .. kHighestEffectId.
constexpr int kHighestEffectId = 1390;

struct EffectRef {
    int id = 0;
    const _tagEffectPluginsInfo* record = nullptr;  // null for an id without a record

    std::string name() const;   // catalogue name, or "" without a record
    std::string label() const;  // e.g.  25 "Brightness"
};

// Resolves an id or a catalogue name (case-insensitive). A name held by several records
// picks the first record in catalogue order and says so on stderr. Unknown: Failure 1.
EffectRef resolveEffect(const std::string& text);

// First catalogue record of an id, or null.
const _tagEffectPluginsInfo* recordOfId(int id);

struct EffectDeleter {
    void operator()(CBaseFilterProc* fx) const { delete fx; }
};
using EffectObject = std::unique_ptr<CBaseFilterProc, EffectDeleter>;

// Creates the effect for width x height frames, or fails (1) saying whether the library
// lacks the effect or refuses the size.
EffectObject createEffect(const EffectRef& effect, int width, int height);
// Creates the effect, or null when the factory does not create it at that size.
EffectObject tryCreateEffect(int id, int width, int height);

// The parameters the object describes: the catalogue's count when the id has a record,
// else every index it answers for; at most the eight values a parameter block holds.
std::vector<_tagEffectParamsInfo> describeParameters(CBaseFilterProc* fx, const EffectRef& effect);

const char* kindName(int kind);

// The parameter values of one run: each starts at the value the effect reports as its
// default; NAME=VALUE settings (NAME a parameter's name, case-insensitive, or its index)
// replace them after a check against the parameter's range.
class ParameterBlock {
public:
    ParameterBlock(const EffectRef& effect, std::vector<_tagEffectParamsInfo> params);
    void set(const std::string& setting);  // fails (1) on an unknown name or a bad value

    // The block for frame index at fps: time-stamp parameters the user did not set carry
    // the frame's time in milliseconds.
    _tagEffectParams forFrame(long index, double fps) const;

private:
    const EffectRef m_effect;
    std::vector<_tagEffectParamsInfo> m_params;
    _tagEffectParams m_block;
    std::vector<bool> m_userSet;
};

// Renders frame index of a clip of count frames: the transitions through DoEffectEx with
// the frame's place in the clip, every other effect through DoEffect.
void renderFrame(CBaseFilterProc* fx, int id, unsigned char* src, unsigned char* dst,
                 _tagEffectParams* params, long index, long count);

}  // namespace morvane

#endif
