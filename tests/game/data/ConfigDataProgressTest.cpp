/*
 * Checks how winning a level, entering one and unlocking a chapter move the player's progress,
 * both in the live record and in the store behind it. A typical test seeds the store keys
 * directly, has the record loaded from them, enters a level, reports the win and compares the
 * getters with the stored values. Seeding comes before the load, because the record is built from
 * those keys. Entering comes before updateOneMoreGrade, which is given only the drawn path and
 * credits the win to the level entered last.
 */
#include <map>

#include "ConfigDataFixture.h"

// Chapters of the 100-level fixture: 9, then 15 for chapters 2 .. 7, then 1 for chapter 8.
class ConfigDataProgress : public ConfigDataFixture {
protected:
    // Where play stood before the win, as the store holds it. A chapter left out of unlocked gets
    // no key and reads as one open level, which is why the last-chapter row can leave the map
    // empty.
    struct Record {
        const char* chapters;
        std::map<int, int> unlocked;  // chapter -> unlocked levels
        int frontier;
        int passLevels;
    };

    // restart() destroys the current record, so a reference from an earlier call dangles: go on
    // with the one returned. Chapters absent from r.unlocked keep any key they already had.
    ConfigData& startWith(const Record& r) {
        store().setStringForKey("unlock_chapter_list", r.chapters);
        for (const auto& [chapter, count] : r.unlocked) {
            store().setIntegerForKey("UnlockLeve" + std::to_string(chapter) + "_Grade", count);
        }
        store().setIntegerForKey("UnlockLevel", r.frontier);
        store().setIntegerForKey("pass_levels", r.passLevels);
        return restart();
    }
    static int unlockedIn(int chapter) {
        return store().getIntegerForKey("UnlockLeve" + std::to_string(chapter) + "_Grade", 1);
    }
    static std::vector<qv::Vec2> storedPath(int chapter, int level) {
        return MgrChapter::getInstance()->getDrawPathInfo(chapter, level);
    }
};

