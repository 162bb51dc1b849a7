// Where the player is in the chapters: entering a level, winning it, and counting what has been
// passed. A chapter's next level unlocks when its newest level is won; the frontier chapter moves
// over every full unlocked chapter in a row.
#include <algorithm>
#include <climits>

#include "engine/system/UserDefault.h"
#include "game/data/ConfigData.h"
#include "game/data/ConfigDataKeys.h"
#include "game/data/MgrChapter.h"

namespace {
MgrChapter& chapters() { return *MgrChapter::getInstance(); }

int levelsOf(int chapter) {
    return chapter < 1 ? 0 : chapters().getLGLevels(static_cast<unsigned long>(chapter));
}
}  // namespace

bool ConfigData::baseEnterGame(const int& chapter, const int& level) {
    if (chapter < 1 || chapter > chapterCount_) return false;
    chapters().initCurMapInfo(chapter, level);
    chapters().initMaxInfo();
    return true;
}

bool ConfigData::preEnterGame(const int& chapter, const int& level) {
    if (!baseEnterGame(chapter, level)) return false;
    curChapter_ = chapter;
    curLevel_ = level;
    curChapterLevels_ = levelsOf(chapter);
    curChapterUnlocked_ = getUnlockNumByChapter(chapter);
    setCanPopVideoFlag(chapter, level);
    return true;
}

void ConfigData::setCanPopVideoFlag(const int& chapter, const int& level) {
    if (!canPopInterstitial_ && chapter == 1 && level > 1) canPopInterstitial_ = true;
}

bool ConfigData::isNewComerNeedLedPass() const { return curChapter_ <= 1 && newcomer_; }

int ConfigData::getUnlockNumByChapter(const int& chapter) {
    const std::string key =
        ConfigDataKeys::perChapter(ConfigDataKeys::kUnlockedInChapterFormat, chapter);
    // The first level of a chapter is always open; a damaged value below 1 must not make the
    // passed-level counts negative.
    return ConfigDataKeys::readInt(qv::UserDefault::getInstance(), key, 1, 1, INT_MAX);
}

void ConfigData::storePath(int level, const std::vector<qv::Vec2>& path) {
    chapters().writeInfoFileByLgInfo(curChapter_, level, path);
}

void ConfigData::updateOneMoreGrade(const std::vector<qv::Vec2>& path) {
    using namespace ConfigDataKeys;
    const int C = curChapter_;
    const int L = curChapterLevels_;
    const int F = frontierChapter_;
    const int N = chapterCount_;
    // The win is one transaction, committed when this returns: the path file is written first,
    // and a kill between the pass count and the unlock cannot count the pass twice on a replay.
    qv::UserDefault::Batch win;

    if (newcomer_ && C == 1 && curLevel_ >= 4) {
        newcomer_ = false;
        setBool(kNewcomeFlag, false);
    }

    if (C < F) {  // a chapter behind the frontier: replay, move on
        if (curLevel_ < L) {
            ++curLevel_;
            storePath(curLevel_ - 1, path);
        } else {
            storePath(curLevel_, path);
        }
        return;
    }
    if (curLevel_ < curChapterUnlocked_) {  // a level already passed
        ++curLevel_;
        storePath(curLevel_ - 1, path);
        return;
    }
    if (curChapterUnlocked_ < L) {  // the newest level of a chapter that is not full
        if (F == C) refreashPassLevels(1, false);
        ++curChapterUnlocked_;
        addOneNewPassRecord();
        setInt(perChapter(kUnlockedInChapterFormat, C).c_str(), curChapterUnlocked_);
        storePath(curLevel_, path);
        return;
    }
    // The chapter is full and its last level was won.
    storePath(curLevel_, path);
    if (F < N) {
        refreashPassLevels(getResetLevelNums(1, N) + 1, true);
        frontierChapter_ = F + getResetChapterNum(F, N);
        if (frontierChapter_ >= 1) setInt(kUnlockLevel, frontierChapter_);
    }
    addOneNewPassRecord();
}

// The three counts walk the unlocked chapters in a row from `from`; loops rather than recursion,
// with a wide index so a damaged chapter list reaching INT_MAX cannot overflow it.
int ConfigData::getResetLevelNums(const int& from, const int& to) {
    int total = 0;
    for (long long a = from; a <= to && isChapterUnlock(static_cast<int>(a)); ++a) {
        const int chapter = static_cast<int>(a);
        const int lv = levelsOf(chapter);
        const int u = getUnlockNumByChapter(chapter);
        if (u < lv) return total + u - 1;
        total += lv;
    }
    return total;
}

int ConfigData::getResetChapterNum(const int& from, const int& to) {
    int count = 0;
    for (long long a = from; a <= to && isChapterUnlock(static_cast<int>(a)); ++a) {
        const int chapter = static_cast<int>(a);
        if (getUnlockNumByChapter(chapter) < levelsOf(chapter)) break;
        ++count;
    }
    return count;
}

int ConfigData::getAlreadyPassLevels(const int& from, const int& to) {
    int total = 0;
    for (long long a = from; a <= to && isChapterUnlock(static_cast<int>(a)); ++a) {
        const int chapter = static_cast<int>(a);
        const int lv = levelsOf(chapter);
        const int u = getUnlockNumByChapter(chapter);
        total += u < lv ? u - 1 : lv;
    }
    return total;
}

int ConfigData::getSumPassLevels() { return getAlreadyPassLevels(1, chapterCount_); }

int ConfigData::getSumGrade(const int& chapter) { return levelsOf(chapter); }

int ConfigData::getCurrentGrade(const int& chapter, const int& level) {
    return chapters().getTransSumLevels(chapter, level);
}

std::vector<qv::Vec2> ConfigData::readDrawGrade(const int& chapter, const int& level) {
    return chapters().getDrawPathInfo(chapter, level);
}

std::vector<qv::Vec2> ConfigData::getCopyCoordInfo() { return chapters().getCopyCoordInfo(); }
int ConfigData::getMaxCoordX() { return chapters().getMaxCoordX(); }
int ConfigData::getMaxCoordY() { return chapters().getMaxCoordY(); }
