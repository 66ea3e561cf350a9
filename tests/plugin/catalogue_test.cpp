#include <gtest/gtest.h>

#include <cwctype>
#include <set>
#include <string>
#include <vector>

#include "plugin/catalogue.h"
#include "plugin/reset.h"
#include "support/catalogue_fixture.h"

namespace {

using morvane::g_arEffectPluginsInfo;
using morvane::g_szMergeImagePath;

// Every character of a field after the first NUL is zero, and the NUL exists.
template <size_t N>
bool terminatedWithZeroTail(const wchar_t (&field)[N]) {
    size_t i = 0;
    while (i < N && field[i] != L'\0') ++i;
    if (i == N) return false;
    for (; i < N; ++i) {
        if (field[i] != L'\0') return false;
    }
    return true;
}

bool isHex(wchar_t c) { return std::iswxdigit(static_cast<wint_t>(c)) != 0; }

TEST(Catalogue, RecordsAreWellFormedAndUnique) {
    std::set<int> ids;
    std::set<std::wstring> guids;
    int lowerThirdGroups = 0;
    for (const _tagEffectPluginsInfo& r : g_arEffectPluginsInfo) {
        SCOPED_TRACE(r.effectId);
        EXPECT_EQ(r.reserved, 0);
        EXPECT_TRUE(ids.insert(r.effectId).second);
        EXPECT_GE(r.paramCount, 0);
        EXPECT_LE(r.paramCount, 8);
        EXPECT_TRUE(terminatedWithZeroTail(r.name));
        EXPECT_TRUE(terminatedWithZeroTail(r.guid));
        const std::wstring g(r.guid);
        ASSERT_EQ(g.size(), 36u);
        EXPECT_TRUE(guids.insert(g).second);
        for (size_t i = 0; i < g.size(); ++i) {
            if (i == 8 || i == 13 || i == 18 || i == 23) {
                EXPECT_EQ(g[i], L'-');
            } else {
                EXPECT_TRUE(isHex(g[i])) << i;
            }
        }
        EXPECT_EQ(g[14], L'4');  // version 4
        EXPECT_NE(std::wstring(L"89AB").find(g[19]), std::wstring::npos);
        // Letters are upper case outside the third group; the third group is either case
        // throughout.
        bool lower = false, upper = false;
        for (size_t i = 0; i < g.size(); ++i) {
            const bool third = i >= 14 && i < 18;
            if (std::iswlower(static_cast<wint_t>(g[i]))) {
                EXPECT_TRUE(third) << i;
                lower = true;
            }
            if (third && std::iswupper(static_cast<wint_t>(g[i]))) upper = true;
        }
        EXPECT_FALSE(lower && upper);
        if (lower) ++lowerThirdGroups;
    }
    EXPECT_EQ(lowerThirdGroups, 169);
    EXPECT_EQ(ids.size(), 243u);
}

// Every record, through the export a host reads, against the catalogue written down in the
// test data: index, id, name and parameter count.
TEST(Catalogue, EveryRecordMatchesTheWrittenCatalogue) {
    const std::vector<cataloguefixture::Record> written = cataloguefixture::load();
    ASSERT_EQ(written.size(), static_cast<size_t>(GetEffectsCounts()));
    for (size_t i = 0; i < written.size(); ++i) {
        const cataloguefixture::Record& w = written[i];
        SCOPED_TRACE(w.name);
        EXPECT_EQ(w.index, static_cast<int>(i));
        const _tagEffectPluginsInfo* r = GetEffectPluginsInfo(static_cast<int>(i));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->effectId, w.id);
        EXPECT_EQ(std::wstring(r->name), std::wstring(w.name.begin(), w.name.end()));
        EXPECT_EQ(r->paramCount, w.paramCount);
    }
}

TEST(Catalogue, SharedNamesAndUncataloguedIds) {
    // Three names belong to two effects each; the longest name has 19 characters.
    size_t longest = 0;
    int cartoon = 0, canvas = 0, raindrop = 0;
    for (const _tagEffectPluginsInfo& r : g_arEffectPluginsInfo) {
        const std::wstring n(r.name);
        longest = std::max(longest, n.size());
        cartoon += n == L"Cartoon";
        canvas += n == L"Canvas";
        raindrop += n == L"Raindrop";
    }
    EXPECT_EQ(longest, 19u);
    EXPECT_EQ(cartoon, 2);
    EXPECT_EQ(canvas, 2);
    EXPECT_EQ(raindrop, 2);
    EXPECT_EQ(morvane::findCatalogueRecord(48)->paramCount, 8);
    for (int id : {1, 21, 23, 40, 50, 52, 53, 56, 66, 76, 84, 93, 170, 208, 210, 352, 353, 1382}) {
        EXPECT_EQ(morvane::findCatalogueRecord(id), nullptr) << id;
    }
}

class PictureFolder : public ::testing::Test {
protected:
    void TearDown() override { morvane::resetPictureFolderForTests(); }
};

TEST_F(PictureFolder, SetMergeImagePath) {
    struct Case {
        const wchar_t* dir;
        int result;
        const wchar_t* stored;
    } cases[] = {
        {L"d", 1, L"d/Merge/"},
        {L"d/", 1, L"d//Merge/"},
        {L"", 1, L"/Merge/"},
        {nullptr, 0, L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SetMergeImagePath(L"earlier"), 1);  // each call clears what was there
        EXPECT_EQ(SetMergeImagePath(c.dir), c.result);
        EXPECT_STREQ(g_szMergeImagePath, c.stored);
        EXPECT_EQ(morvane::picturePath(L"a.png"), std::wstring(c.stored) + L"a.png");
    }
}

TEST_F(PictureFolder, LongestFolderFitsAndLongerIsRefused) {
    const std::wstring longest(1016, L'x');
    EXPECT_EQ(SetMergeImagePath(longest.c_str()), 1);
    EXPECT_EQ(std::wstring(g_szMergeImagePath), longest + L"/Merge/");
    EXPECT_EQ(g_szMergeImagePath[1023], L'\0');
    const std::wstring tooLong(1017, L'x');
    EXPECT_EQ(SetMergeImagePath(tooLong.c_str()), 0);
    EXPECT_STREQ(g_szMergeImagePath, L"");
    for (wchar_t c : g_szMergeImagePath) EXPECT_EQ(c, L'\0');
}

TEST(Exports, CountsAndRecordLookup) {
    EXPECT_EQ(GetEffectsCounts(), 243);
    EXPECT_EQ(GetEffectPixFormat(), 0);
    EXPECT_EQ(GetEffectPluginsInfo(0), GetEffectPluginsInfo(0));
    EXPECT_EQ(GetEffectPluginsInfo(0)->effectId, 25);
    EXPECT_EQ(GetEffectPluginsInfo(242)->effectId, 1390);
    EXPECT_EQ(GetEffectPluginsInfo(243), nullptr);
    EXPECT_EQ(GetEffectPluginsInfo(-1), nullptr);
}

}  // namespace
