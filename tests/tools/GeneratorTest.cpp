/*
 * Runs the level generator with fixed seeds and checks its output with the solver, the level
 * check, the player rating and the symmetry key instead of trusting what it reports. Tests of
 * whole runs start from one small set of options, change the few that matter and pass the result
 * to generateLevels. The cells of a generated level then go through Board::build before
 * countSolutions can count its solutions, so a failed build ends the test at once. Options that
 * cannot be met are tried on checkGenerateOptions. The tests keep no state between them.
 */
#include <gtest/gtest.h>

#include <set>

#include "tools/levels/Board.h"
#include "tools/levels/Generator.h"
#include "tools/levels/Rating.h"
#include "tools/levels/Solver.h"
#include "tools/levels/Symmetry.h"

using namespace qv::levels;

namespace {

// Base options: 30 levels of 8 to 24 cells, with the seed left to the caller. Tests that need
// another range or count overwrite those fields afterwards, so a change here reaches the size
// checks that repeat these numbers.
GenerateOptions small(uint64_t seed) {
    GenerateOptions o;
    o.minCells = 8;
    o.maxCells = 24;
    o.count = 30;
    o.seed = seed;
    return o;
}

// Keeps the cells and drops the hardness, rating and solution count, so that comparing two runs
// compares the boards, the order of their cells and the order of the levels.
std::vector<Level> cellsOf(const std::vector<GeneratedLevel>& levels) {
    std::vector<Level> out;
    for (const auto& l : levels) out.push_back(l.cells);
    return out;
}

}  // namespace

TEST(Generator, LevelsAreValidSolvableDistinctAndInRange) {
    const auto levels = generateLevels(small(5));
    ASSERT_EQ(levels.size(), 30u);
    std::set<std::vector<std::pair<int, int>>> seen;
    bool holes = false;
    for (size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE(i);
        const Level& cells = levels[i].cells;
        std::vector<Problem> problems;
        checkLevel(cells, 1, {}, problems);
        // The message after << is evaluated only when the expectation fails, so problems[0] is not
        // read while the list is empty.
        EXPECT_TRUE(problems.empty()) << problems[0].reason;
        EXPECT_GE(cells.size(), 8u);
        EXPECT_LE(cells.size(), 24u);
        Board b;
        std::string reason;
        ASSERT_TRUE(Board::build(cells, b, reason));
        // One solution is enough to show that the board can be solved, so 1 is passed here where
        // the exact count below passes UINT64_MAX.
        EXPECT_GE(countSolutions(b, 1).solutions, 1u);
        // A bounding box with more squares than cells has a gap: 3 x 3 with 8 cells gives 9 > 8.
        // One such board in the run is enough.
        holes = holes || b.width() * b.height() > b.cellCount();
        std::vector<std::pair<int, int>> key;
        for (const auto& c : cells) key.push_back({c.x, c.y});
        // The start stays in front and the other cells are sorted, so two strokes over the same
        // board from the same start count as a repeat. (0,0) (1,0) (1,1) (0,1) and (0,0) (0,1)
        // (1,1) (1,0) give the same key.
        std::sort(key.begin() + 1, key.end());
        EXPECT_TRUE(seen.insert(key).second) << "repeated board";
    }
    EXPECT_TRUE(holes) << "every board is a full rectangle";
}

TEST(Generator, SameSeedSameLevelsOtherSeedOthers) {
    EXPECT_EQ(cellsOf(generateLevels(small(5))), cellsOf(generateLevels(small(5))));
    EXPECT_NE(cellsOf(generateLevels(small(5))), cellsOf(generateLevels(small(6))));
}

TEST(Generator, HardnessBandIsKeptAndRising) {
    GenerateOptions o = small(3);
    o.minCells = 14;
    o.maxCells = 30;
    o.minHardness = 8;
    o.maxHardness = 16;
    const auto levels = generateLevels(o);
    ASSERT_EQ(levels.size(), 30u);
    for (size_t i = 0; i < levels.size(); ++i) {
        EXPECT_GE(levels[i].hardness, 8u);
        EXPECT_LE(levels[i].hardness, 16u);
        // The first level has no predecessor, and i - 1 would wrap round for an unsigned 0. Equal
        // neighbours pass, since the order need not be strict.
        if (i > 0) {
            EXPECT_GE(levels[i].hardness, levels[i - 1].hardness);
        }
    }
}

