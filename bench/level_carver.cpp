// Carving one board toward a chapter's goal, at the sizes of an early, a middle and a late
// chapter (one solution from the middle on), and rating the whole shipped set as the report
// and the match tables do.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "tools/levels/Carver.h"
#include "tools/levels/LevelSet.h"
#include "tools/levels/Rating.h"
#include "tools/levels/Themes.h"

using namespace qv::levels;

namespace {

std::string configDir() {
    if (const char* dir = std::getenv("QV_LEVELS_DIR")) return dir;
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "assets" / "config").string();
}

// Args: cells, least rating, most rating, most solutions. Each run carves with a new seed; the
// counter says how many of the runs met the goal.
void BM_CarveOpenBoard(benchmark::State& state) {
    const int cells = static_cast<int>(state.range(0));
    uint64_t seed = 1, made = 0, runs = 0;
    for (auto _ : state) {
        CarveGoal g = themeGoal(Theme::Open, cells, seed);
        g.seed = seed++;
        g.minRating = static_cast<int>(state.range(1));
        g.maxRating = static_cast<int>(state.range(2));
        g.maxSolutions = static_cast<uint64_t>(state.range(3));
        const auto r = carveLevel(g);
        made += r.has_value();
        ++runs;
        benchmark::DoNotOptimize(r);
    }
    state.counters["met"] = static_cast<double>(made) / static_cast<double>(runs);
}
BENCHMARK(BM_CarveOpenBoard)->Args({12, 0, 20, 4})->Args({28, 20, 45, 1})->Args({44, 46, 86, 1})
    ->Unit(benchmark::kMillisecond);

void BM_RateShippedSet(benchmark::State& state) {
    const LevelSet set = readLevelSet(configDir());
    for (auto _ : state)
        for (const auto& level : set.levels) benchmark::DoNotOptimize(ratePlayer(level));
    state.counters["levels"] = static_cast<double>(set.levels.size());
}
BENCHMARK(BM_RateShippedSet)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
