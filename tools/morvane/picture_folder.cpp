#include "picture_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "effects/effect_pictures.h"
#include "effect_host.h"

namespace morvane {
namespace {

// The folder of the running program, from /proc/self/exe; "" when it cannot be told.
std::string programFolder() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return std::string();
    const std::string exe(path, static_cast<std::size_t>(n));
    const std::size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

bool isRegularFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

bool isFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string mergeFolderOf(const std::string& dir) { return dir + "/Merge"; }

std::string defaultPictureFolder() {
    std::vector<std::string> candidates;
#if defined(MORVANE_RELATIVE_PICTURES)
    const std::string here = programFolder();
    if (!here.empty()) {
        // Resolved where it exists, so messages name it plainly (no bin/..).
        const std::string dir = here + "/" + MORVANE_RELATIVE_PICTURES;
        char resolved[PATH_MAX];
        candidates.push_back(realpath(dir.c_str(), resolved) != nullptr ? resolved : dir);
    }
#endif
#if defined(MORVANE_DEFAULT_PICTURES)
    candidates.push_back(MORVANE_DEFAULT_PICTURES);
#endif
#if defined(MORVANE_INSTALLED_PICTURES)
    candidates.push_back(MORVANE_INSTALLED_PICTURES);
#endif
    for (const std::string& dir : candidates)
        if (isFolder(mergeFolderOf(dir))) return dir;
    return candidates.empty() ? std::string() : candidates.front();
}

std::vector<std::string> missingPictures(const std::string& mergeFolder, int id, int width,
                                         int height) {
    std::vector<std::string> missing;
    const EffectPictures* pictures = findEffectPictures(id);
    if (pictures == nullptr) return missing;
    const wchar_t* const* names = pictures->forFrame(width, height);
    for (int i = 0; i < 2 && names[i] != nullptr; ++i) {
        const std::string name = utf8(names[i]);
        if (!isRegularFile(mergeFolder + "/" + name)) missing.push_back(name);
    }
    return missing;
}

std::string listNames(const std::vector<std::string>& names) {
    constexpr std::size_t kShown = 6;
    std::string s;
    for (std::size_t i = 0; i < names.size() && i < kShown; ++i) s += (i ? ", " : "") + names[i];
    if (names.size() > kShown) s += " and " + std::to_string(names.size() - kShown) + " more";
    return s;
}

}  // namespace morvane
