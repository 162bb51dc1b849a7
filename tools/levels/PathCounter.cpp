#include "tools/levels/PathCounter.h"

#include <algorithm>
#include <vector>

#include "tools/levels/Solver.h"

namespace qv::levels {

namespace {

// Crossing codes, two bits each: a piece's left end, its right end, and a piece whose other
// end is an end of the stroke.
constexpr uint64_t kFree = 0, kOpen = 1, kClose = 2, kLoose = 3;

// Open addressing on the 64-bit state; the programme's states fit a few bits per column, so
// all ones never occurs as a key.
class StateTable {
public:
    static constexpr uint64_t kEmpty = ~uint64_t{0};

    void clear() {
        if (used_ == 0) return;
        std::fill(keys_.begin(), keys_.end(), kEmpty);
        used_ = 0;
    }

    void add(uint64_t key, StrokeCount n) {
        if ((used_ + 1) * 2 > keys_.size()) grow();
        size_t i = slot(key);
        while (keys_[i] != kEmpty && keys_[i] != key) i = (i + 1) & mask_;
        if (keys_[i] == kEmpty) {
            keys_[i] = key;
            counts_[i] = n;
            ++used_;
        } else {
            counts_[i] += n;
            overflow_ = overflow_ || counts_[i] < n;
        }
    }

    // A sum wrapped past 128 bits: the counts are no good.
    bool overflowed() const { return overflow_; }

    template <typename Fn>
    void each(Fn&& fn) const {
        for (size_t i = 0; i < keys_.size(); ++i)
            if (keys_[i] != kEmpty) fn(keys_[i], counts_[i]);
    }

    size_t size() const { return used_; }

private:
    size_t slot(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & mask_; }

    void grow() {
        std::vector<uint64_t> keys;
        std::vector<StrokeCount> counts;
        keys.swap(keys_);
        counts.swap(counts_);
        const size_t n = std::max<size_t>(1024, keys.size() * 2);
        keys_.assign(n, kEmpty);
        counts_.assign(n, 0);
        mask_ = n - 1;
        used_ = 0;
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i] != kEmpty) add(keys[i], counts[i]);
    }

    std::vector<uint64_t> keys_;
    std::vector<StrokeCount> counts_;
    size_t mask_ = 0;
    size_t used_ = 0;
    bool overflow_ = false;
};

class Frontier {
public:
    // `start` is a Board index, or -1 for every start.
    Frontier(const Board& board, int start) {
        // Rows across the narrower side keep the states few.
        transpose_ = board.width() > board.height();
        w_ = transpose_ ? board.height() : board.width();
        h_ = transpose_ ? board.width() : board.height();
        open_.assign(static_cast<size_t>(w_ * h_), 0);
        for (int i = 0; i < board.cellCount(); ++i) {
            const Cell c = board.cells()[static_cast<size_t>(i)];
            const int at = transpose_ ? c.x * w_ + c.y : c.y * w_ + c.x;
            open_[static_cast<size_t>(at)] = 1;
            if (i == start) start_ = at;
            last_ = std::max(last_, at);
        }
        endsShift_ = 2 * (w_ + 1);
    }

    std::optional<StrokeCount> run() {
        StateTable now, next;
        now.add(0, 1);
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x) {
                next.clear();
                const int p = y * w_ + x;
                now.each([&](uint64_t key, StrokeCount n) { cell(x, y, p, key, n, next); });
                std::swap(now, next);
                if (now.overflowed() || overflow_) return std::nullopt;
                if (p >= last_) return total_;
            }
            // The row is done: every crossing moves one column on, the right-hand one is free.
            next.clear();
            const uint64_t slotsMask = (uint64_t{1} << endsShift_) - 1;
            now.each([&](uint64_t key, StrokeCount n) {
                const uint64_t ends = key >> endsShift_;
                next.add(((key & slotsMask) << 2 & slotsMask) | ends << endsShift_, n);
            });
            std::swap(now, next);
        }
        return total_;
    }

