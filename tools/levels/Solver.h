// Counts the one-stroke solutions of a board: paths from the start cell through orthogonal
// neighbours that cover every open cell once, ending anywhere.
//
// The search follows forced moves without branching and cuts a position as soon as it can no
// longer be finished: a free cell left with no way in, more than one free cell that could only
// be the last one (or such a cell of the wrong checkerboard colour), a cell that only the head
// still touches while others remain, or free cells split into parts. The colour counts decide
// the whole board before the first move.
#pragma once

#include <array>
#include <cstdint>

#include "tools/levels/Board.h"

namespace qv::levels {

struct SolveStats {
    uint64_t solutions = 0;  // counted up to the limit
    bool exact = true;       // false when the count stopped at the limit
    uint64_t nodes = 0;      // moves tried
    // Guesses: moves entered from a position that offered more than one move passing the
    // checks above. Forced moves cost nothing, so a long corridor is as easy as a short one.
    uint64_t hardness = 0;
    bool capped = false;     // the node budget (or cap) stopped the search: counts are lower bounds
};

// No budget: the search runs to its end.
constexpr uint64_t kNoNodeBudget = UINT64_MAX;

// Exact count up to `limit` (at least 1). A single cell has none: the game only checks for a
// win after a step. The search stops after `nodeBudget` moves tried; then `capped` is set,
// `exact` is false and the solutions and hardness are what was found so far.
SolveStats countSolutions(const Board& board, uint64_t limit, uint64_t nodeBudget = kNoNodeBudget);

// The hardness a level is rated with: the guesses needed to settle whether it has one
// solution or several (a count up to 2), independent of any count limit the caller uses.
// With a budget it is a lower bound when `capped` comes back set.
uint64_t rateHardness(const Board& board);
SolveStats rateHardness(const Board& board, uint64_t nodeBudget);

// What a careful player meets on a board: one who never makes a move the checks above reject
// (an immediate stranding) and otherwise picks among the remaining moves at random.
struct PlayerStats {
    double chance = 0.0;     // exact chance that such a player finishes the board
    uint64_t solutions = 0;  // all solutions, exactly (no limit)
    uint64_t decisions = 0;  // positions along the first solution with more than one careful move
    uint64_t traps = 0;      // careful moves along that solution from which no stroke finishes
    bool capped = false;     // the budget ran out: nothing here is final
    uint64_t nodes = 0;
    // Cells a careful player who backs up when stuck draws and takes back, on average over
    // the orders he may try the careful moves in; only from explorePlayerFully().
    double backtrack = 0.0;
};

// The careful player's figures. They depend on the cell numbering only through which solution
// "the first" is; see Rating.h for the orientation-free form. explorePlayer() takes them from
// the board's solutions where there are at most 65536 and walks the positions only beyond; explorePlayerFully() walks every position a careful player can reach, which also
// gives the backtracking.
PlayerStats explorePlayer(const Board& board, uint64_t nodeBudget = kNoNodeBudget);
PlayerStats explorePlayerFully(const Board& board, uint64_t nodeBudget = kNoNodeBudget);

// How a strong player settles the board: he draws from the start and decides each move by
// rules, the cheapest first, each ruling a move out when the position after it breaks the rule:
//   end      a cell with one way in must be the last: none may be left with none, two may not
//            have one, and one that only the head reaches must be the last cell
//   through  a cell with two ways in is passed through: two beside the head that each have one
//            other way, with an end already known, or three, cannot all be
//   reach    the end must stay reachable from the head
//   cut      no part of the free cells may be cut off from the head
//   parity   the last cell's colour is fixed by the colouring: an end of the other colour
// A move with one way on is forced and costs nothing. When the rules leave more than one
// move, the player guesses: he tries them in turn, following each by the rules alone until it
// finishes or every line from it is refuted; the moves spent on refuted tries and the longest
// refuted line are the guess's cost.
constexpr int kDeductionRules = 5;
const char* deductionRuleName(int rule);  // "end" .. "parity"

struct DeductionStats {
    uint64_t forced = 0;
    std::array<uint64_t, kDeductionRules> byRule{};  // moves decided, by the costliest rule needed
    uint64_t choices = 0;     // several moves left, all of which finish: no cost
    uint64_t guesses = 0;     // several moves left, some of them wrong
    uint64_t guessMoves = 0;  // moves drawn on the wrong tries
    uint64_t deepest = 0;     // the longest wrong try, in moves
    bool solved = false;      // the walk reached a full stroke
    bool capped = false;      // the budget ran out
    uint64_t nodes = 0;
};

DeductionStats deduceBoard(const Board& board, uint64_t nodeBudget = kNoNodeBudget);

// A plain depth-first search with no pruning, for comparison; stops after `nodeCap` moves.
SolveStats countSolutionsPlain(const Board& board, uint64_t limit, uint64_t nodeCap);

}  // namespace qv::levels
