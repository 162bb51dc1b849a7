// One frame of the play screen as the desktop window runs it, while a finger drags back and
// forth along the solution of the largest board the game plays (9 x 12, every cell): each frame
// the finger moves one cell on (the cat grows) or one cell back (the cat is cut), the frame
// runs, and the scene is turned into the window's one reused draw list and its fingerprint
// (what decides whether the frame is presented).
//
// A larger board is refused by the game (its board limits).
#include <benchmark/benchmark.h>

#include <sstream>

#include "bench/support/PlayScreenBench.h"
#include "engine/scene/DrawList.h"
#include "game/data/LevelFileReader.h"

namespace {

// Row by row, turning at the ends: one stroke over the whole columns x rows board.
std::string snakeLevelFile(int columns, int rows) {
    std::ostringstream out;
    out << "{\"1\":[";
    for (int y = 0; y < rows; ++y)
        for (int i = 0; i < columns; ++i)
            out << (y || i ? "," : "") << "[" << (y % 2 == 0 ? i : columns - 1 - i) << "," << y << "]";
    out << "]}";
    return out.str();
}

void BM_PlayFrameDragging(benchmark::State& state) {
    qvbench::PlayScreenSetup setup;
    setup.levelFile = snakeLevelFile(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    qvbench::PlayScreenBench p(setup);
    if (!p.ready()) {
        state.SkipWithError("the level did not start");
        return;
    }
    qv::DrawList list;  // the window keeps one list and refills it every frame
    std::size_t commands = 0;
    for (auto _ : state) {
        p.moveFinger();
        p.frame();
        qv::buildDrawList(list);
        benchmark::DoNotOptimize(qv::drawListHash(list));
        commands += list.size();
    }
    state.counters["draws"] = benchmark::Counter(static_cast<double>(commands), benchmark::Counter::kAvgIterations);
    if (!p.ready()) state.SkipWithError("the level ended");
}
BENCHMARK(BM_PlayFrameDragging)
    ->Args({LevelFileReader::kMaxColumns, LevelFileReader::kMaxRows})
    ->Args({5, 5})
    ->ArgNames({"columns", "rows"})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
