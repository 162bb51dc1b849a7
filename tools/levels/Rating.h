// The difficulty of a level as a player meets it, the same for all eight symmetries of the
// board: everything is computed on the canonical form (Symmetry.h).
//
// The careful player never makes a move that strands the board at once (a free cell left with
// no way in, two cells that could only be the last one, a last cell of the wrong colour, the
// free cells split) and picks among the other moves at random. `chance` is the exact chance
// that this player finishes; the rating is the luck needed, in tenths of a bit:
// round(10 * log2(1 / chance)). A board with one careful path through it (a snake, a corridor)
// rates 0 however long it is; each fair coin the player must win adds 10.
//
// The difficulty is how much thinking a strong player does (deduceBoard in Solver.h): moves
// ruled by each rule, the guesses and what the wrong tries cost, and the luck above. In points:
//   difficulty = round(end + 2 through + 4 (reach + cut + parity)
//                      + guesses + wrong-try moves + longest wrong try + rating / 2)
// Forced moves and choices where every move finishes are free. The wrong tries weigh most:
// they are what a player undoes, so a board he backtracks much in rates above one of the same
// size he reasons his way through. The weights order the shipped chapters' levels by how much a
// careful player backtracks in them (rank correlation 0.70 inside a chapter, the rating alone
// 0.22; `report` prints both).
#pragma once

#include <cstdint>

#include "tools/levels/Board.h"
#include "tools/levels/LevelFile.h"
#include "tools/levels/PathCounter.h"
#include "tools/levels/Solver.h"

namespace qv::levels {

struct PlayerRating {
    int rating = 0;          // tenths of a bit of luck; kUnsolvableRating when nothing finishes
    double chance = 0.0;
    uint64_t solutions = 0;  // exact
    uint64_t decisions = 0;  // along the canonical first solution
    uint64_t traps = 0;
    // False when the careful player's walk ran out of budget (the figures are then partial);
    // deduction.capped says the same of the strong player's.
    bool complete = true;
    bool board = true;       // false when the cells form no board
    // Every solution, exactly, from the frontier counter where the search could not settle it
    // (solutions above is then this, capped at 2^64 - 1); countKnown false only past its limit.
    StrokeCount count = 0;
    bool countKnown = true;
    DeductionStats deduction;
    int difficulty = 0;      // kUnsolvableRating when nothing finishes; a lower bound when capped
    double backtrack = 0.0;  // only with RateDepth::Full
};

// Full also walks every careful position for the backtracking; slower on open boards.
enum class RateDepth { Quick, Full };

constexpr int kUnsolvableRating = 9999;

// Moves tried before the rating gives up on a level.
constexpr uint64_t kDefaultRatingBudget = 200000000;

PlayerRating ratePlayer(const Level& cells, uint64_t nodeBudget = kDefaultRatingBudget,
                        RateDepth depth = RateDepth::Quick);

// The formula above.
int difficultyOf(const DeductionStats& d, int rating);

// Everything `solve` works out for a level: the player's side (which also counts every
// solution) and the solver's hardness, on `board`, the level's own cells.
struct SolvedLevel {
    PlayerRating player;
    SolveStats hardness;
};
// Most boards are settled by one bitboard walk (BitSearch.h); the ByCells forms take the
// cell-by-cell searches alone and give the same figures, for the tests to hold the walk to.
SolvedLevel solveLevel(const Level& cells, const Board& board, uint64_t nodeBudget);
SolvedLevel solveLevelByCells(const Level& cells, const Board& board, uint64_t nodeBudget);
PlayerRating ratePlayerByCells(const Level& cells, uint64_t nodeBudget = kDefaultRatingBudget);

}  // namespace qv::levels
