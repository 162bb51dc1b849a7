// A level as a graph for the search: its open cells numbered in file order (cell 0 is the
// start, where the tail lies) with their orthogonal open neighbours and checkerboard colours.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/levels/LevelFile.h"

namespace qv::levels {

class Board {
public:
    // Boards larger than this are refused rather than allocated (a malformed file may name a
    // cell at column two billion).
    static constexpr int kMaxSide = 64;

    // False with a reason when the cells cannot form a board (empty, negative, repeated or
    // too far apart); the stroke order itself is not checked here.
    static bool build(const Level& cells, Board& out, std::string& reason);

    int cellCount() const { return static_cast<int>(cells_.size()); }
    int width() const { return width_; }
    int height() const { return height_; }
    const Level& cells() const { return cells_; }
    // Up to four neighbour indices, -1 padded.
    const std::array<int, 4>& neighbours(int i) const { return neighbours_[static_cast<size_t>(i)]; }
    // The eight cells around cell i in circular order (E, NE, N, NW, W, SW, S, SE), -1 where
    // there is no open cell; the even positions are the orthogonal neighbours.
    const std::array<int, 8>& ring(int i) const { return ring_[static_cast<size_t>(i)]; }
    int colour(int i) const { return (cells_[static_cast<size_t>(i)].x + cells_[static_cast<size_t>(i)].y) & 1; }
    // Index of the cell at (x, y) or -1.
    int indexAt(int x, int y) const;

private:
    Level cells_;
    int width_ = 0;
    int height_ = 0;
    std::vector<int> grid_;
    std::vector<std::array<int, 4>> neighbours_;
    std::vector<std::array<int, 8>> ring_;
};

// Whether moving onto a cell splits what is free around it: walking the eight cells of its
// ring (E, NE, N, NW, W, SW, S, SE; `member(k)` says whether position k is free, or the cell
// moved onto), more than one run of free cells that touches an orthogonal neighbour means the
// free area may fall apart there. False when the whole ring is free.
template <class Member>
bool ringSplits(const Member& member) {
    int start = -1;
    for (int k = 0; k < 8 && start < 0; ++k)
        if (!member(k)) start = k;
    if (start < 0) return false;
    int runs = 0;
    bool inRun = false, side = false;
    for (int k = start + 1; k <= start + 8; ++k) {
        if (member(k & 7)) {
            side = side || (k % 2 == 0);
            inRun = true;
        } else if (inRun) {
            runs += side;
            inRun = side = false;
        }
    }
    return runs > 1;
}

}  // namespace qv::levels
