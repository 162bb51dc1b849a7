// The player's-side rating, the symmetry canonical form and the screen-fit rule.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "support/BoardCells.h"
#include "tools/levels/Board.h"
#include "tools/levels/Cli.h"
#include "tools/levels/LevelFile.h"
#include "tools/levels/PathCounter.h"
#include "tools/levels/Rating.h"
#include "tools/levels/ScreenFit.h"
#include "tools/levels/Solver.h"
#include "tools/levels/Symmetry.h"

namespace fs = std::filesystem;
using namespace qv::levels;
using qv::levels::fixtures::board;
using qv::levels::fixtures::rectangle;

namespace {

// A w x h rectangle without the cells in `holes`.
Level holed(int w, int h, Cell start, const Level& holes) {
    Level out;
    for (const auto& c : rectangle(w, h, start))
        if (std::find(holes.begin(), holes.end(), c) == holes.end()) out.push_back(c);
    return out;
}

struct Named {
    const char* name;
    Level cells;
};

// Boards of every kind: lines, rectangles from corners and inner cells, holes, odd outlines,
// boards with no solution, a large one with many strokes.
std::vector<Named> boards() {
    return {
        {"line", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {"square", rectangle(2, 2, {0, 0})},
        {"3x3 corner", rectangle(3, 3, {0, 0})},
        {"3x3 centre", rectangle(3, 3, {1, 1})},
        {"3x3 edge (none)", rectangle(3, 3, {1, 0})},
        {"4x4 corner", rectangle(4, 4, {0, 0})},
        {"4x3 inner", rectangle(4, 3, {1, 1})},
        {"5x4 holes", holed(5, 4, {0, 0}, {{2, 1}, {3, 2}})},
        {"6x5 ring", holed(6, 5, {0, 0}, {{2, 2}, {3, 2}})},
        {"L", {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {2, 0}, {1, 1}}},
        {"6x6 notch", holed(6, 6, {2, 0}, {{5, 5}, {0, 5}})},
        {"7x6 corner", rectangle(7, 6, {0, 0})},
    };
}

}  // namespace

TEST(Symmetry, EightTransformsShareOneCanonicalForm) {
    for (const auto& b : boards()) {
        SCOPED_TRACE(b.name);
        const std::string key = canonicalKey(b.cells);
        for (int k = 0; k < kSymmetries; ++k) {
            const Level t = transformLevel(b.cells, k);
            EXPECT_EQ(t.size(), b.cells.size());
            EXPECT_EQ(canonicalKey(t), key) << "symmetry " << k;
        }
    }
}

TEST(Symmetry, AnotherStartCellIsAnotherBoard) {
    EXPECT_NE(canonicalKey(rectangle(3, 3, {0, 0})), canonicalKey(rectangle(3, 3, {1, 1})));
    // The far corner of a rectangle is the same board turned half way.
    EXPECT_EQ(canonicalKey(rectangle(4, 3, {0, 0})), canonicalKey(rectangle(4, 3, {3, 2})));
    EXPECT_NE(canonicalKey(rectangle(4, 3, {0, 0})), canonicalKey(rectangle(4, 3, {1, 0})));
    // A quarter turn of a 4 x 3 is a 3 x 4: still the same board.
    EXPECT_EQ(canonicalKey(rectangle(4, 3, {0, 0})), canonicalKey(rectangle(3, 4, {0, 0})));
}

TEST(Rating, EqualUnderAllEightSymmetries) {
    for (const auto& b : boards()) {
        SCOPED_TRACE(b.name);
        const PlayerRating base = ratePlayer(b.cells);
        ASSERT_TRUE(base.complete);
        for (int k = 1; k < kSymmetries; ++k) {
            const PlayerRating r = ratePlayer(transformLevel(b.cells, k));
            EXPECT_EQ(r.rating, base.rating) << "symmetry " << k;
            EXPECT_EQ(r.chance, base.chance) << "symmetry " << k;
            EXPECT_EQ(r.solutions, base.solutions) << "symmetry " << k;
            EXPECT_EQ(r.decisions, base.decisions) << "symmetry " << k;
            EXPECT_EQ(r.traps, base.traps) << "symmetry " << k;
            EXPECT_EQ(r.difficulty, base.difficulty) << "symmetry " << k;
            EXPECT_EQ(r.deduction.byRule, base.deduction.byRule) << "symmetry " << k;
            EXPECT_EQ(r.deduction.guessMoves, base.deduction.guessMoves) << "symmetry " << k;
        }
    }
}

TEST(Difficulty, CorridorsAreFreeAndWrongTriesCost) {
    // A corridor is all forced moves.
    Level snake;
    for (int x = 0; x < 7; ++x) snake.push_back({x, 0});
    snake.push_back({6, 1});
    for (int x = 6; x >= 0; --x) snake.push_back({x, 2});
    const PlayerRating corridor = ratePlayer(snake);
    EXPECT_EQ(corridor.deduction.forced, snake.size() - 1);
    EXPECT_EQ(corridor.difficulty, 0);
    // From the 3 x 3 centre every first move finishes: choices, not guesses.
    const PlayerRating centre = ratePlayer(rectangle(3, 3, {1, 1}));
    EXPECT_EQ(centre.deduction.guesses, 0u);
    EXPECT_GE(centre.deduction.choices, 1u);
    // Boards a careful player backtracks in: the strong player's wrong tries show, and the
    // difficulty is the documented sum of its parts.
    for (const auto& b : boards()) {
        SCOPED_TRACE(b.name);
        const PlayerRating r = ratePlayer(b.cells, kDefaultRatingBudget, RateDepth::Full);
        EXPECT_EQ(r.difficulty, difficultyOf(r.deduction, r.rating));
        if (r.solutions == 0) {
            EXPECT_EQ(r.difficulty, kUnsolvableRating);
            continue;
        }
        EXPECT_TRUE(r.deduction.solved);
        uint64_t decided = r.deduction.forced + r.deduction.choices + r.deduction.guesses;
        for (const uint64_t n : r.deduction.byRule) decided += n;
        EXPECT_EQ(decided, b.cells.size() - 1);  // one decision per move of the stroke
        EXPECT_EQ(r.deduction.guesses > 0, r.deduction.guessMoves > 0);
    }
    EXPECT_STREQ(deductionRuleName(0), "end");
    EXPECT_STREQ(deductionRuleName(kDeductionRules - 1), "parity");
}

TEST(Rating, FullWalkAndQuickFiguresAgreeOnLargeBoards) {
    // Over 58 cells a position no longer fits a 64-bit key with its head: the memo keys on both.
    Level cells = holed(9, 7, {0, 0}, {{4, 3}, {6, 5}, {2, 5}});
    Board b;
    std::string reason;
    ASSERT_TRUE(Board::build(cells, b, reason));
    ASSERT_EQ(b.cellCount(), 60);
    const PlayerStats quick = explorePlayer(b), full = explorePlayerFully(b);
    EXPECT_EQ(quick.solutions, full.solutions);
    EXPECT_EQ(toDecimal(*countStrokesFrom(b, 0)), std::to_string(full.solutions));
    EXPECT_DOUBLE_EQ(quick.chance, full.chance);
    EXPECT_EQ(quick.decisions, full.decisions);
    EXPECT_EQ(quick.traps, full.traps);
}

TEST(Rating, CountsEveryStrokeExactly) {
    for (const auto& b : boards()) {
        SCOPED_TRACE(b.name);
        Board board;
        std::string reason;
        ASSERT_TRUE(Board::build(b.cells, board, reason)) << reason;
        // The plain search is the reference where it is quick; the pruned one beyond.
        const SolveStats reference = board.cellCount() <= 30 ? countSolutionsPlain(board, UINT64_MAX, UINT64_MAX)
                                                             : countSolutions(board, UINT64_MAX);
        EXPECT_EQ(ratePlayer(b.cells).solutions, reference.solutions);
    }
    EXPECT_EQ(ratePlayer(rectangle(4, 4, {0, 0})).solutions, 52u);
}

TEST(Rating, ForcedStrokesRateZeroAndLuckAddsUp) {
    // A corridor has one careful path however long it is.
    Level snake;
    for (int x = 0; x < 7; ++x) snake.push_back({x, 0});
    for (int x = 6; x >= 0; --x) snake.push_back({x, 2});
    snake.push_back({6, 1});
    const PlayerRating corridor = ratePlayer(snake);
    EXPECT_EQ(corridor.chance, 1.0);
    EXPECT_EQ(corridor.rating, 0);
    EXPECT_EQ(corridor.decisions, 0u);
    // On the 2 x 2 square both first moves finish: a choice, but no luck needed.
    const PlayerRating square = ratePlayer(rectangle(2, 2, {0, 0}));
    EXPECT_EQ(square.decisions, 1u);
    EXPECT_EQ(square.traps, 0u);
    EXPECT_EQ(square.rating, 0);
    // No stroke: the chance is nothing and the rating says so.
    const PlayerRating none = ratePlayer(rectangle(3, 3, {1, 0}));
    EXPECT_EQ(none.chance, 0.0);
    EXPECT_EQ(none.rating, kUnsolvableRating);
    // A bigger open board hides traps a careful player can still walk into.
    const PlayerRating open = ratePlayer(rectangle(7, 6, {0, 0}));
    EXPECT_LT(open.chance, 1.0);
    EXPECT_GT(open.chance, 0.0);
    EXPECT_GT(open.rating, 0);
    EXPECT_NEAR(open.rating, 10.0 * std::log2(1.0 / open.chance), 0.5);
}

TEST(Rating, RunsOutOfBudgetVisibly) {
    const PlayerRating r = ratePlayer(rectangle(7, 6, {0, 0}), 50);
    EXPECT_FALSE(r.complete);
}

TEST(ScreenFit, EveryBoardWithinTheLimitsFitsEveryFrame) {
    ASSERT_EQ(checkedFrames().size(), 5u);
    for (const auto& f : checkedFrames())
        for (int columns = 1; columns <= kMaxScreenColumns; ++columns)
            for (int rows = 1; rows <= kMaxScreenRows; ++rows) {
                SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows) + " on " + f.name);
                const FitResult r = fitOnFrame(columns - 1, rows - 1, f);
                EXPECT_TRUE(r.fits);
                EXPECT_FALSE(r.tooWide || r.tooTall);
                EXPECT_GT(r.scale, 0.3f);
                EXPECT_LE(r.scale, 0.92f);
            }
    // The rule's scale where the board fits at it, a smaller one where not.
    struct Case {
        int columns, rows;
        size_t frame;  // index into checkedFrames()
        float scale;
    };
    const Case cases[] = {
        {5, 5, 0, 0.92f},                    // the rule's upper limit
        {7, 4, 0, 690.f / 993.f},            // the rule's 0.695 fits the design frame
        {7, 4, 1, (615.69f - 16.f) / 993.f},  // 1080x2340 shows 616 of the 750 design pixels
        {9, 1, 0, 734.f / 1279.f},           // wider than the rule's floor allows
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows) + " on " + checkedFrames()[c.frame].name);
        EXPECT_NEAR(fitOnFrame(c.columns - 1, c.rows - 1, checkedFrames()[c.frame]).scale, c.scale, 1e-3f);
    }
    EXPECT_TRUE(screenFitProblem(rectangle(9, 12, {0, 0})).empty());
    EXPECT_TRUE(frameFitFindings(rectangle(9, 12, {0, 0})).empty());
    EXPECT_TRUE(frameFitFindings(rectangle(1, 12, {0, 0})).empty());
    EXPECT_TRUE(frameFitFindings(rectangle(9, 1, {0, 0})).empty());
    // Far past the limits the scale stops at its least and the sides cut the board.
    const std::vector<std::string> found = frameFitFindings(rectangle(40, 1, {0, 0}));
    ASSERT_EQ(found.size(), checkedFrames().size());
    EXPECT_NE(found[1].find("board of 40 x 1 is cut by the screen's sides on the 1080x2340 frame"), std::string::npos)
        << found[1];
    EXPECT_NE(screenFitProblem(rectangle(40, 1, {0, 0})).find("sides"), std::string::npos);
}

