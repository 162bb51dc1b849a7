/*
 * Switches the texts' language and rebuilds the file search paths to match. The old variant
 * folders are dropped first and the new ones put in front of their bases, so repeated switches do
 * not pile up paths.
 */
#include "game/shell/GameLanguage.h"

#include <vector>

#include "engine/scene/TextureCache.h"
#include "engine/system/FileUtils.h"
#include "game/data/Strings.h"

namespace {
constexpr const char* kVariantFolder = "lang/";

bool isVariantOf(const std::string& path, const std::string& base) {
    // The path must be longer than its base and go on with "lang/": "res/lang/zh/" is a variant of
    // "res/", while "res/" itself is not.
    return path.size() > base.size() && path.compare(0, base.size(), base) == 0 &&
           path.compare(base.size(), std::string(kVariantFolder).size(), kVariantFolder) == 0;
}
}  // namespace

void applyGameLanguage(const std::string& code) {
    Strings::setLanguage(code);
    const std::string& language = Strings::language();

    qv::FileUtils& files = qv::FileUtils::getInstance();
    const std::vector<std::string> before = files.getSearchPaths();
    std::vector<std::string> bases;
    for (size_t i = 0; i < before.size(); ++i) {
        // A variant folder sits right before its base folder.
        if (i + 1 < before.size() && isVariantOf(before[i], before[i + 1])) continue;
        bases.push_back(before[i]);
    }
    std::vector<std::string> paths;
    for (const std::string& base : bases) {
        // With language "zh" the base "res/" yields "res/lang/zh/", then "res/"; a picture without
        // a variant is still found in the base.
        if (language != Strings::kEnglish) paths.push_back(base + kVariantFolder + language + "/");
        paths.push_back(base);
    }
    // Unchanged paths would find the same files, so the costly reload is skipped.
    if (paths == before) return;
    files.setSearchPaths(paths);
    qv::TextureCache::getInstance().reloadPixels();
}
