// Building the draw list for a screen of 2,000 visible nodes (sprites, nine-slices, labels),
// as the frame loop does every frame, and its fingerprint, which the window compares to skip
// presenting a frame that did not change.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/scene/DrawList.h"
#include "engine/scene/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

// Times two steps apart from each other: turning the director's running scene into draw commands,
// and hashing a finished command list. Both benchmarks purge the director, build a fresh scene,
// hand it to runWithScene and only then clear the autorelease pool, so the tree is already
// attached when the pool lets go of the created objects. From then on the scene stays unchanged
// and each iteration repeats the same work.
qv::Scene* buildScene(int nodes) {
    auto texture = qv::TextureCache::getInstance().placeholder("bench/atlas.png", qv::Size(512, 512));
    auto frame = std::make_shared<qv::SpriteFrame>();
    frame->name = "bench/cell.png";
    frame->texture = texture;
    frame->rect = qv::Rect(0, 0, 135, 135);
    qv::SpriteFrameCache::getInstance().addSpriteFrame(frame);

    qv::Scene* scene = qv::Scene::create();
    // Groups of 20, like rows of tiles or the cells of a board.
    qv::Node* group = nullptr;
    for (int i = 0; i < nodes; ++i) {
        if (i % 20 == 0) {
            group = qv::Node::create();
            // At i = 20 the group lands at x = (20 % 7) * 90 = 540, y = 13; at i = 40 it lands at
            // x = 450, y = 26.
            group->setPosition(static_cast<float>(i % 7) * 90.f, static_cast<float>(i / 20) * 13.f);
            group->setScale(0.92f);
            scene->addChild(group);
        }
        qv::Node* n = nullptr;
        switch (i % 3) {
            case 0: n = qv::Sprite::createWithSpriteFrame(frame); break;
            case 1: {
                // The centre leaves a border of 40 on each side: 40 + 55 + 40 = 135, the frame's
                // width and height.
                auto* s = qv::NineSliceSprite::createWithSpriteFrame(frame, qv::Rect(40, 40, 55, 55));
                s->setPreferredSize(qv::Size(200, 90));
                n = s;
                break;
            }
            default: n = qv::Label::createWithSystemFont(std::to_string(i), "Arial", 26); break;
        }
        n->setPosition(static_cast<float>(i % 20) * 30.f, 0.f);
        // Kinds repeat every 3 nodes and quarter turns every 4, so any 12 nodes in a row show each
        // kind at all four angles.
        n->setRotation(static_cast<float>(i % 4) * 90.f);
        group->addChild(n);
    }
    return scene;
}

void BM_BuildDrawList(benchmark::State& state) {
    qv::log::setQuiet(true);
    qv::Director::purge();
    qv::Director* director = qv::Director::getInstance();
    director->runWithScene(buildScene(static_cast<int>(state.range(0))));
    qv::AutoreleasePool::getInstance().clear();
    qv::DrawList list;
    for (auto _ : state) {
        qv::buildDrawList(list);
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["commands"] = static_cast<double>(list.size());
    // The rate is per scene node, not per draw command.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    qv::Director::purge();
}

void BM_DrawListHash(benchmark::State& state) {
    qv::log::setQuiet(true);
    qv::Director::purge();
    qv::Director* director = qv::Director::getInstance();
    director->runWithScene(buildScene(static_cast<int>(state.range(0))));
    qv::AutoreleasePool::getInstance().clear();
    // Built once, outside the loop, so only the hash is timed.
    const qv::DrawList list = qv::buildDrawList();
    for (auto _ : state) benchmark::DoNotOptimize(qv::drawListHash(list));
    state.counters["commands"] = static_cast<double>(list.size());
    qv::Director::purge();
}

}  // namespace

BENCHMARK(BM_BuildDrawList)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawListHash)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
