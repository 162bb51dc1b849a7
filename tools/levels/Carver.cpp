#include "tools/levels/Carver.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <string>

#include "tools/levels/Board.h"
#include "tools/levels/Rng.h"
#include "tools/levels/PathCounter.h"
#include "tools/levels/Solver.h"

namespace qv::levels {

namespace {

constexpr int kDx[4] = {1, -1, 0, 0};
constexpr int kDy[4] = {0, 0, 1, -1};

// Solutions past this are all "too many": the count only has to say which way is downhill.
constexpr uint64_t kCountCap = 400;
constexpr uint64_t kCountBudget = 40000;
constexpr uint64_t kRatingBudget = 3000000;
// Growth checks each new cell with a search this short first; a board it cannot settle goes to
// the frontier counter.
constexpr uint64_t kGrowBudget = 20000;
// The growth lets a board of the cells so far have a few solutions more than the goal: a later
// cell often rules the others out, and a growth held to the goal's count stalls half way.
constexpr uint64_t kGrowSolutions = 12;
// Past this size a random stroke has far too many solutions to walk down from; the board is
// grown one cell at a time instead, each kept only while the board stays within its solutions.
constexpr int kGrowFrom = 30;
// Energy of a stroke that Board::build refuses. A move to such a stroke is taken only when the
// current one is refused too.
constexpr double kUnreached = 1e9;

struct Score {
    double energy = kUnreached;
    uint64_t solutions = 0;
    PlayerRating rating;
    bool rated = false;
};

class Carver {
public:
    explicit Carver(const CarveGoal& goal)
        : g_(goal), rng_(goal.seed), used_(static_cast<size_t>(goal.width * goal.height), 0) {
        allowed_ = g_.allowed;
        // A mask of the wrong size, an empty one included, opens the whole box.
        if (allowed_.size() != used_.size()) allowed_.assign(used_.size(), 1);
    }

    std::optional<CarvedLevel> run() {
        if (!(g_.minCells >= kGrowFrom ? growStroke() : seedStroke())) return std::nullopt;
        Score current = score();
        std::deque<int> bestPath = path_;
        Score best = current;
        for (int step = 0; step < g_.steps && best.energy > 0.0; ++step) {
            // Bending the far end back leaves the board as it is, so it is free: it gives the
            // end moves below new places to work.
            for (int k = rng_.range(0, 3); k > 0; --k) backbite(false);
            const std::deque<int> before = path_;
            const std::vector<uint8_t> usedBefore = used_;
            if (!mutate()) continue;
            const Score next = score();
            const double temperature = 4.0 * (1.0 - static_cast<double>(step) / g_.steps) + 0.3;
            const double delta = next.energy - current.energy;
            if (delta <= 0.0 || (next.energy < kUnreached && rng_.below(1000000) < 1000000.0 * std::exp(-delta / temperature))) {
                current = next;
                if (current.energy < best.energy) {
                    best = current;
                    bestPath = path_;
                }
            } else {
                path_ = before;
                used_ = usedBefore;
            }
        }
        path_ = bestPath;
        // Too many solutions from this start: another start of the same cells may have few.
        if (best.energy > 0.0 && g_.minCells >= kGrowFrom && best.solutions > g_.maxSolutions && restart()) {
            const Score again = score();
            if (again.energy < best.energy) best = again;
        }
        if (best.energy > 0.0) return std::nullopt;
        CarvedLevel out;
        out.cells = level();
        out.solutions = best.solutions;
        out.rating = best.rating;
        return out;
    }

private:
    int w() const { return g_.width; }
    int h() const { return g_.height; }
    // Takes the -1 of neighbour() as a closed cell; that test must stay first, before the
    // indexing.
    bool open(int c) const { return c >= 0 && allowed_[static_cast<size_t>(c)] && !used_[static_cast<size_t>(c)]; }

