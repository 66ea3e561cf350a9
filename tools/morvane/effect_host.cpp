#include "effect_host.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/utf8.h"

namespace morvane {

void fail(const std::string& message) { throw Failure{1, message}; }
void usageError(const std::string& message) { throw Failure{2, message}; }

std::string utf8(const wchar_t* text) {
    std::string out;
    if (!wideToUtf8(text, out)) {
        // Not expected from the catalogue; show what converts.
        out.clear();
        // One '?' stands for each wide character from 128 up, so L"Café" becomes "Caf?".
        for (; *text != L'\0'; ++text) out += (*text < 128) ? static_cast<char>(*text) : '?';
    }
    return out;
}

namespace {

std::string lower(std::string s) {
    // tolower is undefined for negative values, hence the cast: bytes of multi-byte UTF-8
    // characters can be negative as plain char.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Accepts text only if all of it is one decimal number: "25" passes, "25a" and "" do not. A false
// result can still have changed out.
bool parseWholeInt(const std::string& text, long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtol(text.c_str(), &end, 10);
    // errno catches values too large for long. strtol skips leading blanks by itself, so " 25" has
    // to be rejected through its first character.
    return errno == 0 && *end == '\0' && !std::isspace(static_cast<unsigned char>(text[0]));
}

}  // namespace

std::string EffectRef::name() const { return record ? utf8(record->name) : std::string(); }

std::string EffectRef::label() const {
    std::string s = std::to_string(id);
    if (record) s += " \"" + name() + "\"";
    return s;
}

const _tagEffectPluginsInfo* recordOfId(int id) {
    const int n = GetEffectsCounts();
    for (int i = 0; i < n; ++i) {
        const _tagEffectPluginsInfo* r = GetEffectPluginsInfo(i);
        if (r != nullptr && r->effectId == id) return r;
    }
    return nullptr;
}

EffectRef resolveEffect(const std::string& text) {
    EffectRef ref;
    long id = 0;
    if (parseWholeInt(text, id)) {
        if (id < 1 || id > kHighestEffectId) fail("unknown effect id " + text);
        ref.id = static_cast<int>(id);
        ref.record = recordOfId(ref.id);
        return ref;
    }
    const std::string wanted = lower(text);
    std::vector<const _tagEffectPluginsInfo*> matches;
    const int n = GetEffectsCounts();
    for (int i = 0; i < n; ++i) {
        const _tagEffectPluginsInfo* r = GetEffectPluginsInfo(i);
        if (r != nullptr && lower(utf8(r->name)) == wanted) matches.push_back(r);
    }
    if (matches.empty()) fail("unknown effect \"" + text + "\" (morvane list shows them all)");
    ref.id = matches[0]->effectId;
    ref.record = matches[0];
    if (matches.size() > 1) {
        std::string others;
        for (std::size_t i = 1; i < matches.size(); ++i)
            others += (i > 1 ? ", " : "") + std::to_string(matches[i]->effectId);
        std::fprintf(stderr,
                     "morvane: note: %zu effects are named \"%s\"; using the first, id %d "
                     "(the others: %s)\n",
                     matches.size(), ref.name().c_str(), ref.id, others.c_str());
    }
    return ref;
}

EffectObject tryCreateEffect(int id, int width, int height) {
    void* out = nullptr;
    // Success needs both a zero status and a non-null object. The returned EffectObject then owns
    // the object and deletes it.
    if (FindEffectByID(id, width, height, &out) != 0 || out == nullptr) return nullptr;
    return EffectObject(static_cast<CBaseFilterProc*>(out));
}

EffectObject createEffect(const EffectRef& effect, int width, int height) {
    EffectObject fx = tryCreateEffect(effect.id, width, height);
    if (fx) return fx;
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    // A second try at 16x16 tells the two failures apart: if it works, the effect exists and only
    // the requested size was refused. The trial object is destroyed at once.
    if (tryCreateEffect(effect.id, 16, 16))
        fail("effect " + effect.label() + " refuses frames of " + size);
    if (effect.record == nullptr) fail("unknown effect id " + std::to_string(effect.id));
    fail("effect " + effect.label() + " is not available: the library does not create it");
}

std::vector<_tagEffectParamsInfo> describeParameters(CBaseFilterProc* fx, const EffectRef& effect) {
    const int count = effect.record ? effect.record->paramCount : 8;
    std::vector<_tagEffectParamsInfo> params;
    for (int i = 0; i < count && i < 8; ++i) {
        _tagEffectParamsInfo info;
        std::memset(&info, 0, sizeof info);
        // A zeroed index would look like an answer for parameter 0, so -1 marks "not filled in"
        // until the effect writes the index itself.
        info.index = -1;
        fx->GetParamsInfo(&info, i);
        // Stopping at the first gap keeps each entry's position in the vector equal to its
        // parameter index, which ParameterBlock relies on.
        if (info.index != i) break;  // the effect does not describe this index
        // Guarantees a terminator, since utf8 reads the name up to its null character.
        info.name[31] = L'\0';
        params.push_back(info);
    }
    return params;
}

const char* kindName(int kind) {
    switch (kind) {
        case MORVANE_PARAM_INT:
            return "int";
        case MORVANE_PARAM_SWITCH:
            return "switch";
        case MORVANE_PARAM_REAL:
            return "real";
        case MORVANE_PARAM_TIMESTAMP:
            return "timestamp";
        case MORVANE_PARAM_COLOR:
            return "colour";
        default:
            return "other";
    }
}

// m_userSet is sized from the member m_params, which is declared earlier and so already holds the
// moved vector. The vector must not exceed the eight values of a block; describeParameters ensures
// that.
ParameterBlock::ParameterBlock(const EffectRef& effect, std::vector<_tagEffectParamsInfo> params)
    : m_effect(effect), m_params(std::move(params)), m_block(), m_userSet(m_params.size(), false) {
    m_block.effectId = effect.id;
    for (std::size_t i = 0; i < m_params.size(); ++i) m_block.values[i] = m_params[i].defaultValue;
}

// Splits at the first '='. The block is written only after every check has passed, so a failed
// setting leaves it unchanged, and a repeated setting replaces the earlier one.
void ParameterBlock::set(const std::string& setting) {
    const std::size_t eq = setting.find('=');
    if (eq == std::string::npos || eq == 0)
        usageError("--set takes NAME=VALUE, not \"" + setting + "\"");
    const std::string name = setting.substr(0, eq);
    const std::string text = setting.substr(eq + 1);

    // The size serves as "not found", since no valid index reaches it.
    std::size_t index = m_params.size();
    long asIndex = 0;
    // A whole number is taken as an index and is not compared with the names.
    if (parseWholeInt(name, asIndex)) {
        if (asIndex >= 0 && static_cast<std::size_t>(asIndex) < m_params.size())
            index = static_cast<std::size_t>(asIndex);
    } else {
        for (std::size_t i = 0; i < m_params.size(); ++i)
            if (lower(utf8(m_params[i].name)) == lower(name)) {
                index = i;
                break;
            }
    }
    if (index == m_params.size())
        fail("effect " + m_effect.label() + " has no parameter \"" + name + "\"");
    const _tagEffectParamsInfo& p = m_params[index];
    const std::string label = "parameter \"" + utf8(p.name) + "\" of effect " + m_effect.label();

    double value = 0;
    const std::string word = lower(text);
    if (word == "on" || word == "true" || word == "yes") {
        value = 1;
    } else if (word == "off" || word == "false" || word == "no") {
        value = 0;
    } else {
        char* end = nullptr;
        value = std::strtod(text.c_str(), &end);  // decimal, or 0x.. hexadecimal for colours
        // strtod accepts "nan" and "inf", and a NaN would pass the range check below because both
        // comparisons are false. Empty text needs its own test, as end then already points at the
        // terminator.
        if (text.empty() || *end != '\0' || !std::isfinite(value))
            fail("value \"" + text + "\" of " + label + " is not a number");
    }
    // Both limits are allowed values, and the on/off words are checked here too, as 1 and 0.
    if (value < p.minimum || value > p.maximum) {
        char range[96];
        std::snprintf(range, sizeof range, "%.10g .. %.10g", p.minimum, p.maximum);
        fail("value " + text + " of " + label + " is outside its range " + range);
    }
    m_block.values[index] = value;
    m_userSet[index] = true;
}

// Fills time stamps in a copy, so frames can be requested in any order. Frame 50 at 25 fps gets 50
// * 1000 / 25 = 2000 ms.
_tagEffectParams ParameterBlock::forFrame(long index, double fps) const {
    _tagEffectParams block = m_block;
    // A zero, negative or non-finite rate falls back to 25, which avoids a division by zero below.
    const double rate = (std::isfinite(fps) && fps > 0) ? fps : 25.0;
    for (std::size_t i = 0; i < m_params.size(); ++i)
        if (m_params[i].kind == MORVANE_PARAM_TIMESTAMP && !m_userSet[i])
            block.values[i] = static_cast<double>(index) * 1000.0 / rate;
    return block;
}

void renderFrame(CBaseFilterProc* fx, int id, unsigned char* src, unsigned char* dst,
                 _tagEffectParams* params, long index, long count) {
    // The downcast is unchecked, so id must be the one fx was created with.
    if (MorvaneIsTimeRelatedEffect(id))
        static_cast<CTimeRelateFilter*>(fx)->DoEffectEx(src, dst, params, index, count, 0.0);
    else
        fx->DoEffect(src, dst, params);
}

}  // namespace morvane
