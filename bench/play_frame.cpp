// One frame of the play screen while a finger drags back and forth along the solution of a
// 12 x 12 level: each frame the finger moves one cell on (the cat grows) or one cell back (the
// cat is cut), the body animates, the frame runs and the scene is turned into its draw list.
#include <benchmark/benchmark.h>

#include <sstream>

#include "bench/support/PlayScreenBench.h"
#include "engine/backend/DrawList.h"

namespace {

constexpr int kSide = 12;

// Row by row, turning at the ends: one stroke over the whole board.
std::string snakeLevelFile() {
    std::ostringstream out;
    out << "{\"1\":[";
    for (int y = 0; y < kSide; ++y)
        for (int i = 0; i < kSide; ++i)
            out << (y || i ? "," : "") << "[" << (y % 2 == 0 ? i : kSide - 1 - i) << "," << y << "]";
    out << "]}";
    return out.str();
}

void BM_PlayFrameDragging(benchmark::State& state) {
    qvbench::PlayScreenSetup setup;
    setup.levelFile = snakeLevelFile();
    qvbench::PlayScreenBench p(setup);
    if (!p.ready()) {
        state.SkipWithError("the level did not start");
        return;
    }
    std::size_t commands = 0;
    for (auto _ : state) {
        p.moveFinger();
        p.frame();
        qv::DrawList list = qv::buildDrawList();
        commands += list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["draws"] = benchmark::Counter(static_cast<double>(commands), benchmark::Counter::kAvgIterations);
    if (!p.ready()) state.SkipWithError("the level ended");
}
BENCHMARK(BM_PlayFrameDragging)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
