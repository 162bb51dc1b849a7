/*
 * Turns search results into a level's rating and difficulty. Both ratePlayer forms end in one
 * helper: it builds the canonical board, takes the bitboard walk's answer if there is one, and
 * otherwise runs the careful player's walk, the exact counter when that walk was capped, then the
 * deduction. Difficulty comes last because it needs both the deduction and the rating. The
 * solveLevel pair adds the solver's hardness, measured on the board passed in.
 */
#include "tools/levels/Rating.h"

#include <cmath>
#include <string>

#include "tools/levels/BitSearch.h"
#include "tools/levels/Board.h"
#include "tools/levels/Symmetry.h"

namespace qv::levels {

// With rating 10, one guess, 3 guess moves, deepest 2 and rule counts {4, 1, 0, 0, 0} the sum is 5
// + 1 + 3 + 2 + 4 + 2 = 17.
int difficultyOf(const DeductionStats& d, int rating) {
    // A walk the budget stopped still gives a lower bound; one that found no stroke, none.
    if ((!d.solved && !d.capped) || rating == kUnsolvableRating) return kUnsolvableRating;
    // Indexed like byRule; a rule added without an entry here would weigh 0.
    static constexpr double kRuleWeight[kDeductionRules] = {1.0, 2.0, 4.0, 4.0, 4.0};
    double points = 0.5 * rating + static_cast<double>(d.guesses) + static_cast<double>(d.guessMoves) +
                    static_cast<double>(d.deepest);
    for (int r = 0; r < kDeductionRules; ++r)
        points += kRuleWeight[r] * static_cast<double>(d.byRule[static_cast<size_t>(r)]);
    return static_cast<int>(std::lround(points));
}

namespace {

// `bits`: the bitboard walk may settle it; otherwise cell by cell.
PlayerRating ratePlayerOn(const Level& cells, uint64_t nodeBudget, RateDepth depth, bool bits) {
    PlayerRating out;
    Board board;
    std::string reason;
    if (!Board::build(canonicalLevel(cells), board, reason)) {
        out.board = false;
        out.complete = false;
        out.rating = kUnsolvableRating;
        return out;
    }
    // Quick only, since the backtrack figure needs the full walk; an empty result falls through to
    // the cell searches.
    if (bits && depth == RateDepth::Quick)
        if (auto fast = solveLevelOnBits(cells, nodeBudget)) return fast->player;
    const PlayerStats s = depth == RateDepth::Full ? explorePlayerFully(board, nodeBudget) : explorePlayer(board, nodeBudget);
    out.chance = s.chance;
    out.solutions = s.solutions;
    out.decisions = s.decisions;
    out.traps = s.traps;
    out.backtrack = s.backtrack;
    out.complete = !s.capped;
    // A chance of 1/8 gives 10 * log2(8) = 30; zero is kept out of the division and gets the
    // sentinel, which difficultyOf passes on.
    out.rating = s.chance > 0.0 ? static_cast<int>(std::lround(10.0 * std::log2(1.0 / s.chance))) : kUnsolvableRating;
    out.count = s.solutions;
    if (s.capped) {
        // Past the search's budget the count still comes exact from the frontier counter.
        const ExactCount exact = countStrokes(board, nodeBudget);
        out.count = exact.solutions;
        out.countKnown = exact.known;
        out.solutions = exact.solutions > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(exact.solutions);
    }
    out.deduction = deduceBoard(board, nodeBudget);
    out.difficulty = difficultyOf(out.deduction, out.rating);
    return out;
}

}  // namespace

PlayerRating ratePlayer(const Level& cells, uint64_t nodeBudget, RateDepth depth) {
    return ratePlayerOn(cells, nodeBudget, depth, true);
}

PlayerRating ratePlayerByCells(const Level& cells, uint64_t nodeBudget) {
    return ratePlayerOn(cells, nodeBudget, RateDepth::Quick, false);
}

SolvedLevel solveLevel(const Level& cells, const Board& board, uint64_t nodeBudget) {
    if (auto fast = solveLevelOnBits(cells, nodeBudget)) return *fast;
    return solveLevelByCells(cells, board, nodeBudget);
}

SolvedLevel solveLevelByCells(const Level& cells, const Board& board, uint64_t nodeBudget) {
    return {ratePlayerByCells(cells, nodeBudget), rateHardness(board, nodeBudget)};
}

}  // namespace qv::levels
