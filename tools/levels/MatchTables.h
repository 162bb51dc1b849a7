// The three match configuration files. "matchLv.json" sorts the shipped levels into hardness
// classes by the player's rating (Rating.h); the hand-made first chapter gets none, so no
// match draws a teaching level. "match.json" (levels per match, hardship, match terms,
// hardness range and achievement reward of every rank) and "matchAI.json" (the opponent's
// least and most seconds per level for every opponent rank and class) are design tables the
// tool writes from its curves and the levels' own sizes and ratings, and always checks against
// the classes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv::levels {

constexpr int kHardnessClasses = 10;
constexpr int kLevelsPerMatch = 3;
// Rank positions Bronze 5 (0) .. Master 1 (29) and King (30).
constexpr int kRankCount = 31;

// 1 .. kHardnessClasses by the player's rating; the bounds are fixed so a level keeps its class
// when others change.
int ratingClass(int rating);

// Levels before this one (the first chapter) carry no class.
int firstMatchLevel();

// Seconds a practised player needs for a level: drawing the cells and thinking over the
// choices the rating stands for.
double levelSeconds(int cells, int rating);

// The median levelSeconds of each class 1 .. kHardnessClasses (index cls - 1), from every
// level's class (0 for none), size and rating; a class with no level gets the one below it
// times 1.25.
std::vector<double> classSeconds(const std::vector<int>& classes, const std::vector<int>& cells,
                                 const std::vector<int>& ratings);

// "rk_%d_%d" and "AI_%d_%d": tier, then the shown sub-level 5 - sub-level.
std::string rankKey(int tier, int subLevel);
std::string opponentKey(int tier, int subLevel);

// classes[g - 1] is the class of global level g, 0 for none (left out of "HDC").
std::string writeMatchLevels(const std::vector<int>& classes);
// Both from the seconds of each class (classSeconds).
std::string designMatchFile(const std::vector<double>& seconds);
std::string designOpponentFile(const std::vector<double>& seconds);

// Human-readable problems ("match.json: ..." / "matchAI.json: ..."), empty when the files
// agree with the classes: every rank has its terms, a hardness range inside the classes with
// at least a match's worth of levels, and an achievement reward; every opponent rank the
// matchmaking draw can produce has times for every class.
std::vector<std::string> checkMatchFiles(const std::string& matchText, const std::string& opponentText,
                                         const std::vector<int>& classes);

}  // namespace qv::levels
