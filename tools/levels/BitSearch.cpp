#include "tools/levels/BitSearch.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <type_traits>
#include <utility>
#include <vector>

#include "tools/levels/Board.h"
#include "tools/levels/Symmetry.h"

namespace qv::levels {

namespace {

__extension__ typedef unsigned __int128 Wide;

// The cells' bounding box.
struct Box {
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
};

Box boxOf(const Level& cells) {
    Box b;
    for (const auto& c : cells) {
        b.minX = std::min(b.minX, c.x);
        b.minY = std::min(b.minY, c.y);
        b.maxX = std::max(b.maxX, c.x);
        b.maxY = std::max(b.maxY, c.y);
    }
    return b;
}

constexpr uint64_t kKeptSolutions = 1 << 16;  // what the cell-by-cell path keeps before it walks positions

// Transform k's linear part (mirror first, then quarter turns), as transformLevel applies it.
std::pair<int, int> turn(int x, int y, int k) {
    if (k & 4) x = -x;
    for (int t = 0; t < (k & 3); ++t) {
        const int nx = -y;
        y = x;
        x = nx;
    }
    return {x, y};
}

// What a 3 x 3 window of free cells around the head (bit 3 row + column, the head in the
// middle) tells: the free neighbours, in own directions for boards laid along the rows (0) or
// across them (1), and in bit 4 the ring test of the pruned search, whether the cells around
// may fall apart when the middle one drops out, and from bit 5 up how many neighbours are free.
struct WindowTable {
    static constexpr unsigned kCut = 16, kCountShift = 5;
    std::array<std::array<uint8_t, 512>, 2> entry{};
    WindowTable() {
        // E, W, S, N as window bits, along and across.
        static constexpr int dirBit[2][4] = {{5, 3, 7, 1}, {7, 1, 5, 3}};
        for (unsigned w = 0; w < 512; ++w)
            for (int a = 0; a < 2; ++a) {
                unsigned dirs = 0, count = 0;
                for (int d = 0; d < 4; ++d) {
                    dirs |= ((w >> dirBit[a][d]) & 1u) << d;
                    count += (w >> dirBit[a][d]) & 1u;
                }
                entry[static_cast<size_t>(a)][w] = static_cast<uint8_t>(dirs | (cuts(w) ? kCut : 0) | count << kCountShift);
            }
    }
    static bool cuts(unsigned w) {
        static constexpr int rx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
        static constexpr int ry[8] = {0, 1, 1, 1, 0, -1, -1, -1};
        const auto member = [&](int k) { return ((w >> ((ry[k] + 1) * 3 + rx[k] + 1)) & 1u) != 0; };
        return ringSplits(member);
    }
};
const WindowTable kWindows;

// What the line of play below a position adds up to: the careful player's walk along the first
// solution and the strong player's deduction, both in the canonical order.
struct Line {
    uint64_t decisions, traps, walkNodes;
    uint64_t forced;
    std::array<uint64_t, kDeductionRules> byRule;
    uint64_t choices, guesses, guessMoves, deepest;
    uint64_t deduceNodes;  // moves the strong player's tries spend from here
    uint64_t firstNodes;   // moves a try entering this position spends to its first stroke
};
// Left uninitialised where the walk keeps them: it writes one before it reads it.
static_assert(std::is_trivial_v<Line>);

// A position's subtree as the parent needs it. The `r` figures are those of the strong
// player's try: positions no rule refutes, the longest line of them and the moves tried.
// Left as it is when the walk stops on its budget, so it starts out empty rather than unset.
struct Sub {
    uint64_t rSize = 0, rHeight = 0, rNodes = 0;
    double chance = 0.0;
    bool alive = false;
};

// Stride, where not 0, is the distance between rows in the masks, fixed so that the shifts by
// it are constants; 0 takes it from the board.
template <typename Mask, int Stride>
class BitWalk {
public:
    struct Spot {
        Mask nbr;
        std::array<Mask, 4> dirBit;
        std::array<Mask, 4> dirNbr;  // the neighbour's own neighbours, none where there is no neighbour
        std::array<uint8_t, 4> dirCell;
    };

