// Exact one-stroke counts by a frontier dynamic programme: the cells are taken in row order
// across the board's narrower side, and a state is what the stroke looks like where it crosses
// the line between the cells decided and the cells still to come. Each crossing is either
// free, one end of a piece whose other end also crosses (paired like brackets, since pieces
// cannot cross in the plane), or a piece whose other end is an end of the whole stroke. With
// the number of stroke ends already placed, that is all the future needs, so the work grows
// with the number of such patterns (set by the width) times the cells, not with the number of
// strokes. Counts are 128-bit: the open 12 x 12 board already has more strokes than 64 bits
// hold (6.9 x 10^21 over every start, in about five seconds).
//
// The depth-first search (Solver.h) stays the better tool where it settles a board in a few
// thousand moves; countStrokes() tries it first with a budget sized to what the programme would
// cost and hands over when the budget runs out. Both count the same strokes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tools/levels/Board.h"

namespace qv::levels {

__extension__ typedef unsigned __int128 StrokeCount;

// The programme keeps one crossing per column of the narrower side; wider boards are refused
// (their patterns run to many millions).
constexpr int kMaxCounterSide = 14;

// Strokes that start on cell `start` (a Board index) and cover every cell once, as sequences
// of cells: a single cell is one stroke of its own here (Solver.h's game count says none, the
// game only checks for a win after a step). Empty when the narrower side is over the limit or
// the count passes 128 bits (a long open board).
std::optional<StrokeCount> countStrokesFrom(const Board& board, int start);

// Directed strokes from every start, summed (twice the undirected ones, 1 for a single cell).
std::optional<StrokeCount> countStrokesAnyStart(const Board& board);

// The number of solutions as the game plays the board: from cell 0, none on a single cell.
// `byProgramme` says which counter settled it. Past the programme's limits the search alone
// counts, within `nodeBudget` moves.
struct ExactCount {
    StrokeCount solutions = 0;
    bool known = false;  // false only when neither counter could settle the board
    bool byProgramme = false;
};
ExactCount countStrokes(const Board& board, uint64_t nodeBudget = UINT64_MAX);

std::string toDecimal(StrokeCount n);
// Nearest double, for JSON figures and medians.
inline double toDouble(StrokeCount n) { return static_cast<double>(n); }

}  // namespace qv::levels
