// What `solve` works out per level (solveLevel: every solution counted, the hardness, the
// careful player's figures and the strong player's deduction; one bitboard walk for most
// levels, the cell-by-cell searches where it gives up) against a plain depth-first count of
// all the same level's solutions, with no pruning. Each call starts from the cells: nothing is
// kept from one run to the next. The goal is at least 200x on every level of the hardest tenth
// of the shipped set (the tenth on which the plain count tries the most moves) and on 9 x 12
// boards; each level is timed on its own and the thinnest ratio is printed, marked "UNDER GOAL"
// when it falls short, with the median and how many levels are under.
//
// On 9 x 12 boards the plain count does not finish in any time worth waiting for, so its time
// is an estimate: the size of its search tree by Knuth's random-probe estimator, times the
// time per move of a capped plain run on the same board. Those lines say so.
//
// The frontier counter's side: open n x n boards against the published totals, and the open
// 10 x 10 board, which must count in under a second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <utility>

#include "tools/levels/Board.h"
#include "tools/levels/Generator.h"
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
};

const std::vector<Shipped>& shipped() {
    static const std::vector<Shipped> all = [] {
        std::vector<Shipped> out;
        for (const auto& level : readLevelSet(configDir()).levels) {
            Shipped s{level, {}};
            std::string reason;
            if (Board::build(level, s.board, reason)) out.push_back(std::move(s));
        }
        return out;
    }();
    return all;
}

// The tenth of the shipped levels on which the plain full count tries the most moves: its time
// goes with them, and unlike a single timing the choice does not change from run to run.
const std::vector<const Shipped*>& hardestTenth() {
    static const std::vector<const Shipped*> top = [] {
        std::vector<std::pair<uint64_t, const Shipped*>> timed;
        for (const auto& s : shipped()) timed.emplace_back(countSolutionsPlain(s.board, kNoCap, kNoCap).nodes, &s);
        std::stable_sort(timed.begin(), timed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::vector<const Shipped*> out;
        for (size_t i = 0; i < timed.size() / 10; ++i) out.push_back(timed[i].second);
        return out;
    }();
    return top;
}

void mark(benchmark::State& state, double thinnest, const std::string& extra = {}) {
    char text[96];
    std::snprintf(text, sizeof text, "thinnest %.0fx %s", thinnest, thinnest < kGoal ? "UNDER GOAL (200x)" : "goal met");
    state.SetLabel(text + extra);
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

// Both on each level of the hardest tenth, side by side.
void SpeedupHardestTenth(benchmark::State& state) {
    if (!haveShipped(state)) return;
    hardestTenth();  // picked before the clock runs
    std::vector<double> ratios;
    double solve = 0, plain = 0;
    for (auto _ : state) {
        ratios.clear();
        solve = plain = 0;
        for (const Shipped* s : hardestTenth()) {
            SolvedLevel work;
            SolveStats p;
            const double tSolve = secondsPerRun([&] { work = solveLevel(s->cells, s->board, kSolveBudget); });
            const double tPlain = secondsPerRun([&] { p = countSolutionsPlain(s->board, kNoCap, kNoCap); });
            if (work.player.count != p.solutions) state.SkipWithError("the counts disagree");
            solve += tSolve;
            plain += tPlain;
            ratios.push_back(tPlain / tSolve);
        }
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["levels"] = static_cast<double>(ratios.size());
    state.counters["speedup"] = solve > 0 ? plain / solve : 0;
    state.counters["thinnest"] = ratios.empty() ? 0 : ratios.front();
    state.counters["median"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
    state.counters["under_goal"] = static_cast<double>(std::count_if(ratios.begin(), ratios.end(), [](double r) { return r < kGoal; }));
    mark(state, ratios.empty() ? 0 : ratios.front());
}
BENCHMARK(SpeedupHardestTenth)->Unit(benchmark::kMillisecond)->Iterations(1);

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

// Boards of a 9 x 12 box: strokes grown in it, so they wind with holes and notches as carved
// levels do, from thin ones to nearly full boxes.
const std::vector<Level>& boards9x12() {
    static const std::vector<Level> all = [] {
        std::vector<Level> out;
        for (int k = 0; k < 8; ++k) {
            Level l = growStroke(60 + 5 * k, 9, 12, 900 + static_cast<uint64_t>(k));
            if (!l.empty() && levelWidth(l) == 9 && levelHeight(l) == 12) out.push_back(std::move(l));
        }
        return out;
    }();
    return all;
}

void Speedup9x12(benchmark::State& state) {
    std::vector<double> ratios;
    int unfinished = 0;
    for (auto _ : state) {
        ratios.clear();
        unfinished = 0;
        for (const Level& l : boards9x12()) {
            Board b;
            std::string reason;
            Board::build(l, b, reason);
            SolvedLevel work;
            const double tSolve = secondsPerRun([&] { work = solveLevel(l, b, kSolveBudget); });
            unfinished += !work.player.complete;
            const auto t0 = Clock::now();
            const SolveStats capped = countSolutionsPlain(b, kNoCap, 20000000);
            const double perMove = std::chrono::duration<double>(Clock::now() - t0).count() / static_cast<double>(capped.nodes);
            const double tPlain = capped.capped ? plainTreeEstimate(b, 2000, 7) * perMove : perMove * static_cast<double>(capped.nodes);
            ratios.push_back(tPlain / tSolve);
        }
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["boards"] = static_cast<double>(ratios.size());
    state.counters["thinnest"] = ratios.empty() ? 0 : ratios.front();
    state.counters["median"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
    state.counters["unrated"] = unfinished;  // the rating ran out of budget: solve stopped early
    mark(state, ratios.empty() ? 0 : ratios.front(), ", plain time estimated");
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