    // Whether a board w cells wide and h high fits the mask along its rows, one column kept
    // empty between rows; the window's three rows must fit too.
    static bool fitsAlong(int w, int h) {
        constexpr int bits = static_cast<int>(sizeof(Mask) * 8);
        return (w + 1) * h <= bits && 2 * (w + 1) + 3 <= bits;
    }

    // The distance between rows the board gets in the masks, 0 when it does not fit.
    static int strideFor(const Level& cells) {
        const Box b = boxOf(cells);
        const int w = b.maxX - b.minX + 1, h = b.maxY - b.minY + 1;
        return fitsAlong(w, h) ? w + 1 : fitsAlong(h, w) ? h + 1 : 0;
    }

    // False when the board does not fit the mask.
    bool build(const Level& cells, int symmetry) {
        constexpr int bits = static_cast<int>(sizeof(Mask) * 8);
        const auto [minX, minY, maxX, maxY] = boxOf(cells);
        const int w = maxX - minX + 1, h = maxY - minY + 1;
        bool across = false;
        if (fitsAlong(w, h)) {
            across = false;
        } else if (fitsAlong(h, w)) {
            across = true;
        } else {
            return false;
        }
        windows_ = kWindows.entry[across ? 1 : 0].data();
        const int iw = across ? h : w;
        s_ = iw + 1;
        if (Stride != 0 && s_ != Stride) return false;
        std::array<int, 4> off{};  // own E, W, S, N
        off[0] = across ? s_ : 1;
        off[1] = -off[0];
        off[2] = across ? 1 : s_;
        off[3] = -off[2];
        const auto index = [&](const Cell& c) {
            const int x = c.x - minX, y = c.y - minY;
            return across ? x * s_ + y : y * s_ + x;
        };
        Mask valid = 0;
        for (const auto& c : cells) valid |= Mask{1} << index(c);
        n_ = static_cast<int>(cells.size());
        start_ = index(cells[0]);
        const int startColour = (cells[0].x + cells[0].y) & 1;
        const int finalColour = startColour ^ ((n_ - 1) & 1);
        int same = 0;
        wrong_ = 0;
        for (const auto& c : cells) {
            const int colour = (c.x + c.y) & 1;
            same += colour == startColour;
            if (colour != finalColour) wrong_ |= Mask{1} << index(c);
        }
        parityOk_ = same == (n_ + 1) / 2;
        for (const auto& c : cells) {
            const int i = index(c);
            Spot& cell = cells_[static_cast<size_t>(i)];
            cell.nbr = 0;
            for (int d = 0; d < 4; ++d) {
                const int j = i + off[static_cast<size_t>(d)];
                const bool in = j >= 0 && j < bits && ((valid >> j) & 1) != 0;
                cell.dirBit[static_cast<size_t>(d)] = in ? Mask{1} << j : Mask{0};
                cell.dirCell[static_cast<size_t>(d)] = static_cast<uint8_t>(in ? j : i);  // a cell to read, never taken
                cell.nbr |= cell.dirBit[static_cast<size_t>(d)];
            }
        }
        for (const auto& c : cells) {
            Spot& cell = cells_[static_cast<size_t>(index(c))];
            for (size_t d = 0; d < 4; ++d)
                cell.dirNbr[d] = cell.dirBit[d] != 0 ? cells_[cell.dirCell[d]].nbr : Mask{0};
        }
        free0_ = valid & ~(Mask{1} << start_);
        // The canonical order of the own directions: where the symmetry takes each.
        static constexpr int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
        for (int d = 0; d < 4; ++d) {
            const auto [x, y] = turn(dx[d], dy[d], symmetry);
            for (int e = 0; e < 4; ++e)
                if (dx[e] == x && dy[e] == y) rank_[static_cast<size_t>(d)] = static_cast<uint8_t>(e);
        }
        for (int d = 0; d < 4; ++d) order_[rank_[static_cast<size_t>(d)]] = static_cast<uint8_t>(d);
        return true;
    }

