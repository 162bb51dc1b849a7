/*
 * Drives the player record against a real SQLite store and checks both ends: what the getters
 * return and what text or number lies under each key. Values seeded before the first data() call
 * are there when the record is built, and restart() builds it again over the same store. The grade
 * and point lists are stored as one comma-ended text per chapter and are checked by their exact
 * wording. Time comes from the fixture's fake clock, so the daily counters and the login time are
 * predictable.
 */
#include <sqlite3.h>

#include <functional>

#include "ConfigDataFixture.h"
#include "support/LogCapture.h"

using ConfigDataStore = ConfigDataFixture;

TEST_F(ConfigDataStore, FirstStartGivesTheDefaultRecord) {
    ConfigData& d = data();
    EXPECT_EQ(d.getCoinCat(), 0);
    EXPECT_EQ(d.getCoinFish(), 0);
    EXPECT_EQ(d.getUnlockChapterList(), (std::vector<int>{1}));
    EXPECT_EQ(d.getUnlockSkin(), (std::vector<int>{1}));
    EXPECT_EQ(d.getUlockLevel(), 1);
    EXPECT_EQ(d.getPassLevels(), 1);
    // The fixture's 100 levels split into 9, then six times 15, then 1, which makes 8 chapters;
    // MAX_LEVEL below must agree.
    EXPECT_EQ(d.getTotalLgCpNum(), 8);
    EXPECT_TRUE(d.getMusicSettingFlag());
    EXPECT_FALSE(d.isOnlineOnActive());
    EXPECT_FALSE(d.canCutInInterVideo());
    EXPECT_TRUE(d.isNewComerNeedLedPass());
    EXPECT_EQ(d.getTimesRewardADay(), 5);
    EXPECT_EQ(d.getTipTimesAday(), 0);
    // The fallback of -1 is a value the record would not have written here, so a 5 or 0 proves the
    // key was really stored and not just defaulted in memory.
    EXPECT_EQ(store().getIntegerForKey("surprise_times", -1), 5);
    EXPECT_EQ(store().getIntegerForKey("use_tip_times", -1), 0);
    EXPECT_EQ(store().getStringForKey("lastLoginTime", ""), std::to_string(clock_->nowSeconds()));
    EXPECT_EQ(store().getIntegerForKey("MAX_LEVEL", -1), 8);
}

// Every value-and-flag setter: true adds, false replaces, and the key is written at once.
TEST_F(ConfigDataStore, SettersAddOrReplaceAndWriteThrough) {
    // One row per counter: its store key, its setter with the flag brought to "true adds", and a
    // way to read it back. The row for can_open_times reads the store itself, so its two checks
    // for 4 look at the same place.
    struct Counter {
        const char* key;
        std::function<void(ConfigData&, int, bool)> set;
        std::function<int(ConfigData&)> get;
    };
    const Counter counters[] = {
        {"coin_cat_num", [](ConfigData& d, int v, bool a) { d.saveToLocalCoinCat(v, a); },
         [](ConfigData& d) { return d.getCoinCat(); }},
        {"coin_fish_num", [](ConfigData& d, int v, bool a) { d.saveToLocalCoinFish(v, a); },
         [](ConfigData& d) { return d.getCoinFish(); }},
        {"gainEvalue_S_Num", [](ConfigData& d, int v, bool a) { d.updateSNum(v, a); },
         [](ConfigData& d) { return d.getEvalueSNum(); }},
        {"used_click_times", [](ConfigData& d, int v, bool a) { d.updatOverClickNum(v, a); },
         [](ConfigData& d) { return d.getOverClickTimes(); }},
        {"can_open_times", [](ConfigData& d, int v, bool a) { d.saveToLocalOpenTimes(v, a); },
         [](ConfigData&) { return store().getIntegerForKey("can_open_times", -1); }},
        {"surprise_times", [](ConfigData& d, int v, bool a) { d.saveToLocalRewardTimes(v, a); },
         [](ConfigData& d) { return d.getTimesRewardADay(); }},
        {"use_tip_times", [](ConfigData& d, int v, bool a) { d.saveToLocalUseTipTimes(v, a); },
         [](ConfigData& d) { return d.getTipTimesAday(); }},
        {"left_tip_times", [](ConfigData& d, int v, bool a) { d.saveToLocalLeftTimes(v, a); },
         [](ConfigData& d) { return d.getGainTipTimes(); }},
        // The one whose flag runs the other way: true replaces.
        {"pass_levels", [](ConfigData& d, int v, bool a) { d.refreashPassLevels(v, !a); },
         [](ConfigData& d) { return d.getPassLevels(); }},
    };
    ConfigData& d = data();
    for (const auto& c : counters) {
        // Replacing comes first because some counters don't start at 0: pass_levels starts at 1
        // and surprise_times at 5, so adding by mistake would give 8 or 12 instead of 7. Then 7 +
        // -3 = 4 shows that adding takes negative amounts too.
        c.set(d, 7, false);
        EXPECT_EQ(c.get(d), 7) << c.key;
        c.set(d, -3, true);
        EXPECT_EQ(c.get(d), 4) << c.key;
        EXPECT_EQ(store().getIntegerForKey(c.key, -1), 4) << c.key;
    }
    // Adding never wraps around, whatever the store held.
    d.saveToLocalCoinCat(2147483600, false);
    // The true sum is 2147484600, which is 953 past the largest int, so the counter stops at
    // 2147483647.
    d.saveToLocalCoinCat(1000, true);
    EXPECT_EQ(d.getCoinCat(), 2147483647);

    d.addOneNewPassRecord();
    EXPECT_EQ(store().getIntegerForKey("pass_newLv_times", -1), 1);
    // This is 2^32 + 42, so long has to be 64 bits wide here. The live record still returns the
    // full number while the store key gives 42.
    long t = 4294967296L + 42;  // only the low 32 bits are kept in the store
    d.saveToLocalOnlineTime(t);
    EXPECT_EQ(d.getOnlineTime(), t);
    EXPECT_EQ(store().getIntegerForKey("oneline_time", -1), 42);
    d.saveToLocalOnlineIdx(3);
    EXPECT_EQ(store().getIntegerForKey("oneline_index", -1), 3);
    d.saveToLocalActiveOnlineRecord(true);
    EXPECT_TRUE(store().getBoolForKey("active_online", false));
    d.setMusicSettingFlag(false);
    EXPECT_FALSE(store().getBoolForKey("music_on", true));
}