TEST_F(ConfigDataProgress, WinningALevelMovesTheRecordOn) {
    struct Case {
        const char* what;
        Record record;
        int chapter, level;
        // expected
        int curLevel, pathLevel, unlocked, passLevels, frontier, newPasses;
    };
    // On a replay curLevel moves to the next level unless the chapter ends there; on a first win
    // it stays. Finishing the frontier chapter moves the frontier past chapters that are already
    // full and recounts passLevels: with 9, 15 and 4 levels open it lands on chapter 3 with 9 + 15
    // + 4 = 28. A first win beyond the frontier opens a level there but leaves both numbers alone.
    const Case cases[] = {
        {"replay behind the frontier", {"1,2,", {{1, 9}}, 2, 10}, 1, 3, 4, 3, 9, 10, 2, 0},
        {"last level behind the frontier", {"1,2,", {{1, 9}}, 2, 10}, 1, 9, 9, 9, 9, 10, 2, 0},
        {"a level already passed", {"1,", {{1, 5}}, 1, 5}, 1, 2, 3, 2, 5, 5, 1, 0},
        {"newest level of the frontier", {"1,", {{1, 3}}, 1, 3}, 1, 3, 3, 3, 4, 4, 1, 1},
        {"newest level past the frontier", {"1,2,", {{1, 4}, {2, 2}}, 1, 4}, 2, 2, 2, 2, 3, 4, 1, 1},
        {"last level of a full chapter", {"1,2,", {{1, 9}}, 1, 9}, 1, 9, 9, 9, 9, 10, 2, 1},
        {"frontier skips full chapters", {"1,2,3,", {{1, 9}, {2, 15}, {3, 4}}, 1, 9}, 1, 9, 9, 9, 9, 28, 3, 1},
        {"last level of the last chapter", {"1,2,3,4,5,6,7,8,", {}, 8, 40}, 8, 1, 1, 1, 1, 40, 8, 1},
    };
    const std::vector<qv::Vec2> path{{0, 0}, {1, 0}, {1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh record and fresh path files for each case.
        for (int f = 1; f <= 6; ++f) std::filesystem::remove(writable_ / ("write" + std::to_string(f) + ".json"));
        // Without this the 9 levels an earlier row opened in chapter 1 would still be there for
        // the last row, which seeds none.
        for (int ch = 1; ch <= 8; ++ch) store().deleteKey("UnlockLeve" + std::to_string(ch) + "_Grade");
        // startWith does not set this counter, so first wins of earlier rows would add up into
        // newPasses.
        store().deleteKey("pass_newLv_times");
        ConfigData& d = startWith(c.record);
        ASSERT_TRUE(d.preEnterGame(c.chapter, c.level));
        d.updateOneMoreGrade(path);

        EXPECT_EQ(d.getCurLevelInChapter(), c.curLevel);
        EXPECT_EQ(storedPath(c.chapter, c.pathLevel), path);
        if (c.pathLevel != c.level) {
            EXPECT_TRUE(storedPath(c.chapter, c.level).empty());
        }
        EXPECT_EQ(unlockedIn(c.chapter), c.unlocked);
        EXPECT_EQ(d.getPassLevels(), c.passLevels);
        EXPECT_EQ(store().getIntegerForKey("pass_levels", -1), c.passLevels);
        EXPECT_EQ(d.getUlockLevel(), c.frontier);
        EXPECT_EQ(store().getIntegerForKey("UnlockLevel", -1), c.frontier);
        EXPECT_EQ(d.getPassRecordTimes(), c.newPasses);
        EXPECT_EQ(store().getIntegerForKey("pass_newLv_times", 0), c.newPasses);
    }
}

// Four open levels do not yet end the guidance when the record loads. Replaying level 3 opens
// nothing, so it stays on; winning level 4 opens the fifth level and ends it.
TEST_F(ConfigDataProgress, NewcomerGuidanceEndsWithTheFourthLevelWon) {
    ConfigData& d = startWith({"1,", {{1, 4}}, 1, 4});
    ASSERT_TRUE(d.preEnterGame(1, 3));
    d.updateOneMoreGrade({});
    EXPECT_TRUE(d.isNewComerNeedLedPass());
    ASSERT_TRUE(d.preEnterGame(1, 4));
    d.updateOneMoreGrade({});
    EXPECT_FALSE(d.isNewComerNeedLedPass());
    EXPECT_FALSE(store().getBoolForKey("newcome_flag", true));
}

TEST_F(ConfigDataProgress, EnteringRefusesChaptersOutsideTheIndex) {
    ConfigData& d = data();
    // Chapter 2 is still locked in this default record, yet entering works: what is refused is a
    // chapter outside 1..8, not a locked one.
    ASSERT_TRUE(d.preEnterGame(2, 5));
    for (int chapter : {0, -1, 9}) {
        EXPECT_FALSE(d.preEnterGame(chapter, 1));
        EXPECT_FALSE(d.baseEnterGame(chapter, 1));
    }
    EXPECT_EQ(d.getCurLevel(), 2);
    EXPECT_EQ(d.getCurLevelInChapter(), 5);
    EXPECT_EQ(d.getCopyCoordInfo(), MgrChapter::getInstance()->getCopyCoordInfo());
    EXPECT_EQ(d.getCopyCoordInfo().size(), 15u);  // global level 14: k + 1 cells in the fixture
    EXPECT_EQ(d.getCurrentGrade(2, 5), 14);
    EXPECT_EQ(d.getSumGrade(2), 15);

    // The match mode loads a level without touching the progress items.
    ASSERT_TRUE(d.baseEnterGame(3, 1));
    // Chapter 3 level 1 is global level 9 + 15 + 1 = 25, hence 26 cells, while the current chapter
    // is still the one preEnterGame set.
    EXPECT_EQ(d.getCurLevel(), 2);
    EXPECT_EQ(d.getCopyCoordInfo().size(), 26u);
}

// Nothing is won here; entering level 2 of chapter 1 is enough. Level 5 of chapter 2 does not
// count, although it lies further on.
TEST_F(ConfigDataProgress, InterstitialsStartOnceChapterOneIsPastItsFirstLevel) {
    ConfigData& d = data();
    EXPECT_FALSE(d.canCutInInterVideo());
    d.preEnterGame(2, 5);
    EXPECT_FALSE(d.canCutInInterVideo());
    d.preEnterGame(1, 1);
    EXPECT_FALSE(d.canCutInInterVideo());
    d.preEnterGame(1, 2);
    EXPECT_TRUE(d.canCutInInterVideo());
}

TEST_F(ConfigDataProgress, PassedLevelsCountTheUnlockedChaptersInARow) {
    ConfigData& d = startWith({"1,2,4,", {{1, 9}, {2, 4}, {4, 10}}, 2, 13});
    EXPECT_EQ(d.getResetLevelNums(1, 8), 12);  // 9 + 3; chapter 4 is never reached
    EXPECT_EQ(d.getResetChapterNum(1, 8), 1);
    EXPECT_EQ(d.getAlreadyPassLevels(1, 8), 12);
    EXPECT_EQ(d.getResetLevelNums(2, 8), 3);
    EXPECT_EQ(d.getResetLevelNums(3, 8), 0);  // not unlocked
    EXPECT_EQ(d.getResetLevelNums(2, 1), 0);  // empty range

    ConfigData& e = startWith({"1,2,3,", {{1, 9}, {2, 4}, {3, 3}}, 2, 13});
    EXPECT_EQ(e.getResetLevelNums(1, 8), 12);
    // 9 + 3 + 2: chapters 2 and 3 each count one less than their open levels, since the newest is
    // not yet won.
    EXPECT_EQ(e.getAlreadyPassLevels(1, 8), 14);  // goes on past chapter 2
    EXPECT_EQ(e.getSumPassLevels(), 14);
}

TEST_F(ConfigDataProgress, ChaptersUnlockInOrderAndSendTheirEvents) {
    // The later chapter is unlocked first, so the stored order shows sorting by chapter rather
    // than by call. Opening 5 leaves 3 locked.
    ConfigData& d = data();
    d.unlockOneMoreChapter(5, 1);
    d.unlockOneMoreChapter(2, 2);
    EXPECT_TRUE(d.isChapterUnlock(2));
    EXPECT_FALSE(d.isChapterUnlock(3));
    EXPECT_EQ(store().getStringForKey("unlock_chapter_list", ""), "1,2,5,");
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"chapter:unlock_gold", "chapter:unlock_2",
                                                      "chapter:unlock_video"}));
}