    bool run(uint64_t budget) {
        budget_ = budget;
        if (!parityOk_ || !startViable()) return false;
        Sub root{};
        walk(free0_, start_, 0, root, line_);
        if (stop_ || !root.alive) return false;
        chance_ = root.chance;
        return true;
    }

    uint64_t solutions_ = 0, nodes_ = 0, hardness_ = 0, trieNodes_ = 0;
    SolveStats two_;
    bool haveTwo_ = false;
    double chance_ = 0.0;
    Line line_;

private:
    struct Frame {
        std::array<Sub, 4> below;  // by own direction
        Line lines[2];             // the best line below and a scratch one
    };

    // A position on a run of single moves, kept until the walk is back at the run's top.
    struct Step {
        Mask f;
        uint8_t h, d, freeDirs;
        bool open, cut;
    };

    struct Degrees {
        Mask any, deg1;
        bool single;
    };

    Degrees degrees(Mask f) const {
        const Mask a = f >> 1, b = f << 1, u = f >> stride(), d = f << stride();
        const Mask ab = a | b, ud = u | d;
        const Mask any = ab | ud;
        const Mask two = (a & b) | (u & d) | (ab & ud);
        return {any, f & any & ~two, (f & (f - 1)) == 0};
    }

    // The window's entry for the head on `at` with the cells f free.
    unsigned windowAt(Mask f, int at) const {
        const int down = at - stride() - 1;
        const Mask t = down >= 0 ? f >> down : f << -down;
        return windows_[static_cast<unsigned>((t & 7) | ((t >> stride()) & 7) << 3 | ((t >> (2 * stride())) & 7) << 6)];
    }

    int stride() const { return Stride != 0 ? Stride : s_; }

    Mask grow(Mask s, Mask f) const { return (s | (s >> 1) | (s << 1) | (s >> stride()) | (s << stride())) & f; }

    // Whether every free cell hangs together with the head, given that before the move they
    // did through the old head: it is enough that the old head's free neighbours are reached.
    // `reached` is the head's whole part when they are not.
    bool joined(Mask f, Mask seeds, Mask targets, Mask& reached) const {
        // Two steps of the flood a round: half the tests, which the flood's length makes hard
        // to foresee.
        Mask s = seeds;
        while ((s & targets) != targets) {
            const Mask one = grow(s, f);
            const Mask two = grow(one, f);
            if (two == one) {
                reached = two;
                return (two & targets) == targets;
            }
            s = two;
        }
        return true;
    }

    bool startViable() const {
        const Mask f = free0_;
        const Mask nh = cells_[static_cast<size_t>(start_)].nbr;
        if ((f & nh) == 0) return false;
        const Degrees g = degrees(f);
        if (!g.single && (f & ~g.any) != 0) return false;
        const Mask ends = g.deg1 & ~nh;
        if ((ends & (ends - 1)) != 0 || (ends & wrong_) != 0) return false;
        Mask s = f & nh;
        for (Mask next = grow(s, f); next != s; next = grow(s, f)) s = next;
        return s == f;
    }

    // The pruned search's checks on the position after a move, but for the cut test: whether
    // it fails them (`bad`), and whether the strong player's through rule refutes it.
    struct Check {
        bool bad, refuted;
    };

    // How many free neighbours the free cells have, before the move: exactly one, exactly
    // two, at least two, at least three. The move takes one cell, so only its neighbours lose
    // one; everyone else keeps theirs.
    struct Around {
        Mask one, two, twoUp, threeUp;
    };

    Around around(Mask f) const {
        const Mask a = f >> 1, b = f << 1, u = f >> stride(), d = f << stride();
        const Mask ab = a | b, ud = u | d, ab2 = a & b, ud2 = u & d;
        const Mask twoUp = ab2 | ud2 | (ab & ud);
        const Mask threeUp = (ab2 & ud) | (ud2 & ab);
        return {f & (ab | ud) & ~twoUp, f & twoUp & ~threeUp, twoUp, threeUp};
    }