// restart() destroys the record and the chapter manager but not the UserDefault instance, so every
// value checked afterwards has to come from the store and not from memory.
TEST_F(ConfigDataStore, ARecordSurvivesARestart) {
    ConfigData& d = data();
    d.saveToLocalCoinCat(1234, false);
    d.saveToLocalCoinFish(5, false);
    d.updateSNum(17, false);
    d.updatOverClickNum(3, false);
    d.saveToLocalLeftTimes(6, false);
    d.saveToLocalUseTipTimes(2, false);
    d.unlockOneMoreChapter(3, 1);
    // Given out of order on purpose: together with the default skin 1 they come back sorted, and
    // the stored text is "1,4,7,".
    std::vector<int> skins{7, 4};
    d.updateOnlinePresent(0, 0, skins);
    d.seriesEvalueList(2, 1, 3);
    int added = 0;
    d.seriesEvalueSList(2, 1, 2, added);
    d.setMusicSettingFlag(false);

    // The clock goes from 12:00 to 12:01 in the pinned zone, so no midnight is crossed and the 2
    // used tips are still counted.
    clock_->advanceSeconds(60);  // same day: the daily counters stay
    ConfigData& again = restart();
    EXPECT_NE(&again, nullptr);
    EXPECT_EQ(again.getCoinCat(), 1234);
    EXPECT_EQ(again.getCoinFish(), 5);
    EXPECT_EQ(again.getEvalueSNum(), 17);
    EXPECT_EQ(again.getOverClickTimes(), 3);
    EXPECT_EQ(again.getGainTipTimes(), 6);
    EXPECT_EQ(again.getTipTimesAday(), 2);
    EXPECT_EQ(again.getUnlockChapterList(), (std::vector<int>{1, 3}));
    EXPECT_EQ(again.getUnlockSkin(), (std::vector<int>{1, 4, 7}));
    EXPECT_EQ(again.getEvalueListByChapter(2), (std::vector<int>{3}));
    EXPECT_EQ(again.getEvalueSListByChapter(2), (std::vector<int>{2}));
    EXPECT_FALSE(again.getMusicSettingFlag());
    EXPECT_EQ(store().getStringForKey("unlock_skin_list", ""), "1,4,7,");
    EXPECT_EQ(store().getStringForKey("unlock_chapter_list", ""), "1,3,");
}

