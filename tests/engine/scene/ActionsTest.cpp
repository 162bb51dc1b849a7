/*
 * Runs actions on a node of the running scene and checks what they leave behind. Each test hands
 * actions to runAction, steps the director with frame lengths it picks, and then reads the node's
 * properties or the calls list, which the callbacks made by note() fill in order. The frame
 * lengths matter: a new action already uses the time of the first frame after it was started, and
 * time left over by one part of a sequence flows into the next. Most expected numbers below are
 * worked out from those two rules.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/ActionInstant.h"
#include "engine/scene/ActionInterval.h"
#include "engine/scene/ActionManager.h"
#include "engine/core/EngineTestFixture.h"

using namespace qv;

// The scene holds the node through addChild and the fixture keeps a plain pointer. A test that
// takes the node off the scene and reads it afterwards must retain it first.
class ActionsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        node = Node::create();
        scene->addChild(node);
    }
    Node* node = nullptr;
    std::vector<std::string> calls;
    // The text is captured by value, so it stays valid until the action runs, which may be many
    // frames later.
    CallFunc* note(const std::string& what) {
        return CallFunc::create([this, what] { calls.push_back(what); });
    }
};

namespace {
// One row of the table. make builds the action only when its turn comes, and check compares
// against values that follow from the starting state set in the loop.
struct EndCase {
    const char* name;
    std::function<Action*()> make;
    std::function<void(Node*)> check;
};
}  // namespace

TEST_F(ActionsTest, FinishedActionsSetTheirFinalValueExactly) {
    // Comparisons are exact, so the last step must set the end value itself rather than a rounded
    // sum of steps. The relative cases start from position (10, 20), scale 0.5 and rotation 10:
    // ScaleBy by (3, 0.5) ends at 1.5 and 0.25. RotateTo must read 350 at the end, not the
    // equivalent -10.
    const std::vector<EndCase> cases = {
        {"MoveTo", [] { return MoveTo::create(0.3f, Vec2(123.4f, -56.7f)); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(123.4f, -56.7f)); }},
        {"MoveBy", [] { return MoveBy::create(0.3f, Vec2(0.1f, 0.7f)); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(10.f + 0.1f, 20.f + 0.7f)); }},
        {"ScaleTo", [] { return ScaleTo::create(0.3f, 1.2f); },
         [](Node* n) { EXPECT_EQ(n->getScaleX(), 1.2f); EXPECT_EQ(n->getScaleY(), 1.2f); }},
        {"ScaleBy", [] { return ScaleBy::create(0.3f, 3.f, 0.5f); },
         [](Node* n) { EXPECT_EQ(n->getScaleX(), 1.5f); EXPECT_EQ(n->getScaleY(), 0.25f); }},
        {"RotateTo", [] { return RotateTo::create(0.3f, 350.f); },
         [](Node* n) { EXPECT_EQ(n->getRotation(), 350.f); }},
        {"RotateBy", [] { return RotateBy::create(0.3f, -33.3f); },
         [](Node* n) { EXPECT_EQ(n->getRotation(), 10.f - 33.3f); }},
        {"FadeTo", [] { return FadeTo::create(0.3f, 77); },
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 77); }},
        {"FadeOut", [] { return FadeOut::create(0.3f); },
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
        {"FadeIn", [] { return FadeIn::create(0.3f); },
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same node serves every case, so all four properties are put back before each one.
        node->setPosition(10, 20);
        node->setScale(0.5f);
        node->setRotation(10);
        node->setOpacity(100);
        node->runAction(c.make());
        frames(17, 1.f / 60.f);  // 0.2833 s: not there yet
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
        // 20 frames make 0.333 s, past the 0.3 s duration. Stopping at 18 would land right on 0.3,
        // where float rounding decides whether the action is over.
        frames(3, 1.f / 60.f);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        c.check(node);
    }
}

TEST_F(ActionsTest, RotateToTakesTheShortWayRound) {
    node->setRotation(10);
    // From 10 to 350 is 340 degrees up but only 20 down. Going the long way, the node would stand
    // at 180 at half time.
    node->runAction(RotateTo::create(1.f, 350.f));
    frame(0.5f);
    EXPECT_NEAR(node->getRotation(), 0.f, 1e-4);  // 10 -> -10, halfway
}

TEST_F(ActionsTest, SequenceRunsPartsInOrderOnTime) {
    node->runAction(Sequence::create(note("a"), DelayTime::create(0.5f), note("b"), note("c"),
                                     MoveBy::create(0.5f, Vec2(100, 0)), note("d"), nullptr));
    // An instant needs no time, so even a frame of zero length runs "a" and then stops at the
    // delay.
    frame(0.f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    frames(29);
    EXPECT_EQ(calls.size(), 1u);
    frame();  // 30 frames of 1/60: the delay is over, both instants run in this frame
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
    // Half of the 0.5 s move. The tolerance covers the rounding left over from adding up thirty
    // frames of 1/60.
    frame(0.25f);
    EXPECT_NEAR(node->getPositionX(), 50.f, 1e-2);
    frame(10.f);
    EXPECT_EQ(calls.back(), "d");
    EXPECT_EQ(node->getPositionX(), 100.f);
}

TEST_F(ActionsTest, HugeFrameRunsEveryStepOfASequence) {
    node->runAction(Sequence::create(MoveTo::create(1.f, Vec2(5, 5)), note("moved"), DelayTime::create(2.f),
                                     ScaleTo::create(1.f, 2.f), note("scaled"), RemoveSelf::create()));
    // RemoveSelf takes the node from its parent, which may be its last owner. The extra reference
    // keeps it readable for the checks and is given back at the end.
    node->retain();
    frame(100.f);
    EXPECT_EQ(calls, (std::vector<std::string>{"moved", "scaled"}));
    EXPECT_EQ(node->getPosition(), Vec2(5, 5));
    EXPECT_EQ(node->getScale(), 2.f);
    EXPECT_EQ(node->getParent(), nullptr);
    node->release();
}

TEST_F(ActionsTest, SpawnRunsTogetherAndLastsAsLongAsItsLongestPart) {
    // The duration is the largest of 1, 0.5 and 0.25. After 0.5 s the first move is halfway at x =
    // 50, while the second move and the fade are already complete and must hold their end values
    // until the spawn finishes.
    auto* spawn = Spawn::create(MoveBy::create(1.f, Vec2(100, 0)), MoveBy::create(0.5f, Vec2(0, 50)),
                                FadeOut::create(0.25f));
    EXPECT_FLOAT_EQ(spawn->getDuration(), 1.f);
    node->runAction(spawn);
    frame(0.5f);
    EXPECT_NEAR(node->getPositionX(), 50.f, 1e-3);  // moves add up
    EXPECT_EQ(node->getPositionY(), 50.f);
    EXPECT_EQ(node->getOpacity(), 0);
    frame(0.5f);
    EXPECT_EQ(node->getPosition(), Vec2(100, 50));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatsCatchUpWithinOneFrame) {
    node->runAction(Repeat::create(Sequence::create(DelayTime::create(0.1f), note("r")), 3));
    node->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.1f), note("f"))));
    // 0.35 s holds three whole rounds of 0.1 s. That uses up the Repeat, which leaves the node,
    // while RepeatForever is 0.05 s into its fourth round.
    frame(0.35f);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "r"), 3);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "f"), 3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frame(0.05f);  // the forever one carried its 0.05 over
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "f"), 4);
    frame(0.1f);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "r"), 3);
}

TEST_F(ActionsTest, StopByTagAndAll) {
    Action* a = MoveBy::create(1.f, Vec2(1, 0));
    a->setTag(5);
    Action* b = MoveBy::create(1.f, Vec2(0, 1));
    b->setTag(5);
    Action* c = RotateBy::create(1.f, 10);
    c->setTag(6);
    node->runAction(a);
    node->runAction(b);
    node->runAction(c);
    EXPECT_EQ(node->getActionByTag(5), a);
    EXPECT_EQ(node->getNumberOfRunningActions(), 3u);
    node->stopActionByTag(5);  // the first with the tag
    EXPECT_EQ(node->getActionByTag(5), b);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getActionByTag(6), nullptr);
    // Stopping does not jump to the end value. No frame ran before the stop, so the node is still
    // where it began.
    frame(2.f);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
}

TEST_F(ActionsTest, ActionsOfANodeOffTheSceneWaitUntilItEnters) {
    Node* loose = Node::create();
    loose->retain();
    loose->runAction(Sequence::create(MoveTo::create(1.f, Vec2(10, 0)), note("done")));
    // Two seconds pass, twice the length of the move, and none of it counts while the node is off
    // the scene.
    frames(120);
    EXPECT_EQ(loose->getPosition(), Vec2(0, 0));
    scene->addChild(loose);
    frame(0.5f);
    EXPECT_NEAR(loose->getPositionX(), 5.f, 1e-3);
    // Passing false skips the cleanup, so the action is kept and only paused. Its 0.5 s of
    // progress survives, and the last 0.5 s after the node returns completes the move and runs
    // "done".
    loose->removeFromParentAndCleanup(false);
    frame(5.f);
    EXPECT_NEAR(loose->getPositionX(), 5.f, 1e-3);
    EXPECT_TRUE(calls.empty());
    scene->addChild(loose);
    frame(0.5f);
    EXPECT_EQ(calls, (std::vector<std::string>{"done"}));
    loose->release();
}

TEST_F(ActionsTest, ActionStoppingItsOwnNodeRunsNothingMore) {
    // The stop comes from inside the sequence being stepped, which must then drop its remaining
    // parts: "b" would be due in the same frame. The stop covers the second sequence too.
    node->runAction(Sequence::create(note("a"), CallFunc::create([this] { node->stopAllActions(); }), note("b")));
    node->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), note("after removal")));
    frame(1.f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
}

TEST_F(ActionsTest, ActionStartedDuringTheActionPassAdvancesNextFrame) {
    node->runAction(CallFunc::create([this] { node->runAction(MoveBy::create(1.f, Vec2(60, 0))); }));
    // The move is added during this frame's pass and gets none of its 0.5 s. Otherwise x would
    // already be 30 here and 60 after the next frame.
    frame(0.5f);
    EXPECT_EQ(node->getPositionX(), 0.f);
    frame(0.5f);
    EXPECT_NEAR(node->getPositionX(), 30.f, 1e-3);
}

TEST_F(ActionsTest, AnActionRunsOnOneNodeAtATime) {
    Action* move = MoveBy::create(1.f, Vec2(10, 0));
    Node* other = Node::create();
    scene->addChild(other);
    node->runAction(move);
    // The second start is refused with a log line and the action stays with the first node. To run
    // the same motion on two nodes, give each its own clone.
    other->runAction(move);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(logged("already running"));
}

namespace {
// Records what frame animations and tweens send to a node through its virtual methods, so the
// tests can check each value and how many were sent.
class FrameProbe : public Node {
public:
    std::vector<std::string> frames;
    std::vector<std::pair<std::string, float>> tweens;
    bool setDisplayFrameByName(const std::string& f) override {
        frames.push_back(f);
        return true;
    }
    void updateTweenAction(float v, const std::string& key) override { tweens.emplace_back(key, v); }
    // ProgressTo takes its starting point from here. Going from 40 to 100, it is at 40 + 60 * 0.5
    // = 70 after half its time.
    float getTweenValue(const std::string& key) const override { return key == "percentage" ? 40.f : 0.f; }
};
}  // namespace

TEST_F(ActionsTest, FrameAnimationShowsEachFrameOnItsTime) {
    auto* probe = createAutoreleased<FrameProbe>();
    scene->addChild(probe);
    // Three frames of 0.1 s played twice last 0.6 s. At 0 s f1 shows and at 0.1 s f2; at 0.15 s f2
    // is still due, so nothing is sent. At 0.45 s the second round is at f2 again, and the long
    // last frame ends on f3.
    probe->runAction(Animate::create({"f1", "f2", "f3"}, 0.1f, 2));
    frame(0.f);
    frame(0.1f);
    frame(0.05f);
    frame(0.3f);  // skips ahead: only the frame due now is shown
    frame(5.f);
    EXPECT_EQ(probe->frames, (std::vector<std::string>{"f1", "f2", "f2", "f3"}));
}

TEST_F(ActionsTest, TweensReachTheirEndValue) {
    auto* probe = createAutoreleased<FrameProbe>();
    scene->addChild(probe);
    std::vector<float> seen;
    probe->runAction(ActionTween::create(1.f, "width", 0.f, 10.f,
                                         [&](float v, const std::string& key) {
                                             EXPECT_EQ(key, "width");
                                             seen.push_back(v);
                                         }));
    probe->runAction(ProgressTo::create(1.f, 100.f));
    frame(0.5f);
    // The total of 1.2 s runs past the 1 s duration, and the value stops at the end value instead
    // of overshooting to 12.
    frame(0.7f);
    EXPECT_EQ(seen, (std::vector<float>{5.f, 10.f}));
    ASSERT_EQ(probe->tweens.size(), 2u);
    EXPECT_EQ(probe->tweens[0], (std::pair<std::string, float>("percentage", 70.f)));
    EXPECT_EQ(probe->tweens[1], (std::pair<std::string, float>("percentage", 100.f)));
}

TEST_F(ActionsTest, ReverseAndCloneWhereCheap) {
    node->setPosition(10, 10);
    auto* there = Sequence::create(MoveBy::create(0.5f, Vec2(20, 0)), ScaleBy::create(0.5f, 2.f));
    auto* back = there->reverse();
    ASSERT_NE(back, nullptr);
    // The reverse undoes the parts in backward order: scale by 0.5 first, then move by (-20, 0).
    // The whole run takes 2 s and ends where it started.
    node->runAction(Sequence::create(there->clone(), back));
    frame(0.5f);
    EXPECT_EQ(node->getPosition(), Vec2(30, 10));
    frame(1.5f);
    EXPECT_EQ(node->getPosition(), Vec2(10, 10));
    EXPECT_EQ(node->getScale(), 1.f);
    // MoveTo knows only its target, not where it will start from, so it has no reverse. One such
    // part makes the whole sequence return null, so callers must check the result.
    EXPECT_EQ(MoveTo::create(1.f, Vec2())->reverse(), nullptr);
    EXPECT_EQ(Sequence::create(MoveTo::create(1.f, Vec2()))->reverse(), nullptr);
}

TEST_F(ActionsTest, InstantsChangeVisibilityAndPlace) {
    node->runAction(Sequence::create(Hide::create(), Place::create(Vec2(3, 4)), note("x")));
    frame(0.f);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getPosition(), Vec2(3, 4));
    node->runAction(Show::create());
    frame(0.f);
    EXPECT_TRUE(node->isVisible());
}
