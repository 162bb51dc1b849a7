#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/Action.h"
#include "engine/scene/ActionManager.h"
#include "engine/core/EngineTestFixture.h"

using namespace qv;

namespace {

// Writes its id on every step and never ends.
class Tick : public Action {
public:
    Tick(std::vector<int>* log, int id) : log_(log), id_(id) {}
    Action* clone() const override { return new Tick(log_, id_); }
    bool isDone() const override { return false; }
    void step(float) override { log_->push_back(id_); }

private:
    std::vector<int>* log_;
    int id_;
};

class ActionManagerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        for (int i = 0; i < 200; ++i) {
            nodes.push_back(Node::create());
            scene->addChild(nodes.back());
        }
    }
    void tick(int node, int id) {
        auto* t = new Tick(&log, id);
        manager.addAction(t, nodes[static_cast<size_t>(node)], false);
        t->release();
    }
    std::vector<int> frame() {
        log.clear();
        manager.update(0.f);
        return log;
    }

    std::vector<Node*> nodes;
    std::vector<int> log;
    ActionManager manager;
};

}  // namespace

// Removal works per node and sweeps the run list in batches; the order the nodes first got an
// action must survive every mix of removals.
TEST_F(ActionManagerTest, RemovingNodesKeepsTheRunOrderOfTheRest) {
    std::vector<int> expected;
    for (int i = 0; i < 200; ++i) tick(i, i);
    // Most nodes go, one by one in three different ways, so the batched sweep runs in between.
    for (int i = 0; i < 200; ++i) {
        if (i % 7 == 3) {
            expected.push_back(i);
            continue;
        }
        if (i % 3 == 0)
            manager.removeAllActionsFromTarget(nodes[static_cast<size_t>(i)]);
        else if (i % 3 == 1)
            manager.removeAction(manager.getActionByTag(Action::INVALID_TAG, nodes[static_cast<size_t>(i)]));
        else
            manager.removeAllActionsByTag(Action::INVALID_TAG, nodes[static_cast<size_t>(i)]);
    }
    EXPECT_EQ(frame(), expected);
    EXPECT_EQ(manager.getNumberOfRunningActions(), expected.size());
    // A node whose actions all went comes back at the end; one that kept some keeps its place.
    tick(0, 1000);
    tick(3, 1003);
    std::vector<int> after{3, 1003};
    for (size_t i = 1; i < expected.size(); ++i) after.push_back(expected[i]);
    after.push_back(1000);
    EXPECT_EQ(frame(), after);
}

TEST_F(ActionManagerTest, RemovalDuringAFrameTakesEffectAtOnce) {
    tick(0, 0);
    tick(1, 1);
    tick(2, 2);
    EXPECT_EQ(frame(), (std::vector<int>{0, 1, 2}));
    manager.removeAllActionsFromTarget(nodes[1]);
    tick(1, 11);
    manager.removeAllActionsFromTarget(nodes[1]);
    tick(1, 12);
    EXPECT_EQ(frame(), (std::vector<int>{0, 2, 12}));
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(nodes[1]), 1u);
    manager.removeAllActions();
    EXPECT_TRUE(frame().empty());
    EXPECT_EQ(manager.getNumberOfRunningActions(), 0u);
}
