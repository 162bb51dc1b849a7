// What `solve` works out per level (solveLevel: every solution counted, the hardness, the
// careful player's figures and the strong player's deduction; one bitboard walk for most
// levels, the cell-by-cell searches where it gives up) against a plain depth-first count of
// all the same level's solutions, with no pruning. Each call starts from the cells: nothing is
// kept from one run to the next. The goal is at least 200x on every level of the hardest tenth
// of the shipped set (the tenth on which the plain count tries the most moves) and on 9 x 12
// boards; each level is timed on its own and the thinnest ratio is printed, marked "UNDER GOAL"
// when it falls short, with the median and how many levels are under. The ten thinnest levels
// are listed above the table row.
//
// Where the plain count does not finish within kPlainCap moves (every 9 x 12 board here, and
// large shipped boards) its time is an estimate: the size of its search tree by Knuth's
// random-probe estimator, times the time per move of the capped run on the same board. Such
// lines and counters say so.
//
// The frontier counter's side: open n x n boards against the published totals, and the open
// 10 x 10 board, which must count in under a second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "tools/levels/Board.h"
#include "tools/levels/LevelSet.h"
#include "tools/levels/PathCounter.h"
#include "tools/levels/Rating.h"
#include "tools/levels/Rng.h"
#include "tools/levels/Solver.h"

using namespace qv::levels;