    int neighbour(int c, int d) const {
        const int x = c % w() + kDx[d], y = c / w() + kDy[d];
        if (x < 0 || y < 0 || x >= w() || y >= h()) return -1;
        return y * w() + x;
    }

    // Grows the far end, then the near end when that is stuck, and bends a random end when both
    // are. With 10 to 12 cells it aims at 11 and stops after 550 tries; a shorter stroke still
    // passes, since the size penalty in score() pulls it longer.
    bool seedStroke() {
        std::vector<int> starts;
        for (int c = 0; c < w() * h(); ++c)
            if (allowed_[static_cast<size_t>(c)]) starts.push_back(c);
        if (starts.empty()) return false;
        const int start = starts[rng_.below(static_cast<uint32_t>(starts.size()))];
        path_.push_back(start);
        used_[static_cast<size_t>(start)] = 1;
        const int target = (g_.minCells + g_.maxCells) / 2;
        for (int step = 0; step < 50 * target && static_cast<int>(path_.size()) < target; ++step) {
            if (!extend(false) && !extend(true)) backbite(rng_.chance(1, 2));
        }
        return path_.size() >= 2;
    }

    // The stroke grown from a random start, a cell at a time at either end, each cell kept when
    // the board of the cells so far still has few solutions (kGrowSolutions). When neither end
    // can take a cell the stroke gives up a few at one end and tries again; the longest stroke
    // met is kept. Each check is cheap because the boards it meets have few solutions.
    bool growStroke() {
        std::vector<int> starts;
        for (int c = 0; c < w() * h(); ++c)
            if (allowed_[static_cast<size_t>(c)]) starts.push_back(c);
        if (starts.empty()) return false;
        const int target = (g_.minCells + g_.maxCells) / 2;
        const int start = starts[rng_.below(static_cast<uint32_t>(starts.size()))];
        path_.push_back(start);
        used_[static_cast<size_t>(start)] = 1;
        std::deque<int> bestPath = path_;
        for (int checks = 0; checks < 40 * target && static_cast<int>(path_.size()) < target;) {
            bool grown = false;
            const bool firstFront = rng_.chance(1, 3);
            for (int side = 0; side < 2 && !grown; ++side) {
                const bool front = (side == 0) == firstFront;
                const int end = front ? path_.front() : path_.back();
                int options[4];
                int n = 0;
                for (int d = 0; d < 4; ++d)
                    if (open(neighbour(end, d))) options[n++] = neighbour(end, d);
                // Random order, but now and then the cell with the fewest ways on first: that
                // fills the box instead of leaving a scatter of holes no end can reach.
                for (int k = n - 1; k > 0; --k) std::swap(options[k], options[rng_.below(static_cast<uint32_t>(k + 1))]);
                if (n > 1 && rng_.chance(2, 5)) {
                    int fewest = 0;
                    for (int k = 1; k < n; ++k)
                        if (freeWays(options[k]) < freeWays(options[fewest])) fewest = k;
                    std::swap(options[0], options[fewest]);
                }
                for (int k = 0; k < n && !grown; ++k) {
                    place(options[k], front);
                    ++checks;
                    if (fewEnough())
                        grown = true;
                    else
                        unplace(front);
                }
            }
            // Both ends boxed in: the stroke may still go round a pair of free cells beside it.
            if (!grown) grown = detour(checks, 40 * target);
            if (grown) {
                if (path_.size() > bestPath.size()) bestPath = path_;
                continue;
            }
            ++checks;
            const bool front = rng_.chance(1, 2);
            for (int k = rng_.range(1, 4); k > 0 && path_.size() > 1; --k) unplace(front);
        }
        path_ = bestPath;
        std::fill(used_.begin(), used_.end(), 0);
        for (int c : path_) used_[static_cast<size_t>(c)] = 1;
        return path_.size() >= 2;
    }

