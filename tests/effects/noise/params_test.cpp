// What each class reports through GetParamsInfo, which defaults follow the last block, the
// factory rows and catalogue records, and tiny frames for every class.
#include <memory>
#include <string>
#include <vector>

#include "effects/noise/Canvas.h"
#include "effects/noise/Cluster.h"
#include "effects/noise/IsingFilter.h"
#include "effects/noise/NoiseFilter.h"
#include "plugin/catalogue.h"
#include "plugin/factory.h"
#include "support.h"

namespace morvane {
namespace {

using namespace noise;

struct Described {
    std::wstring name;
    int kind;
    double minimum, defaultValue, maximum;
};

std::vector<Described> describe(CBaseFilterProc& fx) {
    std::vector<Described> out;
    for (const _tagEffectParamsInfo& info : effecttest::describedRecords(fx))
        out.push_back({info.name, info.kind, info.minimum, info.defaultValue, info.maximum});
    return out;
}

void expectDescribed(CBaseFilterProc& fx, const std::vector<Described>& want, const char* what) {
    const std::vector<Described> got = describe(fx);
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].name, want[i].name) << what << " " << i;
        EXPECT_EQ(got[i].kind, want[i].kind) << what << " " << i;
        EXPECT_EQ(got[i].minimum, want[i].minimum) << what << " " << i;
        EXPECT_EQ(got[i].defaultValue, want[i].defaultValue) << what << " " << i;
        EXPECT_EQ(got[i].maximum, want[i].maximum) << what << " " << i;
    }
}

using NoiseParams = FreshState;

TEST_F(NoiseParams, FreshObjectsDescribeTheirParameters) {
    CNoiseFilter noise(4, 4);
    expectDescribed(noise, {{L"NoiseDency", 0, 0, 3, 100}, {L"FillWithColor", 1, 0, 1, 1}},
                    "noise");
    CIsingFilter ising(4, 4);
    expectDescribed(ising, {{L"FillBlack", 1, 0, 0, 1}},
                    "ising");  // the reset slot is not described
    CCluster cluster(4, 4);
    expectDescribed(cluster, {{L"Num", 0, 0, 20, 40}, {L"Dist", 0, 0, 10, 100}}, "cluster");
    CCanvas canvas(4, 4);
    expectDescribed(canvas, {{L"Range", 0, 0, 10, 100}}, "canvas");
}

TEST_F(NoiseParams, DefaultsFollowTheLastBlockWhereTheyShould) {
    const Frame src = noiseFrame(4, 4, 1);
    CNoiseFilter noise(4, 4);
    render(noise, src, block(51, {50, 0}));
    expectDescribed(noise, {{L"NoiseDency", 0, 0, 50, 100}, {L"FillWithColor", 1, 0, 0, 1}},
                    "noise");
    render(noise, src, block(51, {500, 1}));  // held to 100 percent
    expectDescribed(noise, {{L"NoiseDency", 0, 0, 100, 100}, {L"FillWithColor", 1, 0, 1, 1}},
                    "noise");
    render(noise, src, block(22, {7, 0}));  // another id's block is not read
    expectDescribed(noise, {{L"NoiseDency", 0, 0, 100, 100}, {L"FillWithColor", 1, 0, 1, 1}},
                    "noise");

    CIsingFilter ising(4, 4);
    render(ising, src, block(52, {1}));
    expectDescribed(ising, {{L"FillBlack", 1, 0, 1, 1}}, "ising");

    CCluster cluster(4, 4);
    render(cluster, src, block(22, {12.5, 30}));
    expectDescribed(cluster, {{L"Num", 0, 0, 12.5, 40}, {L"Dist", 0, 0, 30, 100}}, "cluster");

    CCanvas canvas(4, 4);
    render(canvas, src, block(11, {55}));
    expectDescribed(canvas, {{L"Range", 0, 0, 10, 100}}, "canvas");
}

TEST_F(NoiseParams, FactoryRowsAndCatalogueRecords) {
    const struct {
        int id;
        const wchar_t* name;
        int params;
    } rows[] = {{11, L"Canvas", 1}, {22, L"Cluster", 2}, {51, L"Noise", 2}, {52, nullptr, 0}};
    for (const auto& r : rows) {
        void* out = nullptr;
        ASSERT_EQ(createEffect(factoryGroups().data(), factoryGroups().size(), r.id, 5, 3, &out),
                  0u)
            << r.id;
        std::unique_ptr<CBaseFilterProc> fx(static_cast<CBaseFilterProc*>(out));
        EXPECT_EQ(fx->width(), 5);
        EXPECT_EQ(fx->height(), 3);
        const _tagEffectPluginsInfo* rec = findCatalogueRecord(r.id);
        if (r.name == nullptr) {
            EXPECT_EQ(rec, nullptr) << r.id;
            continue;
        }
        ASSERT_NE(rec, nullptr) << r.id;
        EXPECT_EQ(std::wstring(rec->name), r.name);
        EXPECT_EQ(rec->paramCount, r.params);
        EXPECT_EQ(static_cast<int>(describe(*fx).size()), r.params);
    }
}

TEST_F(NoiseParams, TinyFramesStayInBounds) {
    const Size sizes[] = {{1, 1}, {1, 3}, {3, 1}};
    for (const Size s : sizes) {
        std::unique_ptr<CBaseFilterProc> effects[] = {
            std::make_unique<CNoiseFilter>(s.w, s.h), std::make_unique<CIsingFilter>(s.w, s.h),
            std::make_unique<CCluster>(s.w, s.h), std::make_unique<CCanvas>(s.w, s.h)};
        const int ids[] = {51, 52, 22, 11};
        for (int e = 0; e < 4; ++e) {
            for (int f = 0; f < 3; ++f) {
                const Frame src = noiseFrame(s.w, s.h, f);
                const Frame out =
                    render(*effects[e], src, block(ids[e], {100, f == 2 ? 1.0 : 0.0}));
                // Alpha is the source's (moved with the pixel along a 3x1 canvas row), or
                // the noise's opaque 255.
                for (size_t i = 3; i < out.size(); i += 4) {
                    const bool moved = ids[e] == 11 && s.h == 1;
                    if (ids[e] == 51 && out[i] == 255) continue;
                    if (!moved) {
                        EXPECT_EQ(out[i], src[i]) << ids[e] << " " << s.w << "x" << s.h;
                    }
                }
                // Without an interior or room to move, Ising and canvas give the source.
                if (ids[e] == 52 || (ids[e] == 11 && s.w == 1)) {
                    EXPECT_EQ(out, src) << ids[e];
                }
            }
        }
    }
}

}  // namespace
}  // namespace morvane
