#include "tools/levels/Solver.h"

#include <algorithm>
#include <unordered_map>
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

    // The careful player: from every position it picks one of the moves that pass the checks,
    // each with the same chance. Positions are remembered by the cells taken and the head, so
    // a board is walked once per reachable position rather than once per stroke.
    PlayerStats explore() {
        PlayerStats out;
        if (b_.cellCount() == 0) return out;
        take(0);
        memoOk_ = b_.cellCount() <= 64;
        if (!parityOk_ || !startViable()) return out;
        const Outcome all = outcome(0);
        out.chance = all.chance;
        out.solutions = all.solutions;
        out.capped = stats_.capped;
        out.nodes = stats_.nodes;
        if (out.capped || all.solutions == 0) return out;
        // Along the first solution in neighbour order: a decision is a position with more than
        // one careful move, a trap a careful move from which the board cannot be finished.
        int head = 0;
        std::vector<std::pair<int, Saved>> walked;
        while (remaining_ > 0) {
            int moves[4];
            const int count = carefulMoves(head, moves);
            if (count > 1) ++out.decisions;
            int pick = -1;
            Saved saved{};
            for (int k = 0; k < count; ++k) {
                apply(head, moves[k], saved);
                const Outcome o = outcome(moves[k]);
                back(moves[k], saved);
                if (o.solutions == 0) ++out.traps;
                else if (pick < 0) pick = moves[k];
            }
            if (pick < 0 || stats_.capped) break;  // only when the budget ran out
            apply(head, pick, saved);
            walked.push_back({pick, saved});
            head = pick;
        }
        for (auto it = walked.rbegin(); it != walked.rend(); ++it) back(it->first, it->second);
        out.capped = stats_.capped;
        out.nodes = stats_.nodes;
        return out;
    }

private:
    struct Outcome {
        double chance = 0.0;
        uint64_t solutions = 0;
    };

    int carefulMoves(int head, int (&moves)[4]) {
        int count = 0;
        Saved saved{};
        for (int j : b_.neighbours(head)) {
            if (!isFree(j)) continue;
            if (++stats_.nodes > budget_) {
                --stats_.nodes;
                stats_.capped = true;
                return 0;
            }
            if (step(head, j, saved)) moves[count++] = j;
            back(j, saved);
        }
        return count;
    }

    Outcome outcome(int head) {
        if (remaining_ == 0) return {1.0, 1};
        const uint64_t key = taken_ * 64u + static_cast<uint64_t>(head);
        if (memoOk_) {
            const auto hit = memo_.find(key);
            if (hit != memo_.end()) return hit->second;
        }
        int moves[4];
        const int count = carefulMoves(head, moves);
        Outcome out;
        Saved saved{};
        for (int k = 0; k < count && !stats_.capped; ++k) {
            apply(head, moves[k], saved);
            const Outcome o = outcome(moves[k]);
            back(moves[k], saved);
            out.chance += o.chance;
            out.solutions += o.solutions;
        }
        if (count > 0) out.chance /= count;
        if (memoOk_ && !stats_.capped && memo_.size() < kMemoLimit) memo_.emplace(key, out);
        return out;
    }

    static constexpr size_t kMemoLimit = 8u << 20;

    struct Saved {
        int ends;
        int wrongEnds;
    };

    static uint64_t bit(int c) { return c < 64 ? uint64_t{1} << c : 0; }
    bool isFree(int c) const { return c >= 0 && free_[static_cast<size_t>(c)]; }
    int deg(int c) const { return deg_[static_cast<size_t>(c)]; }

    void take(int c) {
        free_[static_cast<size_t>(c)] = 0;
        taken_ ^= bit(c);
        --remaining_;
        for (int j : b_.neighbours(c))
            if (j >= 0) --deg_[static_cast<size_t>(j)];
    }

    void give(int c) {
        free_[static_cast<size_t>(c)] = 1;
        taken_ ^= bit(c);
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
    uint64_t taken_ = 0;
    bool memoOk_ = false;
    std::unordered_map<uint64_t, Outcome> memo_;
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

PlayerStats explorePlayer(const Board& board, uint64_t nodeBudget) {
    if (board.cellCount() < 2) return {};
    return PrunedSearch(board, 1, nodeBudget).explore();
}

SolveStats countSolutionsPlain(const Board& board, uint64_t limit, uint64_t nodeCap) {
    if (board.cellCount() < 2) return {};
    return PlainSearch(board, limit, nodeCap).run();
}

}  // namespace qv::levels
