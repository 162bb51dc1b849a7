// Builds one level toward a goal by reshaping a stroke inside a box: the stroke grows, shrinks,
// moves its start or bends back at either end, and the board is always the stroke's cells, so
// the stroke stays a solution of every board tried. Each change is kept when it brings the
// board nearer the goal (fewer solutions, the size, the start rule, the rating and difficulty
// bands), and now and then when it does not, so the search leaves dead ends of its own. What
// makes boards with one solution is what the changes leave: corridors, dead ends the stroke
// must finish in, holes and cells with one way through. Large boards start from a stroke grown
// a cell at a time at its ends, or two at a time round a pair of free cells beside it, while its
// board keeps few solutions (fewer as it nears the size), and when the end still has too many
// from its start, another start of the same cells with exactly one is looked for. The board
// is bounded by the goal's box alone.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "tools/levels/LevelFile.h"
#include "tools/levels/Rating.h"

namespace qv::levels {

struct CarveGoal {
    int width = 5;
    int height = 5;
    // One byte per box cell, row by row: 1 where the board may have a cell. Empty for all.
    std::vector<uint8_t> allowed;
    int minCells = 10;
    int maxCells = 12;
    // Most solutions the board may have, counted exactly.
    uint64_t maxSolutions = 1;
    // The player's rating band (Rating.h).
    int minRating = 0;
    int maxRating = 1000;
    // The strong player's difficulty band (Rating.h).
    int minDifficulty = 0;
    int maxDifficulty = 100000;
    // The start cell off the board's outline, with at least three ways out.
    bool startInside = false;
    uint64_t seed = 1;
    // Board changes tried before giving up.
    int steps = 6000;
};

struct CarvedLevel {
    Level cells;  // in the order of a solution, starting at column 0 and row 0
    uint64_t solutions = 0;
    PlayerRating rating;
};

// Empty when no board meeting the goal was found within the steps.
std::optional<CarvedLevel> carveLevel(const CarveGoal& goal);

}  // namespace qv::levels
