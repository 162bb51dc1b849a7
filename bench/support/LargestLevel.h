// The shipped level a player meets with the most open cells (on a tie the larger box, then the
// later level), found in the level files themselves so the benchmarks follow the set when it is
// carved again.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/data/LevelFileReader.h"
#include "game/data/MgrChapter.h"

namespace qvbench {

struct LevelPlace {
    unsigned chapter = 1, level = 1;  // as the level select numbers them
    int number = 0;                   // 1..900 through the six files
    int cells = 0, columns = 0, rows = 0;
};

inline LevelPlace largestShippedLevel() {
    const auto config = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets/config";
    LevelPlace best;
    for (int file = 1; file <= MgrChapter::kMaxLevelFiles; ++file) {
        std::ifstream in(config / ("Level" + std::to_string(file) + ".json"));
        std::stringstream text;
        text << in.rdbuf();
        const LevelFileReader::Content content = LevelFileReader::parse(text.str());
        for (size_t k = 0; k < content.levels.size(); ++k) {
            const auto& cells = content.levels[k];
            int columns = 0, rows = 0;
            for (const auto& c : cells) {
                columns = std::max(columns, c.x + 1);
                rows = std::max(rows, c.y + 1);
            }
            const int number = (file - 1) * LevelFileReader::kPathFileLevels + static_cast<int>(k) + 1;
            const int count = static_cast<int>(cells.size());
            if (count > best.cells || (count == best.cells && columns * rows >= best.columns * best.rows)) {
                best.cells = count;
                best.columns = columns;
                best.rows = rows;
                best.number = number;
            }
        }
    }
    constexpr int first = MgrChapter::kFirstChapterLevels, each = MgrChapter::kChapterLevels;
    if (best.number <= first) {
        best.chapter = 1;
        best.level = static_cast<unsigned>(best.number);
    } else {
        best.chapter = 2 + static_cast<unsigned>((best.number - first - 1) / each);
        best.level = 1 + static_cast<unsigned>((best.number - first - 1) % each);
    }
    return best;
}

}  // namespace qvbench
