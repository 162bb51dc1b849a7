// The three match configuration files. "matchLv.json" sorts every shipped level into a
// hardness class by its solver rating; "match.json" (levels per match, hardship, match terms,
// hardness range and achievement reward of every rank) and "matchAI.json" (the opponent's
// least and most seconds per level for every opponent rank and class) are design tables the
// tool can write from its built-in curves and always checks against the classes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv::levels {

constexpr int kHardnessClasses = 10;
constexpr int kLevelsPerMatch = 3;
// Rank positions Bronze 5 (0) .. Master 1 (29) and King (30).
constexpr int kRankCount = 31;

// 1 .. kHardnessClasses; the bounds are fixed so a level keeps its class when others change.
int hardnessClass(uint64_t hardness);
// Largest hardness of a class (the last class has no bound).
uint64_t hardnessClassBound(int cls);

// "rk_%d_%d" and "AI_%d_%d": tier, then the shown sub-level 5 - sub-level.
std::string rankKey(int tier, int subLevel);
std::string opponentKey(int tier, int subLevel);

// classes[g - 1] is the class of global level g.
std::string writeMatchLevels(const std::vector<int>& classes);
std::string designMatchFile();
std::string designOpponentFile();

// Human-readable problems ("match.json: ..." / "matchAI.json: ..."), empty when the files
// agree with the classes: every rank has its terms, a hardness range inside the classes with
// at least a match's worth of levels, and an achievement reward; every opponent rank the
// matchmaking draw can produce has times for every class.
std::vector<std::string> checkMatchFiles(const std::string& matchText, const std::string& opponentText,
                                         const std::vector<int>& classes);

}  // namespace qv::levels
