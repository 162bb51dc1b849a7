// Boards the level-tool tests build in code: a rectangle's cells with its start first, and the
// checked board made of them.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "tools/levels/Board.h"

namespace qv::levels::fixtures {

// Cells of a w x h rectangle, the given start first.
inline Level rectangle(int w, int h, Cell start) {
    Level cells{start};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (Cell{x, y} != start) cells.push_back({x, y});
    return cells;
}

inline Board board(const Level& cells) {
    Board b;
    std::string reason;
    EXPECT_TRUE(Board::build(cells, b, reason)) << reason;
    return b;
}

}  // namespace qv::levels::fixtures
