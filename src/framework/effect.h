// The one base of the effect classes, between the public CBaseFilterProc and each class.
//
// An effect class declares its parameters once, as a table of rows: the description the
// host reads (name, kind, minimum, default, maximum), the member the host's value is stored
// in with its conversion, and, where the class reports the value it applied instead of a
// fixed default, how that value reads back on the host's scale. From that one declaration
// the base answers GetParamsInfo, reads each frame's block into the members and reports the
// defaults. The base also does the one guard every frame needs: null frames and blocks
// meant for another effect are not rendered, no exception reaches the host, and a class
// whose render gives up (or throws) leaves a copy of the source. A class writes only what it
// computes: its table and its render.
//
//   class CFishEye final : public Effect<CFishEye> {
//   public:
//       static const ParamTable<CFishEye>& parameters();
//       void render(const unsigned char* src, unsigned char* dst);
//       int X = 50, Y = 50, Radius = 100;
//   };
//
//   const ParamTable<CFishEye>& CFishEye::parameters() {
//       static const ParamTable<CFishEye> table = {
//           intParam<&CFishEye::X>(L"X", 0, 50, 100, Reports::Current), ...};
//       return table;
//   }
#ifndef MORVANE_FRAMEWORK_EFFECT_H
#define MORVANE_FRAMEWORK_EFFECT_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "framework/params.h"
#include "morvane/plugin.h"

namespace morvane {

// What the default of a description reports: the row's fixed default, or the member's
// present value (the value last applied) on the host's scale.
enum class Reports { Fixed, Current };

// One parameter of class C: its description, how a host value is stored (apply) and, for
// rows that report their present value, how that value reads back (report; null: the
// description's fixed default). apply converts through the shared P2 helpers only.
template <class C>
struct Param {
    ParamDesc desc;
    void (*apply)(C&, double);
    double (*report)(const C&);
};

// The parameter rows of a class, in the host's index order.
template <class C>
class ParamTable {
public:
    ParamTable(std::initializer_list<Param<C>> rows) : rows_(rows) {}
    int size() const { return static_cast<int>(rows_.size()); }
    const Param<C>& operator[](int i) const { return rows_[static_cast<std::size_t>(i)]; }

private:
    std::vector<Param<C>> rows_;
};

// Rows for the common bindings. The member is named by pointer; the conversion is the one
// its type asks for: int (toInt), double (toFinite), float (toFloat), unsigned (toUInt32).
template <auto Member>
struct MemberOf;
template <class C, class T, T C::*M>
struct MemberOf<M> {
    using Class = C;
    using Type = T;
};

template <class T>
inline T convertHostValue(double v);
template <>
inline int convertHostValue<int>(double v) { return toInt(v); }
template <>
inline double convertHostValue<double>(double v) { return toFinite(v); }
template <>
inline float convertHostValue<float>(double v) { return toFloat(v); }
template <>
inline uint32_t convertHostValue<uint32_t>(double v) { return toUInt32(v); }

// A row storing the host value, converted for the member's type, into Member.
template <auto Member>
Param<typename MemberOf<Member>::Class> param(const wchar_t* name, int kind, double minimum,
                                             double defaultValue, double maximum,
                                             Reports reports = Reports::Fixed) {
    using C = typename MemberOf<Member>::Class;
    using T = typename MemberOf<Member>::Type;
    Param<C> row{{name, kind, minimum, defaultValue, maximum},
                 [](C& c, double v) { c.*Member = convertHostValue<T>(v); },
                 nullptr};
    if (reports == Reports::Current) row.report = [](const C& c) { return double(c.*Member); };
    return row;
}

// What a frame without a parameter block does: it is not rendered (Skip), it renders with
// the values the members hold (Keep), or every parameter reads 0 (Zeros).
enum class WithoutBlock { Skip, Keep, Zeros };

// The guard rules of a class.
struct EffectRules {
    // An id other than 0: blocks that name another effect are not rendered.
    int checkedId = 0;
    WithoutBlock withoutBlock = WithoutBlock::Keep;
};

// The guard and the parameter handling that every effect shares; Effect<C> below binds it
// to a class's table.
class EffectBase : public CBaseFilterProc {
public:
    EffectBase(int width, int height, EffectRules rules = {})
        : CBaseFilterProc(width, height), m_rules(rules) {}

    void GetParamsInfo(_tagEffectParamsInfo* info, int index) final;
    void DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) final;

protected:
    // Bytes of one frame of the creation size.
    std::size_t frameBytes() const {
        return static_cast<std::size_t>(m_nWidth) * static_cast<std::size_t>(m_nHeight) * 4u;
    }

    // A class that cannot render a frame (its working memory is short) returns false; the
    // base then leaves a copy of the source.
    virtual bool renderFrame(const unsigned char* src, unsigned char* dst) = 0;
    virtual int parameterCount() const = 0;
    virtual ParamDesc description(int index) const = 0;
    virtual void applyParameter(int index, double value) = 0;

private:
    EffectRules m_rules;
};

template <class C>
class Effect : public EffectBase {
public:
    using EffectBase::EffectBase;

protected:
    int parameterCount() const final { return C::parameters().size(); }
    ParamDesc description(int index) const final {
        const Param<C>& row = C::parameters()[index];
        ParamDesc d = row.desc;
        if (row.report != nullptr) d.defaultValue = row.report(self());
        return d;
    }
    void applyParameter(int index, double value) final {
        C::parameters()[index].apply(self(), value);
    }
    // render may return void (it always renders) or bool (false: it could not).
    bool renderFrame(const unsigned char* src, unsigned char* dst) final {
        if constexpr (std::is_same<decltype(self().render(src, dst)), bool>::value) {
            return self().render(src, dst);
        } else {
            self().render(src, dst);
            return true;
        }
    }

private:
    C& self() { return static_cast<C&>(*this); }
    const C& self() const { return static_cast<const C&>(*this); }
};

}  // namespace morvane

#endif
