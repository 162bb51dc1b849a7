// The player's-side rating, the symmetry canonical form and the screen-fit rule.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "tools/levels/Board.h"
#include "tools/levels/Cli.h"
#include "tools/levels/Rating.h"
#include "tools/levels/ScreenFit.h"
#include "tools/levels/Solver.h"
#include "tools/levels/Symmetry.h"

namespace fs = std::filesystem;
using namespace qv::levels;

namespace {

Level rectangle(int w, int h, Cell start) {
    Level cells{start};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (Cell{x, y} != start) cells.push_back({x, y});
    return cells;
}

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
        }
    }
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

TEST(ScreenFit, TableOfBoardsAndFrames) {
    struct Case {
        int columns, rows;
        size_t frame;  // index into checkedFrames()
        bool tooWide, tooTall;
    };
    ASSERT_EQ(checkedFrames().size(), 4u);
    const Case cases[] = {
        {3, 3, 0, false, false}, {7, 8, 0, false, false}, {7, 9, 0, false, true},  // the top row under the bar
        {2, 9, 0, false, true},  {5, 9, 3, false, true},  {5, 8, 3, false, false},
        {7, 7, 1, true, false},  // 9:19.5 shows 616 of the 750 design pixels in width
        {6, 6, 2, false, false}, {6, 6, 3, true, false},  {5, 5, 3, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows) + " on " + checkedFrames()[c.frame].name);
        const FitResult r = fitOnFrame(c.columns - 1, c.rows - 1, checkedFrames()[c.frame]);
        EXPECT_EQ(r.tooWide, c.tooWide);
        EXPECT_EQ(r.tooTall, c.tooTall);
        EXPECT_EQ(r.fits, !c.tooWide && !c.tooTall);
    }
    EXPECT_TRUE(screenFitProblem(rectangle(7, 8, {0, 0})).empty());
    EXPECT_NE(screenFitProblem(rectangle(4, 9, {0, 0})).find("top bar"), std::string::npos);
}

TEST(ValidateCli, FindsRepeatsTurnedOrMirroredAndBoardsThatDoNotFit) {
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

    const std::string tall = (dir / "tall.json").string();
    std::string cells = "[[0,0]";
    for (int y = 1; y < 9; ++y) cells += ",[0," + std::to_string(y) + "]";
    ASSERT_TRUE(writeTextFile(tall, "{\"1\":" + cells + "]}"));
    std::ostringstream o3, e3;
    EXPECT_EQ(runCli({"validate", tall}, o3, e3), kExitProblem);
    EXPECT_NE(o3.str().find("top bar"), std::string::npos) << o3.str();
    std::ostringstream o4, e4;
    EXPECT_EQ(runCli({"validate", "--no-fit-check", tall}, o4, e4), kExitOk) << o4.str();
    fs::remove_all(dir);
}