    // The move onto the free cell cb, whose neighbours are nc, not the last free cell; the
    // test that the free cells still hang together comes after. `stranding`: the cells with one
    // way in, or none when f holds two cells.
    Check check(Mask f, const Around& g, Mask stranding, Mask cb, Mask nc) const {
        // Every test at once, without early ways out: their outcomes follow no pattern.
        const Mask ways = f & nc;
        const Mask ends = g.one & ~(nc | cb);  // one way in, and not beside the new head
        const Mask through = g.two & nc;       // beside the new head with one other way
        const Mask rest = through & (through - 1);
        const bool bad = (ways == 0) | ((stranding & nc) != 0) | ((ends & (ends - 1)) != 0) | ((ends & wrong_) != 0);
        const bool refuted = (rest != 0) & (((rest & (rest - 1)) != 0) | (ends != 0));
        return {bad, refuted};
    }

    // The cheapest rule that refutes the move (1-based, as in deduceBoard), 0 for none.
    __attribute__((noinline)) int rule(Mask f, int c, int h, bool cut) const {
        constexpr int kEnd = 1, kThrough = 2, kReach = 3, kCut = 4, kParity = 5;
        if (f == 0) return 0;
        const Mask nc = cells_[static_cast<size_t>(c)].nbr;
        const Mask ways = f & nc;
        const Degrees g = degrees(f);
        const Mask ends = g.deg1 & ~nc;
        if (ways == 0 || (!g.single && (f & ~g.any) != 0) || (ends & (ends - 1)) != 0) return kEnd;
        const Mask through = g.deg1 & nc;
        if ((through & (through - 1)) != 0) {
            const Mask rest = through & (through - 1);
            if ((rest & (rest - 1)) != 0 || ends != 0) return kThrough;
        }
        Mask reached = 0;
        if (cut && !joined(f, ways, f & cells_[static_cast<size_t>(h)].nbr, reached))
            return (f & ~reached & g.deg1) != 0 ? kReach : kCut;
        if ((ends & wrong_) != 0) return kParity;
        return 0;
    }

    static int bitCount(unsigned fourBits) { return (0x4332322132212110ull >> (4 * fourBits)) & 0xf; }

    // Up to three bits.
    static int bitsIn(Mask x) {
        const Mask y = x & (x - 1);
        return (x != 0) + (y != 0) + ((y & (y - 1)) != 0);
    }