TEST(Generator, IntroOpensWithTheTutorialAndTinyBoards) {
    GenerateOptions o = small(1);
    o.intro = true;
    const auto levels = generateLevels(o);
    ASSERT_EQ(levels.size(), 30u);
    const auto& intro = introLevels();
    for (size_t i = 0; i < intro.size(); ++i) EXPECT_EQ(levels[i].cells, intro[i]);
    // The tutorial: a handful of cells with a bend in it, one way through.
    const Level& tutorial = intro[0];
    EXPECT_GE(tutorial.size(), 4u);
    EXPECT_LE(tutorial.size(), 6u);
    // A straight stroke is one cell wide or one cell high, so both being above 1 proves the bend.
    EXPECT_GT(levelWidth(tutorial), 1);
    EXPECT_GT(levelHeight(tutorial), 1);
    EXPECT_EQ(levels[0].solutions, 1u);
    for (size_t i = 1; i < 4; ++i) EXPECT_LE(intro[i].size(), 5u);
}

TEST(Generator, ImpossibleOptionsAreRefused) {
    std::string reason;
    // The options are built afresh before each refusal, so just one value is out of range at a
    // time. 109 is one more than 9 * 12 = 108.
    GenerateOptions o = small(1);
    o.maxCells = 109;  // more than a 9 x 12 board holds
    EXPECT_FALSE(checkGenerateOptions(o, reason));
    o = small(1);
    o.minCells = 1;
    EXPECT_FALSE(checkGenerateOptions(o, reason));
    o = small(1);
    o.count = 0;
    EXPECT_FALSE(checkGenerateOptions(o, reason));
    EXPECT_TRUE(generateLevels(o).empty());
}

TEST(Generator, StrokeFillsAWholeBoxWhenAsked) {
    // 7 * 9 = 63, so a stroke of 63 cells has to cover the whole box, with no square to spare.
    const Level full = growStroke(63, 7, 9, 17);
    ASSERT_EQ(full.size(), 63u);
    std::vector<Problem> problems;
    checkLevel(full, 1, {}, problems);
    EXPECT_TRUE(problems.empty());
}

TEST(Generator, MaximumSolutionCountIsExact) {
    for (const uint64_t most : {1u, 3u}) {
        SCOPED_TRACE(most);
        GenerateOptions o = small(7);
        o.minCells = 16;
        o.maxCells = 30;
        o.count = 12;
        o.maxSolutions = most;
        const auto levels = generateLevels(o);
        ASSERT_EQ(levels.size(), 12u);
        std::set<std::string> seen;
        for (const auto& l : levels) {
            Board b;
            std::string reason;
            ASSERT_TRUE(Board::build(l.cells, b, reason)) << reason;
            // Counting without a practical limit shows whether the stored number is exact. A count
            // stopped at the cap of 3 could not tell 3 solutions from 4.
            const SolveStats all = countSolutions(b, UINT64_MAX);
            EXPECT_GE(all.solutions, 1u);
            EXPECT_LE(all.solutions, most);
            EXPECT_EQ(l.solutions, all.solutions);
        }
    }
}

TEST(Generator, NeverRepeatsAnAvoidedBoardTurnedOrMirrored) {
    GenerateOptions o = small(11);
    o.count = 12;
    const auto first = generateLevels(o);
    ASSERT_EQ(first.size(), 12u);
    // The same seed with every board of the first run turned a quarter and mirrored to avoid.
    for (const auto& l : first) o.avoid.push_back(transformLevel(l.cells, 5));
    std::set<std::string> avoided;
    // The canonical key stands for a board in all its turned and mirrored forms, so a level is
    // caught even when it differs cell by cell from the avoided one.
    for (const auto& l : o.avoid) avoided.insert(canonicalKey(l));
    for (const auto& l : generateLevels(o)) EXPECT_EQ(avoided.count(canonicalKey(l.cells)), 0u);
}

TEST(Generator, RatingBandIsKeptAndRising) {
    GenerateOptions o = small(3);
    o.minCells = 14;
    o.maxCells = 26;
    o.count = 10;
    o.maxSolutions = 3;
    o.minRating = 10;
    o.maxRating = 30;
    const auto levels = generateLevels(o);
    ASSERT_EQ(levels.size(), 10u);
    int last = 0;
    for (const auto& l : levels) {
        const PlayerRating r = ratePlayer(l.cells);
        EXPECT_EQ(r.rating, l.rating);
        EXPECT_GE(r.rating, 10);
        EXPECT_LE(r.rating, 30);
        EXPECT_GE(r.rating, last);
        last = r.rating;
    }
    // These options have just produced levels by rating; adding a hardness band to them makes the
    // check refuse them.
    o.minHardness = 1;
    o.maxHardness = 5;
    std::string reason;
    EXPECT_FALSE(checkGenerateOptions(o, reason));
}
