// The widgets' touch rules, looks and containers, driven through injected touches.
#include "engine/ui/Widget.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/scene/ActionInterval.h"
#include "engine/core/EventListener.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/UiTestFixture.h"

using namespace qv;
using namespace qv::ui;

// Adds an atlas with a normal, a pressed and a disabled button picture, 100 x 60 each, and a 20 x
// 20 icon. The worked positions in the tests below rest on these sizes.
class WidgetTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Just a PNG header is written; the tests need the picture's size, not its pixels.
        writePng("res/ui.png", 512, 512);
        write("res/ui.atlas.json", R"({"texture": "ui.png", "frames": {
            "com/btn.png": [0, 0, 100, 60], "com/btn_p.png": [100, 0, 100, 60],
            "com/btn_d.png": [200, 0, 100, 60], "com/ico.png": [0, 100, 20, 20]}})");
        ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("res/ui.plist"));
    }
    // A 100 x 60 button centred at pos, counting its clicks.
    Button* button(const char* name, Vec2 pos, Node* parent, int* clicks) {
        Button* b = Button::create("com/btn.png", "", "", TextureResType::Plist);
        b->setName(name);
        b->setPosition(pos);
        // The listener keeps the pointer, so the counter must live for as long as the button can
        // still be clicked.
        b->addClickEventListener([clicks](Ref*) { ++*clicks; });
        parent->addChild(b);
        return b;
    }
};

TEST_F(WidgetTest, AClickNeedsATouchThatBeganAndEndedInsideAnUsableWidget) {
    struct Case {
        const char* what;
        std::function<void(Button*, Layout*)> prepare;      // before the touch
        std::function<void(Button*)> touch;                // the gesture
        int clicks;
    };
    // The button covers x 150..250 and y 170..230, so the first point is its centre and the second
    // lies well outside.
    const Vec2 in(200, 200), out(400, 400);
    const Case cases[] = {
        {"tap inside", {}, [&](Button*) { tap(in); }, 1},
        {"began outside", {}, [&](Button*) {
             dispatcher()->handleTouchBegan(1, out);
             dispatcher()->handleTouchEnded(1, in);
         }, 0},
        {"ended outside", {}, [&](Button*) {
             dispatcher()->handleTouchBegan(1, in);
             dispatcher()->handleTouchEnded(1, out);
         }, 0},
        {"out and back in", {}, [&](Button*) {
             // Where the touch wanders between its beginning and its end does not matter, so this
             // counts as a click.
             dispatcher()->handleTouchBegan(1, in);
             dispatcher()->handleTouchMoved(1, out);
             dispatcher()->handleTouchMoved(1, in);
             dispatcher()->handleTouchEnded(1, in);
         }, 1},
        {"disabled", [](Button* b, Layout*) { b->setEnabled(false); }, [&](Button*) { tap(in); }, 0},
        {"touch off", [](Button* b, Layout*) { b->setTouchEnabled(false); },
         [&](Button*) { tap(in); }, 0},
        {"parent hidden", [](Button*, Layout* p) { p->setVisible(false); },
         [&](Button*) { tap(in); }, 0},
        {"parent disabled", [](Button*, Layout* p) { p->setEnabled(false); },
         [&](Button*) { tap(in); }, 0},
        {"hidden mid-touch", {}, [&](Button* b) {
             // The touch begins on a usable button; that the click is still refused shows that
             // beginning well is not enough.
             dispatcher()->handleTouchBegan(1, in);
             b->setVisible(false);
             dispatcher()->handleTouchEnded(1, in);
         }, 0},
        {"touch off mid-touch", {}, [&](Button* b) {
             dispatcher()->handleTouchBegan(1, in);
             b->setTouchEnabled(false);
             dispatcher()->handleTouchEnded(1, in);
         }, 0},
        {"cancelled", {}, [&](Button*) {
             dispatcher()->handleTouchBegan(1, in);
             dispatcher()->handleTouchCancelled(1, in);
         }, 0},
    };
    for (const auto& c : cases) {
        // Each case gets its own parent and button, so a hidden or disabled one does not carry
        // over to the next.
        Layout* parent = Layout::create();
        parent->setContentSize(Size(750, 1334));
        scene->addChild(parent);
        int clicks = 0;
        Button* b = button("b", Vec2(200, 200), parent, &clicks);
        // Cases without a preparation hold an empty std::function, and calling that would throw.
        if (c.prepare) c.prepare(b, parent);
        c.touch(b);
        EXPECT_EQ(clicks, c.clicks) << c.what;
        // However the gesture ended, the pressed look must be gone, also when the button was
        // hidden or disabled on the way.
        EXPECT_FALSE(b->isHighlighted()) << c.what;
        parent->removeFromParent();
        // Runs a frame so that the removed widgets are let go before the next case taps the same
        // spot.
        frame();
    }
}