    // Walks the position with the head on h and the cells f free, into `out` and, when a
    // stroke finishes below, `line`. Most positions leave one move that passes the checks: a
    // run of them is followed in a loop, its figures summed on the way, and only a position
    // with several moves takes a frame and a call per move.
    void walk(Mask f, int h, int depth, Sub& out, Line& line) {
        const int top = depth;
        // The figures of the position the run ends on.
        uint64_t rSize = 1, rHeight = 1, rNodes = 0;
        // The run's part of the strong player's figures: its positions down to the first one
        // whose move the through rule refutes, and whether there is none such.
        uint64_t runSize = 0, runNodes = 0;
        bool runOpen = true;
        double chance = 0.0;
        bool alive = false;
        for (;;) {
            if (f == 0) {
                finished();
                line = Line{};
                chance = 1.0;
                alive = true;
                break;
            }
            const Spot& here = cells_[static_cast<size_t>(h)];
            const unsigned window = windowAt(f, h);
            const unsigned freeDirs = window & 15u;
            const bool cut = (window & WindowTable::kCut) != 0;
            const uint64_t freeCount = window >> WindowTable::kCountShift;
            // Every free neighbour is tried before any move is made, so the count may go up at once.
            nodes_ += freeCount;
            if (nodes_ > budget_) {
                stop_ = true;
                return;
            }
            unsigned viable = 0, open = 0;
            if ((f & (f - 1)) == 0) {
                viable = open = freeDirs;  // the last cell: taking it finishes
            } else {
                const Around g = around(f);
                // Cells beside the new head with no other way in strand it, unless they are the
                // last cell.
                const bool lastTwo = ((f & (f - 1)) & ((f & (f - 1)) - 1)) == 0;
                const Mask stranding = lastTwo ? Mask{0} : g.one;
                // One or two free neighbours, most positions: those alone; more: all four
                // directions without a branch, those not free masked off after.
                unsigned bad = 0, refuted = 0;
                const unsigned others = freeDirs & (freeDirs - 1);
                const auto one = [&](unsigned dirs) {
                    const size_t d = static_cast<size_t>(__builtin_ctz(dirs));
                    const Check c = check(f, g, stranding, here.dirBit[d], here.dirNbr[d]);
                    bad |= static_cast<unsigned>(c.bad) << d;
                    refuted |= static_cast<unsigned>(c.refuted) << d;
                };
                if (freeDirs == 0) {
                } else if (others == 0) {
                    one(freeDirs);
                } else if ((others & (others - 1)) == 0) {
                    one(freeDirs);
                    one(others);
                } else {
                    for (size_t d = 0; d < 4; ++d) {
                        const Check c = check(f, g, stranding, here.dirBit[d], here.dirNbr[d]);
                        bad |= static_cast<unsigned>(c.bad) << d;
                        refuted |= static_cast<unsigned>(c.refuted) << d;
                    }
                }
                viable = freeDirs & ~bad;
                if (cut) {
                    for (unsigned ds = viable; ds != 0; ds &= ds - 1) {
                        const size_t d = static_cast<size_t>(__builtin_ctz(ds));
                        Mask reached = 0;
                        const Mask after = f & ~here.dirBit[d];
                        if (!joined(after, f & here.dirNbr[d], after & here.nbr, reached)) viable &= ~(1u << d);
                    }
                }
                open = viable & ~refuted;
            }
            if (viable == 0) {
                rNodes = freeCount;
                break;
            }
            if ((viable & (viable - 1)) == 0) {
                const size_t d = static_cast<size_t>(__builtin_ctz(viable));
                steps_[static_cast<size_t>(depth)] = {f, static_cast<uint8_t>(h), static_cast<uint8_t>(d),
                                                      static_cast<uint8_t>(freeDirs), open != 0, cut};
                runSize += runOpen;
                runNodes += runOpen ? freeCount : 0;
                runOpen = runOpen && open != 0;
                f &= ~here.dirBit[d];
                h = here.dirCell[d];
                ++depth;
                continue;
            }
            Sub end;
            branch(f, h, depth, cut, freeDirs, viable, open, end, line);
            rSize = end.rSize;
            rHeight = end.rHeight;
            rNodes = end.rNodes;
            chance = end.chance;
            alive = end.alive;
            break;
        }
        if (stop_) return;
        // A position with one move hands on what is below it, its own move added; its chance is
        // that of the move. Only a run a stroke finishes below has a line to add to.
        if (alive)
            for (int k = depth - 1; k >= top; --k) settleSingle(steps_[static_cast<size_t>(k)], line);
        out.rSize = runSize + (runOpen ? rSize : 0);
        out.rHeight = runSize + (runOpen ? rHeight : 0);
        out.rNodes = runNodes + (runOpen ? rNodes : 0);
        out.chance = chance;
        out.alive = alive;
    }

    void finished() {
        ++solutions_;
        if (solutions_ == 2) {
            two_.solutions = 2;
            two_.exact = false;
            two_.nodes = nodes_;
            two_.hardness = hardness_;
            haveTwo_ = true;
        }
        if (solutions_ > kKeptSolutions) stop_ = true;
    }