TEST(ValidateCli, NotesNearRepeatsUpToSymmetry) {
    // A 5 x 3 snake with a bump on its last row: 16 cells, no symmetry of its own.
    Level bumped;
    for (int y = 0; y < 3; ++y)
        for (int i = 0; i < 5; ++i) bumped.push_back({y % 2 ? 4 - i : i, y});
    bumped.push_back({5, 2});
    const Level reversed(bumped.rbegin(), bumped.rend());               // the same board, the other end
    const Level plain = transformLevel(Level(bumped.begin(), bumped.end() - 1), 3);  // one cell less, turned
    const Level line4 = {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, line5 = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
    const fs::path dir = fs::temp_directory_path() / ("qv_near_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string f = (dir / "n.json").string();
    ASSERT_TRUE(writeTextFile(f, writeLevelFile({bumped, reversed, plain, line4, line5})));
    std::ostringstream out, err;
    EXPECT_EQ(runCli({"validate", "--no-fit-check", f}, out, err), kExitOk) << out.str();
    const std::string text = out.str();
    EXPECT_NE(text.find("\"level\":2,\"note\":\"the board of " + f + " level 1 with another start\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"level\":3,\"note\":\"differs from " + f + " level 1 in at most two cells"), std::string::npos) << text;
    EXPECT_NE(text.find("\"notes\":2,\"problems\":0}"), std::string::npos) << text;  // the short lines are too small
    std::ostringstream o2, e2;
    EXPECT_EQ(runCli({"validate", "--no-fit-check", "--no-repeat-check", f}, o2, e2), kExitOk);
    EXPECT_NE(o2.str().find("\"notes\":0,"), std::string::npos) << o2.str();
    // These boards fit every frame of phones and tablets: the fit check notes nothing.
    std::ostringstream o3, e3;
    EXPECT_EQ(runCli({"validate", "--no-repeat-check", f}, o3, e3), kExitOk);
    EXPECT_NE(o3.str().find("\"notes\":0,\"problems\":0}"), std::string::npos) << o3.str();
    fs::remove_all(dir);
}

TEST(ValidateCli, FindsRepeatsTurnedOrMirroredAndPassesTheLargestBoards) {
    const fs::path dir = fs::temp_directory_path() / ("qv_rating_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string a = (dir / "a.json").string(), b = (dir / "b.json").string();
    // Level 2 is level 1 mirrored; level 3 is level 1 turned a quarter (another file). Level 4
    // starts elsewhere on the same shape: a new board.
    ASSERT_TRUE(writeTextFile(a, R"({"1":[[0,0],[1,0],[2,0],[2,1]],"2":[[2,0],[1,0],[0,0],[0,1]]})"));
    ASSERT_TRUE(writeTextFile(b, R"({"1":[[0,2],[0,1],[0,0],[1,0]],"2":[[2,1],[2,0],[1,0],[0,0]]})"));
    std::ostringstream out, err;
    EXPECT_EQ(runCli({"validate", a, b}, out, err), kExitProblem);
    const std::string text = out.str();
    EXPECT_NE(text.find("\"level\":2,\"problem\":\"repeats " + a + " level 1"), std::string::npos) << text;
    EXPECT_NE(text.find("\"file\":\"" + b + "\",\"level\":1,\"problem\":\"repeats " + a + " level 1"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\"problems\":2}"), std::string::npos) << text;
    std::ostringstream o2, e2;
    EXPECT_EQ(runCli({"validate", "--no-repeat-check", a, b}, o2, e2), kExitOk) << o2.str();

    // The tallest and the widest board the game plays fit the screen: the layout shrinks them.
    const std::string tall = (dir / "tall.json").string();
    std::string column = "[[0,0]", row = "[[0,0]";
    for (int y = 1; y < kMaxScreenRows; ++y) column += ",[0," + std::to_string(y) + "]";
    for (int x = 1; x < kMaxScreenColumns; ++x) row += ",[" + std::to_string(x) + ",0]";
    ASSERT_TRUE(writeTextFile(tall, "{\"1\":" + column + "],\"2\":" + row + "]}"));
    std::ostringstream o3, e3;
    EXPECT_EQ(runCli({"validate", tall}, o3, e3), kExitOk) << o3.str();
    EXPECT_NE(o3.str().find("\"notes\":0,\"problems\":0}"), std::string::npos) << o3.str();
    std::ostringstream o4, e4;
    EXPECT_EQ(runCli({"validate", "--no-fit-check", tall}, o4, e4), kExitOk) << o4.str();
    fs::remove_all(dir);
}