namespace {

constexpr uint64_t kNoCap = std::numeric_limits<uint64_t>::max();
constexpr uint64_t kSolveBudget = 100000000;  // solve's default
constexpr double kGoal = 200.0;
// Moves the plain count may try before its time is estimated instead (about a second); every
// shipped level of today finishes within it.
constexpr uint64_t kPlainCap = 100000000;

using Clock = std::chrono::steady_clock;

// Seconds per run of fn, repeated until 20 ms have passed (at least once).
template <typename Fn>
double secondsPerRun(Fn&& fn) {
    int runs = 0;
    const auto t0 = Clock::now();
    double elapsed = 0;
    do {
        fn();
        ++runs;
        elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
    } while (elapsed < 0.02);
    return elapsed / runs;
}

std::string configDir() {
    if (const char* dir = std::getenv("QV_LEVELS_DIR")) return dir;
    // __FILE__ is relative when ccache rewrites paths under its base directory; then the
    // worktree is most likely where the benchmark runs from.
    const auto beside = std::filesystem::path(__FILE__).parent_path().parent_path() / "assets" / "config";
    std::error_code ec;
    return std::filesystem::is_directory(beside, ec) ? beside.string() : std::string("assets/config");
}

struct Shipped {
    Level cells;
    Board board;
    std::string name;  // "603 (Level5.json #3)": the number across files, then the file's own
};

const std::vector<Shipped>& shipped() {
    static const std::vector<Shipped> all = [] {
        std::vector<Shipped> out;
        const std::string dir = configDir();
        int number = 0;
        for (int file = 1; file <= kMaxLevelFiles; ++file) {
            const std::string path = levelFilePath(dir, file);
            std::error_code ec;
            if (!std::filesystem::is_regular_file(path, ec)) break;
            const LevelFileData data = readLevelFile(path);
            for (size_t k = 0; k < data.levels.size(); ++k) {
                ++number;
                Shipped s{data.levels[k], {}, {}};
                s.name = std::to_string(number) + " (Level" + std::to_string(file) + ".json #" + std::to_string(k + 1) + ")";
                std::string reason;
                if (Board::build(s.cells, s.board, reason)) out.push_back(std::move(s));
            }
        }
        return out;
    }();
    return all;
}

// Moves the plain search tries on the board, by Knuth's estimator: walk at random from the
// start, and a walk that met d1, d2, ... ways on stands for d1 + d1 d2 + ... moves.
double plainTreeEstimate(const Board& b, int probes, uint64_t seed) {
    Rng rng(seed);
    double sum = 0;
    std::vector<uint8_t> free(static_cast<size_t>(b.cellCount()), 1);
    for (int k = 0; k < probes; ++k) {
        std::fill(free.begin(), free.end(), 1);
        free[0] = 0;
        int head = 0;
        double weight = 1, total = 0;
        while (true) {
            int ways[4], n = 0;
            for (int j : b.neighbours(head))
                if (j >= 0 && free[static_cast<size_t>(j)]) ways[n++] = j;
            if (n == 0) break;
            weight *= n;
            total += weight;
            head = ways[rng.range(0, n - 1)];
            free[static_cast<size_t>(head)] = 0;
        }
        sum += total;
    }
    return sum / probes;
}

// The plain count's time on a board: timed when it finishes within kPlainCap moves, else the
// estimated moves times the capped run's time per move.
struct PlainTime {
    double seconds = 0;
    double moves = 0;  // tried, or the estimate
    bool estimated = false;
    uint64_t solutions = 0;  // when it finished
};

PlainTime plainTime(const Board& b, bool timed) {
    PlainTime out;
    const auto t0 = Clock::now();
    const SolveStats capped = countSolutionsPlain(b, kNoCap, kPlainCap);
    const double once = std::chrono::duration<double>(Clock::now() - t0).count();
    if (!capped.capped) {
        out.moves = static_cast<double>(capped.nodes);
        out.solutions = capped.solutions;
        out.seconds = timed ? secondsPerRun([&] { benchmark::DoNotOptimize(countSolutionsPlain(b, kNoCap, kNoCap)); }) : once;
        return out;
    }
    out.estimated = true;
    out.moves = std::max(plainTreeEstimate(b, 2000, 7), static_cast<double>(capped.nodes));
    out.seconds = once / static_cast<double>(capped.nodes) * out.moves;
    return out;
}

// The tenth of the shipped levels on which the plain full count tries the most moves: its time
// goes with them, and unlike a single timing the choice does not change from run to run.
const std::vector<const Shipped*>& hardestTenth() {
    static const std::vector<const Shipped*> top = [] {
        std::vector<std::pair<double, const Shipped*>> ranked;
        for (const auto& s : shipped()) ranked.emplace_back(plainTime(s.board, false).moves, &s);
        std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::vector<const Shipped*> out;
        for (size_t i = 0; i < ranked.size() / 10; ++i) out.push_back(ranked[i].second);
        return out;
    }();
    return top;
}

void mark(benchmark::State& state, double thinnest) {
    char text[96];
    std::snprintf(text, sizeof text, "thinnest %.0fx %s", thinnest, thinnest < kGoal ? "UNDER GOAL (200x)" : "goal met");
    state.SetLabel(text);
}

bool haveShipped(benchmark::State& state) {
    if (!shipped().empty()) return true;
    state.SkipWithError("no shipped levels found: set QV_LEVELS_DIR to assets/config");
    return false;
}

void SolveAllShipped(benchmark::State& state) {
    if (!haveShipped(state)) return;
    for (auto _ : state)
        for (const auto& s : shipped()) benchmark::DoNotOptimize(solveLevel(s.cells, s.board, kSolveBudget));
    state.counters["levels"] = static_cast<double>(shipped().size());
}
BENCHMARK(SolveAllShipped)->Unit(benchmark::kMillisecond);

// One board's line: both times and their ratio.
struct Timed {
    std::string name;
    int cells = 0;
    uint64_t solutions = 0;
    double solve = 0, plain = 0;
    bool estimated = false;
    double ratio() const { return plain / solve; }
};

// The thinnest ones first; prints up to `show` of them and fills the common counters.
void report(benchmark::State& state, std::vector<Timed>& rows, size_t show, const char* what) {
    std::sort(rows.begin(), rows.end(), [](const Timed& a, const Timed& b) { return a.ratio() < b.ratio(); });
    std::printf("%s, thinnest first:\n", what);
    for (size_t i = 0; i < rows.size() && i < show; ++i) {
        const Timed& r = rows[i];
        std::printf("  %-22s %3d cells %6llu solutions  plain %9.4g us%s  solve %9.4g us  %9.4gx%s\n", r.name.c_str(),
                    r.cells, static_cast<unsigned long long>(r.solutions), r.plain * 1e6, r.estimated ? " (est.)" : "       ",
                    r.solve * 1e6, r.ratio(), r.ratio() < kGoal ? "  UNDER GOAL" : "");
    }
    std::fflush(stdout);
    const double thinnest = rows.empty() ? 0 : rows.front().ratio();
    state.counters["thinnest"] = thinnest;
    state.counters["median"] = rows.empty() ? 0 : rows[rows.size() / 2].ratio();
    state.counters["under_goal"] = static_cast<double>(std::count_if(rows.begin(), rows.end(), [](const Timed& r) { return r.ratio() < kGoal; }));
    state.counters["estimated"] = static_cast<double>(std::count_if(rows.begin(), rows.end(), [](const Timed& r) { return r.estimated; }));
    mark(state, thinnest);
}

// Both on each level of the hardest tenth, side by side.
void SpeedupHardestTenth(benchmark::State& state) {
    if (!haveShipped(state)) return;
    hardestTenth();  // picked before the clock runs
    std::vector<Timed> rows;
    for (auto _ : state) {
        rows.clear();
        for (const Shipped* s : hardestTenth()) {
            SolvedLevel work;
            const double tSolve = secondsPerRun([&] { work = solveLevel(s->cells, s->board, kSolveBudget); });
            const PlainTime p = plainTime(s->board, true);
            if (!p.estimated && work.player.count != p.solutions) state.SkipWithError("the counts disagree");
            rows.push_back({s->name, s->board.cellCount(), work.player.solutions, tSolve, p.seconds, p.estimated});
        }
    }
    state.counters["levels"] = static_cast<double>(rows.size());
    report(state, rows, 10, "hardest tenth of the shipped levels");
}
BENCHMARK(SpeedupHardestTenth)->Unit(benchmark::kMillisecond)->Iterations(1);

// 9 x 12 boards with holes, 86 to 94 cells, from one solution to 77: the size the largest
// levels reach. Each began as a stroke grown in the box; pairs of neighbouring cells
// were then taken out or put in, one pair at a time, whichever left the fewest solutions
// (counted by the frontier counter), until one was left or no pair helped. 'S' is the start.
const std::vector<Level>& boards9x12() {
    static const char* const drawn[][12] = {
        // 86 cells, 1 solution
        {"##.##....",
         "#........",
         "#.....#..",
         "##....#..",
         ".........",
         "..#.#....",
         "..#.#...#",
         "........#",
         "....#....",
         "S...#....",
         "#....##..",
         "#........"},
        // 86 cells, 4 solutions
        {"..S######",
         ".##..####",
         ".#.......",
         ".#.......",
         "........#",
         ".......#.",
         "......##.",
         "......#..",
         ".........",
         "#..##....",
         ".........",
         "........."},
        // 92 cells, 4 solutions
        {".......##",
         "........#",
         "S.......#",
         "......##.",
         "#....##..",
         "#........",
         ".........",
         ".........",
         ".#.......",
         ".#.......",
         "....##...",
         "....##..."},
        // 92 cells, 24 solutions
        {".####....",
         "..###....",
         "..#......",
         ".........",
         ".........",
         "#....##..",
         "#........",
         ".........",
         "....#....",
         "....#....",
         "..##.....",
         "........S"},
        // 94 cells, 77 solutions
        {".........",
         ".........",
         "##.....#.",
         ".S.....#.",
         ".........",
         ".........",
         "....#....",
         "....#....",
         "....#....",
         "....#..#.",
         ".#.###...",
         ".#......."},
    };
    static const std::vector<Level> all = [] {
        std::vector<Level> out;
        for (const auto& rows : drawn) {
            Level l(1);  // the start first
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 9; ++x) {
                    if (rows[y][x] == 'S') l[0] = {x, y};
                    if (rows[y][x] == '.') l.push_back({x, y});
                }
            out.push_back(std::move(l));
        }
        return out;
    }();
    return all;
}

