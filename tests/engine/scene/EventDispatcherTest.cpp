/*
 * Feeds raw touches, keys and named events into the director's event dispatcher and checks which
 * listeners hear them and in what order. Probes attach a touch listener to a node and append each
 * phase to a shared list of hits, which the tests compare. Scene listeners are asked in the
 * reverse of the drawing order, with fixed priorities before and after them. A touch goes through
 * began, then moved and ended for those that claimed it; beginning an id that is still down
 * cancels the earlier touch first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EngineTestFixture.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/core/EventListener.h"

using namespace qv;

class EventsTest : public EngineTest {
protected:
    EventDispatcher* dispatcher() { return director->getEventDispatcher(); }

    // A full-screen node with a touch listener that records "<name> <phase>".
    struct Probe {
        Node* node;
        EventListenerTouchOneByOne* listener;
    };
    // `claim` is what began answers, and so decides whether later phases arrive; `swallow` keeps a
    // claimed touch from listeners further back. The closures copy the name and the flag but reach
    // `hits` through the fixture. The returned pointers own nothing, so they are good only while
    // the tree, the pool or the test holds the node.
    Probe touchProbe(const std::string& name, Node* parent, int z = 0, bool claim = true, bool swallow = false) {
        Node* n = Node::create();
        n->setContentSize(Size(750, 1334));
        parent->addChild(n, z);
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            hits.push_back(name + " began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { hits.push_back(name + " moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { hits.push_back(name + " ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { hits.push_back(name + " cancelled"); };
        dispatcher()->addEventListenerWithSceneGraphPriority(l, n);
        return {n, l};
    }
    void tap(int id = 0, Vec2 p = Vec2(100, 100)) {
        dispatcher()->handleTouchBegan(id, p);
        dispatcher()->handleTouchMoved(id, p + Vec2(1, 1));
        dispatcher()->handleTouchEnded(id, p + Vec2(1, 1));
    }
    std::vector<std::string> hits;
};

TEST_F(EventsTest, FrontMostNodeIsAskedFirstAndSwallowStopsTheRest) {
    touchProbe("back", scene, 0);
    Node* group = Node::create();
    scene->addChild(group, 1);
    touchProbe("front", group, 0, true, true);
    touchProbe("under front", group, -1);  // drawn before its parent: behind it
    Node* hidden = touchProbe("hidden top", scene, 5, false).node;
    hidden->setVisible(false);  // invisible nodes still hear touches

    // Hidden top declines, then front claims and swallows, so the two behind it are not even asked
    // and get no later phase either.
    tap();
    EXPECT_EQ(hits, (std::vector<std::string>{"hidden top began", "front began", "front moved", "front ended"}));
}

TEST_F(EventsTest, OnlyClaimedTouchesGetMovesAndEnds) {
    touchProbe("front", scene, 1, false);
    touchProbe("back", scene, 0, true);
    tap();
    EXPECT_EQ(hits, (std::vector<std::string>{"front began", "back began", "back moved", "back ended"}));

    hits.clear();
    dispatcher()->handleTouchMoved(42, Vec2());  // never began
    dispatcher()->handleTouchEnded(42, Vec2());
    EXPECT_TRUE(hits.empty());
}

TEST_F(EventsTest, FixedPrioritiesSitAroundTheSceneGraph) {
    touchProbe("node", scene);
    // Added out of order to show the sort: negative priorities go first, then the scene graph,
    // then positive ones, each ascending. The fixed ones decline and the node claims without
    // swallowing, so the touch reaches them all.
    for (int priority : {5, -2, 1, -7}) {
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [this, priority](Touch*, Event*) {
            hits.push_back(std::to_string(priority));
            return false;
        };
        dispatcher()->addEventListenerWithFixedPriority(l, priority);
    }
    dispatcher()->handleTouchBegan(0, Vec2());
    EXPECT_EQ(hits, (std::vector<std::string>{"-7", "-2", "node began", "1", "5"}));
}

// The front-to-back order is kept between touches; every kind of tree or listener change made
// after it was built must show in the next touch.
TEST_F(EventsTest, OrderFollowsTreeAndListenerChangesAfterItWasBuilt) {
    // Ends the touch so that id 0 is free for the next call, and returns a copy of the hits, which
    // the next call clears.
    auto began = [this] {
        hits.clear();
        dispatcher()->handleTouchBegan(0, Vec2());
        dispatcher()->handleTouchEnded(0, Vec2());
        return hits;
    };
    using Hits = std::vector<std::string>;
    // No probe here claims, so one began reaches the whole list and shows the full order.
    Probe a = touchProbe("a", scene, 0, false);
    Probe b = touchProbe("b", scene, 1, false);
    Probe c = touchProbe("c", scene, 2, false);
    ASSERT_EQ(began(), (Hits{"c began", "b began", "a began"}));

    a.node->setLocalZOrder(5);
    EXPECT_EQ(began(), (Hits{"a began", "c began", "b began"}));
    Probe d = touchProbe("d", scene, 3, false);
    EXPECT_EQ(began(), (Hits{"a began", "d began", "c began", "b began"}));
    c.node->removeFromParent();
    EXPECT_EQ(began(), (Hits{"a began", "d began", "b began"}));
    b.node->reparent(d.node, 0);  // drawn over its new parent
    EXPECT_EQ(began(), (Hits{"a began", "b began", "d began"}));
    b.node->setLocalZOrder(-1);  // now drawn under it
    EXPECT_EQ(began(), (Hits{"a began", "d began", "b began"}));
    // Only the listener goes; d's node stays in the tree and still carries b.
    dispatcher()->removeEventListener(d.listener);
    EXPECT_EQ(began(), (Hits{"a began", "b began"}));
    // The extra reference holds the node, and with it the listener, while it has no parent.
    a.node->retain();
    a.node->removeFromParentAndCleanup(false);
    scene->addChild(a.node, -3);  // back in, behind everything
    a.node->release();
    EXPECT_EQ(began(), (Hits{"b began", "a began"}));
}

TEST_F(EventsTest, ListenersPauseWithTheirNode) {
    Probe p = touchProbe("n", scene);
    p.node->retain();
    p.node->removeFromParentAndCleanup(true);  // off the scene: paused, but still registered
    tap();
    EXPECT_TRUE(hits.empty());

    scene->addChild(p.node);  // a node moved back keeps its listener
    tap();
    EXPECT_EQ(hits.size(), 3u);

    hits.clear();
    p.node->pause();
    tap();
    EXPECT_TRUE(hits.empty());
    p.node->resume();
    // A switch of its own: the node has been resumed, so only the disabled listener explains the
    // silence.
    p.listener->setEnabled(false);
    tap();
    EXPECT_TRUE(hits.empty());

    const size_t before = dispatcher()->listenerCount();
    p.node->removeFromParent();
    // Gives back the reference taken above; until then the removed node and its listener would
    // live on.
    p.node->release();
    frame();  // the pool lets go too: destroyed, and its listener goes with it
    EXPECT_EQ(dispatcher()->listenerCount(), before - 1);
}

TEST_F(EventsTest, ListenerAddedBeforeItsNodeEntersStartsPaused) {
    Node* n = Node::create();
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [this](Touch*, Event*) {
        hits.push_back("began");
        return true;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    dispatcher()->handleTouchBegan(0, Vec2());
    EXPECT_TRUE(hits.empty());
    scene->addChild(n);
    // Another id, because touch 0 was not ended.
    dispatcher()->handleTouchBegan(1, Vec2());
    EXPECT_EQ(hits, (std::vector<std::string>{"began"}));
}

TEST_F(EventsTest, ChangesDuringDispatchAreSafe) {
    Probe front = touchProbe("front", scene, 2);
    Probe middle = touchProbe("middle", scene, 1);
    Probe back = touchProbe("back", scene, 0);
    frame();  // only the tree owns the nodes now
    EventListenerTouchOneByOne* added = nullptr;
    // Limits the changes to the first touch; on the second the callback just records and declines.
    bool once = true;
    front.listener->onTouchBegan = [&](Touch*, Event*) {
        hits.push_back("front began");
        if (!once) return false;
        once = false;
        dispatcher()->removeEventListener(back.listener);  // later in this dispatch
        middle.node->removeFromParent();                   // destroys the node and its listener
        added = EventListenerTouchOneByOne::create();
        added->onTouchBegan = [this](Touch*, Event*) {
            hits.push_back("added began");
            return false;
        };
        // Priority -1 ranks ahead of the scene graph, yet the running dispatch must not pick it
        // up. It is first asked on the next touch, before front.
        dispatcher()->addEventListenerWithFixedPriority(added, -1);
        return false;
    };
    dispatcher()->handleTouchBegan(0, Vec2());
    // Middle and back rank later in this same dispatch and must be skipped, one destroyed, the
    // other without its listener.
    EXPECT_EQ(hits, (std::vector<std::string>{"front began"}));

    hits.clear();
    dispatcher()->handleTouchBegan(1, Vec2());
    EXPECT_EQ(hits, (std::vector<std::string>{"added began", "front began"}));
}

TEST_F(EventsTest, ReusedTouchIdDoesNotReachAStaleClaimant) {
    Probe front = touchProbe("front", scene, 1);
    Probe back = touchProbe("back", scene, 0);
    dispatcher()->handleTouchBegan(0, Vec2());  // both claim
    // Set after both have claimed: the end then stops at front, and back has not heard that its
    // touch is over.
    front.listener->setSwallowTouches(true);
    dispatcher()->handleTouchEnded(0, Vec2());  // the front one swallows the end
    EXPECT_EQ(hits, (std::vector<std::string>{"front began", "back began", "front ended"}));

    // Touch id 0 comes back (the mouse always is 0); nobody claims it this time.
    hits.clear();
    front.listener->onTouchBegan = [](Touch*, Event*) { return false; };
    // The probes' moved and ended callbacks still record, so a claim kept from the first touch
    // would show up in `hits`.
    back.listener->onTouchBegan = [](Touch*, Event*) { return false; };
    dispatcher()->handleTouchBegan(0, Vec2());
    dispatcher()->handleTouchMoved(0, Vec2());
    dispatcher()->handleTouchEnded(0, Vec2());
    EXPECT_TRUE(hits.empty());
}

TEST_F(EventsTest, TouchCarriesWorldLocationsAndTheBeganOfAnIdStillDownCancelsIt) {
    Probe p = touchProbe("n", scene);
    std::vector<Vec2> seen;
    p.listener->onTouchMoved = [&](Touch* t, Event* e) {
        EXPECT_EQ(e->getCurrentTarget(), p.node);
        // For the first move the start and previous points are both (10, 20), and the delta is (15
        // - 10, 18 - 20) = (5, -2). Replacing the moved callback also keeps "n moved" out of
        // `hits`.
        seen = {t->getStartLocation(), t->getPreviousLocation(), t->getLocation(), t->getDelta()};
    };
    dispatcher()->handleTouchBegan(3, Vec2(10, 20));
    dispatcher()->handleTouchMoved(3, Vec2(15, 18));
    EXPECT_EQ(seen, (std::vector<Vec2>{Vec2(10, 20), Vec2(10, 20), Vec2(15, 18), Vec2(5, -2)}));
    // The old touch is cancelled before the new one begins, so the listener sees one sequence
    // closed before the next opens.
    dispatcher()->handleTouchBegan(3, Vec2(0, 0));
    EXPECT_EQ(hits, (std::vector<std::string>{"n began", "n cancelled", "n began"}));
    dispatcher()->cancelAllTouches();
    EXPECT_EQ(hits.back(), "n cancelled");
}

TEST_F(EventsTest, CustomEventsByNameWithData) {
    std::vector<std::string> got;
    int payload = 7;
    EventListenerCustom* first = nullptr;
    // Captured by reference because the pointer is only known once this call returns; the callback
    // reads it later, at dispatch.
    first = dispatcher()->addCustomEventListener("LOAD", [&](EventCustom* e) {
        // The data travels as an untyped pointer, so sender and listener must agree that it is an
        // int.
        got.push_back("first " + std::to_string(*static_cast<int*>(e->getUserData())));
        dispatcher()->removeEventListener(first);  // removing itself mid-dispatch
    });
    dispatcher()->addCustomEventListener("LOAD", [&](EventCustom* e) {
        got.push_back("second " + e->getEventName());
    });
    dispatcher()->addCustomEventListener("CLOSE", [&](EventCustom* e) {
        got.push_back(e->getUserData() ? "close with data" : "close");
    });

    dispatcher()->dispatchCustomEvent("LOAD", &payload);
    dispatcher()->dispatchCustomEvent("LOAD", &payload);
    dispatcher()->dispatchCustomEvent("CLOSE");
    dispatcher()->dispatchCustomEvent("NOBODY");
    EXPECT_EQ(got, (std::vector<std::string>{"first 7", "second LOAD", "second LOAD", "close"}));

    got.clear();
    dispatcher()->removeCustomEventListeners("LOAD");
    dispatcher()->dispatchCustomEvent("LOAD", &payload);
    dispatcher()->dispatchCustomEvent("CLOSE");
    EXPECT_EQ(got, (std::vector<std::string>{"close"}));
}

TEST_F(EventsTest, KeysReachKeyboardListenersOfRunningNodes) {
    std::vector<std::string> got;
    Node* n = Node::create();
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [&](KeyCode k, Event*) { got.push_back("down " + std::to_string(static_cast<int>(k))); };
    keys->onKeyReleased = [&](KeyCode k, Event*) { got.push_back("up " + std::to_string(static_cast<int>(k))); };
    dispatcher()->addEventListenerWithSceneGraphPriority(keys, n);

    // The node is not in the scene yet, so its listener is paused and the key is dropped rather
    // than kept for later.
    dispatcher()->handleKeyReleased(KeyCode::Back);
    EXPECT_TRUE(got.empty());
    scene->addChild(n);
    dispatcher()->handleKeyPressed(KeyCode::Back);
    dispatcher()->handleKeyReleased(KeyCode::Back);
    EXPECT_EQ(got, (std::vector<std::string>{"down 6", "up 6"}));
}

TEST_F(EventsTest, HandlerMayRemoveItsOwnNodeAndStillUseIt) {
    Probe p = touchProbe("n", scene);
    frame();  // only the scene owns the node now
    // The tree held the last reference, so the dispatch itself has to keep node and listener alive
    // until the handler returns. Both go afterwards, which the listener count of zero shows.
    p.listener->onTouchEnded = [&](Touch*, Event*) {
        p.node->removeFromParent();
        hits.push_back(p.node->getParent() ? "still attached" : "removed");  // the node is still alive here
    };
    tap();
    EXPECT_EQ(hits.back(), "removed");
    EXPECT_EQ(dispatcher()->listenerCount(), 0u);
}
