// The table of effect pictures (effects/effect_pictures.h) against what the effects really
// load: every id the factory creates is run on a 16:9 and a 4:3 frame with a picture folder
// watched by inotify, and the files it opens there must be exactly the ones the table names
// for that frame. So the table that the command-line host reads to report missing pictures
// can neither miss a picture nor name one no effect loads.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "effects/effect_pictures.h"
#include "plugin/factory.h"
#include "framework/utf8.h"
#include "morvane/plugin.h"

using namespace morvane;

namespace {

std::string utf8Of(const wchar_t* w) {
    std::string s;
    EXPECT_TRUE(wideToUtf8(w, s));
    return s;
}

// A picture folder of links to the library's own picture set, in a folder of this test's
// own, so that no other test's reads show up among the events.
std::string watchedPictureFolder() {
    const std::string dir = std::string(MORVANE_TEST_TMP_DIR) + "/pictures";
    const std::string merge = dir + "/Merge", set = std::string(MORVANE_TEST_PICTURES) + "/Merge";
    mkdir(MORVANE_TEST_TMP_DIR, 0755);
    mkdir(dir.c_str(), 0755);
    mkdir(merge.c_str(), 0755);
    DIR* d = opendir(set.c_str());
    EXPECT_NE(d, nullptr) << set;
    while (d != nullptr) {
        const dirent* e = readdir(d);
        if (e == nullptr) break;
        if (e->d_name[0] == '.') continue;
        const std::string from = set + "/" + e->d_name, to = merge + "/" + e->d_name;
        std::remove(to.c_str());
        // A hard link opens under this folder's name (a symbolic one would open the target).
        EXPECT_EQ(link(from.c_str(), to.c_str()), 0) << to << ": " << std::strerror(errno);
    }
    if (d != nullptr) closedir(d);
    return dir;
}

// Names opened in the watched folder since the last call.
std::set<std::string> opened(int watch) {
    std::set<std::string> names;
    alignas(inotify_event) char buf[8192];
    ssize_t n;
    while ((n = read(watch, buf, sizeof buf)) > 0) {
        for (char* p = buf; p < buf + n;) {
            const inotify_event* e = reinterpret_cast<const inotify_event*>(p);
            if (e->len > 0 && e->name[0] != '\0') names.insert(e->name);
            p += sizeof(inotify_event) + e->len;
        }
    }
    return names;
}

void runTwoFrames(int id, int width, int height) {
    void* raw = nullptr;
    ASSERT_EQ(FindEffectByID(id, width, height, &raw), 0u) << id;
    std::unique_ptr<CBaseFilterProc> fx(static_cast<CBaseFilterProc*>(raw));
    _tagEffectParams block;
    std::memset(&block, 0, sizeof block);
    block.effectId = id;
    for (int i = 0; i < 8; ++i) {
        _tagEffectParamsInfo info;
        std::memset(&info, 0, sizeof info);
        info.index = -1;
        fx->GetParamsInfo(&info, i);
        if (info.index != i) break;
        block.values[i] = info.defaultValue;
    }
    const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
    std::vector<unsigned char> src(bytes, 0x60), dst(bytes);
    for (long frame = 0; frame < 2; ++frame) {
        if (MorvaneIsTimeRelatedEffect(id))
            static_cast<CTimeRelateFilter*>(fx.get())->DoEffectEx(src.data(), dst.data(), &block,
                                                                  frame, 10, 0.0);
        else
            fx->DoEffect(src.data(), dst.data(), &block);
    }
}

TEST(EffectPictures, TheTableNamesExactlyWhatEachEffectLoads) {
    const std::string folder = watchedPictureFolder();
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, (folder + "/Merge").c_str(), IN_OPEN), 0);
    std::wstring wide;
    ASSERT_TRUE(utf8ToWide(folder, wide));
    ASSERT_EQ(SetMergeImagePath(wide.c_str()), 1);

    std::vector<int> ids(kMaxEffectId);
    ids.resize(listFactoryIds(ids.data(), ids.size()));
    std::size_t withPictures = 0;
    struct Size {
        int width, height;
    };
    for (int id : ids) {
        const EffectPictures* table = findEffectPictures(id);
        if (table != nullptr) ++withPictures;
        for (const Size s : {Size{32, 18}, Size{32, 24}}) {
            opened(watch);
            runTwoFrames(id, s.width, s.height);
            std::set<std::string> expected;
            if (table != nullptr) {
                const wchar_t* const* names = table->forFrame(s.width, s.height);
                for (int i = 0; i < 2 && names[i] != nullptr; ++i)
                    expected.insert(utf8Of(names[i]));
            }
            EXPECT_EQ(opened(watch), expected)
                << "effect " << id << " at " << s.width << "x" << s.height;
        }
    }
    // Every row of the table is an effect the factory creates.
    EXPECT_EQ(withPictures, sizeof kEffectPictures / sizeof kEffectPictures[0]);
    SetMergeImagePath(nullptr);
    close(watch);
}

}  // namespace
