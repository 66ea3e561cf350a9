// The catalogue rows: a plain frame copy, then every effect the factory creates, each at
// the benchmark frame size with the default values its GetParamsInfo reports, driven as a
// host drives it (the split-screen transitions through DoEffectEx). The effect is used only
// through the exported functions and its virtual functions.
//
// Each effect renders the built-in picture (effect/<id>) and a frame of pseudo-random noise
// (effect_noise/<id>), the worst case for data-dependent code; a dozen effects of different
// kinds also render the picture at several frame sizes (size/<id>/<W>x<H>).
#include <cstdlib>
#include <cstring>
#include <new>
#include <memory>
#include <set>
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
// Frames rendered per pass of the timing loop, so that every repetition of a slow effect
// still averages several frames (an animated effect's frames differ), while a fast one
// runs as many frames as the repetition's minimum time asks.
constexpr int kFramesPerBatch = 3;
// The size rows: a tone table, a blur, a lens, a warp, a merge with a picture, two looks,
// a background fill, particles, a time effect and two stylising effects.
constexpr int kSizeRowIds[] = {25, 17, 19, 184, 194, 148, 158, 1376, 74, 60, 29, 22};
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

enum class Input { Picture, Noise };

// A frame buffer starting on a page boundary, as the frames of a host's frame pool do.
// Where a buffer starts changes how fast a pass runs: a large heap block starts 16 bytes
// past a page boundary, so the vector loads of a pass straddle cache lines (a tone table
// ran 1.5x slower so). The rows fix the start rather than take what the heap gives.
class PageFrame {
public:
    explicit PageFrame(size_t bytes) : bytes_(bytes) {
        // aligned_alloc takes a size that is a multiple of the alignment.
        const size_t rounded = (bytes + kPage - 1) / kPage * kPage;
        data_ = static_cast<uint8_t*>(std::aligned_alloc(kPage, rounded));
        if (data_ == nullptr) throw std::bad_alloc();
    }
    ~PageFrame() { std::free(data_); }
    PageFrame(const PageFrame&) = delete;
    PageFrame& operator=(const PageFrame&) = delete;
    uint8_t* data() { return data_; }
    size_t size() const { return bytes_; }

private:
    static constexpr size_t kPage = 4096;
    size_t bytes_;
    uint8_t* data_;
};

void frameCopy(benchmark::State& state) {
    const FrameSize size = frameSize();
    const std::vector<uint8_t>& frame = pictureFrame(size.width, size.height);
    PageFrame src(frame.size()), dst(frame.size());
    std::memcpy(src.data(), frame.data(), frame.size());
    std::memset(dst.data(), 0, frame.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(dst.data());
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(src.size()));
}

// One effect object with its frames, driven frame after frame.
struct LiveEffect {
    std::string row;
    int id = 0;
    std::unique_ptr<CBaseFilterProc> fx;
    _tagEffectParams params;
    std::unique_ptr<PageFrame> src, dst;
    long frame = 0;

    void render() {
        if (MorvaneIsTimeRelatedEffect(id)) {
            static_cast<CTimeRelateFilter*>(fx.get())->DoEffectEx(src->data(), dst->data(), &params,
                                                                  frame % kTransitionFrames,
                                                                  kTransitionFrames, 0.0);
        } else {
            fx->DoEffect(src->data(), dst->data(), &params);
        }
        ++frame;
    }
};

// The object of the row being measured. Google Benchmark calls a row's function once per
// repetition and more while it finds the iteration count; the object lives on across those
// calls, so creation and warm-up happen once per row and the timed frames are the steady
// frames a host sees. It is released when another row starts.
std::unique_ptr<LiveEffect> g_live;

LiveEffect* liveEffect(const std::string& row, int id, FrameSize size, Input input) {
    if (g_live != nullptr && g_live->row == row) return g_live.get();
    g_live.reset();
    void* raw = nullptr;
    if (FindEffectByID(id, size.width, size.height, &raw) != 0 || raw == nullptr) return nullptr;
    auto live = std::make_unique<LiveEffect>();
    live->row = row;
    live->id = id;
    live->fx.reset(static_cast<CBaseFilterProc*>(raw));
    live->fx->SetFrameRate(25.0);
    live->params = defaultParams(*live->fx, id);
    // A copy of the shared frame: the effect gets a buffer of its own, as from a host.
    const std::vector<uint8_t>& frame = input == Input::Picture
                                            ? pictureFrame(size.width, size.height)
                                            : noiseFrame(size.width, size.height);
    live->src = std::make_unique<PageFrame>(frame.size());
    live->dst = std::make_unique<PageFrame>(frame.size());
    std::memcpy(live->src->data(), frame.data(), frame.size());
    std::memset(live->dst->data(), 0, frame.size());
    for (int i = 0; i < kWarmUpFrames; ++i) live->render();
    g_live = std::move(live);
    return g_live.get();
}

void effectFrames(benchmark::State& state, const std::string& row, int id, const std::string& name,
                  FrameSize size, Input input) {
    state.SetLabel(name);
    LiveEffect* live = liveEffect(row, id, size, input);
    if (live == nullptr) {
        state.SkipWithError("FindEffectByID failed at this frame size");
        return;
    }
    while (state.KeepRunningBatch(kFramesPerBatch)) {
        for (int i = 0; i < kFramesPerBatch; ++i) {
            live->render();
            benchmark::ClobberMemory();
        }
    }
}

void registerEffect(const std::string& row, int id, const std::string& name, FrameSize size,
                    Input input) {
    benchmark::RegisterBenchmark(row.c_str(), [=](benchmark::State& state) {
        effectFrames(state, row, id, name, size, input);
    })->Unit(benchmark::kMillisecond);
}

}  // namespace

void releaseCatalogueEffect() { g_live.reset(); }

void registerCatalogueBenchmarks() {
    benchmark::RegisterBenchmark("frame/memcpy", frameCopy)->Unit(benchmark::kMillisecond);
    std::vector<std::pair<int, std::string>> effects;
    for (int id = 1; id <= 1390; ++id) {
        void* probe = nullptr;
        if (FindEffectByID(id, 16, 16, &probe) != 0 || probe == nullptr) continue;
        delete static_cast<CBaseFilterProc*>(probe);
        const _tagEffectPluginsInfo* record = catalogueRecord(id);
        effects.emplace_back(id, record != nullptr ? utf8(record->name, 64) : std::string());
    }
    const FrameSize size = frameSize();
    for (const auto& e : effects)
        registerEffect("effect/" + std::to_string(e.first), e.first, e.second, size,
                       Input::Picture);
    for (const auto& e : effects)
        registerEffect("effect_noise/" + std::to_string(e.first), e.first, e.second, size,
                       Input::Noise);
    const std::set<int> sizeIds(std::begin(kSizeRowIds), std::end(kSizeRowIds));
    for (const auto& e : effects) {
        if (sizeIds.count(e.first) == 0) continue;
        for (const FrameSize s : sizeRowSizes()) {
            registerEffect("size/" + std::to_string(e.first) + "/" + std::to_string(s.width) + "x" +
                               std::to_string(s.height),
                           e.first, e.second, s, Input::Picture);
        }
    }
}

}  // namespace bench
}  // namespace morvane
