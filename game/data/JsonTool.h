// File work for MgrChapter: parses level files ("config/Level%d.json", found through the search
// paths) and path files ("write%d.json", in the writable directory) into a table of point lists,
// writes path files, and reads one integer from a configuration file by a path of member names.
// Level-file text is parsed by LevelFileReader, the reader the level tool uses too; a level
// outside the board limits is refused here (logged, kept as an empty level).
//
// Every file is untrusted input: a wrong type anywhere logs a line and the element is skipped or
// the read fails; nothing here asserts or throws.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Types.h"

class JsonTool {
public:
    using PointList = std::vector<qv::Vec2>;

    // Path files are looked up by the keys "1" .. "150"; higher keys are kept too (see .cpp).
    static constexpr int kPathFileSlots = 150;

    // Level files. True when the file holds at least one level (slot), a refused one included.
    bool readConfigJsonDataInfo(const int& file);
    // Level count recorded for a level file; 0 when it was never read.
    int getLevelNums(const int& file) const;
    bool canReadConfigJsonInfo(const int& file) const;

    // A copy of one slot of the table of the file read last; empty without a table or for an
    // index outside it.
    PointList copyLevelPoints(const int& index) const;
    // Number of slots of that table (0 without one).
    int getSlotCount() const { return static_cast<int>(table_.size()); }

    // Path files. True when the file holds at least one level.
    bool readWriteJsonDataInfo(const int& file);
    // Member count of the file read last; 0 when no table exists.
    int getWriteLevelNums() const;
    // Replaces the path file of `file` with the non-empty lists of `paths` (map index -> points).
    void writeDrawPathToJson(const int& file, const std::map<int, PointList>& paths);

    // One integer from "config/<name>.json"; -1 on any failure.
    int readMatchConfigKeyValue(const std::string& name, const std::vector<std::string>& keys);

    // Kept for callers of the old interface; the table is released with the tool.
    void clearMemory() {}

    static std::string levelFileName(int file);
    static std::string pathFileFullName(int file);

private:
    // Moves an unreadable path file aside before it is replaced; false when it could not.
    bool keepDamagedPathFile(int file);
    static constexpr int kMaxDamagedCopies = 100;

    std::vector<PointList> table_;
    std::set<int> damagedPathFiles_;
    bool hasTable_ = false;
    int levelCount_ = 0;
    std::map<int, int> levelsPerFile_;
};
