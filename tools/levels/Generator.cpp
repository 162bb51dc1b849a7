#include "tools/levels/Generator.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <set>
#include <string>

#include "tools/levels/Board.h"
#include "tools/levels/Rating.h"
#include "tools/levels/Rng.h"
#include "tools/levels/Solver.h"
#include "tools/levels/Symmetry.h"

namespace qv::levels {

namespace {

constexpr int kDx[4] = {1, -1, 0, 0};
constexpr int kDy[4] = {0, 0, 1, -1};

class StrokeGrower {
public:
    StrokeGrower(int width, int height, uint64_t seed)
        : w_(width), h_(height), rng_(seed), used_(static_cast<size_t>(width * height), 0) {}

    bool grow(int cells) {
        const int start = static_cast<int>(rng_.below(static_cast<uint32_t>(w_ * h_)));
        path_.push_back(start);
        used_[static_cast<size_t>(start)] = 1;
        const int budget = 400 * cells + 2000;
        for (int step = 0; step < budget && static_cast<int>(path_.size()) < cells; ++step) {
            const bool front = rng_.chance(1, 2);
            // An occasional bend-back even when the stroke could go on keeps it from always
            // spiralling the same way.
            if (path_.size() > 2 && rng_.chance(1, 10)) {
                backbite(front);
                continue;
            }
            if (extend(front) || extend(!front)) continue;
            backbite(front);
        }
        if (static_cast<int>(path_.size()) != cells) return false;
        // Shuffle the stroke inside its cell set so the start is not always where growth began.
        for (int i = 0; i < 3 * cells; ++i) backbite(rng_.chance(1, 2));
        return true;
    }

    Level level() const {
        Level out;
        int minX = w_, minY = h_;
        for (int c : path_) {
            minX = std::min(minX, c % w_);
            minY = std::min(minY, c / w_);
        }
        for (int c : path_) out.push_back({c % w_ - minX, c / w_ - minY});
        return out;
    }

private:
    int neighbour(int c, int d) const {
        const int x = c % w_ + kDx[d], y = c / w_ + kDy[d];
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return -1;
        return y * w_ + x;
    }

    int freeWays(int c) const {
        int n = 0;
        for (int d = 0; d < 4; ++d) {
            const int j = neighbour(c, d);
            if (j >= 0 && !used_[static_cast<size_t>(j)]) ++n;
        }
        return n;
    }

    bool extend(bool front) {
        const int end = front ? path_.front() : path_.back();
        int options[4];
        int n = 0;
        for (int d = 0; d < 4; ++d) {
            const int j = neighbour(end, d);
            if (j >= 0 && !used_[static_cast<size_t>(j)]) options[n++] = j;
        }
        if (n == 0) return false;
        int pick = options[rng_.below(static_cast<uint32_t>(n))];
        // Half the time hug the walls and the stroke (fewest onward ways first): that fills
        // pockets instead of leaving a scatter of single holes.
        if (rng_.chance(1, 2)) {
            int best = 5;
            for (int k = 0; k < n; ++k) {
                const int ways = freeWays(options[k]);
                if (ways < best) {
                    best = ways;
                    pick = options[k];
                }
            }
        }
        used_[static_cast<size_t>(pick)] = 1;
        if (front)
            path_.push_front(pick);
        else
            path_.push_back(pick);
        return true;
    }

    // Joins an end to a stroke cell next to it and drops the link that closed the loop, so
    // the stroke keeps its cells but ends somewhere new.
    void backbite(bool front) {
        const int size = static_cast<int>(path_.size());
        if (size < 3) return;
        const int end = front ? path_.front() : path_.back();
        const int inner = front ? path_[1] : path_[static_cast<size_t>(size - 2)];
        int options[4];
        int n = 0;
        for (int d = 0; d < 4; ++d) {
            const int j = neighbour(end, d);
            if (j >= 0 && used_[static_cast<size_t>(j)] && j != inner) options[n++] = j;
        }
        if (n == 0) return;
        const int target = options[rng_.below(static_cast<uint32_t>(n))];
        const int at = static_cast<int>(std::find(path_.begin(), path_.end(), target) - path_.begin());
        if (front)
            std::reverse(path_.begin(), path_.begin() + at);
        else
            std::reverse(path_.begin() + at + 1, path_.end());
    }