void Speedup9x12(benchmark::State& state) {
    std::vector<Timed> rows;
    int unfinished = 0;
    for (auto _ : state) {
        rows.clear();
        unfinished = 0;
        int k = 0;
        for (const Level& l : boards9x12()) {
            Board b;
            std::string reason;
            if (!Board::build(l, b, reason)) {
                state.SkipWithError(("a 9 x 12 board is no board: " + reason).c_str());
                return;
            }
            SolvedLevel work;
            const double tSolve = secondsPerRun([&] { work = solveLevel(l, b, kSolveBudget); });
            unfinished += !work.player.complete;
            const PlainTime p = plainTime(b, true);
            rows.push_back({"9x12 board " + std::to_string(++k), b.cellCount(), work.player.solutions, tSolve, p.seconds, p.estimated});
        }
    }
    state.counters["boards"] = static_cast<double>(rows.size());
    state.counters["unrated"] = unfinished;  // the rating ran out of budget: solve stopped early
    report(state, rows, rows.size(), "9 x 12 boards");
}
BENCHMARK(Speedup9x12)->Unit(benchmark::kMillisecond)->Iterations(1);

Level openBoard(int w, int h) {
    Level cells;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) cells.push_back({x, y});
    return cells;
}

// Directed strokes over every start on the open n x n board, against the published table.
void CounterOpenSquares(benchmark::State& state) {
    static const char* const published[] = {"1",     "8",        "40",         "552",          "8648",
                                            "458696", "27070560", "6046626568", "1490832682992"};
    const int n = static_cast<int>(state.range(0));
    Board b;
    std::string reason;
    Board::build(openBoard(n, n), b, reason);
    StrokeCount total = 0;
    for (auto _ : state) total = *countStrokesAnyStart(b);
    if (toDecimal(total) != published[n - 1]) state.SkipWithError("the total differs from the published one");
    state.SetLabel(toDecimal(total));
}
BENCHMARK(CounterOpenSquares)->DenseRange(7, 9)->Unit(benchmark::kMillisecond);

// The open 10 x 10 board from a corner and over every start; the goal is under a second each.
void CounterOpen10x10(benchmark::State& state) {
    Board b;
    std::string reason;
    Board::build(openBoard(10, 10), b, reason);
    StrokeCount total = 0;
    for (auto _ : state) total = state.range(0) ? *countStrokesAnyStart(b) : *countStrokesFrom(b, 0);
    state.SetLabel((state.range(0) ? "every start " : "from a corner ") + toDecimal(total));
}
BENCHMARK(CounterOpen10x10)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The largest board the tools rate, open.
void CounterOpen10x12(benchmark::State& state) {
    Board b;
    std::string reason;
    Board::build(openBoard(10, 12), b, reason);
    StrokeCount total = 0;
    for (auto _ : state) total = *countStrokesAnyStart(b);
    state.SetLabel("every start " + toDecimal(total));
}
BENCHMARK(CounterOpen10x12)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
