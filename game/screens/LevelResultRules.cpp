/*
 * Turns a win's time, chapter and progress counts into grade, coins, texts and the next
 * destination, keeping no state between calls.
 */
#include "game/screens/LevelResultRules.h"

#include <algorithm>
#include <cstdio>

namespace LevelResultRules {

// The led pass is tested first, so time cannot lower it; otherwise 39 s earns grade 3, 40 to 120 s
// grade 2.
Grade gradeFor(unsigned long seconds, bool ledPass) {
    if (ledPass || seconds < 40) return {3, 80};
    if (seconds >= 121) return {1, 30};
    return {2, 50};
}

long coinReward(int chapter, int base) { return static_cast<long>(chapter) * 20 + base; }

// Minutes never roll over into hours: 3725 s reads "62:05".
std::string timeText(unsigned long seconds) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02lu:%02lu", seconds / 60, seconds % 60);
    return buf;
}

const char* gradeAnimation(int grade) {
    if (grade >= 3) return "SSS";
    if (grade == 2) return "SS";
    return "S";
}

float barPercent(long points, long threshold) {
    // Tested before the division, which a zero threshold would break.
    if (threshold <= 0) return 100.f;
    if (points <= 0) return 0.f;
    return std::min(100.f, static_cast<float>(static_cast<double>(points) / static_cast<double>(threshold) * 100.0));
}

Next nextAfterWin(int chapter, int level, int unlocked, int levels, int frontier, bool frontierUnlocked,
                  int frontierUnlockedLevels) {
    // An unlocked count beyond the chapter (a damaged store) still ends at its last level.
    const int open = std::min(unlocked, levels);
    if (level < open) return {Next::kPlay, chapter, level + 1};
    if (levels >= 1 && level >= levels && unlocked >= levels) {
        if (!frontierUnlocked || frontierUnlockedLevels < 1) return {Next::kLevelSelect, frontier, 0};
        return {Next::kPlay, frontier, frontierUnlockedLevels};
    }
    // Level 8 with 5 of 10 unlocked falls through to here and leads to level 5.
    if (open < 1) return {Next::kLevelSelect, chapter, 0};
    return {Next::kPlay, chapter, open};
}

}  // namespace LevelResultRules
