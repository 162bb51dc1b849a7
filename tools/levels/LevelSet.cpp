/*
 * Joins the numbered level files of a directory into one continuous list of levels, and splits a
 * level total into chapter sizes.
 */
#include "tools/levels/LevelSet.h"

#include <algorithm>
#include <filesystem>

namespace qv::levels {

std::string levelFilePath(const std::string& dir, int fileNumber) {
    return (std::filesystem::path(dir) / ("Level" + std::to_string(fileNumber) + ".json")).string();
}

LevelSet readLevelSet(const std::string& dir, const ParseOptions& options) {
    LevelSet set;
    for (int n = 1; n <= kMaxLevelFiles; ++n) {
        const std::string path = levelFilePath(dir, n);
        std::error_code ec;
        // Stops at the first gap: with files 1 and 3 present, only 1 is read. The error code form
        // returns false on a file system error instead of throwing.
        if (!std::filesystem::is_regular_file(path, ec)) break;
        set.files.push_back(path);
        LevelFileData data = readLevelFile(path, options);
        for (const auto& p : data.problems)
            set.problems.push_back(path + ": " + (p.level > 0 ? "level " + std::to_string(p.level) + ": " : "") + p.reason);
        for (auto& level : data.levels) set.levels.push_back(std::move(level));
    }
    return set;
}

std::vector<int> chapterSizes(int totalLevels) {
    std::vector<int> sizes;
    if (totalLevels < 1) return sizes;
    sizes.push_back(std::min(totalLevels, kFirstChapterLevels));
    // A total of 40 gives 9, 15, 15 and 1.
    for (int left = totalLevels - sizes[0]; left > 0; left -= kChapterLevels)
        sizes.push_back(std::min(left, kChapterLevels));
    return sizes;
}

}  // namespace qv::levels
