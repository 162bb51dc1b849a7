// The rules of the level result, apart from its screen: the grade and coins a win earns by the
// time it took, how the time reads, how full the result box's bar stands, and which level the
// "next" button leads to. Plain functions of plain values, so they are tested without a scene.
#pragma once

#include <string>

namespace LevelResultRules {

struct Grade {
    int grade = 1;  // 3, 2 or 1: shown as "SSS", "SS", "S"
    int base = 30;  // the coins the grade brings before the chapter's share
};

// A newcomer-led pass is always the best grade; else under 40 s grade 3, from 121 s grade 1.
Grade gradeFor(unsigned long seconds, bool ledPass);
// chapter x 20 + base.
long coinReward(int chapter, int base);
// "%02d:%02d", minutes and seconds.
std::string timeText(unsigned long seconds);
// The name of the grade animation: "S", "SS" or "SSS".
const char* gradeAnimation(int grade);

// points / threshold in percent, at most 100; a threshold of 0 or less counts as reached.
float barPercent(long points, long threshold);

// Where "next" goes after winning `level` of `chapter`.
struct Next {
    enum Kind { kPlay, kLevelSelect };
    Kind kind = kPlay;
    int chapter = 1;
    int level = 1;
};
// unlocked, levels: of the chapter won; frontier: the first chapter not yet full, with whether
// it is unlocked and its unlocked levels. A chapter without levels leads to the level select
// rather than to a level that does not exist.
Next nextAfterWin(int chapter, int level, int unlocked, int levels, int frontier, bool frontierUnlocked,
                  int frontierUnlockedLevels);

}  // namespace LevelResultRules