    // A position with several moves that pass the checks.
    __attribute__((noinline)) void branch(Mask f, int h, int depth, bool cut, unsigned freeDirs, unsigned viable,
                                          unsigned open, Sub& out, Line& line) {
        const Spot& here = cells_[static_cast<size_t>(h)];
        Frame& frame = frames_[static_cast<size_t>(depth)];
        // Fewest onward ways first, as the pruned search orders its moves.
        const Around g = around(f);
        int moves[4], degree[4];
        int count = 0;
        for (unsigned ds = viable; ds != 0; ds &= ds - 1) {
            const int d = __builtin_ctz(ds);
            const int at = here.dirCell[static_cast<size_t>(d)];
            degree[d] = 1 + static_cast<int>((g.twoUp >> at) & 1) + static_cast<int>((g.threeUp >> at) & 1);
            moves[count++] = d;
        }
        for (int k = 1; k < count; ++k)
            for (int m = k; m > 0 && degree[moves[m]] < degree[moves[m - 1]]; --m) std::swap(moves[m], moves[m - 1]);
        const uint64_t before = solutions_;
        Line* best = &frame.lines[0];
        Line* scratch = &frame.lines[1];
        int next = -1;  // the first live move in the canonical order
        for (int k = 0; k < count; ++k) {
            ++hardness_;
            const size_t d = static_cast<size_t>(moves[k]);
            walk(f & ~here.dirBit[d], here.dirCell[d], depth + 1, frame.below[d], *scratch);
            if (stop_) return;
            if (frame.below[d].alive && (next < 0 || rank_[d] < rank_[static_cast<size_t>(next)])) {
                next = moves[k];
                std::swap(best, scratch);
            }
        }
        out.rSize = 1;
        out.rNodes = static_cast<uint64_t>(bitCount(freeDirs));
        uint64_t deepest = 0;
        for (unsigned ds = open; ds != 0; ds &= ds - 1) {
            const Sub& s = frame.below[static_cast<size_t>(__builtin_ctz(ds))];
            out.rSize += s.rSize;
            out.rNodes += s.rNodes;
            deepest = std::max(deepest, s.rHeight);
        }
        out.rHeight = 1 + deepest;
        out.chance = 0.0;
        out.alive = solutions_ > before;
        if (out.alive) settle(f, h, cut, frame, freeDirs, viable, open, count, next, *best, out, line);
    }

    // settle() for a position with one move that passes the checks, `line` already the line
    // below it: no traps or decisions, and only moves the rules refuted beside it.
    void settleSingle(const Step& s, Line& line) {
        const int freeCount = bitCount(s.freeDirs);
        trieNodes_ += static_cast<uint64_t>(freeCount);
        const uint64_t nextFirst = line.firstNodes;
        line.walkNodes += static_cast<uint64_t>(freeCount);
        // Every free neighbour up to the move in the canonical order; none before it is open.
        uint64_t first = nextFirst;
        for (int r = 0; r < 4; ++r) {
            const size_t d = order_[static_cast<size_t>(r)];
            if (!((s.freeDirs >> d) & 1u)) continue;
            ++first;
            if (d == s.d) break;
        }
        line.firstNodes = first;
        if (freeCount == 1) {
            ++line.forced;
        } else if (s.open) {
            const Spot& here = cells_[s.h];
            int hardest = 0;
            for (size_t d = 0; d < 4; ++d)
                if (((s.freeDirs >> d) & 1u) && d != s.d)
                    hardest = std::max(hardest, rule(s.f & ~here.dirBit[d], here.dirCell[d], s.h, s.cut));
            ++line.byRule[static_cast<size_t>(hardest - 1)];
        } else {
            line.deduceNodes += nextFirst;
            ++line.choices;
        }
    }

