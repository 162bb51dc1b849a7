/*
 * Lists a level's cells in each of its eight orientations, sorts each list behind its start cell
 * and keeps the smallest, so that turned or mirrored copies of a board reduce to one list and one
 * text key.
 */
#include "tools/levels/Symmetry.h"

#include <algorithm>
#include <climits>

namespace qv::levels {

namespace {
bool cellLess(const Cell& a, const Cell& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; }

// Start cell first, the rest in row-then-column order.
Level ordered(Level cells) {
    // The size guard keeps begin() + 1 from passing the end of an empty level.
    if (cells.size() > 1) std::sort(cells.begin() + 1, cells.end(), cellLess);
    return cells;
}

bool levelLess(const Level& a, const Level& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), cellLess);
}
}  // namespace

Level transformLevel(const Level& cells, int k) {
    Level out;
    out.reserve(cells.size());
    int minX = INT_MAX, minY = INT_MAX;
    for (const auto& c : cells) {
        int x = c.x, y = c.y;
        if (k & 4) x = -x;  // mirror first, then turn a quarter k & 3 times
        for (int t = 0; t < (k & 3); ++t) {
            // A turn sends (x, y) to (-y, x) and may go negative until the shift below: for k = 2,
            // (0,0) (1,0) turns into (0,0) (-1,0), then shifts to (1,0) (0,0).
            const int nx = -y;
            y = x;
            x = nx;
        }
        out.push_back({x, y});
        minX = std::min(minX, x);
        minY = std::min(minY, y);
    }
    for (auto& c : out) {
        c.x -= minX;
        c.y -= minY;
    }
    return out;
}

Level canonicalLevel(const Level& cells) {
    Level best = ordered(transformLevel(cells, 0));
    for (int k = 1; k < kSymmetries; ++k) {
        Level t = ordered(transformLevel(cells, k));
        if (levelLess(t, best)) best = std::move(t);
    }
    return best;
}

std::string canonicalKey(const Level& cells) {
    std::string key;
    for (const auto& c : canonicalLevel(cells)) key += std::to_string(c.x) + "," + std::to_string(c.y) + ";";
    return key;
}

}  // namespace qv::levels