TEST_F(WidgetTest, SwallowingHidesTheTouchFromWidgetsBehind) {
    int back = 0, front = 0;
    button("back", Vec2(200, 200), scene, &back);
    // Same place and same z-order as the first, but added later, so it lies on top and gets the
    // touch first.
    Button* top = button("front", Vec2(200, 200), scene, &front);
    tap(Vec2(200, 200));
    EXPECT_EQ(front, 1);
    EXPECT_EQ(back, 0);
    // Without swallowing, one tap is a click for both buttons.
    top->setSwallowTouches(false);
    tap(Vec2(200, 200));
    EXPECT_EQ(front, 2);
    EXPECT_EQ(back, 1);
}

TEST_F(WidgetTest, ClickCallbackMayRemoveTheButton) {
    Button* b = Button::create("com/btn.png", "", "", TextureResType::Plist);
    b->setPosition(200, 200);
    bool clicked = false;
    b->addClickEventListener([&](Ref* sender) {
        clicked = true;
        // Takes the button out of the tree while its own listener is running, so it has to survive
        // until the touch has been dealt with. After the next frame b must not be used.
        static_cast<Node*>(sender)->removeFromParent();
    });
    scene->addChild(b);
    tap(Vec2(200, 200));
    frame();
    EXPECT_TRUE(clicked);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(WidgetTest, PressZoomsTheFaceAndWhatWasMovedOntoIt) {
    int clicks = 0;
    Button* b = button("b", Vec2(200, 200), scene, &clicks);
    b->setTitleText("OK");
    NineSliceSprite* face = b->getRendererNormal();
    ImageView* icon = ImageView::create("com/ico.png", TextureResType::Plist);
    icon->setName("ico");
    icon->setPosition(10, 10);  // picture pixels on the face
    face->addChild(icon);
    // The face's lower left corner is at (150, 170), so (10, 10) on it is (160, 180) in the world.
    EXPECT_TRUE(icon->getParent()->convertToWorldSpace(icon->getPosition()).equals(Vec2(160, 180)));
    ASSERT_EQ(commandsOf("ico").size(), 1u);

    dispatcher()->handleTouchBegan(1, Vec2(200, 200));
    EXPECT_FLOAT_EQ(face->getScale(), 1.1f);
    // The face grows about its centre (200, 200). The icon was 40 left of it and 20 below; times
    // 1.1 that is 44 and 22, which gives (156, 178).
    EXPECT_TRUE(icon->getParent()->convertToWorldSpace(icon->getPosition()).equals(Vec2(156, 178)));
    bool sawZoomedFace = false, sawTitle = false;
    for (const auto& c : drawList()) {
        // 100 x 60 grown by 1.1 is 110 x 66, and half of that taken from the centre gives the
        // corner (145, 167). The title comes as a text command of the same node, so it is told
        // apart by its kind.
        if (c.node == face && c.kind == DrawKind::Quad) sawZoomedFace = rectNear(worldRect(c), Rect(145, 167, 110, 66));
        if (c.node == face && c.kind == DrawKind::Text) sawTitle = c.text == "OK";
    }
    EXPECT_TRUE(sawZoomedFace);
    EXPECT_TRUE(sawTitle);
    dispatcher()->handleTouchEnded(1, Vec2(200, 200));
    EXPECT_FLOAT_EQ(face->getScale(), 1.f);
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTest, AnIconCarriedOntoTheFaceFollowsThePressZoomAndKeepsItsWork) {
    int clicks = 0;
    Button* b = button("b", Vec2(200, 200), scene, &clicks);
    NineSliceSprite* face = b->getRendererNormal();
    ImageView* icon = ImageView::create("com/ico.png", TextureResType::Plist);
    icon->setName("ico");
    icon->setTag(4);
    b->addChild(icon, 2);
    icon->runAction(RotateBy::create(1.f, 90.f));
    frame();  // the pool lets go: the button holds the icon alone
    // Thirty frames with the one above. The turn is then past 40 of its 90 degrees but not
    // finished, so there is something left for the move to interrupt.
    frames(29);
    const float turned = icon->getRotation();
    EXPECT_GT(turned, 40.f);

    // The button is the icon's sole owner here, so the move must hold on to the icon while it
    // changes parents, and must not stop its actions as a plain removal could.
    EXPECT_EQ(b->carryOntoFace("ico", Vec2(10, 10)), icon);
    EXPECT_EQ(icon->getParent(), face);
    EXPECT_EQ(b->getChildByName("ico"), nullptr);
    EXPECT_EQ(face->getChildByName("ico"), icon);
    EXPECT_EQ(icon->getTag(), 4);
    // Tag and z-order come along from the button; the position is the one passed in.
    EXPECT_EQ(icon->getLocalZOrder(), 2);
    EXPECT_EQ(icon->getPosition(), Vec2(10, 10));  // picture pixels on the face
    frames(15);
    EXPECT_GT(icon->getRotation(), turned);  // the turn goes on
    dispatcher()->handleTouchBegan(1, Vec2(200, 200));
    EXPECT_TRUE(icon->getParent()->convertToWorldSpace(icon->getPosition()).equals(Vec2(156, 178)));
    dispatcher()->handleTouchEnded(1, Vec2(200, 200));
    EXPECT_EQ(clicks, 1);

    // Nothing of that name, nothing to carry, or the button's own parts: nothing moves.
    logs.clear();
    // The name is looked up among the button's own children, and the icon has left them for the
    // face.
    EXPECT_EQ(b->carryOntoFace("ico", Vec2(1, 1)), nullptr);
    // The cast selects the overload that takes a node instead of a name.
    EXPECT_EQ(b->carryOntoFace(static_cast<Node*>(nullptr), Vec2(1, 1)), nullptr);
    // Neither the face nor the button can hang below the face, as the tree would then contain a
    // loop.
    EXPECT_EQ(b->carryOntoFace(face, Vec2(1, 1)), nullptr);
    EXPECT_EQ(b->carryOntoFace(b, Vec2(1, 1)), nullptr);
    EXPECT_EQ(face->getParent(), b);
    EXPECT_EQ(icon->getPosition(), Vec2(10, 10));
    // A node from elsewhere in the tree may be carried too.
    Text* label = Text::create("7", "Arial", 20);
    scene->addChild(label);
    EXPECT_EQ(b->carryOntoFace(label, Vec2(50, 30)), label);
    EXPECT_EQ(label->getParent(), face);
}

TEST_F(WidgetTest, TheFaceIsNoListedChildAndWhatSitsOnItIsTouchedFirst) {
    int outer = 0, inner = 0;
    Button* b = button("b", Vec2(200, 200), scene, &outer);
    NineSliceSprite* face = b->getRendererNormal();
    // The face has the button as its parent but does not appear in its list of children, so code
    // that walks or empties the list passes it by.
    EXPECT_TRUE(b->getChildren().empty());
    EXPECT_EQ(face->getParent(), b);

    // Moving "all children" onto the face, as screens do, needs no special case.
    ImageView* under = ImageView::create("com/ico.png", TextureResType::Plist);
    under->setName("under");
    b->addChild(under, -1);
    // At a scale of 0.2 it is 20 x 12 and, once on the face, centred at (230, 200) in the world.
    Button* small = button("small", Vec2(80, 30), b, &inner);
    small->setScale(0.2f);
    // A copy, because reparent() takes each node out of the list that would otherwise be walked.
    const std::vector<Node*> moving(b->getChildren().begin(), b->getChildren().end());
    for (Node* c : moving) c->reparent(face);
    EXPECT_TRUE(b->getChildren().empty());
    // The search goes through the face as well, although the button now lists no children.
    EXPECT_EQ(seekWidgetByName(b, "small"), small);

    // Drawn: the face, then what is on it; touched the other way round.
    std::vector<const Node*> order;
    // A node can issue several commands in a row; these count once here, which leaves the order of
    // the nodes.
    for (const auto& c : drawList())
        if (order.empty() || order.back() != c.node) order.push_back(c.node);
    // The node with z-order -1 is drawn before the face that is its parent. The small button
    // appears as its own face, since that is what draws its picture.
    EXPECT_EQ(order, (std::vector<const Node*>{under, face, small->getRendererNormal()}));
    tap(Vec2(230, 200));  // on the small button, over the big one
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(outer, 0);
    // Still on the big button but clear of the small one, which covers x 220..240.
    tap(Vec2(170, 200));
    EXPECT_EQ(outer, 1);

    // Emptying the button keeps its face and what was put on it.
    b->removeAllChildren();
    EXPECT_EQ(face->getParent(), b);
    EXPECT_EQ(small->getParent(), face);
    EXPECT_TRUE(face->isRunning());
}

TEST_F(WidgetTest, ButtonFaceShowsThePictureOfItsState) {
    int clicks = 0;
    Button* b = button("b", Vec2(200, 200), scene, &clicks);
    NineSliceSprite* face = b->getRendererNormal();
    EXPECT_EQ(b->getContentSize(), Size(100, 60));

    b->setEnabled(false);  // no disabled picture: the normal one in grey
    // Pictures are compared by the frame's name, as the face is one node that changes its frame
    // with the state.
    EXPECT_EQ(face->getSpriteFrame()->name, "com/btn.png");
    EXPECT_TRUE(face->isGrayscale());
    b->setEnabled(true);
    EXPECT_FALSE(face->isGrayscale());

    b->loadTextures("com/btn.png", "com/btn_p.png", "com/btn_d.png", TextureResType::Plist);
    dispatcher()->handleTouchBegan(1, Vec2(200, 200));
    EXPECT_EQ(face->getSpriteFrame()->name, "com/btn_p.png");
    dispatcher()->handleTouchEnded(1, Vec2(200, 200));
    EXPECT_EQ(face->getSpriteFrame()->name, "com/btn.png");
    b->setEnabled(false);
    EXPECT_EQ(face->getSpriteFrame()->name, "com/btn_d.png");
    // Grey stands in for a missing picture, so it is not laid over a real disabled one.
    EXPECT_FALSE(face->isGrayscale());

    // A bigger hit area keeps the face at its picture's size, centred; nine-slice stretches it.
    b->setContentSize(Size(172, 184));
    EXPECT_EQ(face->getContentSize(), Size(100, 60));
    // Half of 172 x 184, the middle of the enlarged button.
    EXPECT_EQ(face->getPosition(), Vec2(86, 92));
    b->setScale9Enabled(true);
    EXPECT_EQ(face->getContentSize(), Size(172, 184));
}

TEST_F(WidgetTest, ClippingAncestorsCutTheHitArea) {
    Layout* clip = Layout::create();
    clip->setContentSize(Size(100, 100));
    clip->setClippingEnabled(true);
    scene->addChild(clip);
    int clicks = 0;
    button("b", Vec2(100, 50), clip, &clicks);  // spans x 50..150, half outside
    // On the button but right of the clip's edge at x = 100, so it does not count; x = 90 lies
    // inside both.
    tap(Vec2(120, 50));
    EXPECT_EQ(clicks, 0);
    tap(Vec2(90, 50));
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTest, ListStacksItemsAndJumpsToPercentages) {
    ListView* list = ListView::create();
    list->setContentSize(Size(300, 200));
    list->setItemsMargin(10);
    scene->addChild(list);
    std::vector<Layout*> rows;
    for (int i = 0; i < 4; ++i) {
        Layout* row = Layout::create();
        row->setContentSize(Size(300, 100));
        list->pushBackCustomItem(row);
        rows.push_back(row);
    }
    EXPECT_EQ(list->getItemCount(), 4u);
    // Four rows of 100 and three margins of 10 between them make 430; there is no margin before
    // the first or after the last.
    EXPECT_EQ(list->getInnerContainerSize(), Size(300, 430));
    // Rows are 100 high and y points up, so (0, 100) is a row's top left corner.
    const auto rowTop = [&](int i) { return rows[i]->convertToWorldSpace(Vec2(0, 100)).y; };
    EXPECT_FLOAT_EQ(rowTop(0), 200.f);  // percent 0 shows the top
    // The first row takes 100 from the top at 200 and the margin another 10.
    EXPECT_FLOAT_EQ(rowTop(1), 90.f);

    list->jumpToPercentVertical(100);
    // At 100 percent the last row's bottom edge sits on the bottom of the list.
    EXPECT_FLOAT_EQ(rows[3]->convertToWorldSpace(Vec2()).y, 0.f);
    list->jumpToPercentVertical(50);
    // The content is 430 high and the window 200, so 230 can be scrolled, and half of that is 115.
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 115.f);
    EXPECT_FLOAT_EQ(list->getScrolledPercentVertical(), 50.f);
    // Percentages below zero are clamped to the top.
    list->jumpToPercentVertical(-20);
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 0.f);

    list->removeItem(0);
    EXPECT_EQ(list->getIndex(rows[1]), 0);
    rows[2]->removeFromParent();  // behind the list's back
    // Four rows less the one removed through the list and the one taken out of the tree directly;
    // the list must notice the second by itself.
    EXPECT_EQ(list->getItemCount(), 2u);
    list->removeAllChildren();
    EXPECT_EQ(list->getItemCount(), 0u);
}

