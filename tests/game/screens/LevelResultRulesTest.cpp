#include "game/screens/LevelResultRules.h"

#include <gtest/gtest.h>

namespace rules = LevelResultRules;

TEST(LevelResultRules, GradeAndCoinsByTime) {
    struct Case {
        unsigned long seconds;
        bool led;
        int grade;
        long coinsInChapter2;
    };
    for (const Case& c : {Case{0, false, 3, 120}, Case{39, false, 3, 120}, Case{40, false, 2, 90},
                          Case{120, false, 2, 90}, Case{121, false, 1, 70}, Case{5000, false, 1, 70},
                          Case{300, true, 3, 120}}) {
        const rules::Grade g = rules::gradeFor(c.seconds, c.led);
        EXPECT_EQ(g.grade, c.grade) << c.seconds;
        EXPECT_EQ(rules::coinReward(2, g.base), c.coinsInChapter2) << c.seconds;
    }
    EXPECT_EQ(rules::coinReward(1, 80), 100);
}

TEST(LevelResultRules, TimeReadsAsMinutesAndSeconds) {
    EXPECT_EQ(rules::timeText(0), "00:00");
    EXPECT_EQ(rules::timeText(125), "02:05");
    EXPECT_EQ(rules::timeText(6001), "100:01");
    EXPECT_STREQ(rules::gradeAnimation(3), "SSS");
    EXPECT_STREQ(rules::gradeAnimation(2), "SS");
    EXPECT_STREQ(rules::gradeAnimation(1), "S");
}

TEST(LevelResultRules, BarStopsAtFullAndNeverDividesByZero) {
    EXPECT_FLOAT_EQ(rules::barPercent(8, 10), 80.f);
    EXPECT_FLOAT_EQ(rules::barPercent(11, 10), 100.f);  // a total beyond the threshold
    EXPECT_FLOAT_EQ(rules::barPercent(0, 10), 0.f);
    EXPECT_FLOAT_EQ(rules::barPercent(-3, 10), 0.f);
    EXPECT_FLOAT_EQ(rules::barPercent(5, 0), 100.f);
}

TEST(LevelResultRules, NextLevel) {
    using N = rules::Next;
    // A level already passed: the one after it.
    N n = rules::nextAfterWin(2, 3, 5, 15, 2, true, 5);
    EXPECT_EQ(n.kind, N::kPlay);
    EXPECT_EQ(n.chapter, 2);
    EXPECT_EQ(n.level, 4);
    // The newest level won (it stays current): the newly unlocked one.
    n = rules::nextAfterWin(1, 3, 4, 9, 1, true, 4);
    EXPECT_EQ(n.level, 4);
    // The chapter's last level with the next chapter locked: its level select.
    n = rules::nextAfterWin(1, 9, 9, 9, 2, false, 1);
    EXPECT_EQ(n.kind, N::kLevelSelect);
    EXPECT_EQ(n.chapter, 2);
    // ... and open: its highest open level.
    n = rules::nextAfterWin(1, 9, 9, 9, 2, true, 3);
    EXPECT_EQ(n.kind, N::kPlay);
    EXPECT_EQ(n.chapter, 2);
    EXPECT_EQ(n.level, 3);
    // More levels unlocked than the chapter has: its last level still leads on, never past it.
    n = rules::nextAfterWin(1, 9, 50, 9, 2, false, 1);
    EXPECT_EQ(n.kind, N::kLevelSelect);
    EXPECT_EQ(n.chapter, 2);
    n = rules::nextAfterWin(1, 5, 50, 9, 1, true, 50);
    EXPECT_EQ(n.level, 6);
    // A chapter without levels has no level to play.
    n = rules::nextAfterWin(4, 1, 1, 0, 4, true, 1);
    EXPECT_EQ(n.kind, N::kLevelSelect);
    EXPECT_EQ(n.chapter, 4);
}