    // Two free cells side by side along a link of the stroke: the stroke goes round them, two
    // cells longer, kept when the board still has few solutions. This grows a large board from
    // inside where its ends have run into corners.
    bool detour(int& checks, int most) {
        const int size = static_cast<int>(path_.size());
        if (size < 2) return false;
        const int from = static_cast<int>(rng_.below(static_cast<uint32_t>(size - 1)));
        for (int k = 0; k < size - 1 && checks < most; ++k) {
            const size_t i = static_cast<size_t>((from + k) % (size - 1));
            const int a = path_[i], b = path_[i + 1];
            for (int d = 0; d < 4; ++d) {
                const int c = neighbour(a, d), e = neighbour(b, d);
                if (!open(c) || !open(e)) continue;
                goRound(i, c, e);
                ++checks;
                if (fewEnough()) return true;
                path_.erase(path_.begin() + static_cast<std::ptrdiff_t>(i + 1), path_.begin() + static_cast<std::ptrdiff_t>(i + 3));
                used_[static_cast<size_t>(c)] = used_[static_cast<size_t>(e)] = 0;
            }
        }
        return false;
    }

    // The stroke from link i to i + 1 goes through c and e, its two free neighbours on one side.
    void goRound(size_t i, int c, int e) {
        path_.insert(path_.begin() + static_cast<std::ptrdiff_t>(i + 1), {c, e});
        used_[static_cast<size_t>(c)] = used_[static_cast<size_t>(e)] = 1;
    }

    // The same change as a plain move of the search: the score judges it.
    bool insertPair() {
        const int size = static_cast<int>(path_.size());
        if (size < 2) return false;
        for (int tries = 0; tries < 8; ++tries) {
            const size_t i = rng_.below(static_cast<uint32_t>(size - 1));
            const int d = static_cast<int>(rng_.below(4));
            const int c = neighbour(path_[i], d), e = neighbour(path_[i + 1], d);
            if (!open(c) || !open(e)) continue;
            goRound(i, c, e);
            return true;
        }
        return false;
    }

    int freeWays(int c) const {
        int ways = 0;
        for (int d = 0; d < 4; ++d) ways += open(neighbour(c, d));
        return ways;
    }

    void place(int c, bool front) {
        used_[static_cast<size_t>(c)] = 1;
        if (front)
            path_.push_front(c);
        else
            path_.push_back(c);
    }

    void unplace(bool front) {
        const int c = front ? path_.front() : path_.back();
        used_[static_cast<size_t>(c)] = 0;
        if (front)
            path_.pop_front();
        else
            path_.pop_back();
    }

    // The cells in stroke order from `start` when exactly one stroke from there covers them
    // all, found a step at a time: of the moves from the head, the one after which the cells
    // left still have a stroke.
    static uint64_t strokesFrom(const Level& cells, size_t start, uint64_t limit) {
        Level order;
        order.push_back(cells[start]);
        for (size_t k = 0; k < cells.size(); ++k)
            if (k != start) order.push_back(cells[k]);
        Board b;
        std::string reason;
        if (!Board::build(order, b, reason)) return 0;
        const SolveStats s = countSolutions(b, limit, kGrowBudget);
        return s.capped && s.solutions < limit ? limit : s.solutions;
    }

    bool restart() {
        const Level cells = level();
        std::vector<size_t> order(cells.size());
        for (size_t k = 0; k < order.size(); ++k) order[k] = k;
        for (size_t k = order.size() - 1; k > 0; --k) std::swap(order[k], order[rng_.below(static_cast<uint32_t>(k + 1))]);
        for (const size_t start : order) {
            if (strokesFrom(cells, start, 2) != 1) continue;
            Level left = cells;
            Level stroke{left[start]};
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(start));
            while (!left.empty()) {
                bool moved = false;
                for (size_t k = 0; k < left.size() && !moved; ++k) {
                    const Cell head = stroke.back();
                    if (std::abs(left[k].x - head.x) + std::abs(left[k].y - head.y) != 1) continue;
                    if (left.size() > 1 && strokesFrom(left, k, 1) == 0) continue;
                    stroke.push_back(left[k]);
                    left.erase(left.begin() + static_cast<std::ptrdiff_t>(k));
                    moved = true;
                }
                if (!moved) break;
            }
            if (!left.empty()) continue;
            // Back into box cells: the level's cells are offset by the stroke's corner.
            int minX = w(), minY = h();
            for (int c : path_) {
                minX = std::min(minX, c % w());
                minY = std::min(minY, c / w());
            }
            path_.clear();
            for (const Cell& c : stroke) path_.push_back((c.y + minY) * w() + c.x + minX);
            return true;
        }
        return false;
    }