TEST_F(WidgetTest, DraggingAListScrollsItAndCancelsTheClickItBeganOn) {
    ListView* list = ListView::create();
    list->setContentSize(Size(300, 200));
    scene->addChild(list);
    int clicks = 0;
    for (int i = 0; i < 4; ++i) {
        Layout* row = Layout::create();
        row->setContentSize(Size(300, 100));
        list->pushBackCustomItem(row);
        if (i == 0) button("b", Vec2(150, 50), row, &clicks);  // at (150, 150) on screen
    }
    // Starts on the button and moves up by 60, which scrolls the list by the same 60 and takes the
    // touch away from the button.
    drag(Vec2(150, 150), Vec2(150, 210));
    EXPECT_EQ(clicks, 0);
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 60.f);

    // The button now covers y 180..240, of which the list shows up to 200, so the touch at 190
    // still hits it. A move of 2 each way is too small to scroll.
    drag(Vec2(150, 190), Vec2(152, 192));  // a wobble is still a tap
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 60.f);

    drag(Vec2(100, 20), Vec2(100, 1000));  // on the list itself, clamped at the bottom
    // Four rows of 100 in a window of 200 leave 200 to scroll, far less than the 980 dragged.
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 200.f);
    tap(Vec2(150, 250));  // the button has scrolled out of the clip
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTest, AListThatDoesNotSwallowLetsTouchesThrough) {
    Node* below = Node::create();
    scene->addChild(below, -1);
    int began = 0;
    auto* l = EventListenerTouchOneByOne::create();
    // The count is above zero after the increment, so this returns true and claims the touch
    // whenever it is offered.
    l->onTouchBegan = [&](Touch*, Event*) { return ++began > 0; };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, below);
    ListView* list = ListView::create();
    list->setContentSize(Size(300, 200));
    scene->addChild(list);
    tap(Vec2(100, 100));
    // A list swallows touches by default, even with no items in it.
    EXPECT_EQ(began, 0);
    list->setSwallowTouches(false);
    tap(Vec2(100, 100));
    EXPECT_EQ(began, 1);
}

