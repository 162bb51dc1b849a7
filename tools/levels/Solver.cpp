#include "tools/levels/Solver.h"

#include <algorithm>
#include <vector>

namespace qv::levels {

namespace {

// The checks after a move look only at what the move changed: cells next to the old head lose
// their way in from the head, cells next to the new head lose the new head's cell as a free
// neighbour but gain the head. Everything else keeps its standing from the position before,
// which passed the same checks. The free cells and the head stay in one piece unless the old
// head's cell was a bridge, which the ring of its eight surrounding cells rules out in most
// positions; only the rest pay for a flood fill.
class PrunedSearch {
public:
    PrunedSearch(const Board& board, uint64_t limit, uint64_t budget)
        : b_(board), limit_(std::max<uint64_t>(limit, 1)), budget_(budget) {
        const size_t n = static_cast<size_t>(b_.cellCount());
        free_.assign(n, 1);
        deg_.assign(n, 0);
        seen_.assign(n, 0);
        stack_.reserve(n);
        for (size_t i = 0; i < n; ++i)
            for (int j : b_.neighbours(static_cast<int>(i)))
                if (j >= 0) ++deg_[i];
        remaining_ = static_cast<int>(n);
        // Cells of a stroke alternate colours, so the colour of the last cell is fixed and
        // the start colour must hold the larger half.
        const int start = b_.colour(0);
        finalColour_ = start ^ ((static_cast<int>(n) - 1) & 1);
        int same = 0;
        for (size_t i = 0; i < n; ++i) same += b_.colour(static_cast<int>(i)) == start;
        parityOk_ = same == static_cast<int>((n + 1) / 2);
    }

    SolveStats run() {
        if (b_.cellCount() == 0) return stats_;
        take(0);
        if (parityOk_ && startViable()) search(0);
        stats_.exact = stats_.solutions < limit_ && !stats_.capped;
        return stats_;
    }

private:
    struct Saved {
        int ends;
        int wrongEnds;
    };

    bool isFree(int c) const { return c >= 0 && free_[static_cast<size_t>(c)]; }
    int deg(int c) const { return deg_[static_cast<size_t>(c)]; }

    void take(int c) {
        free_[static_cast<size_t>(c)] = 0;
        --remaining_;
        for (int j : b_.neighbours(c))
            if (j >= 0) --deg_[static_cast<size_t>(j)];
    }

    void give(int c) {
        free_[static_cast<size_t>(c)] = 1;
        ++remaining_;
        for (int j : b_.neighbours(c))
            if (j >= 0) ++deg_[static_cast<size_t>(j)];
    }

    // A free cell away from the head with a single free neighbour can only be the last cell.
    void countEnd(int c, int sign) {
        ends_ += sign;
        if (b_.colour(c) != finalColour_) wrongEnds_ += sign;
    }

    // The full check, once, with the head on the start cell.
    bool startViable() {
        if (remaining_ == 0) return true;
        for (int c = 0; c < b_.cellCount(); ++c) {
            if (!isFree(c)) continue;
            bool nextToHead = false;
            for (int j : b_.neighbours(c)) nextToHead = nextToHead || j == 0;
            const int ways = deg(c) + (nextToHead ? 1 : 0);
            if (ways == 0) return false;
            if (ways == 1 && nextToHead && remaining_ > 1) return false;
            if (ways == 1 && !nextToHead) countEnd(c, 1);
        }
        return ends_ <= 1 && wrongEnds_ == 0 && flood(0);
    }

    // Moves the head from `head` onto the free cell `next`; true when the stroke can still be
    // finished from there. The caller undoes the move with back().
    bool step(int head, int next, Saved& saved) {
        apply(head, next, saved);
        if (remaining_ == 0) return true;
        if (ends_ > 1 || wrongEnds_ > 0) return false;
        for (int c : b_.neighbours(head))
            if (c != next && isFree(c) && deg(c) == 0) return false;  // no way in left
        int ways = 0;
        for (int c : b_.neighbours(next)) {
            if (!isFree(c)) continue;
            ++ways;
            // Only the head reaches it: it must be entered now and end the stroke.
            if (deg(c) == 0 && remaining_ > 1) return false;
        }
        if (ways == 0) return false;
        return !mayCut(head, next) || flood(next);
    }

    // The move alone, for a move already known to pass the checks.
    void apply(int head, int next, Saved& saved) {
        saved = {ends_, wrongEnds_};
        for (int c : b_.neighbours(next))
            if (isFree(c) && deg(c) == 1) countEnd(c, -1);  // now next to the head
        take(next);
        for (int c : b_.neighbours(head))
            if (c != next && isFree(c) && deg(c) == 1) countEnd(c, 1);  // lost the head
    }

    void back(int next, const Saved& saved) {
        give(next);
        ends_ = saved.ends;
        wrongEnds_ = saved.wrongEnds;
    }

