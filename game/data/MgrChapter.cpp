/*
 * Translates between three ways to number a level: chapter and level, one running number over all
 * files, and file with a 0-based index. At creation it counts the level files, loads them and cuts
 * the total into chapters; maps and drawn paths are then found through toFileIndex. Drawn paths
 * are held in memory per file, and the stored ones are merged in before a path file is rewritten.
 * Level and path reads share the one table in tool_, so its content must be taken over right after
 * each read.
 */
#include "game/data/MgrChapter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/system/FileUtils.h"

namespace {

// Cells travel as floats, and the size pass turns them back into ints: beyond 2^24 a float no
// cannot tell neighbouring whole numbers apart, and beyond the int range the conversion is undefined. No
// board comes near; a cell out there is damage.
constexpr float kMaxCellCoord = 16777216.f;

bool cellInRange(const qv::Vec2& p) {
    // Written so that NaN fails too.
    return std::fabs(p.x) < kMaxCellCoord && std::fabs(p.y) < kMaxCellCoord;
}

}  // namespace

std::unique_ptr<MgrChapter>& MgrChapter::slot() {
    static std::unique_ptr<MgrChapter> instance;
    return instance;
}

MgrChapter* MgrChapter::getInstance() {
    auto& s = slot();
    if (!s) {
        s.reset(new MgrChapter());
        s->init();
    }
    return s.get();
}

void MgrChapter::destroyInstance() { slot().reset(); }

bool MgrChapter::init() {
    // The order matters: loading runs up to fileCount_, and the chapters are cut from the
    // levelTotal_ that loading adds up.
    readJsonFileNum();
    readAllConfigFiles();
    buildLogicalChapter();
    return true;
}

void MgrChapter::readJsonFileNum() {
    fileCount_ = 0;
    auto& fu = qv::FileUtils::getInstance();
    // Files count only in an unbroken run from 1: the first gap ends the search.
    for (int n = 1; n <= kMaxLevelFiles; ++n) {
        if (!fu.isFileExist(JsonTool::levelFileName(n))) break;
        ++fileCount_;
    }
}

// Call this straight after tool_ has read the same level file, because copyLevelPoints serves the
// table read last. Dropping cells keeps the rest in order, and a level left empty keeps its slot,
// so later levels do not move.
void MgrChapter::takeLevelFile(int file) {
    const int count = tool_.getLevelNums(file);
    auto& levels = levelPoints_[file];
    levels.assign(static_cast<size_t>(std::max(count, 0)), PointList{});
    for (int i = 0; i < count; ++i) {
        PointList points = tool_.copyLevelPoints(i);
        const auto out = std::remove_if(points.begin(), points.end(), [](const qv::Vec2& p) { return !cellInRange(p); });
        if (out != points.end()) {
            QV_LOG("error: %d cells of level %d of %s lie outside the board range, skipped",
                   static_cast<int>(points.end() - out), i + 1, JsonTool::levelFileName(file).c_str());
            points.erase(out, points.end());
        }
        levels[static_cast<size_t>(i)] = std::move(points);
    }
    levelsPerFile_[file] = count;
}

void MgrChapter::readAllConfigFiles() {
    levelTotal_ = 0;
    levelPoints_.clear();
    levelsPerFile_.clear();
    for (int n = 1; n <= fileCount_; ++n) {
        // A file that fails to read gets no count, so readJsonIndexByLevels takes it as 0 and the
        // running numbers go straight on into the next file.
        if (!tool_.readConfigJsonDataInfo(n)) continue;
        levelTotal_ += tool_.getLevelNums(n);
        takeLevelFile(n);
    }
}

void MgrChapter::buildLogicalChapter() {
    levelsPerChapter_.clear();
    chapterCount_ = 0;
    const int total = levelTotal_;
    if (total < 1) {
        QV_LOG("error:can not read levels num");
        return;
    }
    if (total < kFirstChapterLevels) {
        levelsPerChapter_[1] = total;
        chapterCount_ = 1;
        return;
    }
    levelsPerChapter_[1] = kFirstChapterLevels;
    chapterCount_ = 1;
    // A total of kFirstChapterLevels + kChapterLevels + 1 gives three chapters, the last with one
    // level. A total equal to kFirstChapterLevels never enters the loop and stays at one chapter.
    for (int left = total - kFirstChapterLevels; left > 0; left -= kChapterLevels) {
        ++chapterCount_;
        levelsPerChapter_[static_cast<int>(chapterCount_)] = std::min(left, kChapterLevels);
    }
}

int MgrChapter::getLGLevels(unsigned long chapter) const {
    if (chapter < 1 || chapter > static_cast<unsigned long>(chapterCount_)) return 0;
    auto it = levelsPerChapter_.find(static_cast<int>(chapter));
    return it == levelsPerChapter_.end() ? 0 : it->second;
}

