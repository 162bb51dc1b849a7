// The level solver over every shipped level, against a plain depth-first search on the same
// boards. The plain search has a node cap per level so the run stays short; when it hits the
// cap its time is a lower bound, and so is the speed-up reported against it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "tools/levels/Board.h"
#include "tools/levels/Generator.h"
#include "tools/levels/LevelSet.h"
#include "tools/levels/Solver.h"

using namespace qv::levels;

namespace {

constexpr uint64_t kPlainCap = 1000000;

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

// The tenth of the shipped levels with the highest hardness.
const std::vector<const Board*>& hardestDecile() {
    static const std::vector<const Board*> top = [] {
        std::vector<const Rated*> sorted;
        for (const auto& r : shipped()) sorted.push_back(&r);
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const Rated* a, const Rated* b) { return a->hardness > b->hardness; });
        std::vector<const Board*> out;
        for (size_t i = 0; i < sorted.size() / 10; ++i) out.push_back(&sorted[i]->board);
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
    uint64_t nodes = 0, capped = 0;
    for (auto _ : state) {
        nodes = capped = 0;
        for (const Board* b : hardestDecile()) {
            const SolveStats s = countSolutionsPlain(*b, 2, kPlainCap);
            nodes += s.nodes;
            capped += s.capped;
        }
    }
    state.counters["levels"] = static_cast<double>(hardestDecile().size());
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["capped"] = static_cast<double>(capped);
}
BENCHMARK(PlainHardestDecile)->Unit(benchmark::kMillisecond)->Iterations(1);

// Both searches on the hardest decile in one run, so the ratio is read off directly.
void SpeedupHardestDecile(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    double pruned = 0, plain = 0;
    uint64_t capped = 0;
    for (auto _ : state) {
        for (const Board* b : hardestDecile()) {
            const auto t0 = Clock::now();
            benchmark::DoNotOptimize(countSolutions(*b, 2).solutions);
            const auto t1 = Clock::now();
            capped += countSolutionsPlain(*b, 2, kPlainCap).capped;
            const auto t2 = Clock::now();
            pruned += std::chrono::duration<double>(t1 - t0).count();
            plain += std::chrono::duration<double>(t2 - t1).count();
        }
    }
    state.counters["speedup"] = pruned > 0 ? plain / pruned : 0;
    state.counters["plain_capped"] = static_cast<double>(capped);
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