TEST_F(WidgetTest, PageViewTurnsPagesAndReportsOnceSettled) {
    PageView* pv = PageView::create();
    pv->setContentSize(Size(750, 1334));
    scene->addChild(pv);
    for (int i = 0; i < 3; ++i) {
        Layout* page = Layout::create();
        page->setContentSize(Size(750, 1334));
        pv->addPage(page);
    }
    std::vector<size_t> turns;
    // Notes the page at the moment of the event, so the vector shows both how often pages turned
    // and where they ended.
    pv->addEventListener([&](Ref*, PageView::EventType) { turns.push_back(pv->getCurrentPageIndex()); });
    // Pages lie side by side, the second starting one page width, 750, to the right.
    EXPECT_FLOAT_EQ(pv->getPages()[1]->convertToWorldSpace(Vec2()).x, 750.f);

    pv->scrollToPage(2);
    // Still scrolling after ten frames, so nothing is reported yet.
    frames(10);
    EXPECT_TRUE(turns.empty());
    frames(40);
    // One event for the whole way: page 1, passed in between, is not reported.
    EXPECT_EQ(turns, std::vector<size_t>{2});
    EXPECT_FLOAT_EQ(pv->getPages()[2]->convertToWorldSpace(Vec2()).x, 0.f);

    // 100 of 750 is about 13 percent of the width, too little to turn the page.
    drag(Vec2(300, 600), Vec2(400, 600));  // a short drag springs back
    frames(30);
    EXPECT_EQ(turns.size(), 1u);
    EXPECT_EQ(pv->getCurrentPageIndex(), 2u);
    // 300 of 750 is 40 percent, past the quarter at 187.5. Dragging to the right brings in the
    // page on the left.
    drag(Vec2(300, 600), Vec2(600, 600));  // more than a quarter: the previous page
    frames(30);
    EXPECT_EQ(turns, (std::vector<size_t>{2, 1}));

    // Jumps without scrolling: the page is in place before another frame runs, and no event is
    // sent.
    pv->setCurrentPageIndex(0);
    EXPECT_EQ(turns.size(), 2u);
    EXPECT_FLOAT_EQ(pv->getPages()[0]->convertToWorldSpace(Vec2()).x, 0.f);
}

