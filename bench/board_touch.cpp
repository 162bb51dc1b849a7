// Cost of one touch-moved event on a 12 x 12 board whose cat is 100 cells long: the event visits
// every cell's touch area, and a step or cut also walks the path. The last benchmarks take the
// touch the way the game receives it: through the event dispatcher of the running play screen.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

#include "bench/support/PlayScreenBench.h"
#include "game/data/LevelFileReader.h"
#include "game/play/BoardModel.h"

namespace {

constexpr int kSide = 12;
constexpr int kPathCells = 100;

// Row by row, turning at the ends: one stroke over the whole board.
std::vector<qv::Vec2> snake() {
    std::vector<qv::Vec2> map;
    for (int y = 0; y < kSide; ++y)
        for (int i = 0; i < kSide; ++i)
            map.emplace_back(static_cast<float>(y % 2 == 0 ? i : kSide - 1 - i), static_cast<float>(y));
    return map;
}

qv::Vec2 centre(const qv::Vec2& p) { return {143.f * p.x, 143.f * p.y}; }

// A board with the cat drawn along the first kPathCells cells of the stroke.
struct Drawn {
    std::vector<qv::Vec2> map = snake();
    BoardModel model;
    Drawn() {
        model.beginLevel(map, 1.f, {0, 0});
        model.touchBegan(centre(map[1]));
        for (int i = 2; i < kPathCells; ++i) model.touchMoved(centre(map[static_cast<size_t>(i)]));
    }
};

// The finger rests on the head: every cell is tested, nothing changes.
void BM_TouchMovedOnHead(benchmark::State& state) {
    Drawn d;
    const qv::Vec2 head = centre(d.map[kPathCells - 1]);
    for (auto _ : state) d.model.touchMoved(head);
    if (d.model.getPath().size() != kPathCells) state.SkipWithError("path changed");
}
BENCHMARK(BM_TouchMovedOnHead);

// A diagonal move: no step, the head's free neighbours are marked.
void BM_TouchMovedDiagonal(benchmark::State& state) {
    Drawn d;
    const qv::Vec2 h = d.map[kPathCells - 1];
    const qv::Vec2 diagonal = centre({h.x + (h.x + 1 < kSide ? 1.f : -1.f), h.y + 1.f});
    for (auto _ : state) d.model.touchMoved(diagonal);
}
BENCHMARK(BM_TouchMovedDiagonal);

// One step onto the next free cell and one cut back: two events per iteration.
void BM_TouchMovedStepAndCut(benchmark::State& state) {
    Drawn d;
    const qv::Vec2 next = centre(d.map[kPathCells]);
    const qv::Vec2 back = centre(d.map[kPathCells - 1]);
    for (auto _ : state) {
        d.model.touchMoved(next);
        d.model.touchMoved(back);
    }
    state.SetItemsProcessed(state.iterations() * 2);
    if (d.model.getPath().size() != kPathCells) state.SkipWithError("path changed");
}
BENCHMARK(BM_TouchMovedStepAndCut);

// The largest board the game plays (9 x 12), one stroke row by row.
std::string fullBoardLevelFile() {
    const int columns = LevelFileReader::kMaxColumns, rows = LevelFileReader::kMaxRows;
    std::ostringstream out;
    out << "{\"1\":[";
    for (int y = 0; y < rows; ++y)
        for (int i = 0; i < columns; ++i)
            out << (y || i ? "," : "") << "[" << (y % 2 == 0 ? i : columns - 1 - i) << "," << y << "]";
    out << "]}";
    return out.str();
}

// One touch-moved event through the dispatcher of the play screen, a cell on or back along the
// solution (no frame runs between them): what a finger costs before the frame does.
void BM_DispatchedTouchStepOrCut(benchmark::State& state) {
    qvbench::PlayScreenSetup setup;
    setup.levelFile = fullBoardLevelFile();
    setup.drawnShare = 0.5f;
    qvbench::PlayScreenBench p(setup);
    if (!p.ready()) {
        state.SkipWithError("the level did not start");
        return;
    }
    for (auto _ : state) p.moveFinger();
    if (!p.ready()) state.SkipWithError("the level ended");
}
BENCHMARK(BM_DispatchedTouchStepOrCut)->Unit(benchmark::kMicrosecond);

// The finger held still on the head: the dispatcher finds the board's listener, nothing changes.
void BM_DispatchedTouchOnHead(benchmark::State& state) {
    qvbench::PlayScreenSetup setup;
    setup.levelFile = fullBoardLevelFile();
    setup.drawnShare = 0.5f;
    qvbench::PlayScreenBench p(setup);
    if (!p.ready()) {
        state.SkipWithError("the level did not start");
        return;
    }
    for (auto _ : state) p.holdFinger();
    if (!p.ready()) state.SkipWithError("the level ended");
}
BENCHMARK(BM_DispatchedTouchOnHead)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
