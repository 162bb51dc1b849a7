#include "tools/levels/Solver.h"

#include <algorithm>
#include <vector>

namespace qv::levels {

namespace {

class PrunedSearch {
public:
    PrunedSearch(const Board& board, uint64_t limit)
        : b_(board), limit_(std::max<uint64_t>(limit, 1)) {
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
        if (parityOk_ && viable(0)) search(0);
        stats_.exact = stats_.solutions < limit_;
        return stats_;
    }

private:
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

    bool touches(int c, int head) const {
        for (int j : b_.neighbours(c))
            if (j == head) return true;
        return false;
    }

    // Can the stroke, with its head on `head`, still cover every free cell?
    bool viable(int head) {
        if (remaining_ == 0) return true;
        int endpoints = 0;
        const int n = b_.cellCount();
        for (int c = 0; c < n; ++c) {
            if (!free_[static_cast<size_t>(c)]) continue;
            const bool nextToHead = touches(c, head);
            const int ways = deg_[static_cast<size_t>(c)] + (nextToHead ? 1 : 0);
            if (ways == 0) return false;
            if (ways > 1) continue;
            if (nextToHead) {
                // Only the head reaches it: it must be entered now and end the stroke.
                if (remaining_ > 1) return false;
            } else if (++endpoints > 1 || b_.colour(c) != finalColour_) {
                return false;
            }
        }
        // Every free cell must hang together with the head.
        ++epoch_;
        stack_.clear();
        int reached = 0;
        for (int j : b_.neighbours(head))
            if (j >= 0 && free_[static_cast<size_t>(j)]) {
                seen_[static_cast<size_t>(j)] = epoch_;
                stack_.push_back(j);
            }
        while (!stack_.empty()) {
            const int c = stack_.back();
            stack_.pop_back();
            ++reached;
            for (int j : b_.neighbours(c))
                if (j >= 0 && free_[static_cast<size_t>(j)] && seen_[static_cast<size_t>(j)] != epoch_) {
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
        for (int j : b_.neighbours(head)) {
            if (j < 0 || !free_[static_cast<size_t>(j)]) continue;
            take(j);
            ++stats_.nodes;
            if (viable(j)) moves[count++] = j;
            give(j);
        }
        // Fewest onward ways first: the stroke reaches a solution sooner, which matters when
        // the count stops at its limit.
        std::stable_sort(moves, moves + count, [&](int a, int c) {
            return deg_[static_cast<size_t>(a)] < deg_[static_cast<size_t>(c)];
        });
        for (int k = 0; k < count; ++k) {
            if (count > 1) ++stats_.hardness;
            take(moves[k]);
            search(moves[k]);
            give(moves[k]);
            if (stats_.solutions >= limit_) return;
        }
    }

    const Board& b_;
    uint64_t limit_;
    std::vector<uint8_t> free_;
    std::vector<uint8_t> deg_;
    std::vector<uint32_t> seen_;
    std::vector<int> stack_;
    uint32_t epoch_ = 0;
    int remaining_ = 0;
    int finalColour_ = 0;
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

SolveStats countSolutions(const Board& board, uint64_t limit) {
    return PrunedSearch(board, limit).run();
}

uint64_t rateHardness(const Board& board) {
    return countSolutions(board, 2).hardness;
}

SolveStats countSolutionsPlain(const Board& board, uint64_t limit, uint64_t nodeCap) {
    return PlainSearch(board, limit, nodeCap).run();
}

}  // namespace qv::levels
