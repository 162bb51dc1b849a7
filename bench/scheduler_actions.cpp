// Per-frame cost of the scheduler and the action manager under a busy screen: 1,000 running
// actions spread over 250 nodes and 200 timers, stepped at 60 frames a second.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/scene/ActionInstant.h"
#include "engine/scene/ActionInterval.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/Scene.h"

namespace {

constexpr int kNodes = 250;
constexpr int kActionsPerNode = 4;
constexpr int kTimers = 200;
constexpr float kFrame = 1.f / 60.f;

// Builds the busy scene; every action runs forever so the load stays the same.
struct Busy {
    long fired = 0;
    Busy() {
        qv::Director::purge();
        qv::Director* d = qv::Director::getInstance();
        qv::Scene* scene = qv::Scene::create();
        d->runWithScene(scene);
        for (int i = 0; i < kNodes; ++i) {
            qv::Node* n = qv::Node::create();
            scene->addChild(n, i % 7);
            const float t = 0.2f + 0.01f * static_cast<float>(i % 50);
            n->runAction(qv::RepeatForever::create(
                qv::Sequence::create(qv::MoveBy::create(t, qv::Vec2(10, 0)), qv::MoveBy::create(t, qv::Vec2(-10, 0)))));
            n->runAction(qv::RepeatForever::create(
                qv::Sequence::create(qv::ScaleTo::create(t, 1.2f), qv::ScaleTo::create(t, 1.f))));
            n->runAction(qv::RepeatForever::create(qv::RotateBy::create(t, 90.f)));
            n->runAction(qv::RepeatForever::create(qv::Sequence::create(
                qv::FadeOut::create(t), qv::DelayTime::create(0.05f), qv::CallFunc::create([this] { ++fired; }),
                qv::FadeIn::create(t))));
            if (i < kTimers) {
                // Intervals from every frame up to half a second.
                const float interval = static_cast<float>(i % 10) * 0.05f;
                n->schedule([this](float) { ++fired; }, interval, "bench");
            }
        }
        d->mainLoop(kFrame);  // settle: the pool lets go of the created objects
    }
    ~Busy() { qv::Director::purge(); }
};

void BM_FrameWithActionsAndTimers(benchmark::State& state) {
    qv::log::setQuiet(true);
    Busy busy;
    qv::Director* d = qv::Director::getInstance();
    if (d->getActionManager()->getNumberOfRunningActions() != kNodes * kActionsPerNode)
        state.SkipWithError("unexpected number of actions");
    if (d->getScheduler()->timerCount() != kTimers) state.SkipWithError("unexpected number of timers");
    for (auto _ : state) d->mainLoop(kFrame);
    benchmark::DoNotOptimize(busy.fired);
    state.counters["actions"] = kNodes * kActionsPerNode;
    state.counters["timers"] = kTimers;
}
BENCHMARK(BM_FrameWithActionsAndTimers)->Unit(benchmark::kMicrosecond);

// The same load split: timers only and actions only, to see which side a regression is on.
void BM_SchedulerOnly(benchmark::State& state) {
    qv::log::setQuiet(true);
    Busy busy;
    qv::Scheduler* s = qv::Director::getInstance()->getScheduler();
    for (auto _ : state) s->update(kFrame);
    benchmark::DoNotOptimize(busy.fired);
}
BENCHMARK(BM_SchedulerOnly)->Unit(benchmark::kMicrosecond);

void BM_ActionManagerOnly(benchmark::State& state) {
    qv::log::setQuiet(true);
    Busy busy;
    qv::ActionManager* am = qv::Director::getInstance()->getActionManager();
    for (auto _ : state) am->update(kFrame);
    benchmark::DoNotOptimize(busy.fired);
}
BENCHMARK(BM_ActionManagerOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
