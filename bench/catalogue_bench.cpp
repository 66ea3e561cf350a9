// The catalogue rows: a plain frame copy, then every effect the factory creates, each at
// the benchmark frame size with the default values its GetParamsInfo reports, driven as a
// host drives it (the split-screen transitions through DoEffectEx). The effect is used only
// through the exported functions and its virtual functions.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "morvane/plugin.h"
#include "support/bench.h"

namespace morvane {
namespace bench {

namespace {

// Frames rendered after creation and before timing: the first frames may load pictures
// or build tables.
constexpr int kWarmUpFrames = 2;
// Clip length the transitions are driven over; the frame index walks through it, so the
// time is an average over the transition's progress.
constexpr long kTransitionFrames = 100;

// UTF-8 text of a NUL-terminated wide string of at most max characters.
std::string utf8(const wchar_t* text, size_t max) {
    std::string out;
    for (size_t i = 0; i < max && text[i] != 0; ++i) {
        uint32_t c = static_cast<uint32_t>(text[i]);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

const _tagEffectPluginsInfo* catalogueRecord(int id) {
    for (int i = 0; i < GetEffectsCounts(); ++i) {
        const _tagEffectPluginsInfo* r = GetEffectPluginsInfo(i);
        if (r != nullptr && r->effectId == id) return r;
    }
    return nullptr;
}

// The parameter block a host builds from the effect's described defaults: the catalogue's
// parameter count when the id has a record, else every index the object describes.
_tagEffectParams defaultParams(CBaseFilterProc& fx, int id) {
    const _tagEffectPluginsInfo* record = catalogueRecord(id);
    const int count = record != nullptr ? record->paramCount : 8;
    _tagEffectParams block;
    std::memset(&block, 0, sizeof block);
    block.effectId = id;
    for (int i = 0; i < count && i < 8; ++i) {
        _tagEffectParamsInfo info, untouched;
        std::memset(&info, 0xA5, sizeof info);
        untouched = info;
        fx.GetParamsInfo(&info, i);
        if (std::memcmp(&info, &untouched, sizeof info) == 0) break;
        block.values[i] = info.defaultValue;
    }
    return block;
}

void frameCopy(benchmark::State& state) {
    const FrameSize size = frameSize();
    const std::vector<uint8_t> src = makeTestFrame(size.width, size.height);
    std::vector<uint8_t> dst(src.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(dst.data());
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(src.size()));
}

void effectFrame(benchmark::State& state, int id, const std::string& name) {
    state.SetLabel(name);
    const FrameSize size = frameSize();
    void* raw = nullptr;
    if (FindEffectByID(id, size.width, size.height, &raw) != 0 || raw == nullptr) {
        state.SkipWithError("FindEffectByID failed at this frame size");
        return;
    }
    std::unique_ptr<CBaseFilterProc> fx(static_cast<CBaseFilterProc*>(raw));
    fx->SetFrameRate(25.0);
    _tagEffectParams params = defaultParams(*fx, id);
    std::vector<uint8_t> src = makeTestFrame(size.width, size.height, static_cast<uint32_t>(id));
    std::vector<uint8_t> dst(src.size());

    long frame = 0;
    auto render = [&] {
        if (MorvaneIsTimeRelatedEffect(id)) {
            static_cast<CTimeRelateFilter*>(fx.get())
                ->DoEffectEx(src.data(), dst.data(), &params, frame % kTransitionFrames,
                             kTransitionFrames, 0.0);
        } else {
            fx->DoEffect(src.data(), dst.data(), &params);
        }
        ++frame;
    };
    for (int i = 0; i < kWarmUpFrames; ++i) render();
    for (auto _ : state) {
        render();
        benchmark::ClobberMemory();
    }
}

}  // namespace

void registerCatalogueBenchmarks() {
    benchmark::RegisterBenchmark("frame/memcpy", frameCopy)->Unit(benchmark::kMillisecond);
    for (int id = 1; id <= 1390; ++id) {
        void* probe = nullptr;
        if (FindEffectByID(id, 16, 16, &probe) != 0 || probe == nullptr) continue;
        delete static_cast<CBaseFilterProc*>(probe);
        const _tagEffectPluginsInfo* record = catalogueRecord(id);
        const std::string name = record != nullptr ? utf8(record->name, 64) : std::string();
        benchmark::RegisterBenchmark(("effect/" + std::to_string(id)).c_str(),
                                     [id, name](benchmark::State& state) {
                                         effectFrame(state, id, name);
                                     })
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace bench
}  // namespace morvane
