// Everything `solve` works out for a level, from one depth-first walk over a bitboard.
//
// The pruned search (Solver.h) visits the same positions whatever order it tries the moves in;
// only which solution comes first, where a count up to 2 stops and how sums are taken depend on
// the order. So one full walk in the level's own orientation gives the count, the hardness
// (the walk as it stood at its second solution) and, folded up from the leaves, the careful
// player's chance, decisions and traps and the strong player's deduction in the canonical
// orientation: each position hands its parent what the canonical order would have found
// below it. The free cells are one 64- or 128-bit mask, so the checks after a move are a few
// shifts and masks instead of loops over cells.
//
// The walk gives up (empty result) where the figures would not be final: a board with no
// solution, more than 65536 of them, a budget that runs out, or a board too large for the
// masks. The callers then take the cell-by-cell path, which gives the same figures.
#pragma once

#include <cstdint>
#include <optional>

#include "tools/levels/LevelFile.h"
#include "tools/levels/Rating.h"

namespace qv::levels {

// `cells` must form a board (Board::build accepts them). The rating is that of
// ratePlayer(cells, nodeBudget) and the hardness that of rateHardness on the cells' own board.
std::optional<SolvedLevel> solveLevelOnBits(const Level& cells, uint64_t nodeBudget);

// The symmetry canonicalLevel() picks (0..7, as transformLevel numbers them).
int canonicalSymmetry(const Level& cells);

}  // namespace qv::levels