int MgrChapter::getTransSumLevels(const int& chapter, const int& level) const {
    // Summed wide and held in the int range: a level number near the limit must not wrap
    // around onto a real level.
    long long sum = level;
    // Only the chapters before this one are added, so chapter 1 returns the level unchanged; the
    // cap keeps a huge chapter number from looping past the last real chapter.
    const long last = std::min<long>(chapter - 1L, chapterCount_);
    for (long c = 1; c <= last; ++c) sum += getLGLevels(static_cast<unsigned long>(c));
    return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

bool MgrChapter::readJsonIndexByLevels(const int& global, int& file, int& index) const {
    // Level numbers start at 1; anything below would land on index -1 of the first file.
    if (global < 1) return false;
    // With two files of 150 levels each, 151 leaves 1 after the first file and gives file 2, index
    // 0. On failure file and index keep the values the caller gave them.
    int r = global;
    for (int n = 1; n <= fileCount_; ++n) {
        auto it = levelsPerFile_.find(n);
        const int count = it == levelsPerFile_.end() ? 0 : it->second;
        if (r <= count) {
            file = n;
            index = r - 1;
            return true;
        }
        r -= count;
    }
    return false;
}

// Reverses getTransSumLevels, except that index counts from 0 where that method takes a level
// counted from 1.
bool MgrChapter::transitionToLgChapterAnIndex(const int& global, int& chapter, int& index) const {
    if (global < 1) return false;
    int r = global;
    for (long c = 1; c <= chapterCount_; ++c) {
        const int count = getLGLevels(static_cast<unsigned long>(c));
        if (r <= count) {
            chapter = static_cast<int>(c);
            index = r - 1;
            return true;
        }
        r -= count;
    }
    return false;
}

bool MgrChapter::toFileIndex(const int& chapter, const int& level, int& file, int& index) const {
    return readJsonIndexByLevels(getTransSumLevels(chapter, level), file, index);
}

void MgrChapter::initCurMapInfo(const int& chapter, const int& level) {
    int file = 0;
    int index = 0;
    toFileIndex(chapter, level, file, index);
    curMap_.clear();

    auto levelAt = [this](int f, int i) -> const PointList* {
        auto it = levelPoints_.find(f);
        if (it == levelPoints_.end() || i < 0 || static_cast<size_t>(i) >= it->second.size()) return nullptr;
        return &it->second[static_cast<size_t>(i)];
    };
    if (const PointList* points = levelAt(file, index); points && !points->empty()) {
        curMap_ = *points;
        return;
    }
    // A level that is missing or empty in memory gets one more read from disk. takeLevelFile
    // reassigns the file's list, so the level has to be looked up again afterwards.
    if (tool_.readConfigJsonDataInfo(file)) takeLevelFile(file);
    if (const PointList* points = levelAt(file, index); points && !points->empty()) curMap_ = *points;
}

// Finds the largest column and row numbers in curMap_, not counts: cells (0,0) and (2,1) give 2
// and 1. Run it after initCurMapInfo; an empty map gives 0 and 0.
void MgrChapter::initMaxInfo() {
    maxX_ = 0;
    maxY_ = 0;
    for (const auto& p : curMap_) {
        if (!cellInRange(p)) continue;  // never taken in; kept out of the conversion all the same
        maxX_ = std::max(maxX_, static_cast<int>(p.x));
        maxY_ = std::max(maxY_, static_cast<int>(p.y));
    }
}

int MgrChapter::readMatchConfigKeyValue(const std::string& name, const std::vector<std::string>& keys) {
    return tool_.readMatchConfigKeyValue(name, keys);
}

// Expects tool_ to hold the path file of this number, just read. A non-empty path in memory wins
// over the stored one; an empty entry counts as missing and is filled.
void MgrChapter::mergePathFile(int file) {
    auto& paths = drawPaths_[file];
    const int slots = tool_.getSlotCount();
    for (int k = 0; k < slots; ++k) {
        auto it = paths.find(k);
        if (it != paths.end() && !it->second.empty()) continue;
        PointList stored = tool_.copyLevelPoints(k);
        if (!stored.empty()) paths[k] = std::move(stored);
    }
    pathFileLoaded_[file] = true;
}

MgrChapter::PointList MgrChapter::getDrawPathInfo(const int& chapter, const int& level) {
    int file = 0;
    int index = 0;
    if (!toFileIndex(chapter, level, file, index)) return {};

    auto found = [&]() -> const PointList* {
        auto f = drawPaths_.find(file);
        if (f == drawPaths_.end()) return nullptr;
        auto i = f->second.find(index);
        return i == f->second.end() || i->second.empty() ? nullptr : &i->second;
    };
    if (const PointList* p = found()) return *p;
    // Taking the file only where memory is empty keeps a path whose write failed.
    if (tool_.readWriteJsonDataInfo(file)) mergePathFile(file);
    if (const PointList* p = found()) return *p;
    return {};
}

void MgrChapter::writeInfoFileByLgInfo(const int& chapter, const int& level, const PointList& path) {
    int file = 0;
    int index = 0;
    if (!toFileIndex(chapter, level, file, index)) {
        QV_LOG("error: no level file holds chapter %d level %d, path not stored", chapter, level);
        return;
    }
    drawPaths_[file][index] = path;
    writeIntoFile(file);
}

void MgrChapter::writeIntoFile(const int& file) {
    // The write replaces the whole path file, so stored paths must be merged first. If the file
    // holds levels 1 to 4 and level 5 is the first one drawn, writing without the merge would lose
    // those four. Once merged, the flag spares later writes the read.
    if (!pathFileLoaded_[file] && tool_.readWriteJsonDataInfo(file)) mergePathFile(file);
    auto it = drawPaths_.find(file);
    if (it != drawPaths_.end() && !it->second.empty()) tool_.writeDrawPathToJson(file, it->second);
}
