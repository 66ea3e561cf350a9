#include "framework/effect.h"

#include <cstring>

namespace morvane {

void EffectBase::GetParamsInfo(_tagEffectParamsInfo* info, int index) {
    hostCall([&] {
        if (info == nullptr || index < 0 || index >= describedCount() || !hasState()) return;
        const int field = describedIndex(index);
        if (field < 0) return;
        const ParamDesc d = description(index);
        writeParamInfo(info, 0, &d, 1);
        info->index = field;
    });
}

void EffectBase::DoEffect(unsigned char* src, unsigned char* dst, _tagEffectParams* params) {
    if (src == nullptr || dst == nullptr) return;
    if (params == nullptr && m_rules.withoutBlock == WithoutBlock::Skip) return;
    if (params != nullptr && m_rules.checkedId != 0 && params->effectId != m_rules.checkedId)
        return;
    bool rendered = false;
    hostCall([&] {
        if (!makeState()) return;
        applyBlock(params);
        rendered = renderFrame(src, dst);
    });
    // A frame the class could not render, or that threw, shows the source.
    if (!rendered && src != dst) std::memcpy(dst, src, frameBytes());
}

}  // namespace morvane
