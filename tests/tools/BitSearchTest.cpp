// The bitboard walk against the cell-by-cell searches it stands in for: every figure `solve`
// prints must come out the same, budgets that run out included.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/BoardCells.h"
#include "tools/levels/BitSearch.h"
#include "tools/levels/Board.h"
#include "tools/levels/Generator.h"
#include "tools/levels/LevelSet.h"
#include "tools/levels/Rating.h"
#include "tools/levels/Symmetry.h"

using namespace qv::levels;
using qv::levels::fixtures::board;
using qv::levels::fixtures::rectangle;

namespace {

void expectSame(const SolvedLevel& a, const SolvedLevel& b) {
    EXPECT_EQ(a.hardness.solutions, b.hardness.solutions);
    EXPECT_EQ(a.hardness.exact, b.hardness.exact);
    EXPECT_EQ(a.hardness.nodes, b.hardness.nodes);
    EXPECT_EQ(a.hardness.hardness, b.hardness.hardness);
    EXPECT_EQ(a.hardness.capped, b.hardness.capped);
    const PlayerRating &p = a.player, &q = b.player;
    EXPECT_EQ(p.rating, q.rating);
    EXPECT_EQ(p.chance, q.chance);  // the same sums in the same order: equal to the bit
    EXPECT_EQ(p.solutions, q.solutions);
    EXPECT_EQ(toDecimal(p.count), toDecimal(q.count));
    EXPECT_EQ(p.countKnown, q.countKnown);
    EXPECT_EQ(p.decisions, q.decisions);
    EXPECT_EQ(p.traps, q.traps);
    EXPECT_EQ(p.complete, q.complete);
    EXPECT_EQ(p.difficulty, q.difficulty);
    const DeductionStats &d = p.deduction, &e = q.deduction;
    EXPECT_EQ(d.forced, e.forced);
    EXPECT_EQ(d.byRule, e.byRule);
    EXPECT_EQ(d.choices, e.choices);
    EXPECT_EQ(d.guesses, e.guesses);
    EXPECT_EQ(d.guessMoves, e.guessMoves);
    EXPECT_EQ(d.deepest, e.deepest);
    EXPECT_EQ(d.solved, e.solved);
    EXPECT_EQ(d.capped, e.capped);
    EXPECT_EQ(d.nodes, e.nodes);
}

// Grown strokes in boxes up to 9 x 12 (the wide masks from 8 x 8 on), open boards from a
// corner and from inside (no solution, many, ties between symmetries), long thin ones whose
// rows lie far apart in the masks, and every symmetry of some of them, since the walk runs in
// the level's own orientation and folds up the canonical one.
std::vector<Level> samples() {
    std::vector<Level> out;
    const int boxes[][3] = {{12, 4, 4}, {20, 5, 5}, {30, 6, 7}, {40, 7, 8}, {46, 7, 8}, {36, 8, 8}, {45, 9, 12}};
    for (const auto& box : boxes)
        for (uint64_t seed = 1; seed <= 6; ++seed) {
            Level l = growStroke(box[0], box[1], box[2], 40 + seed * 7 + static_cast<uint64_t>(box[0]));
            if (!l.empty()) out.push_back(std::move(l));
        }
    for (const Level& l : {rectangle(4, 4, {0, 0}), rectangle(5, 5, {2, 2}), rectangle(3, 3, {1, 0}), rectangle(6, 5, {1, 1}),
                           rectangle(2, 1, {0, 0}), rectangle(7, 1, {3, 0}), rectangle(31, 2, {0, 0}),
                           rectangle(40, 1, {0, 0})})
        out.push_back(l);
    const size_t base = out.size();
    for (size_t i = 0; i < base; i += 5)
        for (int k = 1; k < kSymmetries; ++k) out.push_back(transformLevel(out[i], k));
    return out;
}

}  // namespace

TEST(BitSearch, CanonicalSymmetryIsTheOneCanonicalLevelPicks) {
    for (const Level& l : samples()) {
        Level turned = transformLevel(l, canonicalSymmetry(l));
        std::sort(turned.begin() + 1, turned.end(), [](const Cell& a, const Cell& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
        EXPECT_EQ(turned, canonicalLevel(l));
    }
}

TEST(BitSearch, SolvesLikeTheCellByCellSearches) {
    // The budgets: none to speak of, one that runs out in the count, the tries or the walks
    // along the solutions, and one that leaves the walk too little for its own count.
    size_t wide = 0;
    for (const uint64_t budget : {uint64_t{100000000}, uint64_t{3000}, uint64_t{400}, uint64_t{60}}) {
        for (const Level& l : samples()) {
            SCOPED_TRACE(testing::Message() << "budget " << budget << " cells " << l.size());
            const Board b = board(l);
            const bool narrow = (b.width() + 1) * b.height() <= 64 || (b.height() + 1) * b.width() <= 64;
            wide += !narrow && solveLevelOnBits(l, budget).has_value();
            expectSame(solveLevel(l, b, budget), solveLevelByCells(l, b, budget));
            if (budget == 100000000) {
                const PlayerRating quick = ratePlayer(l, budget), cells = ratePlayerByCells(l, budget);
                EXPECT_EQ(quick.rating, cells.rating);
                EXPECT_EQ(quick.difficulty, cells.difficulty);
            }
        }
    }
    EXPECT_GT(wide, 0u);  // the 128-bit walk settled some of them
}

TEST(BitSearch, SettlesTheShippedLevelsAsTheySolve) {
    const LevelSet set = readLevelSet(QV_SOURCE_DIR "/assets/config");
    ASSERT_FALSE(set.levels.empty());
    size_t settled = 0;
    for (size_t i = 0; i < set.levels.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "level " << i + 1);
        const Board b = board(set.levels[i]);
        settled += solveLevelOnBits(set.levels[i], 100000000).has_value();
        expectSame(solveLevel(set.levels[i], b, 100000000), solveLevelByCells(set.levels[i], b, 100000000));
    }
    // None of them needs the slow path.
    EXPECT_EQ(settled, set.levels.size());
}

TEST(BitSearch, LeavesWhatItCannotSettle) {
    EXPECT_FALSE(solveLevelOnBits(rectangle(3, 3, {1, 0}), 1000));   // no solution
    EXPECT_FALSE(solveLevelOnBits(rectangle(11, 12, {0, 0}), 1000));  // past the wide mask
    EXPECT_FALSE(solveLevelOnBits({{0, 0}}, 1000));                    // one cell: none
    EXPECT_FALSE(solveLevelOnBits(rectangle(6, 6, {0, 0}), 1000));     // the budget runs out
}
