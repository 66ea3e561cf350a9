// The one base of the effect classes, between the public CBaseFilterProc and each class.
//
// An effect class declares its parameters once, as a table of rows: the description the
// host reads (name, kind, minimum, default, maximum), how the host's value is stored in the
// class's members (its conversion), and, for classes that report the value they applied
// instead of a fixed default, how that value reads back on the host's scale. From that one
// declaration the base answers GetParamsInfo, reads each frame's block into the members and
// reports the defaults. The base also does the one guard every frame needs: null frames
// and blocks meant for another effect are not rendered, no exception reaches the host, and
// a frame the class cannot render (render returns false, or throws) gets a copy of the
// source. A class writes only what it computes: its table and its render.
//
//   class CFishEye final : public Effect<CFishEye> {
//   public:
//       CFishEye(int width, int height) : Effect(width, height) {}
//       static const ParamTable<CFishEye>& parameters();
//       void render(const unsigned char* src, unsigned char* dst);
//       int Radius = 100;
//   };
//
//   const ParamTable<CFishEye>& CFishEye::parameters() {
//       static const ParamTable<CFishEye> table = {
//           param<&CFishEye::Radius>(L"Radius", MORVANE_PARAM_INT, 1, 100, 100,
//                                    Reports::Current),
//       };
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

// One parameter of class C.
//   desc      the description the host reads;
//   apply     stores a host value (converted through the shared helpers of params.h);
//   report    null, or the default to report instead of desc's: the value last applied,
//             on the host's scale;
//   describe  null, or the whole description when it depends on the object (a range in
//             the frame's own pixels);
//   hidden    read from the block but not described: a value the host sends after the
//             described ones (the frame buffers' reset request). Hidden rows come last.
template <class C>
struct Param {
    ParamDesc desc;
    void (*apply)(C&, double);
    double (*report)(const C&) = nullptr;
    ParamDesc (*describe)(const C&) = nullptr;
    bool hidden = false;
};

// The parameter rows of a class, in the host's index order.
template <class C>
class ParamTable {
public:
    ParamTable(std::initializer_list<Param<C>> rows) : ParamTable(nullptr, rows) {}
    // Rows that are described only while shown(object) holds: a class whose parameters
    // belong to some of its modes, or to state it may lack. The rows are read either way.
    ParamTable(bool (*shown)(const C&), std::initializer_list<Param<C>> rows)
        : rows_(rows), shown_(shown) {
        described_ = 0;
        while (described_ < rows_.size() && !rows_[described_].hidden) ++described_;
    }
    // Every row, hidden ones included; the host's block holds at most eight values.
    int size() const { return static_cast<int>(rows_.size()); }
    // The rows GetParamsInfo describes.
    int described() const { return static_cast<int>(described_); }
    // The rows GetParamsInfo describes for object c now.
    int described(const C& c) const {
        return shown_ == nullptr || shown_(c) ? static_cast<int>(described_) : 0;
    }
    const Param<C>& operator[](int i) const { return rows_[static_cast<std::size_t>(i)]; }

private:
    std::vector<Param<C>> rows_;
    bool (*shown_)(const C&);
    std::size_t described_;
};

// The conversion a member's type asks for: int (toInt), double (toFinite), float
// (toFloat), uint32_t (toUInt32).
template <class T>
T convertHostValue(double v);
template <>
inline int convertHostValue<int>(double v) {
    return toInt(v);
}
template <>
inline double convertHostValue<double>(double v) {
    return toFinite(v);
}
template <>
inline float convertHostValue<float>(double v) {
    return toFloat(v);
}
template <>
inline uint32_t convertHostValue<uint32_t>(double v) {
    return toUInt32(v);
}

template <auto Member>
struct MemberOf;
template <class C, class T, T C::*M>
struct MemberOf<M> {
    using Class = C;
    using Type = T;
};

// A row that stores the host value, converted for the member's type, in Member; with
// Reports::Current the member's value is reported as the default.
template <auto Member>
Param<typename MemberOf<Member>::Class> param(const wchar_t* name, int kind, double minimum,
                                              double defaultValue, double maximum,
                                              Reports reports = Reports::Fixed) {
    using C = typename MemberOf<Member>::Class;
    using T = typename MemberOf<Member>::Type;
    Param<C> row{{name, kind, minimum, defaultValue, maximum},
                 [](C& c, double v) { c.*Member = convertHostValue<T>(v); }};
    if (reports == Reports::Current)
        row.report = [](const C& c) { return static_cast<double>(c.*Member); };
    return row;
}

// A hidden row: read from the block, not described.
template <class C>
Param<C> hiddenParam(void (*apply)(C&, double)) {
    Param<C> row{{L"", MORVANE_PARAM_INT, 0, 0, 0}, apply};
    row.hidden = true;
    return row;
}