TEST_F(WidgetTest, LookupsSearchTheSubtreeOrFollowAPath) {
    Layout* bg = Layout::create();
    bg->setName("bg");
    scene->addChild(bg);
    Node* group = Node::create();
    group->setName("n_tc");
    bg->addChild(group);
    Text* txt = Text::create("12", "Arial", 20);
    txt->setName("time_num");
    txt->setTag(7);
    group->addChild(txt);
    Node* plain = Node::create();
    plain->setName("time_num");
    bg->addChild(plain, -1);  // found first by name, but it is no widget

    EXPECT_EQ(seekNodeByName(scene, "time_num"), plain);
    // Passes over the plain node of the same name and goes on to the text deeper down.
    EXPECT_EQ(seekWidgetByName(scene, "time_num"), txt);
    EXPECT_EQ(seekWidgetByTag(scene, 7), txt);
    // A null start gives null, so lookups can be chained without a check in between.
    EXPECT_EQ(seekWidgetByName(nullptr, "bg"), nullptr);
    EXPECT_EQ(seekNodeByPath(scene, "bg/n_tc/time_num"), txt);
    // The second step finds the plain node, which has no child, so the path ends in null.
    EXPECT_EQ(seekNodeByPath(scene, "bg/time_num/x"), nullptr);
    EXPECT_EQ(seekNodeByPath(scene, ""), nullptr);
}

