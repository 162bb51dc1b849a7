/*
 * Turns the chance found by explorePlayer into a rating, working on the canonical form so that
 * turned or mirrored boards rate alike.
 */
#include "tools/levels/Rating.h"

#include <cmath>
#include <string>

#include "tools/levels/Board.h"
#include "tools/levels/Symmetry.h"

namespace qv::levels {

PlayerRating ratePlayer(const Level& cells, uint64_t nodeBudget) {
    PlayerRating out;
    Board board;
    std::string reason;
    if (!Board::build(canonicalLevel(cells), board, reason)) {
        out.board = false;
        out.complete = false;
        out.rating = kUnsolvableRating;
        return out;
    }
    const PlayerStats s = explorePlayer(board, nodeBudget);
    out.chance = s.chance;
    out.solutions = s.solutions;
    out.decisions = s.decisions;
    out.traps = s.traps;
    out.complete = !s.capped;
    // A chance of 1/8 gives 10 * log2(8) = 30; a chance of 0 would divide by zero, so it takes the
    // constant.
    out.rating = s.chance > 0.0 ? static_cast<int>(std::lround(10.0 * std::log2(1.0 / s.chance))) : kUnsolvableRating;
    return out;
}

}  // namespace qv::levels