    // Whether the move from `head` to `next` can have split the free cells. Before it the free
    // cells and the head were one piece; after it the old head's cell drops out of that piece
    // and `next` stays in. Nothing splits when the old head's neighbours in the piece all hang
    // together through the ring of eight cells around it.
    bool mayCut(int head, int next) const {
        const auto& ring = b_.ring(head);
        const auto member = [&](int k) {
            const int c = ring[static_cast<size_t>(k & 7)];
            return c == next || isFree(c);
        };
        int start = -1;
        for (int k = 0; k < 8 && start < 0; ++k)
            if (!member(k)) start = k;
        if (start < 0) return false;
        int runs = 0;
        bool inRun = false, side = false;
        for (int k = start + 1; k <= start + 8; ++k) {
            if (member(k)) {
                side = side || (k % 2 == 0);
                inRun = true;
            } else if (inRun) {
                runs += side;
                inRun = side = false;
            }
        }
        return runs > 1;
    }

    // Every free cell must hang together with the head.
    bool flood(int head) {
        ++epoch_;
        stack_.clear();
        int reached = 0;
        for (int j : b_.neighbours(head))
            if (isFree(j)) {
                seen_[static_cast<size_t>(j)] = epoch_;
                stack_.push_back(j);
            }
        while (!stack_.empty()) {
            const int c = stack_.back();
            stack_.pop_back();
            ++reached;
            for (int j : b_.neighbours(c))
                if (isFree(j) && seen_[static_cast<size_t>(j)] != epoch_) {
                    seen_[static_cast<size_t>(j)] = epoch_;
                    stack_.push_back(j);
                }
        }
        return reached == remaining_;
    }

    void search(int head) {
        if (remaining_ == 0) {
            ++stats_.solutions;
            return;
        }
        int moves[4];
        int count = 0;
        Saved saved{};
        for (int j : b_.neighbours(head)) {
            if (!isFree(j)) continue;
            if (++stats_.nodes > budget_) {
                --stats_.nodes;  // not tried
                stats_.capped = true;
                return;
            }
            if (step(head, j, saved)) moves[count++] = j;
            back(j, saved);
        }
        // Fewest onward ways first: the stroke reaches a solution sooner, which matters when
        // the count stops at its limit.
        for (int k = 1; k < count; ++k)  // a stable insertion sort of at most four moves
            for (int m = k; m > 0 && deg(moves[m]) < deg(moves[m - 1]); --m) std::swap(moves[m], moves[m - 1]);
        for (int k = 0; k < count; ++k) {
            if (count > 1) ++stats_.hardness;
            apply(head, moves[k], saved);
            search(moves[k]);
            back(moves[k], saved);
            if (stats_.solutions >= limit_ || stats_.capped) return;
        }
    }

    const Board& b_;
    uint64_t limit_;
    uint64_t budget_;
    std::vector<uint8_t> free_;
    std::vector<uint8_t> deg_;
    std::vector<uint32_t> seen_;
    std::vector<int> stack_;
    uint32_t epoch_ = 0;
    int remaining_ = 0;
    int finalColour_ = 0;
    int ends_ = 0;
    int wrongEnds_ = 0;
    bool parityOk_ = true;
    SolveStats stats_;
};

class PlainSearch {
public:
    PlainSearch(const Board& board, uint64_t limit, uint64_t cap)
        : b_(board), limit_(std::max<uint64_t>(limit, 1)), cap_(cap) {
        free_.assign(static_cast<size_t>(b_.cellCount()), 1);
        remaining_ = b_.cellCount();
    }

    SolveStats run() {
        if (b_.cellCount() == 0) return stats_;
        free_[0] = 0;
        --remaining_;
        search(0);
        stats_.exact = stats_.solutions < limit_ && !stats_.capped;
        return stats_;
    }

private:
    bool stop() const { return stats_.solutions >= limit_ || stats_.capped; }

    void search(int head) {
        if (remaining_ == 0) {
            ++stats_.solutions;
            return;
        }
        for (int j : b_.neighbours(head)) {
            if (j < 0 || !free_[static_cast<size_t>(j)]) continue;
            if (++stats_.nodes > cap_) {
                stats_.capped = true;
                return;
            }
            free_[static_cast<size_t>(j)] = 0;
            --remaining_;
            search(j);
            ++remaining_;
            free_[static_cast<size_t>(j)] = 1;
            if (stop()) return;
        }
    }

    const Board& b_;
    uint64_t limit_;
    uint64_t cap_;
    std::vector<uint8_t> free_;
    int remaining_ = 0;
    SolveStats stats_;
};

}  // namespace

SolveStats countSolutions(const Board& board, uint64_t limit, uint64_t nodeBudget) {
    // The game tests for a win only after a step, so a board that is full before the first
    // move (a single cell) is never won: it has no solution.
    if (board.cellCount() < 2) return {};
    return PrunedSearch(board, limit, nodeBudget).run();
}

uint64_t rateHardness(const Board& board) {
    return countSolutions(board, 2).hardness;
}

SolveStats rateHardness(const Board& board, uint64_t nodeBudget) { return countSolutions(board, 2, nodeBudget); }

SolveStats countSolutionsPlain(const Board& board, uint64_t limit, uint64_t nodeCap) {
    if (board.cellCount() < 2) return {};
    return PlainSearch(board, limit, nodeCap).run();
}

}  // namespace qv::levels