    int w_, h_;
    Rng rng_;
    std::vector<uint8_t> used_;
    std::deque<int> path_;
};

Level makeLevel(std::initializer_list<Cell> cells) { return Level(cells); }

// Two levels are the same puzzle when they have the same cells and the same start, turned or
// mirrored.
std::string boardKey(const Level& cells) { return canonicalKey(cells); }

}  // namespace

const std::vector<Level>& introLevels() {
    static const std::vector<Level> levels = {
        // The tutorial: a short bend, so the demonstration shows both a step and a turn.
        makeLevel({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}),
        makeLevel({{0, 0}, {0, 1}, {0, 2}}),
        makeLevel({{0, 0}, {1, 0}, {2, 0}, {3, 0}}),
        // One wrong turn strands a cell.
        makeLevel({{0, 0}, {0, 1}, {1, 1}, {1, 0}, {2, 0}}),
        makeLevel({{0, 0}, {1, 0}, {1, 1}, {0, 1}}),
        makeLevel({{0, 1}, {0, 0}, {1, 0}, {2, 0}, {2, 1}}),
        makeLevel({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}}),
        makeLevel({{0, 1}, {0, 0}, {1, 0}, {1, 1}, {1, 2}, {0, 2}}),
        // A start in the middle.
        makeLevel({{1, 1}, {0, 1}, {0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}}),
    };
    return levels;
}

bool checkGenerateOptions(const GenerateOptions& o, std::string& reason) {
    if (o.count < 1) {
        reason = "--count must be at least 1";
        return false;
    }
    if (o.maxWidth < 1 || o.maxHeight < 1 || o.maxWidth > Board::kMaxSide || o.maxHeight > Board::kMaxSide) {
        reason = "box must lie between 1 x 1 and " + std::to_string(Board::kMaxSide) + " x " +
                 std::to_string(Board::kMaxSide);
        return false;
    }
    if (o.minCells < 2 || o.maxCells < o.minCells || o.maxCells > o.maxWidth * o.maxHeight) {
        reason = "--cells must be A-B with 2 <= A <= B <= " + std::to_string(o.maxWidth * o.maxHeight);
        return false;
    }
    if (o.maxRating > 0 && o.maxHardness > 0) {
        reason = "a rating band and a hardness band cannot both be set";
        return false;
    }
    if (o.minRating < 0 || o.maxRating < o.minRating) {
        reason = "the rating band must be R1-R2 with 0 <= R1 <= R2";
        return false;
    }
    if (o.candidates < 1) {
        reason = "candidates must be at least 1";
        return false;
    }
    return true;
}

Level growStroke(int cells, int width, int height, uint64_t seed) {
    if (cells < 1 || cells > width * height) return {};
    StrokeGrower g(width, height, seed);
    if (!g.grow(cells)) return {};
    return g.level();
}

