/*
 * Drives the director frame by frame through the EngineTest fixture and checks how it maps a frame
 * to the design space, in what order one frame does its work, and when scene changes take effect.
 * The parameterised cases set the frame and design sizes first and then read the scale and convert
 * points. The other tests register posts, timers and actions, call frame() and compare what the
 * callbacks recorded. Requests made from inside an action, such as replaceScene and end, are
 * checked against the frame boundary.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/ActionInstant.h"
#include "engine/scene/ActionInterval.h"
#include "engine/scene/Director.h"
#include "engine/core/EngineTestFixture.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/Layer.h"

using qv::Director;
using qv::ResolutionPolicy;
using qv::Vec2;

namespace {

// The frame size is in frame pixels, the visible size and origin are in design units, and scale is
// frame pixels per design unit.
struct NoBorderCase {
    float frameW, frameH;
    float scale, visibleW, visibleH, originX, originY;
};

class NoBorder : public EngineTest, public ::testing::WithParamInterface<NoBorderCase> {};

}  // namespace

TEST_P(NoBorder, CoversTheFrameAndCentresTheVisibleArea) {
    const NoBorderCase c = GetParam();
    director->setFrameSize(c.frameW, c.frameH);
    // The larger of the two ratios wins, so the design covers the frame and the overhang is cut
    // equally on both sides. For 1125 x 2436 that is max(1.5, 1.826): the visible width is 1125 /
    // 1.826 = 616.07 and the origin is (750 - 616.07) / 2 = 66.96.
    director->setDesignResolutionSize(750, 1334, ResolutionPolicy::NoBorder);
    EXPECT_NEAR(director->getScaleX(), c.scale, 1e-4);
    EXPECT_EQ(director->getScaleX(), director->getScaleY());
    EXPECT_NEAR(director->getVisibleSize().width, c.visibleW, 0.01);
    EXPECT_NEAR(director->getVisibleSize().height, c.visibleH, 0.01);
    EXPECT_NEAR(director->getVisibleOrigin().x, c.originX, 0.01);
    EXPECT_NEAR(director->getVisibleOrigin().y, c.originY, 0.01);
    EXPECT_EQ(director->getWinSize(), qv::Size(750, 1334));

    // The frame's corners are the visible rectangle's corners.
    const Vec2 topLeft = director->convertFrameToDesign(Vec2(0, 0));
    EXPECT_NEAR(topLeft.x, c.originX, 0.01);
    // Frame y grows downwards and design y upwards, so the frame's zero row is the top of the
    // visible area.
    EXPECT_NEAR(topLeft.y, c.originY + c.visibleH, 0.01);
    const Vec2 bottomRight = director->convertFrameToDesign(Vec2(c.frameW, c.frameH));
    EXPECT_NEAR(bottomRight.x, c.originX + c.visibleW, 0.01);
    EXPECT_NEAR(bottomRight.y, c.originY, 0.01);
    const Vec2 back = director->convertDesignToFrame(Vec2(375, 667));
    EXPECT_NEAR(back.x, c.frameW / 2, 0.01);
    EXPECT_NEAR(back.y, c.frameH / 2, 0.01);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, NoBorder,
    ::testing::Values(NoBorderCase{750, 1334, 1.f, 750, 1334, 0, 0},
                      NoBorderCase{1080, 1920, 1.44f, 750, 1333.333f, 0, 0.3333f},
                      NoBorderCase{1125, 2436, 2436.f / 1334.f, 616.07f, 1334, 66.96f, 0},
                      NoBorderCase{640, 960, 640.f / 750.f, 750, 1125, 0, 104.5f},
                      NoBorderCase{375, 667, 0.5f, 750, 1334, 0, 0}));

TEST_F(EngineTest, FrameRunsQueueThenTimersThenActionsThenDrainsPool) {
    std::vector<std::string> order;
    qv::Node* node = qv::Node::create();
    scene->addChild(node);
    // Registered in the reverse of the expected order, so the result shows the frame's own phases
    // and not the order of these calls.
    node->runAction(qv::CallFunc::create([&] { order.push_back("action"); }));
    node->schedule([&](float) { order.push_back("timer"); }, "t");
    qv::MainThreadQueue::shared().post([&] { order.push_back("queued"); });
    qv::Node::create();  // autoreleased and never added
    EXPECT_GT(qv::AutoreleasePool::getInstance().size(), 0u);

    frame();
    EXPECT_EQ(order, (std::vector<std::string>{"queued", "timer", "action"}));
    EXPECT_EQ(qv::AutoreleasePool::getInstance().size(), 0u);
    EXPECT_EQ(director->getTotalFrames(), 1u);
}

TEST_F(EngineTest, PausedStopsTimeButNotTheQueue) {
    qv::Node* node = qv::Node::create();
    scene->addChild(node);
    node->setPosition(0, 0);
    node->runAction(qv::MoveTo::create(1.f, Vec2(100, 0)));
    int fired = 0, queued = 0;
    node->schedule([&](float) { ++fired; }, 0.1f, "t");

    director->pause();
    qv::MainThreadQueue::shared().post([&] { ++queued; });
    frames(30);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    EXPECT_EQ(queued, 1);

    director->resume();
    // One long step makes the 0.1 s timer catch up five times and takes the one-second move
    // halfway. The 30 paused frames of 1/60 s still counted: 31 frames, and 0.5 + 0.5 = 1.0 s in
    // total.
    frame(0.5f);
    EXPECT_EQ(fired, 5);
    EXPECT_NEAR(node->getPositionX(), 50.f, 1e-3);
    EXPECT_EQ(director->getTotalFrames(), 31u);
    EXPECT_NEAR(director->getTotalTime(), 1.0, 1e-4);
}

TEST_F(EngineTest, StoppedAnimationRunsNothingUntilStarted) {
    int queued = 0;
    director->stopAnimation();
    qv::MainThreadQueue::shared().post([&] { ++queued; });
    frame();
    // A stopped director leaves the post in the queue and the frame uncounted; the post runs on
    // the first frame after startAnimation.
    EXPECT_EQ(queued, 0);
    EXPECT_EQ(director->getTotalFrames(), 0u);
    director->startAnimation();
    frame();
    EXPECT_EQ(queued, 1);
}

namespace {
class LifeNode : public qv::Node {
public:
    LifeNode(std::vector<std::string>* events, std::string name) : events_(events), name_(std::move(name)) {}
    void onEnter() override {
        Node::onEnter();
        events_->push_back(name_ + " enter");
    }
    void onExit() override {
        Node::onExit();
        events_->push_back(name_ + " exit");
    }

private:
    std::vector<std::string>* events_;
    std::string name_;
};
}  // namespace

TEST_F(EngineTest, ReplaceSceneSwitchesAtTheNextFrame) {
    auto* oldChild = qv::createAutoreleased<LifeNode>(&events, "old");
    scene->addChild(oldChild);
    qv::Scene* next = qv::Scene::create();
    next->addChild(qv::createAutoreleased<LifeNode>(&events, "new"));

    // Asked from inside an action of the old scene: nothing may vanish under it.
    oldChild->runAction(qv::CallFunc::create([&] { director->replaceScene(next); }));
    // Drops the "old enter" logged when the child joined the running scene.
    events.clear();
    // The action only files the request; the next frame() does the switch, with the old scene's
    // exit ahead of the new one's enter.
    frame();
    EXPECT_EQ(director->getRunningScene(), scene);
    EXPECT_TRUE(events.empty());
    frame();
    EXPECT_EQ(director->getRunningScene(), next);
    EXPECT_EQ(events, (std::vector<std::string>{"old exit", "new enter"}));
}

TEST_F(EngineTest, EndTearsDownAtTheFrameBoundary) {
    int deaths = 0;
    auto* child = qv::createAutoreleased<LifeNode>(&events, "child");
    scene->addChild(child);
    scene->addChild(CountedNode::create(&deaths));
    int ticks = 0;
    child->schedule([&](float) { ++ticks; }, "tick");
    // Timers run before actions, so the tick is counted once before end() is called. The teardown
    // then finishes within the same frame(), and the second one ticks nothing.
    child->runAction(qv::CallFunc::create([&] { director->end(); }));
    director->getEventDispatcher()->addCustomEventListener("e", [](qv::EventCustom*) {});

    frame();
    EXPECT_TRUE(director->hasEnded());
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(events.back(), "child exit");
    EXPECT_EQ(director->getScheduler()->timerCount(), 0u);
    EXPECT_EQ(director->getEventDispatcher()->listenerCount(), 0u);
    frame();
    EXPECT_EQ(ticks, 1);
}

TEST_F(EngineTest, PurgeGivesAFreshDirector) {
    director->setFrameSize(1080, 1920);
    scene->addChild(qv::Layer::create());
    frame();
    Director::purge();
    EXPECT_EQ(Director::peekInstance(), nullptr);
    // The fixture's director pointer refers to the purged instance, so what follows must go
    // through the new one.
    Director* fresh = Director::getInstance();
    EXPECT_EQ(fresh->getRunningScene(), nullptr);
    EXPECT_EQ(fresh->getTotalFrames(), 0u);
    EXPECT_EQ(fresh->getVisibleSize(), qv::Size(750, 1334));
}
