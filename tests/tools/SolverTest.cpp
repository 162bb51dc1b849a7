#include <gtest/gtest.h>

#include "support/BoardCells.h"
#include "tools/levels/Board.h"
#include "tools/levels/Generator.h"
#include "tools/levels/Rng.h"
#include "tools/levels/Solver.h"

using namespace qv::levels;
using qv::levels::fixtures::board;
using qv::levels::fixtures::rectangle;

TEST(Solver, CountsKnownBoards) {
    struct Case {
        const char* name;
        Level cells;
        uint64_t solutions;
    };
    const Case cases[] = {
        // Full before the first step: the game only tests for a win after a step.
        {"single cell", {{0, 0}}, 0},
        {"line from its end", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 1},
        {"line from inside", {{1, 0}, {0, 0}, {2, 0}, {3, 0}}, 0},
        {"square", rectangle(2, 2, {0, 0}), 2},
        {"3x3 from a corner", rectangle(3, 3, {0, 0}), 8},
        {"3x3 from the centre", rectangle(3, 3, {1, 1}), 8},
        {"3x3 from an edge", rectangle(3, 3, {1, 0}), 0},
        {"4x4 from a corner", rectangle(4, 4, {0, 0}), 52},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SolveStats s = countSolutions(board(c.cells), 1000);
        EXPECT_EQ(s.solutions, c.solutions);
        EXPECT_TRUE(s.exact);
        EXPECT_EQ(countSolutionsPlain(board(c.cells), 1000, 1u << 20).solutions, c.solutions);
    }
}

TEST(Solver, ColourCountsDecideBeforeTheFirstMove) {
    const SolveStats s = countSolutions(board(rectangle(5, 5, {1, 0})), 2);
    EXPECT_EQ(s.solutions, 0u);
    EXPECT_EQ(s.nodes, 0u);
}

TEST(Solver, PruningNeverChangesTheCount) {
    // Every start of a set of random boards: the pruned count must equal a plain search's.
    Rng rng(99);
    int boards = 0;
    for (int k = 0; k < 40; ++k) {
        const int w = rng.range(2, 5), h = rng.range(2, 5);
        const Level stroke = growStroke(rng.range(4, std::min(16, w * h)), w, h, rng.next());
        if (stroke.empty()) continue;
        ++boards;
        for (size_t s = 0; s < stroke.size(); ++s) {
            Level cells2 = stroke;
            std::swap(cells2[0], cells2[s]);
            const Board b = board(cells2);
            const SolveStats plain = countSolutionsPlain(b, 1u << 30, UINT64_MAX);
            const SolveStats pruned = countSolutions(b, 1u << 30);
            ASSERT_EQ(pruned.solutions, plain.solutions) << "board " << k << " start " << s;
        }
    }
    EXPECT_GT(boards, 30);
}

TEST(Solver, LimitStopsTheCount) {
    const Board b = board(rectangle(4, 4, {0, 0}));
    const SolveStats two = countSolutions(b, 2);
    EXPECT_EQ(two.solutions, 2u);
    EXPECT_FALSE(two.exact);
    const SolveStats one = countSolutions(b, 1);
    EXPECT_EQ(one.solutions, 1u);
    EXPECT_LE(one.nodes, two.nodes);
}

TEST(Solver, BudgetStopsTheSearchAndSaysSo) {
    const Board b = board(rectangle(5, 5, {0, 0}));
    const SolveStats full = countSolutions(b, 1u << 30);
    ASSERT_TRUE(full.exact);
    ASSERT_FALSE(full.capped);
    // A budget the search stays inside changes nothing.
    const SolveStats roomy = countSolutions(b, 1u << 30, full.nodes);
    EXPECT_EQ(roomy.solutions, full.solutions);
    EXPECT_FALSE(roomy.capped);
    EXPECT_TRUE(roomy.exact);
    // One move less and the count is unfinished: a lower bound, never exact.
    const SolveStats cut = countSolutions(b, 1u << 30, full.nodes - 1);
    EXPECT_TRUE(cut.capped);
    EXPECT_FALSE(cut.exact);
    EXPECT_EQ(cut.nodes, full.nodes - 1);
    EXPECT_LE(cut.solutions, full.solutions);
    EXPECT_LE(rateHardness(b, 10).hardness, rateHardness(b));
    EXPECT_TRUE(rateHardness(b, 10).capped);
}

TEST(Solver, HardnessIgnoresForcedMovesAndTheLimit) {
    // A long corridor is all forced moves; an open square has real choices.
    // Rows 0, 2 and 4 joined at alternate ends: every step has one way on.
    Level snake;
    for (int x = 0; x < 5; ++x) snake.push_back({x, 0});
    snake.push_back({4, 1});
    for (int x = 4; x >= 0; --x) snake.push_back({x, 2});
    snake.push_back({0, 3});
    for (int x = 0; x < 5; ++x) snake.push_back({x, 4});
    const Board corridor = board(snake);
    EXPECT_EQ(countSolutions(corridor, 2).solutions, 1u);
    EXPECT_EQ(rateHardness(corridor), 0u);

    const Board open = board(rectangle(5, 5, {0, 0}));
    EXPECT_GT(rateHardness(open), 0u);
    EXPECT_EQ(rateHardness(open), countSolutions(open, 2).hardness);
}

TEST(Solver, PlainSearchStopsAtItsCap) {
    const SolveStats s = countSolutionsPlain(board(rectangle(7, 7, {0, 0})), 1u << 30, 1000);
    EXPECT_TRUE(s.capped);
    EXPECT_FALSE(s.exact);
    EXPECT_EQ(s.nodes, 1001u);
}

TEST(Board, RefusesCellsThatMakeNoBoard) {
    Board b;
    std::string reason;
    EXPECT_FALSE(Board::build({}, b, reason));
    EXPECT_FALSE(Board::build({{0, 0}, {-1, 0}}, b, reason));
    EXPECT_FALSE(Board::build({{0, 0}, {1, 0}, {0, 0}}, b, reason));
    // A malformed file may name a far-away cell; the board is refused, not allocated.
    EXPECT_FALSE(Board::build({{0, 0}, {2000000000, 0}}, b, reason));
    EXPECT_NE(reason.find("larger"), std::string::npos);
}
