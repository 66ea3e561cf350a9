// Parameter descriptions of the tone-table effects: names, kinds and ranges as hosts see
// them, and defaults that follow the last frame on the host's scale.
#include <cwchar>
#include <string>
#include <vector>

#include "tone_support.h"

namespace {

using namespace tone_test;

struct Row {
    const wchar_t* name;
    int kind;
    double minimum, defaultValue, maximum;
};

void expectRows(CBaseFilterProc& fx, const std::vector<Row>& rows, const std::string& what) {
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        SCOPED_TRACE(what + " parameter " + std::to_string(i));
        const _tagEffectParamsInfo info = describe(fx, i);
        EXPECT_EQ(info.index, i);
        EXPECT_EQ(std::wstring(info.name), std::wstring(rows[i].name));
        EXPECT_EQ(info.name[wcslen(rows[i].name)], L'\0');
        EXPECT_EQ(info.kind, rows[i].kind);
        EXPECT_EQ(info.minimum, rows[i].minimum);
        EXPECT_EQ(info.defaultValue, rows[i].defaultValue);
        EXPECT_EQ(info.maximum, rows[i].maximum);
    }
    // Past the last parameter, before the first, and into a null record: nothing written.
    for (int index : {-1, static_cast<int>(rows.size())}) {
        const _tagEffectParamsInfo info = describe(fx, index);
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&info);
        for (std::size_t b = 0; b < sizeof info; ++b)
            ASSERT_EQ(bytes[b], 0x5A) << what << " index " << index;
    }
    fx.GetParamsInfo(nullptr, 0);
}

TEST(ToneParams, Descriptions) {
    struct Case {
        int id;
        std::vector<double> frame;  // values of one frame before the second look; empty: none
        std::vector<Row> rows;
    };
    const Case cases[] = {
        {25, {}, {{L"Bringhtness", 0, 0, 60.546875, 100}}},
        {25, {75}, {{L"Bringhtness", 0, 0, 75, 100}}},
        {25, {30.1}, {{L"Bringhtness", 0, 0, 30.2734375, 100}}},  // b = trunc(-101.888)
        {28, {}, {{L"Contranst", 0, 0, 61.71875, 100}}},
        {28, {0}, {{L"Contranst", 0, 0, 0, 100}}},
        // Gamma on the host's scale before and after a frame.
        {27, {}, {{L"Gamma", 0, 1, 50, 100}}},
        {27, {50}, {{L"Gamma", 0, 1, 50, 100}}},
        {27, {100}, {{L"Gamma", 0, 1, 100, 100}}},
        {27, {0}, {{L"Gamma", 0, 1, 50, 100}}},  // no curve: reported as applied, gamma 1
        {23, {}, {{L"ThresHold", 0, 0, 100, 255}}},
        {23, {300}, {{L"ThresHold", 0, 0, 44, 255}}},
        {49,
         {},
         {{L"RedScale", 0, 0, 127.5, 255},
          {L"GreenScale", 0, 0, 127.5, 255},
          {L"BlueScale", 0, 0, 127.5, 255}}},
        {49,
         {255, 0, 127.5},
         {{L"RedScale", 0, 0, 255, 255},
          {L"GreenScale", 0, 0, 0, 255},
          {L"BlueScale", 0, 0, 127.5, 255}}},
        {43,
         {},
         {{L"R", 0, 0, 255, 255},
          {L"G", 0, 0, 255, 255},
          {L"B", 0, 0, 255, 255},
          {L"Saturation", 0, 0, 255, 255}}},
        // Slopes report their value, not only its whole part.
        {43,
         {127.5, 0, 255, 51},
         {{L"R", 0, 0, 127.5, 255},
          {L"G", 0, 0, 0, 255},
          {L"B", 0, 0, 255, 255},
          {L"Saturation", 0, 0, 51, 255}}},
        {55,
         {},
         {{L"R", 0, 1, 255, 255},
          {L"G", 0, 1, 255, 255},
          {L"B", 0, 1, 127.5, 255},
          {L"IsLeft", 0, 0, 0, 1},
          {L"IsSplit", 0, 0, 1, 1}}},
        // "IsLeft" as the host sent it: 0 after 0, 1 after any other value.
        {55,
         {51, 0, 255, 1, 0},
         {{L"R", 0, 1, 51, 255},
          {L"G", 0, 1, 0, 255},
          {L"B", 0, 1, 255, 255},
          {L"IsLeft", 0, 0, 1, 1},
          {L"IsSplit", 0, 0, 0, 1}}},
        {55,
         {255, 255, 127.5, 0, 0.25},
         {{L"R", 0, 1, 255, 255},
          {L"G", 0, 1, 255, 255},
          {L"B", 0, 1, 127.5, 255},
          {L"IsLeft", 0, 0, 0, 1},
          {L"IsSplit", 0, 0, 1, 1}}},
    };
    const std::vector<unsigned char> src = rampFrame();
    for (const Case& c : cases) {
        auto fx = make(c.id, 256, 1);
        ASSERT_TRUE(fx) << c.id;
        if (!c.frame.empty()) {
            _tagEffectParams p = block(c.id, {});
            for (std::size_t i = 0; i < c.frame.size(); ++i) p.values[i] = c.frame[i];
            run(*fx, src, &p);
        }
        expectRows(*fx, c.rows,
                   "id " + std::to_string(c.id) + (c.frame.empty() ? " new" : " after a frame"));
    }
}

}  // namespace
