// The eight symmetries of a board (four turns, each with or without a mirror) and the
// canonical form of a level under them: the same shape with the same start cell gives the same
// canonical level however it was turned or mirrored, so repeats are found and ratings computed
// on one fixed orientation.
#pragma once

#include <string>
#include <vector>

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

// A key of the cells alone, start ignored: equal keys, same shape up to symmetry.
std::string shapeKey(const Level& cells);

// Boards whose shapes lie close: for each level (in order), the earliest one before it with the
// same shape and another start, or, when both have at least `minCells` cells, one whose cells
// differ from its own in at most two (one moved, one or two more or fewer), up to symmetry.
// -1 where there is none. `sameShape` tells the two findings apart.
struct NearRepeat {
    int other = -1;
    bool sameShape = false;
};
std::vector<NearRepeat> findNearRepeats(const std::vector<Level>& levels, int minCells);

}  // namespace qv::levels
