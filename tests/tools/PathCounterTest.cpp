// The frontier counter against published tables and against the searches on boards with holes.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/BoardCells.h"
#include "tools/levels/Board.h"
#include "tools/levels/Generator.h"
#include "tools/levels/PathCounter.h"
#include "tools/levels/Rng.h"
#include "tools/levels/Solver.h"

using namespace qv::levels;
using qv::levels::fixtures::board;
using qv::levels::fixtures::rectangle;

TEST(PathCounter, OpenSquaresMatchThePublishedTables) {
    // Directed strokes over every start, and from a corner, on the open n x n board.
    const uint64_t anyStart[] = {1, 8, 40, 552, 8648, 458696, 27070560, 6046626568ull, 1490832682992ull};
    const uint64_t fromCorner[] = {1, 2, 8, 52, 824, 22144, 1510446, 180160012, 54986690944ull};
    for (int n = 1; n <= 9; ++n) {
        SCOPED_TRACE(n);
        const Board b = board(rectangle(n, n, {0, 0}));
        EXPECT_EQ(toDecimal(*countStrokesAnyStart(b)), std::to_string(anyStart[n - 1]));
        EXPECT_EQ(toDecimal(*countStrokesFrom(b, 0)), std::to_string(fromCorner[n - 1]));
    }
    // The search agrees where it is quick.
    for (int n = 2; n <= 6; ++n)
        EXPECT_EQ(countSolutions(board(rectangle(n, n, {0, 0})), UINT64_MAX).solutions, fromCorner[n - 1]) << n;
}

TEST(PathCounter, AgreesWithThePlainSearchOnBoardsWithHoles) {
    // Random strokes' cells in boxes up to 5 x 5, every start, turned either way.
    Rng rng(7);
    int boards = 0;
    for (int k = 0; k < 60; ++k) {
        const int w = rng.range(1, 5), h = rng.range(2, 5);
        const Level stroke = growStroke(rng.range(2, std::min(18, w * h)), w, h, rng.next());
        if (stroke.empty()) continue;
        ++boards;
        StrokeCount sum = 0;
        for (size_t s = 0; s < stroke.size(); ++s) {
            Level cells = stroke;
            std::swap(cells[0], cells[s]);
            const Board b = board(cells);
            const uint64_t plain = countSolutionsPlain(b, UINT64_MAX, UINT64_MAX).solutions;
            ASSERT_EQ(toDecimal(*countStrokesFrom(b, 0)), std::to_string(plain)) << "board " << k << " start " << s;
            EXPECT_EQ(toDecimal(countStrokes(b).solutions), std::to_string(plain));
            sum += plain;
        }
        EXPECT_EQ(toDecimal(*countStrokesAnyStart(board(stroke))), toDecimal(sum)) << "board " << k;
    }
    EXPECT_GT(boards, 50);
}

TEST(PathCounter, LargeBoardsWithHolesAndTheLimits) {
    // A 10 x 12 ring: the stroke can only run round it, from either neighbour of the start.
    Level ring;
    for (int x = 0; x < 10; ++x) ring.push_back({x, 0});
    for (int y = 1; y < 12; ++y) ring.push_back({9, y});
    for (int x = 8; x >= 0; --x) ring.push_back({x, 11});
    for (int y = 10; y >= 1; --y) ring.push_back({0, y});
    const Board b = board(ring);
    EXPECT_EQ(toDecimal(*countStrokesFrom(b, 0)), "2");
    EXPECT_EQ(toDecimal(*countStrokesAnyStart(b)), std::to_string(2 * b.cellCount()));
    const ExactCount exact = countStrokes(b);
    EXPECT_TRUE(exact.known);
    EXPECT_EQ(toDecimal(exact.solutions), "2");
    EXPECT_FALSE(exact.byProgramme);  // a thin board: the search settles it at once
    // An open board has more strokes than the search's budget allows: the programme counts.
    const ExactCount open = countStrokes(board(rectangle(6, 6, {0, 0})));
    EXPECT_TRUE(open.byProgramme);
    EXPECT_EQ(toDecimal(open.solutions), "22144");
    // The game's count: nothing on a single cell, the programme's count is the one stroke.
    EXPECT_EQ(toDecimal(countStrokes(board({{0, 0}})).solutions), "0");
    EXPECT_EQ(toDecimal(*countStrokesFrom(board({{0, 0}}), 0)), "1");
    // Wider than the programme keeps on both sides: refused, not guessed.
    EXPECT_FALSE(countStrokesAnyStart(board(rectangle(kMaxCounterSide + 1, kMaxCounterSide + 1, {0, 0}))));
    EXPECT_EQ(toDecimal(StrokeCount{1} << 100), "1267650600228229401496703205376");
}