    // Whether the board of the stroke's cells has at most the goal's solutions.
    bool fewEnough() const {
        Board b;
        std::string reason;
        if (!Board::build(level(), b, reason)) return false;
        // Near the goal's size the allowance narrows, so the board arrives with none to rule out.
        const int left = (g_.minCells + g_.maxCells) / 2 - static_cast<int>(path_.size());
        const uint64_t allow =
            std::max(g_.maxSolutions, left <= 4 ? g_.maxSolutions : left <= 10 ? uint64_t{4} : kGrowSolutions);
        const SolveStats s = countSolutions(b, allow + 1, kGrowBudget);
        if (!s.capped) return s.solutions <= allow;
        if (s.solutions > allow) return false;
        // The search ran out of moves: the frontier counter settles it.
        const auto exact = countStrokesFrom(b, 0);
        return exact && *exact <= allow;
    }

    bool extend(bool front) {
        const int end = front ? path_.front() : path_.back();
        int options[4];
        int n = 0;
        for (int d = 0; d < 4; ++d)
            if (open(neighbour(end, d))) options[n++] = neighbour(end, d);
        if (n == 0) return false;
        place(options[rng_.below(static_cast<uint32_t>(n))], front);
        return true;
    }

    bool retract(bool front) {
        if (path_.size() <= 2) return false;
        unplace(front);
        return true;
    }

    // Joins an end to a stroke cell next to it and drops the link that closed the loop: the
    // same cells, a new end.
    bool backbite(bool front) {
        const int size = static_cast<int>(path_.size());
        if (size < 3) return false;
        const int end = front ? path_.front() : path_.back();
        const int inner = front ? path_[1] : path_[static_cast<size_t>(size - 2)];
        int options[4];
        int n = 0;
        for (int d = 0; d < 4; ++d) {
            const int j = neighbour(end, d);
            if (j >= 0 && used_[static_cast<size_t>(j)] && j != inner) options[n++] = j;
        }
        if (n == 0) return false;
        const int target = options[rng_.below(static_cast<uint32_t>(n))];
        const int at = static_cast<int>(std::find(path_.begin(), path_.end(), target) - path_.begin());
        // In a box 3 wide, the stroke 0 1 2 5 4 can join its far end 4 to cell 1. Reversing what
        // follows cell 1 gives 0 1 4 5 2, with 2 as the new end. The cells stay the same, so used_
        // needs no update.
        if (front)
            std::reverse(path_.begin(), path_.begin() + at);
        else
            std::reverse(path_.begin() + at + 1, path_.end());
        return true;
    }

    // One change of the board: the start moves (the near end), or the far end grows or
    // shrinks.
    bool mutate() {
        const int size = static_cast<int>(path_.size());
        const uint32_t roll = rng_.below(100);
        if (roll < 25) return backbite(true);
        if (roll < 33) return size < g_.maxCells + 2 && insertPair();
        if (roll < 45) return size < g_.maxCells + 2 && extend(false);
        if (roll < 65) return size > g_.minCells - 2 && retract(false);
        if (roll < 80) return size < g_.maxCells + 2 && extend(true);
        return size > g_.minCells - 2 && retract(true);
    }

