// The level solver over every shipped level, against a plain depth-first search on the same
// boards. The hardest tenth is the tenth on which the plain search itself takes longest; both
// searches settle each level the way the tools do (a count up to 2), with no cap, and the
// speed-up is reported per level (the thinnest) as well as over the whole tenth.
//
// A full count is out of reach for the plain search on the larger shipped boards.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <utility>

#include "tools/levels/Board.h"
#include "tools/levels/Generator.h"
#include "tools/levels/LevelSet.h"
#include "tools/levels/Solver.h"

using namespace qv::levels;

namespace {

constexpr uint64_t kPlainCap = 1000000;  // for the 12 x 12 board only
constexpr uint64_t kNoCap = std::numeric_limits<uint64_t>::max();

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
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "assets" / "config").string();
}

struct Rated {
    Board board;
    uint64_t hardness = 0;
};

const std::vector<Rated>& shipped() {
    static const std::vector<Rated> all = [] {
        std::vector<Rated> out;
        for (const auto& level : readLevelSet(configDir()).levels) {
            Rated r;
            std::string reason;
            if (!Board::build(level, r.board, reason)) continue;
            r.hardness = rateHardness(r.board);
            out.push_back(std::move(r));
        }
        return out;
    }();
    return all;
}

// The tenth of the shipped levels on which the plain search takes longest (timed once, up front).
const std::vector<const Board*>& hardestDecile() {
    static const std::vector<const Board*> top = [] {
        std::vector<std::pair<double, const Board*>> timed;
        for (const auto& r : shipped()) {
            const auto t0 = Clock::now();
            benchmark::DoNotOptimize(countSolutionsPlain(r.board, 2, kNoCap).solutions);
            timed.emplace_back(std::chrono::duration<double>(Clock::now() - t0).count(), &r.board);
        }
        std::stable_sort(timed.begin(), timed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::vector<const Board*> out;
        for (size_t i = 0; i < timed.size() / 10; ++i) out.push_back(timed[i].second);
        return out;
    }();
    return top;
}

// A 12 x 12 board: more than fits the play screen, to see how the search scales.
const Board& bigBoard() {
    static const Board board = [] {
        Board b;
        std::string reason;
        Board::build(growStroke(128, 12, 12, 12), b, reason);
        return b;
    }();
    return board;
}

void SolverAllShipped(benchmark::State& state) {
    uint64_t nodes = 0;
    for (auto _ : state) {
        nodes = 0;
        for (const auto& r : shipped()) {
            const SolveStats s = countSolutions(r.board, 2);
            nodes += s.nodes;
            benchmark::DoNotOptimize(s.solutions);
        }
    }
    state.counters["levels"] = static_cast<double>(shipped().size());
    state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(SolverAllShipped)->Unit(benchmark::kMillisecond);

void SolverHardestDecile(benchmark::State& state) {
    hardestDecile();  // picked before the clock runs
    uint64_t nodes = 0;
    for (auto _ : state) {
        nodes = 0;
        for (const Board* b : hardestDecile()) nodes += countSolutions(*b, 2).nodes;
    }
    state.counters["levels"] = static_cast<double>(hardestDecile().size());
    state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(SolverHardestDecile)->Unit(benchmark::kMillisecond);

void PlainHardestDecile(benchmark::State& state) {
    uint64_t nodes = 0;
    for (auto _ : state) {
        nodes = 0;
        for (const Board* b : hardestDecile()) nodes += countSolutionsPlain(*b, 2, kNoCap).nodes;
    }
    state.counters["levels"] = static_cast<double>(hardestDecile().size());
    state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(PlainHardestDecile)->Unit(benchmark::kMillisecond)->Iterations(1);

// Both searches on each level of the hardest tenth, side by side: the speed-up over the tenth
// and the thinnest one of a single level (the goal is at least 200x on every level).
void SpeedupHardestDecile(benchmark::State& state) {
    double pruned = 0, plain = 0, thinnest = std::numeric_limits<double>::infinity(), nodeRatio = 0;
    uint64_t prunedNodes = 0, plainNodes = 0;
    for (auto _ : state) {
        pruned = plain = 0;
        prunedNodes = plainNodes = 0;
        thinnest = std::numeric_limits<double>::infinity();
        for (const Board* b : hardestDecile()) {
            SolveStats s, p;
            const double tPruned = secondsPerRun([&] { s = countSolutions(*b, 2); });
            const double tPlain = secondsPerRun([&] { p = countSolutionsPlain(*b, 2, kNoCap); });
            if (s.solutions != p.solutions) state.SkipWithError("the searches disagree");
            pruned += tPruned;
            plain += tPlain;
            prunedNodes += s.nodes;
            plainNodes += p.nodes;
            thinnest = std::min(thinnest, tPlain / tPruned);
        }
    }
    nodeRatio = prunedNodes > 0 ? static_cast<double>(plainNodes) / static_cast<double>(prunedNodes) : 0;
    state.counters["speedup"] = pruned > 0 ? plain / pruned : 0;
    state.counters["thinnest"] = thinnest;
    // Moves saved against time saved: their quotient is the cost of a solver move in plain moves.
    state.counters["node_ratio"] = nodeRatio;
}
BENCHMARK(SpeedupHardestDecile)->Unit(benchmark::kMillisecond)->Iterations(1);

void SolverBoard12x12(benchmark::State& state) {
    SolveStats s;
    for (auto _ : state) s = countSolutions(bigBoard(), 2);
    state.counters["cells"] = bigBoard().cellCount();
    state.counters["solutions"] = static_cast<double>(s.solutions);
    state.counters["nodes"] = static_cast<double>(s.nodes);
}
BENCHMARK(SolverBoard12x12)->Unit(benchmark::kMillisecond);

void PlainBoard12x12(benchmark::State& state) {
    SolveStats s;
    for (auto _ : state) s = countSolutionsPlain(bigBoard(), 2, kPlainCap);
    state.counters["capped"] = s.capped;
}
BENCHMARK(PlainBoard12x12)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