// What a frame without a parameter block does: it is not rendered (Skip), it renders with
// the values the members hold (Keep), every parameter reads 0 (Zeros), or every parameter
// reads the default its description reports (Defaults: a block's values hold for its own
// frame only).
enum class WithoutBlock { Skip, Keep, Zeros, Defaults };

// The guard rules of a class.
struct EffectRules {
    // An id other than 0: blocks that name another effect are not rendered.
    int checkedId = 0;
    WithoutBlock withoutBlock = WithoutBlock::Keep;
};

// The guard and the parameter handling every effect shares; Effect<C> below binds them to a
// class's table, and the engine-backed classes to their engine binding.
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

    // The described parameters and their descriptions (defaults as reported).
    virtual int describedCount() const = 0;
    virtual ParamDesc description(int index) const = 0;
    // The index field the description of a host index carries: the index itself, or -1
    // where that index below describedCount() describes nothing (bindings whose
    // descriptions skip an index or number them otherwise).
    virtual int describedIndex(int index) const { return index; }
    // Reads a frame's block (or its absence, per the rules) into the object.
    virtual void applyBlock(const _tagEffectParams* params) = 0;
    // Renders one frame; false when the class could not (the base copies the source).
    virtual bool renderFrame(const unsigned char* src, unsigned char* dst) = 0;

    // For a class whose state can be missing (freed on request, or not had for want of
    // memory): whether it is there, as nothing is described without it; and making it
    // before a frame's block is read, false when it still cannot be had (the frame then
    // shows the source).
    virtual bool hasState() const { return true; }
    virtual bool makeState() { return true; }

    const EffectRules& rules() const { return m_rules; }

private:
    EffectRules m_rules;
};

template <class C>
class Effect : public EffectBase {
public:
    using EffectBase::EffectBase;

    // A class with parameters declares its own; this one is for classes without.
    static const ParamTable<C>& parameters() {
        static const ParamTable<C> none = {};
        return none;
    }

protected:
    int describedCount() const final { return C::parameters().described(self()); }

    ParamDesc description(int index) const final {
        const Param<C>& row = C::parameters()[index];
        if (row.describe != nullptr) return row.describe(self());
        ParamDesc d = row.desc;
        if (row.report != nullptr) d.defaultValue = row.report(self());
        return d;
    }

    void applyBlock(const _tagEffectParams* params) final {
        const ParamTable<C>& table = C::parameters();
        const int n = table.size() < 8 ? table.size() : 8;
        if (params != nullptr) {
            for (int i = 0; i < n; ++i) table[i].apply(self(), params->values[i]);
        } else if (rules().withoutBlock == WithoutBlock::Zeros) {
            for (int i = 0; i < n; ++i) table[i].apply(self(), 0.0);
        } else if (rules().withoutBlock == WithoutBlock::Defaults) {
            // Every default is read before any is applied, as a block's values would be.
            double defaults[8];
            for (int i = 0; i < n; ++i) defaults[i] = description(i).defaultValue;
            for (int i = 0; i < n; ++i) table[i].apply(self(), defaults[i]);
        }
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

// The base of the transitions, the effects a host drives through DoEffectEx with the frame's
// index within the clip and the clip's length. It does the guard Effect<C> does: null frames
// are not rendered, no exception reaches the host, and a frame the class cannot render
// (render returns false, or throws) gets a copy of the source. Transitions have no
// parameters: GetParamsInfo and DoEffect stay the public base's, which do nothing. C writes
//   void render(const unsigned char* src, unsigned char* dst, long frameIndex,
//               long frameCount);   (or bool: false when it could not)
template <class C>
class Transition : public CTimeRelateFilter {
public:
    using CTimeRelateFilter::CTimeRelateFilter;

    void DoEffectEx(unsigned char* src, unsigned char* dst, _tagEffectParams* params,
                    long frameIndex, long frameCount, double extra) final {
        (void)params;
        (void)extra;
        if (src == nullptr || dst == nullptr) return;
        bool rendered = false;
        hostCall([&] {
            C& self = static_cast<C&>(*this);
            if constexpr (std::is_same<decltype(self.render(src, dst, frameIndex, frameCount)),
                                       bool>::value) {
                rendered = self.render(src, dst, frameIndex, frameCount);
            } else {
                self.render(src, dst, frameIndex, frameCount);
                rendered = true;
            }
        });
        if (!rendered && src != dst)
            std::memcpy(
                dst, src,
                static_cast<std::size_t>(m_nWidth) * static_cast<std::size_t>(m_nHeight) * 4u);
    }
};

}  // namespace morvane

#endif