    // Shifts the stroke so that its least column and row are 0, keeping its order, so the first
    // cell is still the start.
    Level level() const {
        Level out;
        int minX = w(), minY = h();
        for (int c : path_) {
            minX = std::min(minX, c % w());
            minY = std::min(minY, c / w());
        }
        for (int c : path_) out.push_back({c % w() - minX, c / w() - minY});
        return out;
    }

    bool startInside(const Level& cells, const Board& b) const {
        const Cell s = cells.front();
        if (s.x == 0 || s.y == 0 || s.x == b.width() - 1 || s.y == b.height() - 1) return false;
        int ways = 0;
        for (int j : b.neighbours(0)) ways += j >= 0;
        return ways >= 3;
    }

    Score score() {
        Score s;
        const Level cells = level();
        Board b;
        std::string reason;
        if (!Board::build(cells, b, reason)) return s;
        double energy = 0.0;
        const int n = b.cellCount();
        if (n < g_.minCells) energy += 6.0 * (g_.minCells - n);
        if (n > g_.maxCells) energy += 6.0 * (n - g_.maxCells);
        if (g_.startInside && !startInside(cells, b)) energy += 25.0;
        SolveStats count = countSolutions(b, kCountCap, kCountBudget);
        // The stroke read backwards is a solution too: from its far end the board may have
        // fewer, and then the far end becomes the start.
        if (count.solutions > g_.maxSolutions && path_.size() > 2) {
            std::reverse(path_.begin(), path_.end());
            Board back;
            const SolveStats other =
                Board::build(level(), back, reason) ? countSolutions(back, kCountCap, kCountBudget) : SolveStats{};
            if (!other.capped && other.solutions >= 1 && other.solutions < count.solutions) return score();
            std::reverse(path_.begin(), path_.end());
        }
        s.solutions = count.solutions;
        double many = static_cast<double>(count.solutions);
        // The search stopped short: the frontier counter says how far downhill there is.
        if (count.capped || count.solutions >= kCountCap) {
            const auto exact = countStrokesFrom(b, 0);
            many = exact ? toDouble(*exact) : static_cast<double>(kCountCap);
            s.solutions = exact && *exact < UINT64_MAX ? static_cast<uint64_t>(*exact) : UINT64_MAX;
        }
        if (many > static_cast<double>(g_.maxSolutions))
            energy += 10.0 * std::log2(many / static_cast<double>(g_.maxSolutions)) + 5.0;
        if (energy == 0.0) {
            s.rating = ratePlayer(cells, kRatingBudget);
            s.rated = true;
            if (!s.rating.complete) {
                energy += 40.0;
            } else {
                if (s.rating.rating < g_.minRating) energy += 0.5 * (g_.minRating - s.rating.rating) + 1.0;
                if (s.rating.rating > g_.maxRating) energy += 0.5 * (s.rating.rating - g_.maxRating) + 1.0;
                const int d = s.rating.difficulty;
                if (d < g_.minDifficulty) energy += 0.25 * (g_.minDifficulty - d) + 1.0;
                if (d > g_.maxDifficulty) energy += 0.25 * (d - g_.maxDifficulty) + 1.0;
            }
        }
        s.energy = energy;
        return s;
    }

    CarveGoal g_;
    Rng rng_;
    std::vector<uint8_t> allowed_;
    // Holds 1 exactly for the cells in path_, whose front is the start cell.
    std::vector<uint8_t> used_;
    std::deque<int> path_;
};

}  // namespace

std::optional<CarvedLevel> carveLevel(const CarveGoal& goal) {
    // Tested before a Carver exists, since its constructor sizes the grids from width times height
    // and score() divides by maxSolutions.
    if (goal.width < 1 || goal.height < 1 || goal.width > Board::kMaxSide || goal.height > Board::kMaxSide ||
        goal.minCells < 2 || goal.maxCells < goal.minCells || goal.maxSolutions < 1)
        return std::nullopt;
    return Carver(goal).run();
}

}  // namespace qv::levels
