// The level index. Reads every level file once at start, numbers the levels across the files,
// regroups them into the chapters the player sees (9 levels, then 15 each), converts between
// (chapter, level) and (file, index in file), keeps the map of the level being played, and keeps
// the paths the player drew for solved levels in the path files of the writable directory.
//
// Numbering: file numbers and global level numbers count from 1, the index in a file from 0,
// chapters and levels in a chapter from 1.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Types.h"
#include "game/data/JsonTool.h"

class MgrChapter {
public:
    using PointList = std::vector<qv::Vec2>;

    static constexpr int kMaxLevelFiles = 6;
    static constexpr int kFirstChapterLevels = 9;
    static constexpr int kChapterLevels = 15;

    // Created on first use, which reads all level files.
    static MgrChapter* getInstance();
    // Drops the instance so the next getInstance() starts afresh (tests, restarting the
    // headless runner).
    static void destroyInstance();

    // Runs the start-up steps again. Always true.
    bool init();

    long getSumLevels() const { return levelTotal_; }
    long getSumLGChapters() const { return chapterCount_; }
    long getJsonFileNum() const { return fileCount_; }
    // 0 for a chapter that does not exist.
    int getLGLevels(unsigned long chapter) const;
    // Global level number: the levels of chapters 1 .. chapter-1 plus level.
    int getTransSumLevels(const int& chapter, const int& level) const;
    // False, outputs unchanged, when the number lies outside the files / chapters.
    bool readJsonIndexByLevels(const int& global, int& file, int& index) const;
    bool transitionToLgChapterAnIndex(const int& global, int& chapter, int& index) const;

    void initCurMapInfo(const int& chapter, const int& level);
    void initMaxInfo();
    int getMaxCoordX() const { return maxX_; }
    int getMaxCoordY() const { return maxY_; }
    PointList getCopyCoordInfo() const { return curMap_; }

    int readMatchConfigKeyValue(const std::string& name, const std::vector<std::string>& keys);

    // Solved paths.
    PointList getDrawPathInfo(const int& chapter, const int& level);
    void writeInfoFileByLgInfo(const int& chapter, const int& level, const PointList& path);
    void writeIntoFile(const int& file);

    JsonTool& getJsonTool() { return tool_; }

private:
    MgrChapter() = default;

    void readJsonFileNum();
    void readAllConfigFiles();
    void buildLogicalChapter();
    // Copies the tool's table of level file `file` into the level points.
    void takeLevelFile(int file);
    // Takes the paths of a freshly read path file wherever memory holds none: a path stored in
    // this run is newer than the file.
    void mergePathFile(int file);
    bool toFileIndex(const int& chapter, const int& level, int& file, int& index) const;

    static std::unique_ptr<MgrChapter>& slot();

    JsonTool tool_;
    std::map<int, std::vector<PointList>> levelPoints_;  // file -> index in file -> points
    long fileCount_ = 0;
    int levelTotal_ = 0;
    std::map<int, int> levelsPerFile_;
    std::map<int, int> levelsPerChapter_;
    long chapterCount_ = 0;
    int maxX_ = 0;
    int maxY_ = 0;
    PointList curMap_;

    std::map<int, std::map<int, PointList>> drawPaths_;  // file -> index in file -> points
    std::map<int, bool> pathFileLoaded_;
};