std::vector<GeneratedLevel> generateLevels(const GenerateOptions& o, const ProgressFn& progress) {
    std::vector<GeneratedLevel> out;
    std::string reason;
    if (!checkGenerateOptions(o, reason)) return out;
    Rng rng(o.seed);
    const auto& intro = introLevels();
    const int introCount = o.intro ? std::min<int>(o.count, static_cast<int>(intro.size())) : 0;
    std::set<std::string> used;
    for (const auto& level : o.avoid) used.insert(boardKey(level));
    for (int i = 0; i < introCount; ++i) {
        used.insert(boardKey(intro[static_cast<size_t>(i)]));
        Board b;
        Board::build(intro[static_cast<size_t>(i)], b, reason);
        const SolveStats s = countSolutions(b, 2);
        out.push_back({intro[static_cast<size_t>(i)], s.solutions, s.hardness, ratePlayer(intro[static_cast<size_t>(i)]).rating});
        if (progress) progress(i + 1, o.count);
    }
    const int generated = o.count - introCount;
    const bool byRating = o.maxRating > 0;
    const bool targeted = o.maxHardness > 0 || byRating;
    for (int i = 0; i < generated; ++i) {
        const double t = generated > 1 ? static_cast<double>(i) / (generated - 1) : 0.0;
        const int base = o.minCells + static_cast<int>((o.maxCells - o.minCells) * t + 0.5);
        const int spread = std::max(1, base / 8);
        const double lo = byRating ? std::max(o.minRating, 1) : static_cast<double>(std::max<uint64_t>(o.minHardness, 1));
        const double hi = byRating ? std::max(o.maxRating, 1) : static_cast<double>(std::max<uint64_t>(o.maxHardness, 1));
        const double target = lo * std::pow(hi / lo, t);
        std::vector<GeneratedLevel> pool;
        // Draw the candidates; when none of them lands in the hardness band (or all were
        // dropped for their search cost), keep drawing until one does.
        for (int round = 0; round < o.candidates || (pool.empty() && round < 100 * o.candidates); ++round) {
            const int cells = std::clamp(base + rng.range(-spread, spread), o.minCells, o.maxCells);
            int w = o.maxWidth, h = o.maxHeight;
            for (int tries = 0; tries < 100; ++tries) {
                const int cw = rng.range(1, o.maxWidth), ch = rng.range(1, o.maxHeight);
                // Leave out at most two cells in five: enough for holes and arms, not a maze.
                if (cw * ch >= cells && cw * ch * 3 <= cells * 5 + 3) {
                    w = cw;
                    h = ch;
                    break;
                }
            }
            if (w * h < cells) continue;
            Level stroke = growStroke(cells, w, h, rng.next());
            Board b;
            if (stroke.empty() || used.count(boardKey(stroke)) || !Board::build(stroke, b, reason)) continue;
            // Past the first few sizes a plain filled rectangle is no shape at all.
            if (cells >= 8 && b.width() * b.height() == cells) continue;
            std::vector<Problem> problems;
            checkLevel(stroke, 1, ParseOptions{o.maxWidth <= kMaxScreenColumns && o.maxHeight <= kMaxScreenRows}, problems);
            if (!problems.empty()) continue;
            const SolveStats s = countSolutions(b, 2);
            if (s.solutions == 0 || s.nodes > o.nodeBudget) continue;
            if (targeted && !byRating && (s.hardness < o.minHardness || s.hardness > o.maxHardness)) continue;
            uint64_t solutions = s.solutions;
            if (o.maxSolutions > 0) {
                // One over the maximum tells a board with too many from one at the maximum.
                const SolveStats all = countSolutions(b, o.maxSolutions + 1, o.nodeBudget);
                if (all.capped || all.solutions > o.maxSolutions) continue;
                solutions = all.solutions;
            }
            int rating = -1;  // rated after the pick when the band is the hardness
            if (byRating) {
                const PlayerRating r = ratePlayer(stroke, o.nodeBudget * 10);
                if (!r.complete || r.rating < o.minRating || r.rating > o.maxRating) continue;
                rating = r.rating;
            }
            pool.push_back({std::move(stroke), solutions, s.hardness, rating});
        }
        if (pool.empty()) return out;
        size_t pick = pool.size() / 2;
        if (targeted) {
            double bestGap = 1e300;
            for (size_t k = 0; k < pool.size(); ++k) {
                const double score = byRating ? pool[k].rating : static_cast<double>(pool[k].hardness);
                const double gap = std::abs(std::log((score + 1.0) / (target + 1.0)));
                if (gap < bestGap) {
                    bestGap = gap;
                    pick = k;
                }
            }
        } else {
            std::stable_sort(pool.begin(), pool.end(),
                             [](const auto& a, const auto& b) { return a.hardness < b.hardness; });
        }
        if (pool[pick].rating < 0) pool[pick].rating = ratePlayer(pool[pick].cells).rating;
        used.insert(boardKey(pool[pick].cells));
        out.push_back(std::move(pool[pick]));
        if (progress) progress(introCount + i + 1, o.count);
    }
    // In rising hardness, so files with touching bands chain into one rising sequence.
    if (byRating)
        std::stable_sort(out.begin() + introCount, out.end(),
                         [](const auto& a, const auto& b) { return a.rating < b.rating; });
    else if (targeted)
        std::stable_sort(out.begin() + introCount, out.end(),
                         [](const auto& a, const auto& b) { return a.hardness < b.hardness; });
    return out;
}

}  // namespace qv::levels
