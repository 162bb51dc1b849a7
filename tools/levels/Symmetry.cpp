#include "tools/levels/Symmetry.h"

#include <algorithm>
#include <climits>
#include <unordered_map>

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

namespace {

// Two bytes a cell: the tools' boards are far below 256 a side.
std::string packed(const Level& sorted) {
    std::string key;
    key.reserve(sorted.size() * 2);
    for (const auto& c : sorted) {
        key += static_cast<char>(c.x & 0xff);
        key += static_cast<char>(c.y & 0xff);
    }
    return key;
}

Level withCell(const Level& cells, Cell extra) {
    Level out = cells;
    out.push_back(extra);
    return out;
}

Level without(const Level& cells, size_t k) {
    Level out;
    out.reserve(cells.size());
    for (size_t i = 0; i < cells.size(); ++i)
        if (i != k) out.push_back(cells[i]);
    return out;
}

}  // namespace

std::string shapeKey(const Level& cells) {
    std::string best;
    for (int k = 0; k < kSymmetries; ++k) {
        Level t = transformLevel(cells, k);
        std::sort(t.begin(), t.end(), cellLess);
        std::string key = packed(t);
        if (k == 0 || key < best) best = std::move(key);
    }
    return best;
}

std::vector<NearRepeat> findNearRepeats(const std::vector<Level>& levels, int minCells) {
    // Two shapes lie within two cells when they share a core: one cell off each (one moved),
    // one cell off one (one more), or the smaller plus a cell beside it equals the larger less
    // one (two more; the larger is one stroke, so one of its two extra cells touches the rest).
    std::vector<NearRepeat> out(levels.size());
    std::vector<std::string> shapes(levels.size());
    std::unordered_map<std::string, int> whole, lessOne, plusOne;
    std::unordered_map<std::string, int> boards;
    for (size_t i = 0; i < levels.size(); ++i) {
        const Level& level = levels[i];
        if (level.empty()) continue;
        const int me = static_cast<int>(i);
        shapes[i] = shapeKey(level);
        const std::string& shape = shapes[i];
        const bool large = static_cast<int>(level.size()) >= minCells;
        NearRepeat& found = out[i];
        const auto note = [&](int j) {
            const size_t at = static_cast<size_t>(j);
            if (j == me || shapes[at] == shape || static_cast<int>(levels[at].size()) < minCells) return;
            if (found.other < 0 || j < found.other) found = {j, false};
        };
        // The same shape with another start; the same board again is a plain repeat.
        const bool repeat = !boards.emplace(canonicalKey(level), me).second;
        if (const auto at = whole.find(shape); at != whole.end() && !repeat) found = {at->second, true};
        std::vector<std::string> cores, grown;
        if (large && !found.sameShape) {
            for (size_t k = 0; k < level.size(); ++k) cores.push_back(shapeKey(without(level, k)));
            static constexpr int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
            std::vector<Cell> beside;
            for (const auto& c : level)
                for (int d = 0; d < 4; ++d) {
                    const Cell n{c.x + dx[d], c.y + dy[d]};
                    if (std::find(level.begin(), level.end(), n) == level.end() &&
                        std::find(beside.begin(), beside.end(), n) == beside.end())
                        beside.push_back(n);
                }
            for (const auto& n : beside) grown.push_back(shapeKey(withCell(level, n)));
            for (const auto& core : cores) {
                for (const auto* map : {&lessOne, &whole, &plusOne})
                    if (const auto at = map->find(core); at != map->end()) note(at->second);
            }
            if (const auto at = lessOne.find(shape); at != lessOne.end()) note(at->second);
            for (const auto& g : grown)
                if (const auto at = lessOne.find(g); at != lessOne.end()) note(at->second);
        }
        whole.emplace(shape, me);
        for (const auto& core : cores) lessOne.emplace(core, me);
        for (const auto& g : grown) plusOne.emplace(g, me);
    }
    return out;
}

}  // namespace qv::levels
