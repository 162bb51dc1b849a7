#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EngineTestFixture.h"
#include "engine/core/Scheduler.h"

using qv::Scheduler;

class SchedulerTest : public EngineTest {
protected:
    Scheduler* sched() { return director->getScheduler(); }
    // Fire times in total virtual time, to the millisecond.
    std::vector<int> times;
    void record(float) { times.push_back(static_cast<int>(director->getTotalTime() * 1000 + 0.5)); }
    int target = 0;  // any address works as a target
};

TEST_F(SchedulerTest, LongFrameCatchesUpOncePerWholeInterval) {
    int fired = 0;
    sched()->schedule([&](float dt) {
        ++fired;
        EXPECT_FLOAT_EQ(dt, 0.1f);
    }, &target, 0.1f, false, "t");
    frame(0.35f);
    EXPECT_EQ(fired, 3);
    frame(0.05f);  // the 0.05 left over plus this one make a fourth interval
    EXPECT_EQ(fired, 4);
}

TEST_F(SchedulerTest, RepeatAndDelayCountRunsAfterTheFirst) {
    // First run after the delay, then repeat = 2 further runs one interval apart.
    sched()->schedule([this](float dt) { record(dt); }, &target, 0.5f, 2, 1.0f, false, "r");
    frames(16, 0.25f);
    EXPECT_EQ(times, (std::vector<int>{1000, 1500, 2000}));
    EXPECT_FALSE(sched()->isScheduled("r", &target));
}

TEST_F(SchedulerTest, OnceAndEveryFrameTimers) {
    int once = 0, perFrame = 0;
    sched()->scheduleOnce([&](float) { ++once; }, &target, 0.3f, "once");
    sched()->schedule([&](float) { ++perFrame; }, &target, 0.f, false, "frame");
    frame(0.2f);
    EXPECT_EQ(once, 0);
    frame(5.f);  // a per-frame timer does not catch up
    EXPECT_EQ(once, 1);
    EXPECT_EQ(perFrame, 2);
    frames(3);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(perFrame, 5);
}

TEST_F(SchedulerTest, CallbackThatUnschedulesItselfStopsMidCatchUp) {
    int fired = 0;
    sched()->schedule([&](float) {
        if (++fired == 2) sched()->unschedule("self", &target);
    }, &target, 0.1f, false, "self");
    frame(1.0f);
    EXPECT_EQ(fired, 2);
    frame(1.0f);
    EXPECT_EQ(fired, 2);
}

TEST_F(SchedulerTest, ChangesDuringATickApplyAtOnceOrNextFrame) {
    int other = 0, added = 0, first = 0;
    int otherTarget = 0;
    sched()->schedule([&](float) {
        ++first;
        sched()->unschedule("other", &otherTarget);  // scheduled after us: must not run now
        if (first == 1) sched()->schedule([&](float) { ++added; }, &target, 0.f, false, "added");
    }, &target, 0.f, false, "first");
    sched()->schedule([&](float) { ++other; }, &otherTarget, 0.f, false, "other");
    frame();
    EXPECT_EQ(other, 0);
    EXPECT_EQ(added, 0);  // new timers start counting on the next frame
    frame();
    EXPECT_EQ(added, 1);
}

TEST_F(SchedulerTest, ReschedulingAKeyReplacesTheTimer) {
    int a = 0, b = 0;
    sched()->schedule([&](float) { ++a; }, &target, 0.5f, false, "k");
    frame(0.4f);
    sched()->schedule([&](float) { ++b; }, &target, 0.5f, false, "k");
    frame(0.4f);
    EXPECT_EQ(a + b, 0);  // progress restarted with the new timer
    frame(0.1f);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(sched()->timerCount(), 1u);
}

TEST_F(SchedulerTest, UpdatesRunByPriorityThenTimers) {
    std::vector<std::string> order;
    int a = 0, b = 0, c = 0, d = 0;
    sched()->schedule([&](float) { order.push_back("timer"); }, &d, 0.f, false, "t");
    sched()->scheduleUpdate(&a, 5, [&](float) { order.push_back("p5"); });
    sched()->scheduleUpdate(&b, -1, [&](float) { order.push_back("p-1"); });
    sched()->scheduleUpdate(&c, 5, [&](float) { order.push_back("p5 later"); });
    frame();
    EXPECT_EQ(order, (std::vector<std::string>{"p-1", "p5", "p5 later", "timer"}));
}

TEST_F(SchedulerTest, PausedTargetKeepsItsProgress) {
    int fired = 0;
    sched()->schedule([&](float) { ++fired; }, &target, 1.0f, false, "t");
    frame(0.6f);
    sched()->pauseTarget(&target);
    frame(5.f);
    EXPECT_EQ(fired, 0);
    sched()->resumeTarget(&target);
    frame(0.4f);
    EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, NodeTimersWaitUntilTheNodeRuns) {
    int fired = 0;
    qv::Node* node = qv::Node::create();
    node->retain();
    node->schedule([&](float) { ++fired; }, 0.1f, "n");
    frame(0.5f);
    EXPECT_EQ(fired, 0);
    scene->addChild(node);
    frame(0.1f);
    EXPECT_EQ(fired, 1);
    node->removeFromParentAndCleanup(false);  // exit pauses, no cleanup keeps the timer
    frame(0.5f);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(node->isScheduled("n"));
    scene->addChild(node);
    frame(0.1f);
    EXPECT_EQ(fired, 2);
    node->removeFromParent();  // cleanup drops it
    EXPECT_FALSE(node->isScheduled("n"));
    node->release();
}

TEST_F(SchedulerTest, DestroyedNodeLeavesNoTimerBehind) {
    int fired = 0;
    qv::Node* node = qv::Node::create();
    scene->addChild(node);
    frame();  // the pool lets go: the parent is the only owner now
    // The timer removes its own node: the node dies inside its own callback.
    node->schedule([&](float) {
        ++fired;
        node->removeFromParent();
        EXPECT_FALSE(node->isRunning());  // still alive until the callback is over
    }, 0.1f, "die");
    frame(1.0f);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(director->getScheduler()->timerCount(), 0u);
}
