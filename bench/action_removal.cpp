// Tearing down a big board: every cell node's actions are removed one node after the other.
// Removal costs O(that node's actions), so the time per node stays flat as the node count grows
// (compare the per-node times across the sizes; a full pass per removal grew them linearly).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/scene/ActionInterval.h"
#include "engine/scene/ActionManager.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/scene/Node.h"

namespace {

void BM_RemoveEveryNodesActions(benchmark::State& state) {
    qv::log::setQuiet(true);
    const auto count = static_cast<size_t>(state.range(0));
    std::vector<qv::Node*> nodes;
    for (size_t i = 0; i < count; ++i) {
        qv::Node* n = qv::Node::create();
        n->retain();
        nodes.push_back(n);
    }
    qv::AutoreleasePool::getInstance().clear();
    for (auto _ : state) {
        state.PauseTiming();
        qv::ActionManager manager;
        for (qv::Node* n : nodes) {
            manager.addAction(qv::RotateBy::create(1.f, 90.f), n, false);
            manager.addAction(qv::ScaleTo::create(1.f, 1.2f), n, false);
        }
        qv::AutoreleasePool::getInstance().clear();
        state.ResumeTiming();
        for (qv::Node* n : nodes) manager.removeAllActionsFromTarget(n);
        benchmark::DoNotOptimize(manager.getNumberOfRunningActions());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(count));
    for (qv::Node* n : nodes) n->release();
}
BENCHMARK(BM_RemoveEveryNodesActions)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
