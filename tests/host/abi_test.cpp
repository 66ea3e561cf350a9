// The library as a host sees it: exported names, record bytes at their offsets, and the
// factory's failure contract.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "library.h"

namespace {

// Copying with memcpy lets the offset be unaligned and avoids reading the raw record bytes through
// a differently typed pointer.
int32_t readInt(const unsigned char* p, size_t offset) {
    int32_t v;
    std::memcpy(&v, p + offset, sizeof v);
    return v;
}

// Steps four bytes per character, so it relies on a platform where wchar_t is four bytes wide.
// Stops at the first zero, or after capacity characters when the field has no terminator.
std::wstring readText(const unsigned char* p, size_t offset, size_t capacity) {
    std::wstring s;
    for (size_t i = 0; i < capacity; ++i) {
        wchar_t c;
        std::memcpy(&c, p + offset + 4 * i, sizeof c);
        if (c == 0) break;
        s += c;
    }
    return s;
}

TEST(HostAbi, RecordBytesAtTheirOffsets) {
    HostLibrary& lib = HostLibrary::get();
    EXPECT_EQ(lib.GetEffectsCounts(), 243);
    EXPECT_EQ(lib.GetEffectPixFormat(), 0);
    struct Expected {
        int index, id, count;
        const wchar_t* name;
        const wchar_t* guid;
    } cases[] = {
        {0, 25, 1, L"Brightness", L"10319440-50F9-4400-B74F-A975F7C5AB96"},
        {1, 22, 2, L"Cluster", L"DC8F984A-4178-497c-8AAE-4F4C896FC79F"},
        {242, 1390, 4, L"BGFGray", L"4CA18BF7-63DD-4984-84EE-E945D72C4BEF"},
    };
    for (const Expected& e : cases) {
        const auto* raw = reinterpret_cast<const unsigned char*>(lib.GetEffectPluginsInfo(e.index));
        ASSERT_NE(raw, nullptr);
        // The offsets follow from the field widths: the name takes 64 * 4 = 256 bytes, so the
        // count sits at 8 + 256 = 264, and the second text runs from 268 for 194 * 4 = 776 bytes,
        // ending at 1044, the record stride checked below.
        EXPECT_EQ(readInt(raw, 0), 0);
        EXPECT_EQ(readInt(raw, 4), e.id);
        EXPECT_EQ(readText(raw, 8, 64), e.name);
        EXPECT_EQ(readInt(raw, 264), e.count);
        EXPECT_EQ(readText(raw, 268, 194), e.guid);
    }
    // Records lie one after another, 1044 bytes apart.
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(lib.GetEffectPluginsInfo(1)) -
                  reinterpret_cast<const unsigned char*>(lib.GetEffectPluginsInfo(0)),
              1044);
    // With 243 records the last valid index is 242, so this is the first one past the end.
    EXPECT_EQ(lib.GetEffectPluginsInfo(243), nullptr);
    EXPECT_EQ(lib.GetEffectPluginsInfo(-1), nullptr);
    EXPECT_EQ(lib.GetEffectPluginsInfo(INT_MIN), nullptr);
}

// The dynamic symbol table carries the exports under their plain names and none of the
// library's internal C++ names.
TEST(HostAbi, DynamicSymbolsAreTheExportsOnly) {
    const std::string cmd = std::string("nm -D --defined-only ") + MORVANE_LIBRARY_PATH;
    FILE* pipe = popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> symbols;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::string s(line);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        // A line reads as address, type letter, name. The last space precedes the name and the
        // character before it is the type: in "0010 T abc" the space is at 6 and the type at 5.
        // Without a space the line is skipped before s[type] is read.
        const size_t space = s.rfind(' ');
        const size_t type = space == std::string::npos ? 0 : space - 1;
        if (space == std::string::npos || s[type] == 'A') continue;  // version nodes
        symbols.insert(s.substr(space + 1));
    }
    // Checked before the names, because the prefix loop at the end would pass on an empty set if
    // nm had failed.
    ASSERT_EQ(pclose(pipe), 0);
    for (const char* name : {"GetEffectsCounts", "GetEffectPluginsInfo", "GetEffectPixFormat",
                             "SetMergeImagePath", "FindEffectByID"}) {
        EXPECT_EQ(symbols.count(name), 1u) << name;
    }
    // C++ names are only the engine functions exported under their decorated names; no
    // internal helper of the library and no standard-library instance.
    const char* decorated[] = {"_Z14InitColorTablev", "_Z15InitFilterAInstiP8AME_INST",
                               "_Z11CheckAImageP9AME_IMAGE", "_Z13limit_min_maxiii"};
    // Parameter types are part of a decorated name, so changing a signature, not just renaming the
    // function, fails here.
    for (const char* name : decorated) EXPECT_EQ(symbols.count(name), 1u) << name;
    for (const std::string& s : symbols) {
        // rfind with position 0 can match only at the start, so a result of 0 means the symbol
        // begins with that prefix.
        EXPECT_NE(s.rfind("_ZN7morvane", 0), 0u) << "internal symbol exported: " << s;
        EXPECT_NE(s.rfind("_ZNK7morvane", 0), 0u) << "internal symbol exported: " << s;
        EXPECT_NE(s.rfind("_ZNSt", 0), 0u) << "standard-library symbol exported: " << s;
        EXPECT_NE(s.rfind("_ZSt", 0), 0u) << "standard-library symbol exported: " << s;
    }
}

TEST(HostAbi, FactoryFailuresLeaveOutUntouched) {
    HostLibrary& lib = HostLibrary::get();
    int sentinel;
    for (int id :
         {0, -1, 2, 137, 185, 186, 191, 361, 364, 365, 371, 1373, 1391, INT_MIN, INT_MAX}) {
        void* out = &sentinel;
        EXPECT_EQ(lib.FindEffectByID(id, 64, 48, &out), 0x80000008u) << id;
        EXPECT_EQ(out, &sentinel) << id;
    }
    EXPECT_EQ(lib.FindEffectByID(25, 640, 360, nullptr), 0x80000008u);
}

TEST(HostAbi, PictureFolderThroughTheExport) {
    HostLibrary& lib = HostLibrary::get();
    EXPECT_EQ(lib.SetMergeImagePath(L"/tmp"), 1);
    EXPECT_EQ(lib.SetMergeImagePath(nullptr), 0);
    std::wstring tooLong(1017, L'a');
    EXPECT_EQ(lib.SetMergeImagePath(tooLong.c_str()), 0);
}

}  // namespace
