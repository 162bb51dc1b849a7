// The three match configuration files, derived from the level set. "matchLv.json" sorts the
// match levels into ten hardness classes by their effort (below); the hand-made first chapter
// gets none, so no match draws a teaching level. "match.json" (levels per match, hardship,
// match terms, hardness range and achievement reward of every rank) and "matchAI.json" (the
// opponent's least and most seconds per level for every opponent rank and class) follow from
// the classes' median cells and the rank curves, and are always checked against the classes.
//
// A level's effort orders the levels into classes: the seconds of a player who draws a cell a
// second and spends half a second on every point of the board's difficulty (Rating.h). The
// opponent of a rank plays at a pace of seconds per cell of the class's boards, so its times
// follow the board sizes when the set grows, and a player of a given speed meets about the
// same odds on a set of small boards as on one of large ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/levels/LevelFile.h"

namespace qv::levels {

constexpr int kHardnessClasses = 10;
constexpr int kLevelsPerMatch = 3;
// Rank positions Bronze 5 (0) .. Master 1 (29) and King (30).
constexpr int kRankCount = 31;

// What a match needs of a level.
struct MatchLevelStats {
    int cells = 0;
    int difficulty = 0;  // Rating.h
};

struct PlayerRating;

// Rates a level (the quick rating: the deduction is all the effort needs), or takes a rating
// already made.
MatchLevelStats matchLevelStats(const Level& cells);
MatchLevelStats matchLevelStats(int cells, const PlayerRating& rating);

// cells + kThinkSeconds x difficulty.
constexpr double kThinkSeconds = 0.5;
double levelEffort(const MatchLevelStats& level);

// The luck rating's class on fixed bounds (5, 12, 20, 28, 36, 46, 56, 68, 82), which `solve`
// prints for a level on its own; the classes a match draws by are the set's (effortClasses).
int ratingClass(int rating);

// Levels before this one (the first chapter) carry no class.
int firstMatchLevel();

// The class of every level (index g - 1, 0 for the first chapter): the match levels in order of
// effort (the earlier level first on a tie) cut into ten equal shares, so every class holds a
// tenth of them however the set's sizes run.
std::vector<int> effortClasses(const std::vector<MatchLevelStats>& levels);

// The median cells of each class 1 .. kHardnessClasses (index cls - 1); a class with no level
// gets the one below it times 1.25 (10 cells for the first).
std::vector<double> classCells(const std::vector<int>& classes, const std::vector<MatchLevelStats>& levels);

// The rank curves. The opponent of rank index r takes opponentPace(r) seconds a cell; a rank
// draws classes lowClass(r) .. highClass(r); its time limit is a share of the opponent's
// slowest three levels of its highest class.
double opponentPace(int rank);
int lowClass(int rank);
int highClass(int rank);
int timeLimit(int rank, const std::vector<double>& cells);

// "rk_%d_%d" and "AI_%d_%d": tier, then the shown sub-level 5 - sub-level.
std::string rankKey(int tier, int subLevel);
std::string opponentKey(int tier, int subLevel);

// classes[g - 1] is the class of global level g, 0 for none (left out of "HDC").
std::string writeMatchLevels(const std::vector<int>& classes);
// Both from the median cells of each class (classCells).
std::string designMatchFile(const std::vector<double>& cells);
std::string designOpponentFile(const std::vector<double>& cells);

// Human-readable problems ("match.json: ..." / "matchAI.json: ..."), empty when the files
// agree with the classes: every rank has its terms, a hardness range inside the classes with
// at least a match's worth of levels, and an achievement reward; every opponent rank the
// matchmaking draw can produce has times for every class.
std::vector<std::string> checkMatchFiles(const std::string& matchText, const std::string& opponentText,
                                         const std::vector<int>& classes);

}  // namespace qv::levels
