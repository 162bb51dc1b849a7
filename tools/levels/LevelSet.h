// The shipped level files as the game takes them: "Level1.json", "Level2.json" ... read in
// order up to the first missing one and at most six, numbered across files, and grouped into
// the chapters the player sees (9 levels, then 15 each, the last one taking the rest).
#pragma once

#include <string>
#include <vector>

#include "tools/levels/LevelFile.h"

namespace qv::levels {

constexpr int kMaxLevelFiles = 6;
constexpr int kFirstChapterLevels = 9;
constexpr int kChapterLevels = 15;

struct LevelSet {
    std::vector<std::string> files;   // paths read, in order
    std::vector<Level> levels;        // global level g is levels[g - 1]
    std::vector<std::string> problems;  // "FILE: level K: reason" lines
};

// "DIR/Level%d.json" with the file number.
std::string levelFilePath(const std::string& dir, int fileNumber);

LevelSet readLevelSet(const std::string& dir, const ParseOptions& options = {});

// Level counts of the chapters for a level total; empty for no levels.
std::vector<int> chapterSizes(int totalLevels);

}  // namespace qv::levels