TEST_F(ConfigDataStore, DamagedStoreValuesReadAsTheirDefaultsOrAsFarAsTheyGo) {
    store().setStringForKey("coin_cat_num", "lots");        // wrong type
    store().setIntegerForKey("unlock_skin_list", 12);       // wrong type
    store().setBoolForKey("pass_levels", true);             // wrong type
    // "x" and the empty item hold no digits, "-" only separates so -4 reads as 4, and the last
    // number is too large for an int and is dropped: 1, 3, 4 remain.
    store().setStringForKey("unlock_chapter_list", "1,x,3,,-4,99999999999");
    store().setIntegerForKey("UnlockLeve1_Grade", -7);
    // Level 1 has no grade and reads 0, level 2 keeps its 3, and "junk" names no level, so it adds
    // nothing.
    store().setStringForKey("evalue_chapter_1", "1-,2-3,junk");
    store().setStringForKey("evalueSNum_chapter_1", "");
    store().setStringForKey("newcome_flag", "no");
    ConfigData& d = data();
    EXPECT_EQ(d.getCoinCat(), 0);
    EXPECT_EQ(d.getUnlockSkin(), (std::vector<int>{1}));
    EXPECT_EQ(d.getPassLevels(), 1);
    EXPECT_EQ(d.getUnlockChapterList(), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(d.getUnlockNumByChapter(1), 1);  // the first level is always open
    EXPECT_EQ(d.getEvalueListByChapter(1), (std::vector<int>{0, 3}));
    EXPECT_TRUE(d.getEvalueSListByChapter(1).empty());
    EXPECT_TRUE(d.isNewComerNeedLedPass());
    EXPECT_EQ(d.getResetLevelNums(1, 8), 0);
}

// Each wrong value is read as the value the game can use, and said once: the key, what was
// found and what is used instead.
TEST_F(ConfigDataStore, AWrongStoredValueIsNamedWithTheValueUsed) {
    // The sql field is pasted into the INSERT as the row's type tag and value; in these rows tag 3
    // goes with text and tag 1 with whole numbers.
    struct Case {
        const char* key;
        const char* sql;  // the stored row's type and value
        std::function<int(ConfigData&)> read;
        int used;
        const char* line;
    };
    // Two kinds of repair are covered. A wrong type or a number too big for an int (1099511627776
    // is 2^40) falls back to the key's default, while an int outside the key's own range moves to
    // the nearest end: 100 becomes 7 and -2 becomes 0 for 0..7.
    const Case cases[] = {
        {"coin_cat_num", "3, 'abc'", [](ConfigData& d) { return d.getCoinCat(); }, 0,
         "key 'coin_cat_num' holds \"abc\" (stored as text), not an int; using 0"},
        {"coin_cat_num", "1, 1099511627776", [](ConfigData& d) { return d.getCoinCat(); }, 0,
         "key 'coin_cat_num' holds 1099511627776, outside the int range; using 0"},
        {"oneline_index", "1, 100", [](ConfigData& d) { return d.getOnlineRewardIdx(); }, 7,
         "store key 'oneline_index' holds 100, outside 0..7; using 7"},
        {"oneline_index", "1, -2", [](ConfigData& d) { return d.getOnlineRewardIdx(); }, 0,
         "store key 'oneline_index' holds -2, outside 0..7; using 0"},
        {"UnlockLeve1_Grade", "1, 0", [](ConfigData& d) { return d.getUnlockNumByChapter(1); }, 1,
         "store key 'UnlockLeve1_Grade' holds 0, outside 1..2147483647; using 1"},
        {"music_on", "3, 'yes'", [](ConfigData& d) { return d.getMusicSettingFlag() ? 1 : 0; }, 1,
         "key 'music_on' holds \"yes\" (stored as text), not a bool; using true"},
        {"unlock_skin_list", "1, 12", [](ConfigData& d) { return static_cast<int>(d.getUnlockSkin().size()); }, 1,
         "key 'unlock_skin_list' holds 12 (stored as int), not a text; using \"1\""},
        {"lastLoginTime", "3, 'soon'", [](ConfigData& d) { return d.getTimesRewardADay(); }, 5,
         "store key 'lastLoginTime' holds no time (\"soon\"); using 0"},
    };
    // Fetched before the loop, because each pass drops the store instance and needs the path to
    // open the same file again.
    const std::string file = store().path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The order matters: the record goes first, then the store, and the row is written over a
        // separate connection before the store is opened on the file again. This way the bad value
        // is met as if it had been on disk all along.
        ConfigData::destroyInstance();
        qv::UserDefault::resetInstance();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        // OR REPLACE is needed because building a record writes keys of its own, such as
        // lastLoginTime, which may already be in the file from an earlier pass.
        const std::string sql = std::string("INSERT OR REPLACE INTO kv VALUES('") + c.key + "', " + c.sql + ")";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        qv::UserDefault::resetInstance(file);

        // Capturing starts before restart(), so messages given while the record loads are counted
        // as well as those given on reading.
        qvtest::LogCapture log;
        ConfigData& d = restart();
        EXPECT_EQ(c.read(d), c.used);
        // The second read must give the same value without a second message, which the count of 1
        // below checks.
        EXPECT_EQ(c.read(d), c.used);
        int said = 0;
        for (const auto& l : log.lines()) said += l.find(c.line) != std::string::npos;
        EXPECT_EQ(said, 1);
        // Without this the bad row would still be there when the next pass builds its record.
        store().deleteKey(c.key);
    }
}

