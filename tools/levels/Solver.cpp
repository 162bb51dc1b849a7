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
        out.backtrack = all.extra;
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


    // The careful player's figures from every solution, without walking the positions from
    // which nothing finishes: a careful move is worth something only along a solution, so the
    // chance and the decisions and traps along the first solution need the careful moves of
    // the positions on solutions alone. Falls back on explore() when the board has more
    // solutions than are kept (65536) or the count ran out of budget.
    PlayerStats fastExplore() {
        PlayerStats out;
        if (b_.cellCount() == 0) return out;
        record_ = true;
        limit_ = kRecordCap + 1;  // more than are kept: the full walk counts them itself
        run();
        const uint64_t spent = stats_.nodes;
        // The walk then gets the whole budget, as if the count had not run.
        if (stats_.capped || stats_.solutions > kRecordCap) return freshExplore(spent);
        out.solutions = stats_.solutions;
        if (out.solutions == 0) {
            out.nodes = spent;
            return out;
        }
        std::sort(strokes_.begin(), strokes_.end());
        // run() left the start taken; positions are walked from there.
        out.chance = treeChance(0, 0, strokes_.size(), 0);
        int head = 0;
        size_t lo = 0, hi = strokes_.size();
        std::vector<std::pair<int, Saved>> walked;
        for (size_t depth = 0; remaining_ > 0; ++depth) {
            int moves[4];
            const int count = carefulMoves(head, moves);
            if (count > 1) ++out.decisions;
            int pick = -1;
            size_t nextLo = lo, nextHi = hi;
            for (int k = 0; k < count; ++k) {
                const auto [a, z] = range(lo, hi, depth, slotOf(head, moves[k]));
                if (a == z) {
                    ++out.traps;
                } else if (pick < 0) {
                    pick = moves[k];
                    nextLo = a;
                    nextHi = z;
                }
            }
            lo = nextLo;
            hi = nextHi;
            if (pick < 0) break;  // only when the budget ran out
            Saved saved{};
            apply(head, pick, saved);
            walked.push_back({pick, saved});
            head = pick;
        }
        for (auto it = walked.rbegin(); it != walked.rend(); ++it) back(it->first, it->second);
        out.capped = stats_.capped;
        out.nodes = stats_.nodes;
        return out;
    }

    // The deduction walk: see DeductionStats.
    DeductionStats deduce() {
        DeductionStats out;
        if (b_.cellCount() == 0) return out;
        take(0);
        if (!parityOk_ || !startViable()) return out;
        int head = 0;
        std::vector<std::pair<int, Saved>> walked;
        while (remaining_ > 0) {
            int moves[4], code[4];
            int count = 0;
            for (int j : b_.neighbours(head))
                if (isFree(j)) moves[count++] = j;
            int pick = -1;
            if (count == 1) {
                ++out.forced;
                pick = moves[0];
            } else {
                int open = 0, hardest = 0;
                for (int k = 0; k < count; ++k) {
                    code[k] = refute(head, moves[k]);
                    if (code[k] == 0) ++open;
                    else hardest = std::max(hardest, code[k]);
                }
                if (open == 1) {
                    ++out.byRule[static_cast<size_t>(hardest - 1)];
                    for (int k = 0; k < count; ++k)
                        if (code[k] == 0) pick = moves[k];
                } else {
                    // No rule decides: the player tries the moves in turn and follows each by
                    // the same rules until it finishes or every line from it is refuted.
                    bool wrong = false;
                    for (int k = 0; k < count && pick < 0; ++k) {
                        if (code[k] != 0) continue;
                        Probe p;
                        Saved saved{};
                        apply(head, moves[k], saved);
                        probe(moves[k], 1, p);
                        back(moves[k], saved);
                        if (stats_.capped) break;
                        if (p.alive) {
                            pick = moves[k];
                        } else {
                            wrong = true;
                            out.guessMoves += p.moves;
                            out.deepest = std::max(out.deepest, p.depth);
                        }
                    }
                    if (wrong) ++out.guesses;
                    else ++out.choices;
                }
            }
            if (pick < 0) break;  // the budget ran out
            Saved saved{};
            apply(head, pick, saved);
            walked.push_back({pick, saved});
            head = pick;
        }
        out.solved = remaining_ == 0;
        for (auto it = walked.rbegin(); it != walked.rend(); ++it) back(it->first, it->second);
        out.capped = stats_.capped;
        out.nodes = stats_.nodes;
        return out;
    }