TEST_F(WidgetTest, LayoutBackgroundImageViewAndTextLooks) {
    Layout* lay = Layout::create();
    lay->setName("lay");
    lay->setContentSize(Size(750, 1334));
    lay->setBackGroundColor(Color3B(0, 0, 0));
    lay->setBackGroundColorOpacity(125);
    lay->setOpacity(102);  // 40 %
    scene->addChild(lay);
    auto c = commandsOf("lay");
    ASSERT_EQ(c.size(), 1u);
    // The two opacities multiply: 125 times 102 / 255 is 50.
    EXPECT_EQ(c[0].color, Color4B(0, 0, 0, 50));

    ImageView* img = ImageView::create("com/btn.png", TextureResType::Plist);
    img->setName("img");
    lay->addChild(img);
    EXPECT_EQ(img->getContentSize(), Size(100, 60));
    img->setContentSize(Size(200, 60));
    // Without nine-slice the picture is stretched as one quad to the size that was set.
    EXPECT_RECT(commandsOf("img")[0].dest, Rect(0, 0, 200, 60));
    EXPECT_EQ(commandsOf("img")[0].color.a, 102);  // cascaded from the layout
    img->setScale9Enabled(true);
    // Nine-slice draws the picture in nine parts, each with its own command.
    EXPECT_EQ(commandsOf("img").size(), 9u);
    img->loadTexture("res/missing.png");
    EXPECT_TRUE(img->isPlaceholder());
    EXPECT_EQ(img->getContentSize(), Size(200, 60));  // a size once given stays

    Text* t = Text::create("abc", "Arial", 20);
    const float w = t->getContentSize().width;
    t->setString("abcdef");
    // The approximate measurer gives these letters equal widths, so six are twice as wide as
    // three.
    EXPECT_FLOAT_EQ(t->getContentSize().width, 2 * w);
    t->enableOutline(Color4B(255, 165, 0, 255), 1);
    // An outline of 1 adds one unit on each side.
    EXPECT_FLOAT_EQ(t->getContentSize().width, 2 * w + 2);

    writePng("fonts/num_02.png", 240, 37);
    TextAtlas* at = TextAtlas::create("300", "fonts/num_02.png", 24, 37, "0");
    // The size comes from the cells, 24 x 37 each: three digits make 72, a single one 24.
    EXPECT_EQ(at->getContentSize(), Size(72, 37));
    at->setString("7");
    EXPECT_EQ(at->getContentSize(), Size(24, 37));
}

TEST_F(WidgetTest, EmptiedContainersStayUsable) {
    int clicks = 0;
    Button* b = button("b", Vec2(200, 200), scene, &clicks);
    b->addChild(Node::create());
    b->removeAllChildren();  // the face stays, and the button still works
    tap(Vec2(200, 200));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b->getRendererNormal()->getParent(), b);
    b->setEnabled(false);

    ListView* list = ListView::create();
    list->setContentSize(Size(100, 100));
    scene->addChild(list);
    // Takes away the container that holds the items, and the frame after it lets the container go.
    // The calls below must cope with that; the test passes when they do not crash.
    list->getInnerContainer()->removeFromParent();
    frame();
    list->pushBackCustomItem(Layout::create());
    list->jumpToBottom();
    drag(Vec2(50, 50), Vec2(50, 90));
}
