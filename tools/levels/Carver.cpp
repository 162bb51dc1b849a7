/*
 * Searches for a board that meets a goal by simulated annealing on a stroke of box cells. The
 * stroke and a grid of occupied cells are shared by the moves and the scoring and must change
 * together. Seeding fills both; each step then changes them, scores the resulting board, and
 * either keeps the change or puts back copies taken just before it. An energy of zero means the
 * whole goal holds, which ends the search; running out of steps first gives no level.
 */
#include "tools/levels/Carver.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>

#include "tools/levels/Board.h"
#include "tools/levels/Rng.h"
#include "tools/levels/ScreenFit.h"
#include "tools/levels/Solver.h"

namespace qv::levels {

namespace {

constexpr int kDx[4] = {1, -1, 0, 0};
constexpr int kDy[4] = {0, 0, 1, -1};

// Solutions past this are all "too many": the count only has to say which way is downhill.
constexpr uint64_t kCountCap = 400;
constexpr uint64_t kCountBudget = 400000;
constexpr uint64_t kRatingBudget = 3000000;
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
        if (!seedStroke()) return std::nullopt;
        Score current = score();
        std::deque<int> bestPath = path_;
        Score best = current;
        for (int step = 0; step < g_.steps && best.energy > 0.0; ++step) {
            // Bending the far end back leaves the board as it is, so it is free: it gives the
            // end moves below new places to work.
            for (int k = rng_.range(0, 3); k > 0; --k) backbite(false);
            // Copied after the free bends, so a refused change keeps them and loses only the
            // change of the board.
            const std::deque<int> before = path_;
            const std::vector<uint8_t> usedBefore = used_;
            if (!mutate()) continue;
            const Score next = score();
            // Cools from 4.3 at the first step to just above 0.3. A change that costs 6, one cell
            // too many, passes with chance exp(-6/4.3), about one in four, at the start and almost
            // never at the end.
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
        if (best.energy > 0.0) return std::nullopt;
        path_ = bestPath;
        CarvedLevel out;
        out.cells = level();
        // Zero energy is reached only through the rating branch of score(), so the rating copied
        // here is a complete one.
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

    bool extend(bool front) {
        const int end = front ? path_.front() : path_.back();
        int options[4];
        int n = 0;
        for (int d = 0; d < 4; ++d)
            if (open(neighbour(end, d))) options[n++] = neighbour(end, d);
        // Leaves before the draw, which needs at least one option.
        if (n == 0) return false;
        const int pick = options[rng_.below(static_cast<uint32_t>(n))];
        used_[static_cast<size_t>(pick)] = 1;
        if (front)
            path_.push_front(pick);
        else
            path_.push_back(pick);
        return true;
    }

    bool retract(bool front) {
        if (path_.size() <= 2) return false;
        const int end = front ? path_.front() : path_.back();
        used_[static_cast<size_t>(end)] = 0;
        if (front)
            path_.pop_front();
        else
            path_.pop_back();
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
        // A false result leaves the stroke untouched, so run() has nothing to restore. Sizes may
        // overshoot the goal by two cells, which lets the search pass through boards that are
        // slightly off: for 10 to 12 cells, growth stops at 14 and shrinking at 8.
        const int size = static_cast<int>(path_.size());
        const uint32_t roll = rng_.below(100);
        if (roll < 25) return backbite(true);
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

    // Adds up penalties, cheap tests first. The screen fit and the costly rating run only while
    // the energy is still exactly zero.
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
        if (g_.minCover > 0) {
            int covered = 0;
            // Counted on box cells, because level() has shifted its own copy and the mask would no
            // longer line up.
            for (int c : path_) covered += allowed_[static_cast<size_t>(c)];
            if (covered < g_.minCover) energy += 6.0 * (g_.minCover - covered);
        }
        if (g_.startInside && !startInside(cells, b)) energy += 25.0;
        const SolveStats count = countSolutions(b, kCountCap, kCountBudget);
        s.solutions = count.solutions;
        const double many = count.capped ? static_cast<double>(kCountCap) : static_cast<double>(count.solutions);
        // The logarithm makes each halving of the count worth 10. With one solution allowed, 8
        // solutions cost 35 and 2 cost 15.
        if (many > static_cast<double>(g_.maxSolutions))
            energy += 10.0 * std::log2(many / static_cast<double>(g_.maxSolutions)) + 5.0;
        if (energy == 0.0 && !screenFitProblem(cells).empty()) energy += 50.0;
        if (energy == 0.0) {
            s.rating = ratePlayer(cells, kRatingBudget);
            s.rated = true;
            if (!s.rating.complete) {
                energy += 40.0;
            } else {
                // A rating 20 below the band costs 11.
                if (s.rating.rating < g_.minRating) energy += 0.5 * (g_.minRating - s.rating.rating) + 1.0;
                if (s.rating.rating > g_.maxRating) energy += 0.5 * (s.rating.rating - g_.maxRating) + 1.0;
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
