/*
 * Turns a level's list of cells into a lookup grid and adjacency tables. build checks the
 * coordinates first, since they set the grid's size, then fills the grid, and only then derives
 * neighbours and rings through indexAt, which reads that grid.
 */
#include "tools/levels/Board.h"

#include <algorithm>

namespace qv::levels {

bool Board::build(const Level& cells, Board& out, std::string& reason) {
    if (cells.empty()) {
        reason = "empty level";
        return false;
    }
    int maxX = 0, maxY = 0;
    for (const auto& c : cells) {
        if (c.x < 0 || c.y < 0) {
            reason = "negative coordinate";
            return false;
        }
        if (c.x >= kMaxSide || c.y >= kMaxSide) {
            reason = "board larger than " + std::to_string(kMaxSide) + " x " + std::to_string(kMaxSide);
            return false;
        }
        maxX = std::max(maxX, c.x);
        maxY = std::max(maxY, c.y);
    }
    // Everything is built in a local board, so out stays unchanged when a repeated cell is found.
    Board b;
    b.cells_ = cells;
    b.width_ = maxX + 1;
    b.height_ = maxY + 1;
    b.grid_.assign(static_cast<size_t>(b.width_ * b.height_), -1);
    for (size_t i = 0; i < cells.size(); ++i) {
        // Row by row: with width 5, cell (2, 3) has slot 17.
        int& slot = b.grid_[static_cast<size_t>(cells[i].y * b.width_ + cells[i].x)];
        if (slot >= 0) {
            reason = "repeated cell";
            return false;
        }
        slot = static_cast<int>(i);
    }
    b.neighbours_.resize(cells.size());
    static constexpr int dx[4] = {1, -1, 0, 0};
    static constexpr int dy[4] = {0, 0, 1, -1};
    for (size_t i = 0; i < cells.size(); ++i) {
        auto& nb = b.neighbours_[i];
        nb.fill(-1);
        int n = 0;
        for (int d = 0; d < 4; ++d) {
            const int j = b.indexAt(cells[i].x + dx[d], cells[i].y + dy[d]);
            // Found neighbours are packed to the front, so the first -1 ends the list.
            if (j >= 0) nb[static_cast<size_t>(n++)] = j;
        }
    }
    // Unlike the neighbours, ring entries keep their fixed positions, with -1 in the gaps.
    static constexpr int rx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    static constexpr int ry[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    b.ring_.resize(cells.size());
    for (size_t i = 0; i < cells.size(); ++i)
        for (int k = 0; k < 8; ++k)
            b.ring_[i][static_cast<size_t>(k)] = b.indexAt(cells[i].x + rx[k], cells[i].y + ry[k]);
    out = std::move(b);
    return true;
}

int Board::indexAt(int x, int y) const {
    // Without the x check, x == width_ would read the first cell of the next row.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return -1;
    return grid_[static_cast<size_t>(y * width_ + x)];
}

}  // namespace qv::levels
