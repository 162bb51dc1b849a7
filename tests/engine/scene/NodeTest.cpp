/*
 * Checks how nodes order, draw, own, transform and move their children, often through small probe
 * nodes that write their names into a list. One probe records draw calls, another records entering
 * and leaving the scene, and a third opens the calls for protected children, which are kept apart
 * from the ordinary ones. Nodes are created autoreleased, so one that is neither attached nor
 * retained is gone after the next frame(); some tests call frame() on purpose to leave the tree as
 * sole owner. Actions, timers and touch listeners are then followed through removal, re-adding and
 * reparenting.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/ActionInterval.h"
#include "engine/scene/DrawList.h"
#include "engine/core/EngineTestFixture.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"

using qv::Node;
using qv::Vec2;

namespace {

// Records the order draw() is reached in.
class DrawProbe : public Node {
public:
    // The list is borrowed and must outlive the node.
    DrawProbe(std::vector<std::string>* out, std::string name) : out_(out) { setName(std::move(name)); }
    static DrawProbe* create(std::vector<std::string>* out, const std::string& name) {
        return qv::createAutoreleased<DrawProbe>(out, name);
    }
    void draw(qv::DrawContext&, const qv::Affine&) override { out_->push_back(getName()); }

private:
    std::vector<std::string>* out_;
};

std::vector<std::string> names(const Node* parent) {
    std::vector<std::string> out;
    // Read as the node stores them, without sorting here, so the tests see the node's own order.
    for (const Node* c : parent->getChildren()) out.push_back(c->getName());
    return out;
}

// Autoreleased: attach or retain it before the next frame().
Node* named(const std::string& name) {
    Node* n = Node::create();
    n->setName(name);
    return n;
}

void expectNear(const Vec2& a, const Vec2& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

}  // namespace

using NodeTree = EngineTest;

TEST_F(NodeTree, ZOrderTiesKeepInsertionOrderAndReorderMovesLast) {
    Node* root = Node::create();
    root->addChild(named("a"), 1);
    root->addChild(named("b"), 0);
    root->addChild(named("c"), 1);
    root->addChild(named("d"), -1);
    root->addChild(named("e"), 0);
    // Children sort by z and, within one z, by arrival: d at -1, then b and e at 0, then a and c
    // at 1.
    EXPECT_EQ(names(root), (std::vector<std::string>{"d", "b", "e", "a", "c"}));

    root->getChildByName("b")->setLocalZOrder(1);  // a new arrival among the 1s
    EXPECT_EQ(names(root), (std::vector<std::string>{"d", "e", "a", "c", "b"}));
    root->getChildByName("a")->setLocalZOrder(1);  // unchanged z: stays put
    EXPECT_EQ(names(root), (std::vector<std::string>{"d", "e", "a", "c", "b"}));
}

TEST_F(NodeTree, VisitDrawsNegativeChildrenFirstAndSkipsHiddenSubtrees) {
    std::vector<std::string> drawn;
    auto* root = DrawProbe::create(&drawn, "root");
    auto* back = DrawProbe::create(&drawn, "back");
    auto* front = DrawProbe::create(&drawn, "front");
    auto* hidden = DrawProbe::create(&drawn, "hidden");
    hidden->addChild(DrawProbe::create(&drawn, "under hidden"));
    hidden->setVisible(false);
    root->addChild(front, 2);
    root->addChild(back, -3);
    root->addChild(hidden, 1);
    front->addChild(DrawProbe::create(&drawn, "front child"), -1);

    qv::DrawList list;
    qv::DrawContext ctx(list);
    // Called directly on a detached root: visiting needs a context and a parent transform but no
    // running scene.
    root->visit(ctx, qv::Affine::identity());
    // Back at -3 comes before root and front at 2 after it; front in turn draws its own child at
    // -1 first. Hidden is cut off together with the child below it.
    EXPECT_EQ(drawn, (std::vector<std::string>{"back", "root", "front child", "front"}));
}

TEST_F(NodeTree, LookupIsByDirectChildOnly) {
    Node* root = Node::create();
    Node* child = named("child");
    child->setTag(7);
    Node* grandchild = named("grand");
    grandchild->setTag(8);
    root->addChild(child);
    child->addChild(grandchild);
    EXPECT_EQ(root->getChildByName("child"), child);
    EXPECT_EQ(root->getChildByTag(7), child);
    EXPECT_EQ(root->getChildByName("grand"), nullptr);
    EXPECT_EQ(root->getChildByTag(8), nullptr);
    // The third argument is overloaded: an integer becomes the tag, a string the name.
    root->addChild(Node::create(), 0, 9);
    root->addChild(Node::create(), 0, std::string("by name"));
    EXPECT_NE(root->getChildByTag(9), nullptr);
    EXPECT_NE(root->getChildByName("by name"), nullptr);
}

TEST_F(NodeTree, BadAddsAreRefusedWithALogLine) {
    Node* a = Node::create();
    Node* b = Node::create();
    a->addChild(b);
    // Four adds are refused from here on: null, a second parent, a cycle and the node itself. Each
    // logs one line and leaves the tree as it was.
    a->addChild(nullptr);
    scene->addChild(b);  // already has a parent
    b->addChild(a);      // would make a cycle
    b->addChild(b);
    EXPECT_EQ(b->getParent(), a);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(b->getChildrenCount(), 0u);
    EXPECT_EQ(logs.size(), 4u);
}

TEST_F(NodeTree, ParentOwnsChildren) {
    int deaths = 0;
    Node* parent = Node::create();
    // Holds the parent through the pool drains, since it is not in the scene.
    parent->retain();
    parent->addChild(CountedNode::create(&deaths));
    parent->addChild(CountedNode::create(&deaths));
    // Drains the pool, so the children live on the parent's reference alone.
    frame();
    EXPECT_EQ(deaths, 0);
    // No other reference is left, so both die within the call and not at the next frame.
    parent->removeAllChildren();
    EXPECT_EQ(deaths, 2);
    // The third child shows the other way out: it dies with its parent.
    parent->addChild(CountedNode::create(&deaths));
    frame();
    parent->release();
    EXPECT_EQ(deaths, 3);
}

TEST_F(NodeTree, TransformsRoundTripWithRotationScaleAndAnchor) {
    Node* parent = Node::create();
    parent->setPosition(10, 20);
    // The parent has its own offset, scale and rotation, so the world conversions below pass
    // through two transforms.
    parent->setScale(0.5f);
    parent->setRotation(30);
    scene->addChild(parent);
    Node* n = Node::create();
    n->setContentSize(qv::Size(100, 50));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(200, 300);
    n->setScale(2.f, 3.f);
    n->setRotation(90);
    parent->addChild(n);

    // The anchor sits on the position.
    expectNear(parent->convertToWorldSpace(n->getPosition()), n->convertToWorldSpaceAR(Vec2()));
    // The AR forms measure from the anchor, here the centre (50, 25), and the plain ones from the
    // corner.
    expectNear(n->convertToNodeSpaceAR(n->convertToWorldSpaceAR(Vec2())), Vec2());
    for (const Vec2 p : {Vec2(0, 0), Vec2(100, 50), Vec2(-13.5f, 77.25f)}) {
        expectNear(n->convertToNodeSpace(n->convertToWorldSpace(p)), p);
        expectNear(n->convertToNodeSpaceAR(n->convertToWorldSpaceAR(p)), p);
    }

    // Clockwise: a quarter turn sends the node's +x to the parent's -y.
    const qv::Affine& t = n->getNodeToParentTransform();
    // One unit of x is stretched by 2 and one of y by 3 before the turn, so they arrive as (0, -2)
    // and (3, 0).
    expectNear(t.apply(Vec2(51, 25)) - t.apply(Vec2(50, 25)), Vec2(0, -2));
    expectNear(t.apply(Vec2(50, 26)) - t.apply(Vec2(50, 25)), Vec2(3, 0));
    // Bounding box in the parent: 50 high x 2 wide becomes 150 wide, 200 high about (200, 300).
    const qv::Rect box = n->getBoundingBox();
    // The turn swaps the sides: 50 high times 3 is 150 wide, and 100 wide times 2 is 200 high. The
    // anchor is the centre, so the box is centred on the position.
    EXPECT_NEAR(box.size.width, 150, 1e-3);
    EXPECT_NEAR(box.size.height, 200, 1e-3);
    EXPECT_NEAR(box.midX(), 200, 1e-3);
    EXPECT_NEAR(box.midY(), 300, 1e-3);

    // Hit tests use the node's own rectangle, wherever it is drawn.
    EXPECT_TRUE(n->hitTest(n->convertToWorldSpace(Vec2(99, 1))));
    EXPECT_FALSE(n->hitTest(n->convertToWorldSpace(Vec2(101, 1))));
    const Vec2 inside = n->convertToWorldSpace(Vec2(50, 25));
    // At zero scale the transform has no inverse, so the hit test has to answer false instead of
    // mapping the point back.
    n->setScale(0.f);
    EXPECT_FALSE(n->hitTest(inside));
}

TEST_F(NodeTree, LayerIsPositionedByItsCornerAndScaledAboutItsCentre) {
    qv::Layer* layer = qv::Layer::create();
    EXPECT_EQ(layer->getContentSize(), qv::Size(750, 1334));
    layer->setScale(2.f);
    // Scaling holds the centre (375, 667) in place, so the corner moves to 375 - 2 * 375 = -375
    // and 667 - 2 * 667 = -667. At scale 1 the position is the corner itself.
    expectNear(layer->convertToWorldSpace(Vec2(375, 667)), Vec2(375, 667));
    expectNear(layer->convertToWorldSpace(Vec2(0, 0)), Vec2(-375, -667));
    layer->setScale(1.f);
    layer->setPosition(5, 6);
    expectNear(layer->convertToWorldSpace(Vec2(0, 0)), Vec2(5, 6));
}

TEST_F(NodeTree, OpacityAndColourCascadeWhenEnabled) {
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    child->setOpacity(128);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);  // cascade is off by default

    parent->setCascadeOpacityEnabled(true);
    // Displayed opacity is the node's own times the parent's over 255: 128 * 128 / 255 = 64.25,
    // kept as 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);  // the child does not cascade
    child->setCascadeOpacityEnabled(true);
    // Turning the switch on updates the subtree at once: the grandchild's own 255 times the
    // child's displayed 64, over 255, gives 64.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
    parent->setOpacity(255);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 128);

    parent->setCascadeColorEnabled(true);
    parent->setColor(qv::Color3B(255, 0, 128));
    child->setColor(qv::Color3B(128, 255, 255));
    // Colour multiplies per channel in the same way, 255 * 0 giving 0 for green, while getColor
    // keeps the node's own value.
    EXPECT_EQ(child->getDisplayedColor(), qv::Color3B(128, 0, 128));
    EXPECT_EQ(child->getColor(), qv::Color3B(128, 255, 255));

    Node* late = Node::create();
    parent->addChild(late);  // a new child takes the parent's values at once
    EXPECT_EQ(late->getDisplayedOpacity(), 255);
    EXPECT_EQ(late->getDisplayedColor(), qv::Color3B(255, 0, 128));
    late->removeFromParent();
    // Without a parent the displayed value falls back to the node's own.
    EXPECT_EQ(late->getDisplayedColor(), qv::Color3B::white());
}

namespace {
// Writes "name+" and "name-" for entering and leaving. onEnter reads the parent, so a node of this
// class must have one when it enters.
class LifeProbe : public Node {
public:
    explicit LifeProbe(std::vector<std::string>* log) : log_(log) {}
    static LifeProbe* create(std::vector<std::string>* log, const std::string& name) {
        auto* n = qv::createAutoreleased<LifeProbe>(log);
        n->setName(name);
        return n;
    }
    // Logs before the base recurses, so the log shows the order nodes are reached in.
    void onEnter() override {
        // The "?" marks a node entered while its parent is not yet running. No test expects one,
        // so a wrong order fails the comparison.
        log_->push_back(getName() + "+" + (getParent()->isRunning() ? "" : "?"));
        Node::onEnter();
    }
    void onExit() override {
        log_->push_back(getName() + "-");
        Node::onExit();
    }

private:
    std::vector<std::string>* log_;
};
}  // namespace

TEST_F(NodeTree, EnterAndExitFollowTheRunningScene) {
    std::vector<std::string>& log = events;
    LifeProbe* a = LifeProbe::create(&log, "a");
    LifeProbe* b = LifeProbe::create(&log, "b");
    a->addChild(b);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(a->isRunning());

    scene->addChild(a);
    EXPECT_EQ(log, (std::vector<std::string>{"a+", "b+"}));
    EXPECT_TRUE(b->isRunning());

    LifeProbe* c = LifeProbe::create(&log, "c");
    b->addChild(c);  // joining a running tree enters at once
    EXPECT_TRUE(c->isRunning());

    log.clear();
    // The nodes are read again after the removal, so they must outlive it.
    a->retain();
    a->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"a-", "b-", "c-"}));
    EXPECT_FALSE(c->isRunning());
    a->release();
}

TEST_F(NodeTree, CleanupStopsActionsAndTimersRecursively) {
    Node* a = Node::create();
    Node* b = Node::create();
    a->addChild(b);
    scene->addChild(a);
    b->runAction(qv::MoveBy::create(1.f, Vec2(10, 0)));
    b->schedule([](float) {}, 1.f, "t");
    a->retain();

    // Without cleanup the action stays with the node, so it can go on when the node is added back.
    // Plain removeFromParent cleans up, and does so down to b although only a is removed.
    a->removeFromParentAndCleanup(false);
    EXPECT_EQ(b->getNumberOfRunningActions(), 1u);
    scene->addChild(a);
    a->removeFromParent();
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(b->isScheduled("t"));
    a->release();
}

namespace {
// A node that draws, with its protected-children calls opened up for tests.
class Owner : public DrawProbe {
public:
    using DrawProbe::DrawProbe;
    // The inherited create would build a plain DrawProbe; this one makes an Owner, whose
    // protected-children calls are public.
    static Owner* create(std::vector<std::string>* out, const std::string& name) {
        return qv::createAutoreleased<Owner>(out, name);
    }
    using Node::addProtectedChild;
    using Node::removeAllProtectedChildren;
    using Node::removeProtectedChild;
};

std::vector<std::string> protectedNames(const Node* parent) {
    std::vector<std::string> out;
    for (const Node* c : parent->getProtectedChildren()) out.push_back(c->getName());
    return out;
}
}  // namespace

TEST_F(NodeTree, ProtectedChildrenDrawUnderChildrenOfTheirSideAndStayOutOfLookups) {
    std::vector<std::string> drawn;
    Owner* root = Owner::create(&drawn, "root");
    root->addChild(DrawProbe::create(&drawn, "child-1"), -1);
    root->addChild(DrawProbe::create(&drawn, "child0"), 0);
    root->addProtectedChild(DrawProbe::create(&drawn, "own1"), 1);
    root->addProtectedChild(DrawProbe::create(&drawn, "own-2"), -2);
    Node* own0 = DrawProbe::create(&drawn, "own0");
    own0->setTag(5);
    root->addProtectedChild(own0);
    own0->addChild(DrawProbe::create(&drawn, "on own0"));

    qv::DrawList list;
    qv::DrawContext ctx(list);
    root->visit(ctx, qv::Affine::identity());
    // Protected and ordinary children are sorted separately, and each side of the node draws its
    // protected ones first. So own1 at z 1 comes under child0 at z 0, and "on own0" follows own0
    // as part of its subtree.
    EXPECT_EQ(drawn, (std::vector<std::string>{"own-2", "child-1", "root", "own0", "on own0", "own1", "child0"}));

    EXPECT_EQ(names(root), (std::vector<std::string>{"child-1", "child0"}));
    EXPECT_EQ(protectedNames(root), (std::vector<std::string>{"own-2", "own0", "own1"}));
    EXPECT_EQ(root->getChildByName("own0"), nullptr);
    EXPECT_EQ(root->getChildByTag(5), nullptr);
    root->removeChildByName("own0");  // not a child: stays
    // The ordinary removal calls do not reach protected children, and the parent stays set.
    root->removeChild(own0);
    EXPECT_EQ(own0->getParent(), root);

    own0->setLocalZOrder(2);  // reorders within the protected list
    // From 0 to 2, own0 passes own1 at 1; the ordinary children play no part.
    EXPECT_EQ(protectedNames(root), (std::vector<std::string>{"own-2", "own1", "own0"}));

    root->removeAllChildren();
    EXPECT_EQ(root->getChildrenCount(), 0u);
    EXPECT_EQ(protectedNames(root), (std::vector<std::string>{"own-2", "own1", "own0"}));

    // Adds are checked as for children: a placed node, null, or an ancestor is refused.
    Owner* deep = Owner::create(&drawn, "deep");
    own0->addChild(deep);
    logs.clear();
    root->addProtectedChild(own0);
    root->addProtectedChild(nullptr);
    // Deep hangs below own0, which hangs below root, so taking root as a child would close a loop.
    deep->addProtectedChild(root);
    EXPECT_EQ(logs.size(), 3u);
    EXPECT_EQ(root->getParent(), nullptr);
    EXPECT_EQ(root->getProtectedChildren().size(), 3u);
}

TEST_F(NodeTree, ProtectedChildrenLiveAndDieWithTheirOwner) {
    std::vector<std::string>& log = events;
    std::vector<std::string> drawn;
    int deaths = 0;
    Owner* owner = Owner::create(&drawn, "owner");
    LifeProbe* own = LifeProbe::create(&log, "own");
    owner->addProtectedChild(own, -1);
    owner->addChild(LifeProbe::create(&log, "child"));
    owner->addProtectedChild(CountedNode::create(&deaths));
    owner->setPosition(100, 50);
    own->setPosition(10, 0);

    scene->addChild(owner);
    // Protected children enter and leave with their owner; own at -1 comes ahead of the child at
    // 0.
    EXPECT_EQ(log, (std::vector<std::string>{"own+", "child+"}));
    EXPECT_EQ(own->getScene(), scene);
    EXPECT_TRUE(own->convertToWorldSpace(Vec2()).equals(Vec2(110, 50)));

    owner->setCascadeOpacityEnabled(true);
    owner->setOpacity(128);
    EXPECT_EQ(own->getDisplayedOpacity(), 128);
    owner->setCascadeColorEnabled(true);
    owner->setColor(qv::Color3B(255, 0, 0));
    EXPECT_EQ(own->getDisplayedColor(), qv::Color3B(255, 0, 0));

    own->runAction(qv::MoveBy::create(1.f, Vec2(10, 0)));
    own->schedule([](float) {}, 1.f, "t");
    log.clear();
    // Keeps the owner, and through it the children, past its removal and the frame() below.
    owner->retain();
    owner->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"own-", "child-"}));
    // The cleanup that comes with removal reaches protected children as well.
    EXPECT_EQ(own->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(own->isScheduled("t"));

    // A protected child leaves by either call; the rest go with the owner.
    own->retain();
    own->removeFromParent();
    EXPECT_EQ(own->getParent(), nullptr);
    EXPECT_EQ(own->getDisplayedOpacity(), 255);
    owner->addProtectedChild(own);
    owner->removeProtectedChild(own);
    EXPECT_EQ(own->getParent(), nullptr);
    own->release();
    // The pool lets go of the counted node; the owner's reference still holds it until release.
    frame();
    EXPECT_EQ(deaths, 0);
    owner->release();
    EXPECT_EQ(deaths, 1);
}

TEST_F(NodeTree, ProtectedChildrenTakeTouchesInDrawingOrder) {
    std::vector<std::string> drawn, asked;
    Owner* owner = Owner::create(&drawn, "owner");
    scene->addChild(owner);
    // Binds a listener that records its name and declines, so one began walks through the whole
    // order.
    const auto listen = [&](Node* n, const std::string& name) {
        auto* l = qv::EventListenerTouchOneByOne::create();
        // The name is copied because the parameter is gone when the touch arrives.
        l->onTouchBegan = [&asked, name](qv::Touch*, qv::Event*) {
            asked.push_back(name);
            return false;
        };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    };
    Node* back = Node::create();
    Node* front = Node::create();
    Node* child = Node::create();
    owner->addProtectedChild(back, -1);
    owner->addProtectedChild(front, 1);
    owner->addChild(child, 1);
    Node* onFront = Node::create();
    front->addChild(onFront);
    listen(owner, "owner");
    listen(back, "back");
    listen(front, "front");
    listen(onFront, "on front");
    listen(child, "child");

    // The owner is seen through its lowest picture, so it ranks there, behind all it carries.
    director->getEventDispatcher()->handleTouchBegan(1, Vec2());
    // Child and front both have z 1, but ordinary children draw over protected ones on the same
    // side, so child is asked ahead of front and what it carries.
    EXPECT_EQ(asked, (std::vector<std::string>{"child", "on front", "front", "back", "owner"}));
    // Without pictures under the rest, it ranks at its own drawing.
    asked.clear();
    back->retain();
    // The extra reference and the skipped cleanup bring the node across with its listener intact.
    owner->removeProtectedChild(back, false);
    owner->addProtectedChild(back, 2);
    back->release();
    // Ends touch 1 first, so that the next began is a plain new touch.
    director->getEventDispatcher()->handleTouchEnded(1, Vec2());
    director->getEventDispatcher()->handleTouchBegan(1, Vec2());
    // Back now sits at 2, over front at 1, so it is asked before front's subtree.
    EXPECT_EQ(asked, (std::vector<std::string>{"child", "back", "on front", "front", "owner"}));

    // Pausing and removing listeners down a tree reach protected children.
    director->getEventDispatcher()->pauseEventListenersForTarget(owner, true);
    asked.clear();
    director->getEventDispatcher()->handleTouchBegan(2, Vec2());
    EXPECT_TRUE(asked.empty());
    // The flag takes in the subtree, and with it the five listeners bound above.
    director->getEventDispatcher()->removeEventListenersForTarget(owner, true);
    EXPECT_EQ(director->getEventDispatcher()->listenerCount(), 0u);
}

namespace {
// A node busy with an action, a timer and a touch listener, under `parent` and held by it alone.
struct BusyNode {
    // The timer counts through `this`, so the struct must stay at one address and outlive the
    // node's timer. The touch listener declines, so it counts began calls and takes no part in
    // later phases.
    BusyNode(Node* parent, int* deaths, int* touches) {
        node = CountedNode::create(deaths);
        node->setName("busy");
        node->setTag(7);
        // Tag 7 and z 3 are marks that a reparent must carry along.
        parent->addChild(node, 3);
        // One unit per frame at 1/60 s, so 30 frames give x = 30.
        node->runAction(qv::MoveBy::create(1.f, Vec2(60, 0)));
        node->schedule([this](float) { ++ticks; }, "tick");
        auto* l = qv::EventListenerTouchOneByOne::create();
        l->onTouchBegan = [touches](qv::Touch*, qv::Event*) {
            ++*touches;
            return false;
        };
        qv::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, node);
    }
    Node* node = nullptr;
    int ticks = 0;
};
}  // namespace

TEST_F(NodeTree, ReparentKeepsTheNodeAliveAndAtWorkWhereverTheNewParentSits) {
    // Each case builds scene/a/busy plus the tree around it and names the new parent.
    struct Case {
        const char* where;
        // Builds the rest of the tree and returns the new parent, which must already hang in the
        // scene for the work to go on.
        std::function<Node*(Node* a, Node* busy)> target;
    };
    const Case cases[] = {
        {"below the old parent's sibling",
         [this](Node*, Node*) {
             Node* b = named("b");
             scene->addChild(b);
             Node* c = named("c");
             b->addChild(c);
             return c;
         }},
        {"its own sibling",
         [](Node* a, Node*) {
             Node* sib = named("sib");
             a->addChild(sib, -5);
             return sib;
         }},
        {"the old parent's parent", [this](Node*, Node*) { return static_cast<Node*>(scene); }},
        {"below a protected child of the old parent",
         [](Node* a, Node*) {
             // The cast holds because the loop creates `a` as an Owner.
             auto* owner = static_cast<Owner*>(a);
             Node* face = named("face");
             owner->addProtectedChild(face, -10);
             return face;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        std::vector<std::string> drawn;
        int deaths = 0, touches = 0;
        Owner* a = Owner::create(&drawn, "a");
        scene->addChild(a);
        BusyNode busy(a, &deaths, &touches);
        Node* to = c.target(a, busy.node);
        frame();  // the pool lets go: the tree holds the node alone
        frames(29);
        const float x = busy.node->getPositionX();
        // One frame plus 29 makes half a second, so the node has covered half of the 60 units.
        EXPECT_NEAR(x, 30.f, 1.f);

        EXPECT_TRUE(busy.node->reparent(to));
        // The tree held the only reference, so a reparent that let go before the new parent took
        // hold would destroy the node here.
        EXPECT_EQ(deaths, 0);
        EXPECT_EQ(busy.node->getParent(), to);
        EXPECT_EQ(a->getChildByName("busy"), nullptr);
        EXPECT_EQ(to->getChildByName("busy"), busy.node);
        EXPECT_EQ(busy.node->getTag(), 7);
        EXPECT_EQ(busy.node->getLocalZOrder(), 3);
        EXPECT_TRUE(busy.node->isRunning());
        EXPECT_FLOAT_EQ(busy.node->getPositionX(), x);  // local position as it was

        const int ticks = busy.ticks;
        frames(15);
        EXPECT_NEAR(busy.node->getPositionX(), 45.f, 1.f);  // the move goes on
        EXPECT_GT(busy.ticks, ticks);
        director->getEventDispatcher()->handleTouchBegan(1, Vec2());
        director->getEventDispatcher()->handleTouchEnded(1, Vec2());
        // One began gives one count: the listener came along with the node, and only once.
        EXPECT_EQ(touches, 1);

        // Destroys the node before `busy`, `deaths` and `touches` go out of scope. A death count
        // of one shows that the reparent left no extra reference.
        scene->removeAllChildren();
        EXPECT_EQ(deaths, 1);
    }
}

TEST_F(NodeTree, ReparentOutOfTheSceneHoldsTheWorkUntilItComesBack) {
    int deaths = 0, touches = 0;
    Node* a = named("a");
    scene->addChild(a);
    BusyNode busy(a, &deaths, &touches);
    Node* away = Node::create();
    // Away is not in the scene, so the test has to hold it through the frames that follow.
    away->retain();
    frames(30);
    // Here a z is passed, and it replaces the old 3.
    EXPECT_TRUE(busy.node->reparent(away, -2));
    EXPECT_FALSE(busy.node->isRunning());
    EXPECT_EQ(busy.node->getLocalZOrder(), -2);
    const float x = busy.node->getPositionX();
    const int ticks = busy.ticks;
    frames(30);
    EXPECT_FLOAT_EQ(busy.node->getPositionX(), x);
    EXPECT_EQ(busy.ticks, ticks);
    // The work is held and not dropped: position and tick count stand still for 30 frames, but the
    // action is still listed.
    EXPECT_EQ(busy.node->getNumberOfRunningActions(), 1u);

    // Back under a running parent, the action and the timer pick up without a resume call from the
    // test.
    EXPECT_TRUE(busy.node->reparent(a));
    frames(15);
    EXPECT_GT(busy.node->getPositionX(), x);
    EXPECT_GT(busy.ticks, ticks);
    EXPECT_EQ(away->getChildrenCount(), 0u);
    EXPECT_EQ(deaths, 0);
    away->release();
    // The node counts into this frame: it has to die before the test returns.
    scene->removeAllChildren();
    EXPECT_EQ(deaths, 1);
}

TEST_F(NodeTree, ReparentBelowItselfOrNowhereIsRefusedAndTheSameParentOnlyReorders) {
    Node* root = Node::create();
    Node* n = named("n");
    Node* child = named("child");
    Node* grand = named("grand");
    // Siblings on both sides at the same z, so that a change of n's place would show.
    root->addChild(named("x"), 1);
    root->addChild(n, 1);
    root->addChild(named("y"), 1);
    n->addChild(child);
    child->addChild(grand);
    logs.clear();
    // Null, the node itself, its child and its grandchild: each attempt returns false, logs a line
    // and leaves the tree alone.
    EXPECT_FALSE(n->reparent(nullptr));
    EXPECT_FALSE(n->reparent(n));
    EXPECT_FALSE(n->reparent(child));
    EXPECT_FALSE(n->reparent(grand, 4));
    EXPECT_EQ(logs.size(), 4u);
    EXPECT_EQ(n->getParent(), root);
    EXPECT_EQ(names(root), (std::vector<std::string>{"x", "n", "y"}));

    // The parent it has already: the order is left alone, a new z-order applies as usual.
    EXPECT_TRUE(n->reparent(root));
    EXPECT_EQ(names(root), (std::vector<std::string>{"x", "n", "y"}));
    EXPECT_TRUE(n->reparent(root, 0));
    EXPECT_EQ(names(root), (std::vector<std::string>{"n", "x", "y"}));

    // The child moves up past its own parent; a parentless node is simply added.
    EXPECT_TRUE(grand->reparent(root, 2));
    // Grand at 2 sorts last, and its former parent is left empty.
    EXPECT_EQ(names(root), (std::vector<std::string>{"n", "x", "y", "grand"}));
    EXPECT_EQ(child->getChildrenCount(), 0u);
    Node* loose = named("loose");
    EXPECT_TRUE(loose->reparent(child));
    EXPECT_EQ(loose->getParent(), child);
}
