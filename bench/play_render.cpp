// The software renderer's time for one 750 x 1334 frame of the play screen: the largest shipped
// board (the level with the most open cells, found in the files; decorations, clock, countdown,
// hint buttons) laid out by the real GameLayer with the generated art, half of it covered by the
// cat, drawn by OffscreenRenderer.
// Variants: the cat at rest (head and tail animations, the clock ticking), and a finger dragging
// one cell on or back every frame (the body animating); both include the frame's own update.
// The counter "frame_%" gives the time as a share of a 60 fps frame (16.7 ms); a dragging frame
// should stay under a quarter of it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/support/LargestLevel.h"
#include "bench/support/PlayScreenBench.h"
#include "engine/backend/sdl/DesktopWindow.h"

namespace {

void run(benchmark::State& state, bool dragging) {
    const qvbench::LevelPlace largest = qvbench::largestShippedLevel();
    state.SetLabel("level " + std::to_string(largest.number) + ": " + std::to_string(largest.cells) + " cells, " +
                   std::to_string(largest.columns) + " x " + std::to_string(largest.rows));
    qvbench::PlayScreenSetup setup;
    setup.chapter = largest.chapter;
    setup.level = largest.level;
    setup.firstCell = 1;
    setup.drawnShare = 0.5f;  // half the level drawn, the finger kept down at the head
    qvbench::PlayScreenBench p(setup);
    if (!p.ready()) {
        state.SkipWithError("the level did not start");
        return;
    }
    qv::sdl::OffscreenRenderer out(750, 1334);
    if (!out.ok()) {
        state.SkipWithError("no software renderer");
        return;
    }
    out.render();  // pictures and texts uploaded once
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (dragging) p.moveFinger();
        p.frame();
        out.render();
    }
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    if (state.iterations() > 0)
        state.counters["frame_%"] =
            100.0 * spent.count() / static_cast<double>(state.iterations()) / qvbench::PlayScreenBench::kFrame;
    if (!p.ready()) state.SkipWithError("the level ended");
}

void BM_PlayRenderAtRest(benchmark::State& state) { run(state, false); }
BENCHMARK(BM_PlayRenderAtRest)->Unit(benchmark::kMillisecond);

void BM_PlayRenderDragging(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_PlayRenderDragging)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
