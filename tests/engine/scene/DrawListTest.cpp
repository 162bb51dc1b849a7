// The draw list: order, transforms, clipping, and that hit tests see what is drawn.
#include "engine/scene/DrawList.h"

#include <gtest/gtest.h>

#include "engine/scene/LayerColor.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiTestFixture.h"

using namespace qv;

// Reads the draw list as plain names, so that a test can state draw order and clip nesting as one
// list of strings.
class DrawListTest : public UiTest {
protected:
    LayerColor* box(const char* name, Node* parent, int z = 0, Size size = Size(10, 10)) {
        LayerColor* l = LayerColor::create(Color4B(255, 255, 255, 255), size.width, size.height);
        l->setName(name);
        parent->addChild(l, z);
        return l;
    }
    // Clip commands become "push" and "pop"; the rest give their node's name, so boxes need
    // distinct names to be told apart.
    std::vector<std::string> order() {
        std::vector<std::string> names;
        for (const auto& c : drawList())
            names.push_back(c.kind == DrawKind::PushClip ? "push" : c.kind == DrawKind::PopClip ? "pop"
                                                                                                : c.node->getName());
        return names;
    }
};

TEST_F(DrawListTest, FollowsZOrderAndSkipsInvisibleAndTransparentSubtrees) {
    LayerColor* parent = box("parent", scene, 0);
    box("behind", parent, -1);
    box("front", parent, 1);
    // The z-order is changed after adding, so the list must follow later changes too.
    box("first", scene, 0)->setLocalZOrder(-5);
    LayerColor* hidden = box("hidden", scene, 2);
    box("under hidden", hidden, 0);
    hidden->setVisible(false);
    // A fully transparent node yields no command, just as a hidden one takes its subtree with it.
    box("clear", scene, 3)->setOpacity(0);
    EXPECT_EQ(order(), (std::vector<std::string>{"first", "behind", "parent", "front"}));
    EXPECT_TRUE(buildDrawList().size() == 4u);
}

TEST_F(DrawListTest, CarriesTheFullWorldTransformThatHitTestsUseToo) {
    Node* group = Node::create();
    group->setPosition(100, 100);
    group->setScale(2.f);
    group->setRotation(90.f);  // clockwise
    scene->addChild(group);
    LayerColor* l = box("l", group, 0, Size(20, 10));
    l->setIgnoreAnchorPointForPosition(false);
    // With the anchor at the corner and in force, the layer's own origin falls on the group's
    // origin.
    l->setAnchorPoint(Vec2());

    auto c = commandsOf("l");
    ASSERT_EQ(c.size(), 1u);
    // 20 x 10 scaled by 2 and turned a quarter clockwise hangs below the group's origin.
    EXPECT_RECT(worldRect(c[0]), Rect(100, 60, 20, 40));
    // By hand: (20, 10) scaled is (40, 20), a clockwise quarter turn gives (20, -40), and adding
    // (100, 100) gives (120, 60).
    const Vec2 corner = c[0].transform.apply(Vec2(20, 10));
    EXPECT_TRUE(corner.equals(Vec2(120, 60)));
    EXPECT_TRUE(l->hitTest(Vec2(110, 70)));
    EXPECT_FALSE(l->hitTest(Vec2(130, 70)));
}

TEST_F(DrawListTest, ClipsNestAndIntersectAndTheListAlwaysBalances) {
    ui::Layout* outer = ui::Layout::create();
    outer->setName("outer");
    outer->setContentSize(Size(100, 100));
    outer->setClippingEnabled(true);
    scene->addChild(outer);
    ui::Layout* inner = ui::Layout::create();
    inner->setName("inner");
    // Inner covers 50 to 150 on both axes; cut to outer's 0 to 100 it leaves a 50 x 50 square at
    // (50, 50).
    inner->setPosition(50, 50);
    inner->setContentSize(Size(100, 100));
    inner->setClippingEnabled(true);
    outer->addChild(inner);
    box("content", inner);

    auto list = drawList();
    EXPECT_EQ(order(), (std::vector<std::string>{"push", "push", "content", "pop", "pop"}));
    EXPECT_RECT(list[0].dest, Rect(0, 0, 100, 100));
    EXPECT_RECT(list[1].dest, Rect(50, 50, 50, 50));
    EXPECT_RECT(list[3].dest, Rect(0, 0, 100, 100));  // the outer clip is back in force

    // A hidden layout drops its push, its content and its pop together, which keeps the pairs
    // matched.
    inner->setVisible(false);
    EXPECT_EQ(order(), (std::vector<std::string>{"push", "pop"}));
}

TEST_F(DrawListTest, EmptyWithoutARunningSceneAndDescribesCommands) {
    box("b", scene);
    const auto list = drawList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(describeDrawCommand(list[0]), "rect node=\"b\" at (0.0, 0.0) size 10.0x10.0 rgba(255,255,255,255)");
    // With the director gone there is no running scene, and building must give an empty list.
    Director::purge();
    EXPECT_TRUE(buildDrawList().empty());
}