private:
    static uint64_t get(uint64_t key, int i) { return key >> (2 * i) & 3; }
    static uint64_t put(uint64_t key, int i, uint64_t v) {
        return (key & ~(uint64_t{3} << (2 * i))) | v << (2 * i);
    }

    // The crossing paired with the bracket at i.
    int partner(uint64_t key, int i) const {
        const bool right = get(key, i) == kOpen;
        int depth = 0;
        for (int j = i; j >= 0 && j <= w_; j += right ? 1 : -1) {
            const uint64_t v = get(key, j);
            if (v == kOpen) depth += right ? 1 : -1;
            if (v == kClose) depth += right ? -1 : 1;
            if (depth == 0) return j;
        }
        return -1;  // never: brackets are always balanced
    }

    bool isOpen(int x, int y) const {
        return x >= 0 && y >= 0 && x < w_ && y < h_ && open_[static_cast<size_t>(y * w_ + x)];
    }

    // Crossing x is the edge into this cell from the left, x + 1 the edge from above; they
    // leave as the edge down (x) and the edge right (x + 1).
    void cell(int x, int y, int p, uint64_t key, StrokeCount n, StateTable& out) {
        const uint64_t left = get(key, x), up = get(key, x + 1);
        if (!open_[static_cast<size_t>(p)]) {
            if (left == kFree && up == kFree) out.add(key, n);
            return;
        }
        const bool down = isOpen(x, y + 1), right = isOpen(x + 1, y);
        const uint64_t ends = key >> endsShift_;
        const bool isStart = p == start_;
        // With a fixed start, one end is kept for it until it comes.
        const uint64_t reserved = start_ >= 0 && p < start_ ? 1 : 0;
        const bool mayEnd = isStart || ends + reserved < 2;
        const bool mayPass = !isStart;
        const uint64_t base = put(put(key, x, kFree), x + 1, kFree);
        const uint64_t ended = (base & ((uint64_t{1} << endsShift_) - 1)) | (ends + 1) << endsShift_;
        const bool last = p == last_;
        // A piece closing with both its ends on stroke ends is the whole stroke: it must be the
        // last cell and nothing else may still cross.
        const auto finish = [&](uint64_t rest) {
            if (last && (rest & ((uint64_t{1} << endsShift_) - 1)) == 0) {
                total_ += n;
                overflow_ = overflow_ || total_ < n;
            }
        };
        if (left == kFree && up == kFree) {
            if (mayPass && down && right) out.add(put(put(base, x, kOpen), x + 1, kClose), n);
            if (mayEnd) {
                if (down) out.add(put(ended, x, kLoose), n);
                if (right) out.add(put(ended, x + 1, kLoose), n);
            }
            return;
        }
        if (left == kFree || up == kFree) {
            const uint64_t piece = left == kFree ? up : left;
            const int from = left == kFree ? x + 1 : x;
            if (mayPass) {
                if (down) out.add(put(base, x, piece), n);
                if (right) out.add(put(base, x + 1, piece), n);
            }
            if (mayEnd) {
                if (piece == kLoose) {
                    finish(ended);
                } else {
                    out.add(put(ended, partner(key, from), kLoose), n);
                }
            }
            return;
        }
        if (!mayPass) return;
        if (left == kLoose && up == kLoose) {
            finish(base);
        } else if (left == kLoose || up == kLoose) {
            out.add(put(base, partner(key, left == kLoose ? x + 1 : x), kLoose), n);
        } else if (left == kOpen && up == kClose) {
            // The two ends of one piece: a closed loop, never part of a stroke.
        } else if (left == kClose && up == kOpen) {
            out.add(base, n);
        } else if (left == kOpen) {  // both open: the upper piece's far end now opens
            out.add(put(base, partner(key, x + 1), kOpen), n);
        } else {  // both close: the left piece's far end now closes
            out.add(put(base, partner(key, x), kClose), n);
        }
    }

    bool transpose_ = false;
    int w_ = 0, h_ = 0;
    int start_ = -1;
    int last_ = -1;
    int endsShift_ = 0;
    std::vector<uint8_t> open_;
    StrokeCount total_ = 0;
    bool overflow_ = false;
};

bool withinLimit(const Board& board) { return std::min(board.width(), board.height()) <= kMaxCounterSide; }

}  // namespace

std::optional<StrokeCount> countStrokesFrom(const Board& board, int start) {
    if (!withinLimit(board) || start < 0 || start >= board.cellCount()) return std::nullopt;
    if (board.cellCount() == 1) return 1;
    return Frontier(board, start).run();
}

std::optional<StrokeCount> countStrokesAnyStart(const Board& board) {
    if (!withinLimit(board)) return std::nullopt;
    if (board.cellCount() == 1) return 1;
    const auto half = Frontier(board, -1).run();
    if (!half || *half > (~StrokeCount{0}) / 2) return std::nullopt;
    return 2 * *half;
}

ExactCount countStrokes(const Board& board, uint64_t nodeBudget) {
    ExactCount out;
    if (board.cellCount() < 2) {
        out.known = true;
        return out;
    }
    // The programme's work is about cells x patterns per width; a search that has not settled
    // the board within a budget of that size hands over to it.
    const int side = std::min(board.width(), board.height());
    const uint64_t budget = static_cast<uint64_t>(board.cellCount()) * (uint64_t{40} << std::min(side, 12));
    const SolveStats s = countSolutions(board, UINT64_MAX, withinLimit(board) ? std::min(budget, nodeBudget) : nodeBudget);
    if (!s.capped) {
        out.solutions = s.solutions;
        out.known = true;
        return out;
    }
    if (const auto n = countStrokesFrom(board, 0)) {
        out.solutions = *n;
        out.known = out.byProgramme = true;
    }
    return out;
}

std::string toDecimal(StrokeCount n) {
    if (n == 0) return "0";
    std::string s;
    while (n > 0) {
        s += static_cast<char>('0' + static_cast<int>(n % 10));
        n /= 10;
    }
    std::reverse(s.begin(), s.end());
    return s;
}

}  // namespace qv::levels
