// The eight symmetries of a board (four turns, each with or without a mirror) and the
// canonical form of a level under them: the same shape with the same start cell gives the same
// canonical level however it was turned or mirrored, so repeats are found and ratings computed
// on one fixed orientation.
#pragma once

#include <string>

#include "tools/levels/LevelFile.h"

namespace qv::levels {

constexpr int kSymmetries = 8;

// Symmetry k (0..7) of the cells, moved back so the smallest column and row are 0. The cell
// order (start first) is kept.
Level transformLevel(const Level& cells, int k);

// The start cell first, the other cells sorted by row then column, in the orientation whose
// list compares smallest.
Level canonicalLevel(const Level& cells);

// A text key of the canonical form: equal keys, same board up to symmetry.
std::string canonicalKey(const Level& cells);

}  // namespace qv::levels