private:
    static constexpr size_t kRecordCap = 1 << 16;

    // Which of the head's neighbours `cell` is: strokes are kept as these, in neighbour order.
    uint8_t slotOf(int head, int cell) const {
        const auto& nb = b_.neighbours(head);
        uint8_t k = 0;
        while (nb[k] != cell) ++k;
        return k;
    }

    PlayerStats freshExplore(uint64_t spent) {
        PrunedSearch again(b_, 1, budget_);
        PlayerStats s = again.explore();
        s.nodes += spent;
        return s;
    }

    // The strokes in [lo, hi) agree on their first `depth` moves; those whose next move is m.
    std::pair<size_t, size_t> range(size_t lo, size_t hi, size_t depth, uint8_t m) const {
        const auto less = [depth](const std::vector<uint8_t>& a, uint8_t v) { return a[depth] < v; };
        const auto more = [depth](uint8_t v, const std::vector<uint8_t>& a) { return v < a[depth]; };
        const auto a = std::lower_bound(strokes_.begin() + static_cast<std::ptrdiff_t>(lo),
                                        strokes_.begin() + static_cast<std::ptrdiff_t>(hi), m, less);
        const auto z = std::upper_bound(a, strokes_.begin() + static_cast<std::ptrdiff_t>(hi), m, more);
        return {static_cast<size_t>(a - strokes_.begin()), static_cast<size_t>(z - strokes_.begin())};
    }

    double treeChance(int head, size_t lo, size_t hi, size_t depth) {
        if (remaining_ == 0) return 1.0;
        int moves[4];
        const int count = carefulMoves(head, moves);
        double sum = 0.0;
        Saved saved{};
        for (int k = 0; k < count; ++k) {
            const auto [a, z] = range(lo, hi, depth, slotOf(head, moves[k]));
            if (a == z) continue;
            apply(head, moves[k], saved);
            sum += treeChance(moves[k], a, z, depth + 1);
            back(moves[k], saved);
        }
        return count > 0 ? sum / count : 0.0;
    }

    struct Probe {
        bool alive = false;
        uint64_t moves = 0;
        uint64_t depth = 0;
    };

    // Follows the move just made by the rules alone, every line that no rule refutes, until a
    // stroke finishes or all are refuted.
    void probe(int head, uint64_t depth, Probe& p) {
        ++p.moves;
        p.depth = std::max(p.depth, depth);
        if (remaining_ == 0) {
            p.alive = true;
            return;
        }
        Saved saved{};
        for (int j : b_.neighbours(head)) {
            if (!isFree(j)) continue;
            if (++stats_.nodes > budget_) {
                --stats_.nodes;
                stats_.capped = true;
                return;
            }
            if (refute(head, j) != 0) continue;
            apply(head, j, saved);
            probe(j, depth + 1, p);
            back(j, saved);
            if (p.alive || stats_.capped) return;
        }
    }

    // The cheapest rule that refutes moving from `head` onto `next` (1-based, in the order of
    // DeductionRule), 0 when none does.
    int refute(int head, int next) {
        Saved saved{};
        apply(head, next, saved);
        const int code = refuteAfter(head, next);
        back(next, saved);
        return code;
    }

    int refuteAfter(int head, int next) {
        if (remaining_ == 0) return 0;
        constexpr int kEnd = 1, kThrough = 2, kReach = 3, kCut = 4, kParity = 5;
        // A cell with one way in is the end, and there is one end: no cell may be left without
        // a way in, nor two with one, nor one only the head reaches while others remain.
        if (ends_ > 1) return kEnd;
        for (int c : b_.neighbours(head))
            if (c != next && isFree(c) && deg(c) == 0) return kEnd;
        int ways = 0, through = 0;
        for (int c : b_.neighbours(next)) {
            if (!isFree(c)) continue;
            ++ways;
            if (deg(c) == 0 && remaining_ > 1) return kEnd;
            if (deg(c) == 1) ++through;
        }
        if (ways == 0) return kEnd;
        // A cell with two ways in is passed through: one beside the head that has a single
        // other way must be entered next, or it becomes an end. The head enters one of them.
        if (through >= 3 || (through == 2 && ends_ == 1)) return kThrough;
        if (mayCut(head, next) && !flood(next)) {
            // The end is known and walled off from the head, or some other part is.
            for (int c = 0; c < b_.cellCount(); ++c)
                if (isFree(c) && seen_[static_cast<size_t>(c)] != epoch_ && deg(c) == 1) return kReach;
            return kCut;
        }
        // The stroke alternates colours, so its last cell's colour is fixed.
        if (wrongEnds_ > 0) return kParity;
        return 0;
    }

    bool record_ = false;
    std::vector<uint8_t> path_;
    std::vector<std::vector<uint8_t>> strokes_;

    struct Outcome {
        double chance = 0.0;
        uint64_t solutions = 0;
        // Careful moves in the whole subtree, and the cells a careful player who backs up when
        // stuck (trying the careful moves in a random order) draws and takes back on average.
        double size = 0.0;
        double extra = 0.0;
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
        const PositionKey key{taken_, head};
        if (memoOk_) {
            const auto hit = memo_.find(key);
            if (hit != memo_.end()) return hit->second;
        }
        int moves[4];
        const int count = carefulMoves(head, moves);
        Outcome out;
        Saved saved{};
        double deadSize = 0.0, aliveExtra = 0.0;
        int alive = 0;
        for (int k = 0; k < count && !stats_.capped; ++k) {
            apply(head, moves[k], saved);
            const Outcome o = outcome(moves[k]);
            back(moves[k], saved);
            out.chance += o.chance;
            out.solutions += o.solutions;
            out.size += 1.0 + o.size;
            if (o.solutions > 0) {
                ++alive;
                aliveExtra += o.extra;
            } else {
                deadSize += 1.0 + o.size;
            }
        }
        if (count > 0) out.chance /= count;
        // Each dead move comes before the first live one with chance 1 / (alive + 1); the live
        // one tried first is any of them alike.
        if (alive > 0) out.extra = deadSize / (alive + 1) + aliveExtra / alive;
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
            const int c = ring[static_cast<size_t>(k)];
            return c == next || isFree(c);
        };
        return ringSplits(member);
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
            if (record_ && strokes_.size() < kRecordCap) strokes_.push_back(path_);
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
            path_.push_back(slotOf(head, moves[k]));
            search(moves[k]);
            path_.pop_back();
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
    // The cells taken and the head: the whole position, since the free cells are the rest.
    struct PositionKey {
        uint64_t taken;
        int head;
        bool operator==(const PositionKey& o) const { return taken == o.taken && head == o.head; }
    };
    struct PositionHash {
        size_t operator()(const PositionKey& k) const {
            return static_cast<size_t>((k.taken ^ static_cast<uint64_t>(k.head) * 0x9E3779B97F4A7C15ull) * 0xBF58476D1CE4E5B9ull >> 7);
        }
    };
    std::unordered_map<PositionKey, Outcome, PositionHash> memo_;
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
    return PrunedSearch(board, UINT64_MAX, nodeBudget).fastExplore();
}

PlayerStats explorePlayerFully(const Board& board, uint64_t nodeBudget) {
    if (board.cellCount() < 2) return {};
    return PrunedSearch(board, 1, nodeBudget).explore();
}

DeductionStats deduceBoard(const Board& board, uint64_t nodeBudget) {
    if (board.cellCount() < 2) return {};
    return PrunedSearch(board, 1, nodeBudget).deduce();
}

const char* deductionRuleName(int rule) {
    static const char* const names[kDeductionRules] = {"end", "through", "reach", "cut", "parity"};
    return rule >= 0 && rule < kDeductionRules ? names[rule] : "";
}

SolveStats countSolutionsPlain(const Board& board, uint64_t limit, uint64_t nodeCap) {
    if (board.cellCount() < 2) return {};
    return PlainSearch(board, limit, nodeCap).run();
}

}  // namespace qv::levels