TEST_F(ConfigDataStore, NewcomerGuidanceEndsOnceFiveLevelsAreOpen) {
    store().setIntegerForKey("UnlockLeve1_Grade", 5);
    ConfigData& d = data();
    EXPECT_FALSE(d.isNewComerNeedLedPass());
    // The fallback is true, so false here means the ended guidance was written to the store as
    // well.
    EXPECT_FALSE(store().getBoolForKey("newcome_flag", true));
    EXPECT_TRUE(d.canCutInInterVideo());
}

TEST_F(ConfigDataStore, GradesKeepTheLastOneWritten) {
    store().setStringForKey("evalue_chapter_4", "1-3,2-1,");
    ConfigData& d = data();
    EXPECT_EQ(d.getEvalueListByChapter(4), (std::vector<int>{3, 1}));
    d.seriesEvalueList(4, 2, 3);
    EXPECT_EQ(store().getStringForKey("evalue_chapter_4", ""), "1-3,2-3,");
    // The last grade wins, not the best one: level 2 drops from 3 back to 1.
    d.seriesEvalueList(4, 2, 1);
    EXPECT_EQ(store().getStringForKey("evalue_chapter_4", ""), "1-3,2-1,");
    d.seriesEvalueList(4, 3, 2);
    EXPECT_EQ(store().getStringForKey("evalue_chapter_4", ""), "1-3,2-1,3-2,");
    EXPECT_EQ(d.getEvalueListByChapter(5), std::vector<int>{});
}

// A level earns at most 3 points over all its wins; other levels' entries stay as they were.
TEST_F(ConfigDataStore, PointsAreCappedAtThreePerLevel) {
    // The steps build on each other in one chapter: text is the whole stored list after the step,
    // and added is what the level gained, which can be less than earned.
    struct Step {
        int level;
        int earned;
        const char* text;
        int added;
    };
    // Level 1 has 2 points, earns 3 and stops at 3, so only 1 is added and the next win adds 0.
    // The middle number of an entry turns from 0 to 1 when its points reach 3.
    const Step steps[] = {
        {1, 2, "1-0-2,", 2},
        {1, 3, "1-1-3,", 1},
        {1, 1, "1-1-3,", 0},
        {2, 1, "1-1-3,2-0-1,", 1},
        {2, 1, "1-1-3,2-0-2,", 1},
        {3, 0, "1-1-3,2-0-2,3-1-3,", 3},  // earned outside 1..2 counts as 3
        {2, 2, "1-1-3,2-1-3,3-1-3,", 1},
    };
    ConfigData& d = data();
    for (const auto& s : steps) {
        // Starting at -1 makes a call that leaves added untouched fail the check.
        int added = -1;
        d.seriesEvalueSList(6, s.level, s.earned, added);
        EXPECT_EQ(store().getStringForKey("evalueSNum_chapter_6", ""), s.text) << s.level << "/" << s.earned;
        EXPECT_EQ(added, s.added) << s.level << "/" << s.earned;
    }
    // Stored points beyond the cap or out of range are held, never overflowed.
    store().setStringForKey("evalueSNum_chapter_7", "1-0-2147483647,2-0-99999999999,");
    int added = -1;
    // The huge stored number counts as a full 3, so nothing is added and the entry becomes 1-1-3.
    // Level 2's number doesn't fit an int and reads as 0, so its 2 points are all new.
    d.seriesEvalueSList(7, 1, 2, added);
    EXPECT_EQ(added, 0);
    d.seriesEvalueSList(7, 2, 2, added);
    EXPECT_EQ(added, 2);
    EXPECT_EQ(store().getStringForKey("evalueSNum_chapter_7", ""), "1-1-3,2-0-2,");
}