    // A position a stroke finishes from: the chance, and the line of play through its first
    // live move in the canonical order, `best` the line below that move.
    __attribute__((noinline)) void settle(Mask f, int h, bool cut, const Frame& frame, unsigned freeDirs,
                                          unsigned viable, unsigned open, int count, int next, const Line& best,
                                          Sub& out, Line& line) {
        const Spot& here = cells_[static_cast<size_t>(h)];
        const int freeCount = bitCount(freeDirs);
        trieNodes_ += static_cast<uint64_t>(freeCount);
        double sum = 0.0;
        int deadCareful = 0;
        for (int r = 0; r < 4; ++r) {
            const size_t d = order_[static_cast<size_t>(r)];
            if (!((viable >> d) & 1u)) continue;
            if (frame.below[d].alive) sum += frame.below[d].chance;
            else ++deadCareful;
        }
        out.chance = sum / count;

        line = best;
        const uint64_t nextFirst = best.firstNodes;
        line.decisions += count > 1;
        line.traps += static_cast<uint64_t>(deadCareful);
        line.walkNodes += static_cast<uint64_t>(freeCount);
        // A try entering here: every free neighbour up to the live one, and the dead tries before it.
        uint64_t first = nextFirst;
        for (int r = 0; r < 4; ++r) {
            const size_t d = order_[static_cast<size_t>(r)];
            if (!((freeDirs >> d) & 1u)) continue;
            ++first;
            if (static_cast<int>(d) == next) break;
            if ((open >> d) & 1u) first += frame.below[d].rNodes;
        }
        line.firstNodes = first;
        if (freeCount == 1) {
            ++line.forced;
        } else if (bitCount(open) == 1) {
            int hardest = 0;
            for (size_t d = 0; d < 4; ++d)
                if (((freeDirs & ~open) >> d) & 1u)
                    hardest = std::max(hardest, rule(f & ~here.dirBit[d], here.dirCell[d], h, cut));
            ++line.byRule[static_cast<size_t>(hardest - 1)];
        } else {
            bool wrong = false;
            for (int r = 0; r < 4; ++r) {
                const size_t d = order_[static_cast<size_t>(r)];
                if (!((open >> d) & 1u)) continue;
                if (static_cast<int>(d) == next) break;
                wrong = true;
                line.guessMoves += frame.below[d].rSize;
                line.deepest = std::max(line.deepest, frame.below[d].rHeight);
                line.deduceNodes += frame.below[d].rNodes;
            }
            line.deduceNodes += nextFirst;
            ++(wrong ? line.guesses : line.choices);
        }
    }

