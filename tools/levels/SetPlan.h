// The shipped level set as one plan: the hand-made first chapter, then full chapters of the
// game's grouping (9 levels, then 15 each) built around a theme each, with the board size and
// the strong player's difficulty rising from chapter to chapter; every theme aims into the same
// band, so no chapter is a rest between harder ones. Every level is carved to its chapter's goal
// (Carver.h), no board lies near another (validate's near-repeats: the same shape with another
// start, or within two cells), and inside a chapter the levels run in rising difficulty. The
// same seed gives the same set on every machine, however many threads carve it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/levels/LevelFile.h"
#include "tools/levels/Rating.h"
#include "tools/levels/Themes.h"

namespace qv::levels {

// Full chapters only: 9 + 59 x 15, so the last file holds 144.
constexpr int kSetLevels = 894;
constexpr int kLevelsPerFile = 150;
// The median board size of the chapter holding the last 50 levels' first, whose smallest
// boards (two cells under the median) keep those levels at 80 cells or more; then a cell a
// chapter up to the last chapter's.
constexpr int kLateCells = 82;
constexpr int kLastCells = 85;
// From here on a board has at most kLateMaxSolutions solutions, and nearly all exactly one.
constexpr int kFewSolutionsFrom = 200;
constexpr uint64_t kLateMaxSolutions = 3;

struct ChapterPlan {
    int chapter = 1;
    int firstLevel = 1;  // global level number
    int levels = 0;
    Theme theme = Theme::Open;
    int cells = 0;       // the chapter's median board size
    int minDifficulty = 0;  // the band every level aims into (Rating.h's difficulty)
    int maxDifficulty = 0;
    uint64_t maxSolutions = 1;
};

// Chapter 1 is the hand-made one (its figures are left 0).
std::vector<ChapterPlan> setPlan();

struct SetLevel {
    Level cells;
    Theme theme = Theme::Open;
    PlayerRating rating;
};

struct SetOptions {
    uint64_t seed = 1;
    int threads = 1;
    // Only the first chapters (0 for all); the tests carve a few.
    int chapters = 0;
    std::function<void(int done, int total)> progress;
    // Lines on what the carving had to mend (a near-repeat carved again, a chapter lifted to the
    // median before it).
    std::function<void(const std::string&)> note;
};

// All kSetLevels levels in order; fewer only when a goal could not be met, with `error` set.
std::vector<SetLevel> generateSet(const SetOptions& options, std::string& error);

}  // namespace qv::levels
