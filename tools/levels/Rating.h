// The difficulty of a level as a player meets it, the same for all eight symmetries of the
// board: everything is computed on the canonical form (Symmetry.h).
//
// The careful player never makes a move that strands the board at once (a free cell left with
// no way in, two cells that could only be the last one, a last cell of the wrong colour, the
// free cells split) and picks among the other moves at random. `chance` is the exact chance
// that this player finishes; the rating is the luck needed, in tenths of a bit:
// round(10 * log2(1 / chance)). A board with one careful path through it (a snake, a corridor)
// rates 0 however long it is; each fair coin the player must win adds 10.
#pragma once

#include <cstdint>

#include "tools/levels/LevelFile.h"
#include "tools/levels/Solver.h"

namespace qv::levels {

struct PlayerRating {
    int rating = 0;          // tenths of a bit of luck; kUnsolvableRating when nothing finishes
    double chance = 0.0;
    uint64_t solutions = 0;  // exact
    uint64_t decisions = 0;  // along the canonical first solution
    uint64_t traps = 0;
    bool complete = true;    // false when the budget ran out (the figures are then partial)
    bool board = true;       // false when the cells form no board
};

constexpr int kUnsolvableRating = 9999;

// Moves tried before the rating gives up on a level.
constexpr uint64_t kDefaultRatingBudget = 200000000;

PlayerRating ratePlayer(const Level& cells, uint64_t nodeBudget = kDefaultRatingBudget);

}  // namespace qv::levels