    int s_ = 0, n_ = 0, start_ = 0;
    const uint8_t* windows_ = nullptr;
    Mask wrong_ = 0, free0_ = 0;
    bool parityOk_ = true;
    std::array<uint8_t, 4> rank_{}, order_{};
    uint64_t budget_ = 0;
    bool stop_ = false;
    std::array<Spot, sizeof(Mask) * 8> cells_;
    std::array<Frame, sizeof(Mask) * 8 + 1> frames_;  // one a depth, left uninitialised
    std::array<Step, sizeof(Mask) * 8 + 1> steps_;
};

template <typename Mask, int Stride>
std::optional<SolvedLevel> solveWith(const Level& cells, int symmetry, uint64_t budget) {
    BitWalk<Mask, Stride> w;
    if (!w.build(cells, symmetry) || !w.run(budget)) return std::nullopt;
    // The cell-by-cell path goes on counting moves on the careful player's walks, and counts
    // the strong player's tries afresh; past the budget its figures are partial.
    const Line& line = w.line_;
    if (w.nodes_ + w.trieNodes_ + line.walkNodes > budget || line.deduceNodes > budget) return std::nullopt;
    SolvedLevel out;
    if (w.haveTwo_) {
        out.hardness = w.two_;
    } else {
        out.hardness.solutions = w.solutions_;
        out.hardness.exact = true;
        out.hardness.nodes = w.nodes_;
        out.hardness.hardness = w.hardness_;
    }
    PlayerRating& r = out.player;
    r.chance = w.chance_;
    r.solutions = w.solutions_;
    r.decisions = line.decisions;
    r.traps = line.traps;
    r.rating = r.chance > 0.0 ? static_cast<int>(std::lround(10.0 * std::log2(1.0 / r.chance))) : kUnsolvableRating;
    r.count = w.solutions_;
    DeductionStats& d = r.deduction;
    d.forced = line.forced;
    d.byRule = line.byRule;
    d.choices = line.choices;
    d.guesses = line.guesses;
    d.guessMoves = line.guessMoves;
    d.deepest = line.deepest;
    d.solved = true;
    d.nodes = line.deduceNodes;
    r.difficulty = difficultyOf(d, r.rating);
    return out;
}

// The strides of boards 4 to 10 cells across their narrower way, which the walk is built for.
using CommonStrides = std::integer_sequence<int, 5, 6, 7, 8, 9, 10, 11>;

template <typename Mask, int... Strides>
std::optional<SolvedLevel> solveByStride(const Level& cells, int stride, uint64_t budget,
                                         std::integer_sequence<int, Strides...>) {
    const int symmetry = canonicalSymmetry(cells);
    std::optional<SolvedLevel> out;
    const bool fixed = ((stride == Strides && (out = solveWith<Mask, Strides>(cells, symmetry, budget), true)) || ...);
    return fixed ? out : solveWith<Mask, 0>(cells, symmetry, budget);
}

}  // namespace

int canonicalSymmetry(const Level& cells) {
    // As canonicalLevel: the start first, then the rest by row and column; the smallest list
    // wins, the earliest symmetry on a tie. The start cell alone settles most boards, and its
    // place needs only the corners of the bounding box.
    const auto [minX, minY, maxX, maxY] = boxOf(cells);
    // Where each symmetry takes the box's low corner.
    std::array<std::pair<int, int>, kSymmetries> low{};
    for (int k = 0; k < kSymmetries; ++k) {
        int lowX = INT_MAX, lowY = INT_MAX;
        for (const int x : {minX, maxX})
            for (const int y : {minY, maxY}) {
                const auto [tx, ty] = turn(x, y, k);
                lowX = std::min(lowX, tx);
                lowY = std::min(lowY, ty);
            }
        low[static_cast<size_t>(k)] = {lowX, lowY};
    }
    const auto place = [&](const Cell& c, int k) {
        const auto [x, y] = turn(c.x, c.y, k);
        const auto [lowX, lowY] = low[static_cast<size_t>(k)];
        return static_cast<uint64_t>(y - lowY) << 32 | static_cast<uint64_t>(x - lowX);
    };
    std::array<uint64_t, kSymmetries> start{};
    uint64_t least = UINT64_MAX;
    for (int k = 0; k < kSymmetries; ++k) {
        start[static_cast<size_t>(k)] = place(cells[0], k);
        least = std::min(least, start[static_cast<size_t>(k)]);
    }
    int best = -1;
    const int side = std::max(maxX - minX, maxY - minY) + 1;
    if (side * side <= 256) {
        // The other cells as a bitmap by row and column of the turned box. Of two sorted lists
        // of the same length, the smaller is the one holding the least cell the other lacks.
        using Map = std::array<uint64_t, 4>;
        Map bestMap{};
        for (int k = 0; k < kSymmetries; ++k) {
            if (start[static_cast<size_t>(k)] != least) continue;
            if (best < 0 && std::count(start.begin(), start.end(), least) == 1) return k;
            Map map{};
            for (size_t i = 1; i < cells.size(); ++i) {
                const uint64_t p = place(cells[i], k);
                const uint64_t at = (p >> 32) * static_cast<uint64_t>(side) + (p & 0xffffffffu);
                map[at >> 6] |= uint64_t{1} << (at & 63);
            }
            bool smaller = best < 0;
            for (size_t w = 0; w < map.size() && !smaller; ++w) {
                const uint64_t diff = map[w] ^ bestMap[w];
                if (diff == 0) continue;
                smaller = (map[w] & diff & (~diff + 1)) != 0;
                break;
            }
            if (smaller) {
                best = k;
                bestMap = map;
            }
        }
        return best;
    }
    std::vector<uint64_t> bestKeys, keys;
    for (int k = 0; k < kSymmetries; ++k) {
        if (start[static_cast<size_t>(k)] != least) continue;
        if (best < 0 && std::count(start.begin(), start.end(), least) == 1) return k;
        keys.clear();
        for (const auto& c : cells) keys.push_back(place(c, k));
        std::sort(keys.begin() + 1, keys.end());
        if (best < 0 || keys < bestKeys) {
            best = k;
            bestKeys.swap(keys);
        }
    }
    return best;
}

std::optional<SolvedLevel> solveLevelOnBits(const Level& cells, uint64_t nodeBudget) {
    if (cells.size() < 2 || cells.size() > 128) return std::nullopt;
    if (const int stride = BitWalk<uint64_t, 0>::strideFor(cells))
        return solveByStride<uint64_t>(cells, stride, nodeBudget, CommonStrides{});
    if (const int stride = BitWalk<Wide, 0>::strideFor(cells))
        return solveByStride<Wide>(cells, stride, nodeBudget, CommonStrides{});
    return std::nullopt;
}

}  // namespace qv::levels