// Level 2 was won but its reward never collected: it has no entry, and the levels after it keep
// theirs when read and when the lists are written again.
TEST_F(ConfigDataStore, AGapInTheListsMovesNoOtherLevel) {
    store().setStringForKey("evalue_chapter_2", "1-3,3-2,");
    store().setStringForKey("evalueSNum_chapter_2", "1-1-3,3-0-2,");
    ConfigData& d = data();
    EXPECT_EQ(d.getEvalueListByChapter(2), (std::vector<int>{3, 0, 2}));
    EXPECT_EQ(d.getEvalueSListByChapter(2), (std::vector<int>{3, 0, 2}));

    d.seriesEvalueList(2, 2, 1);
    EXPECT_EQ(store().getStringForKey("evalue_chapter_2", ""), "1-3,2-1,3-2,");
    // Level 4 is skipped, so no entry is written for it; it shows up only as the 0 in fourth place
    // when the list is read.
    d.seriesEvalueList(2, 5, 3);
    EXPECT_EQ(store().getStringForKey("evalue_chapter_2", ""), "1-3,2-1,3-2,5-3,");
    EXPECT_EQ(d.getEvalueListByChapter(2), (std::vector<int>{3, 1, 2, 0, 3}));

    int added = -1;
    // Level 3 goes from 2 to 3 points and turns full, while level 2 still gets no entry, though it
    // reads as 0.
    d.seriesEvalueSList(2, 3, 1, added);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(store().getStringForKey("evalueSNum_chapter_2", ""), "1-1-3,3-1-3,");
    d.seriesEvalueSList(2, 2, 2, added);
    EXPECT_EQ(added, 2);
    EXPECT_EQ(store().getStringForKey("evalueSNum_chapter_2", ""), "1-1-3,2-0-2,3-1-3,");

    // No chapter has a level 0 or 151: nothing is written, nothing earned.
    d.seriesEvalueList(2, 0, 3);
    // added still holds 2 from the call before, so the 0 below shows that a refused level sets it
    // too.
    d.seriesEvalueSList(2, 151, 2, added);
    EXPECT_EQ(added, 0);
    EXPECT_EQ(store().getStringForKey("evalue_chapter_2", ""), "1-3,2-1,3-2,5-3,");
    EXPECT_EQ(store().getStringForKey("evalueSNum_chapter_2", ""), "1-1-3,2-0-2,3-1-3,");
}

TEST_F(ConfigDataStore, EffectsPlayTheirSoundOnlyWithMusicOn) {
    ConfigData& d = data();
    // Kinds 1 to 3 play sounds 1002 to 1004; 0 and 4 lie just outside and must play nothing.
    for (int kind : {1, 2, 3, 0, 4}) d.playEffect(kind);
    EXPECT_EQ(playedSounds(), (std::vector<std::string>{"sound/1002.wav", "sound/1003.wav", "sound/1004.wav"}));
    const auto plays = audio_->plays();
    // Stops the test here if nothing was played, since plays[0] would then read past the end.
    ASSERT_FALSE(plays.empty());
    EXPECT_FALSE(plays[0].params.loop);
    EXPECT_FLOAT_EQ(plays[0].params.pitch, 1.f);
    EXPECT_FLOAT_EQ(plays[0].params.pan, 0.f);
    EXPECT_FLOAT_EQ(plays[0].params.gain, 1.f);

    // Empties the recording, so the last check sees only what is played after the music is
    // switched off.
    audio_->clear();
    d.setMusicSettingFlag(false);
    for (int kind : {1, 2, 3}) d.playEffect(kind);
    EXPECT_TRUE(playedSounds().empty());
}

TEST_F(ConfigDataStore, LoginFlagsAreReadFromTheStoreOnDemand) {
    ConfigData& d = data();
    EXPECT_FALSE(d.isOppoLogin());
    EXPECT_FALSE(d.isVivoNativeLogin());
    // Both keys are set behind the back of the living record, and the same object must notice them
    // without a restart. For vivo the stored user name itself marks the login.
    store().setBoolForKey("oppoLogin", true);
    store().setStringForKey("vivoNativeUserName", "mia");
    EXPECT_TRUE(d.isOppoLogin());
    EXPECT_TRUE(d.isVivoNativeLogin());
}
