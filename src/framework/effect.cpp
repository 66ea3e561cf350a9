#include "framework/effect.h"

namespace morvane {

void EffectBase::GetParamsInfo(_tagEffectParamsInfo* info, int index) {
    hostCall([&] {
        if (info == nullptr || index < 0 || index >= parameterCount()) return;
        const ParamDesc d = description(index);
        writeParamInfo(info, 0, &d, 1);
        info->index = index;
    });
}

void EffectBase::DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) {
    if (src == nullptr || dst == nullptr) return;
    if (params == nullptr && m_rules.withoutBlock == WithoutBlock::Skip) return;
    if (params != nullptr && m_rules.checkedId != 0 && params->effectId != m_rules.checkedId)
        return;
    bool rendered = false;
    hostCall([&] {
        const int n = parameterCount() < 8 ? parameterCount() : 8;
        if (params != nullptr) {
            for (int i = 0; i < n; ++i) applyParameter(i, params->values[i]);
        } else if (m_rules.withoutBlock == WithoutBlock::Zeros) {
            for (int i = 0; i < n; ++i) applyParameter(i, 0.0);
        }
        rendered = renderFrame(src, dst);
    });
    // A class that gave up, or threw, leaves the source.
    if (!rendered && src != dst) std::memcpy(dst, src, frameBytes());
}

}  // namespace morvane
