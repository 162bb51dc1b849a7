// DialogHelper: a dialog's layout under its parent (mask over the visible area, box scaled and
// placed), its buttons, and the pop-ins, on a screen shorter than the design so the visible
// origin is not the corner.
#include "game/shell/DialogHelper.h"

#include <algorithm>

#include "engine/scene/ActionInstant.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "game/shell/ShellFixture.h"

namespace {

// Loads dialogs into a running scene and checks where their parts land, how a hooked button
// reports its click and how the pop-in animations run over time. SetUp gives every test a 750 x
// 1200 frame for a 750 x 1334 design. Without borders the scale is max(750/750, 1200/1334) = 1, so
// 134 units of the height are cut off and the visible origin leaves (0, 0). The tests hang
// everything under that one scene and step the clock by hand.
class DialogHelperTest : public ShellFixture {
protected:
    void SetUp() override {
        // The base comes first because the lines below already use its director.
        ShellFixture::SetUp();
        director->setDesignResolutionSize(750, 1334, qv::ResolutionPolicy::NoBorder);
        director->setFrameSize(750, 1200);
        scene = qv::Scene::create();
        director->runWithScene(scene);
    }
    qv::Scene* scene = nullptr;
};

TEST_F(DialogHelperTest, LayoutSpreadsTheMaskAndPlacesTheBox) {
    const qv::Size visible = director->getVisibleSize();
    const qv::Vec2 origin = director->getVisibleOrigin();
    // A precondition of the test: with the origin at (0, 0), a mask wrongly left in the corner
    // would pass the position check below.
    ASSERT_NE(origin, qv::Vec2(0, 0));

    DialogHelper::Layout layout = DialogHelper::boxLayout(7, 0.8f, qv::Vec2(0.5f, 0.58f));
    layout.hidden = true;
    const DialogHelper::Dialog d = DialogHelper::load("matchDia03.csb", scene, layout);
    ASSERT_NE(d.root, nullptr);
    ASSERT_NE(d.box, nullptr);
    EXPECT_EQ(d.root->getParent(), scene);
    EXPECT_EQ(d.root->getLocalZOrder(), 7);
    EXPECT_FALSE(d.root->isVisible());
    EXPECT_EQ(d.bg->getContentSize(), visible);
    EXPECT_EQ(d.bg->getPosition(), origin);
    EXPECT_EQ(d.box->getParent(), d.bg);
    EXPECT_FLOAT_EQ(d.box->getScale(), 0.8f);
    // The box is a child of the mask, so its place is a fraction of the visible size with no
    // origin added: 0.5 * 750 = 375 and 0.58 * 1200 = 696.
    EXPECT_EQ(d.box->getPosition(), qv::Vec2(visible.width * 0.5f, visible.height * 0.58f));

    // The reward dialogs keep only the mask, wherever it is put.
    const DialogHelper::RewardDialog r = DialogHelper::loadRewardDialog(scene, 3, qv::Vec2(0, 0));
    ASSERT_NE(r.bg, nullptr);
    EXPECT_EQ(r.bg->getName(), "bg");
    // Here the mask hangs straight on the scene, with no dialog root in between.
    EXPECT_EQ(r.bg->getParent(), scene);
    EXPECT_EQ(r.bg->getPosition(), qv::Vec2(0, 0));
    EXPECT_FALSE(r.bg->isVisible());
    EXPECT_FLOAT_EQ(r.scale, Utils::getInstance()->getBoxScale());

    // A dialog that cannot be loaded comes back with a null root, which callers have to check
    // before using it.
    EXPECT_EQ(DialogHelper::load("noSuchDialog.csb", scene, layout).root, nullptr);
}

TEST_F(DialogHelperTest, HookedButtonCarriesItsTagIntoTheClick) {
    const DialogHelper::Dialog d = DialogHelper::load("matchDia03.csb", scene, DialogHelper::Layout{});
    ASSERT_NE(d.box, nullptr);
    int clicked = -1;
    // The tag travels on the button itself: the callback receives the sender and reads 42 from it,
    // so one callback can serve several buttons.
    qv::ui::Button* sure = DialogHelper::hookButton(d.box, "btn_sure", 42, [&](qv::Ref* r) {
        if (auto* n = dynamic_cast<qv::Node*>(r)) clicked = n->getTag();
    });
    ASSERT_NE(sure, nullptr);
    // An unknown button name gives null and leaves the dialog usable.
    EXPECT_EQ(DialogHelper::hookButton(d.box, "btn_none", 1, [](qv::Ref*) {}), nullptr);
    frame();
    tap(centreOf(sure));
    EXPECT_EQ(clicked, 42);
}

TEST_F(DialogHelperTest, PopInsStartWhereToldAndSettleAtRest) {
    struct Case {
        const char* name;
        DialogHelper::PopIn how;
        float delay;
        float peak;   // the largest scale on the way
        float total;  // seconds from the start of the growth to rest
    };
    DialogHelper::PopIn slow = DialogHelper::grow(1.2f, 1.f);
    // With a settle of 0.15 the expected total of 0.35 leaves 0.2 seconds for the growth.
    slow.start = 0.3f;
    slow.settle = 0.15f;
    const Case cases[] = {
        {"grow", DialogHelper::grow(1.2f, 0.5f), 0.f, 1.2f, 0.3f},
        {"bounce", DialogHelper::bounce(0.5f), 0.f, 0.55f, 0.43f},
        {"later", slow, 0.5f, 1.2f, 0.35f},
    };
    for (const Case& c : cases) {
        qv::Node* node = qv::Node::create();
        scene->addChild(node);
        // No case uses a scale of 2, so the next check proves that the start scale is set at once,
        // before a frame has run.
        node->setScale(2.f);
        bool ended = false;
        if (c.delay > 0.f) DialogHelper::popInAfter(node, c.how, c.delay);
        else DialogHelper::popIn(node, c.how, qv::CallFunc::create([&] { ended = true; }));
        EXPECT_FLOAT_EQ(node->getScale(), c.how.start) << c.name;
        EXPECT_EQ(node->isVisible(), c.delay <= 0.f) << c.name;
        // For the delayed case this stops 0.1 seconds short of the start, where the node must
        // still be hidden and unscaled. For the others the argument is negative and the start
        // scale must still stand.
        seconds(c.delay - 0.1f);
        EXPECT_FLOAT_EQ(node->getScale(), c.how.start) << c.name;
        EXPECT_EQ(node->isVisible(), c.delay <= 0.f) << c.name;
        float largest = 0.f;
        // The extra 0.15 covers the 0.1 seconds left of the delay plus a small margin. The delayed
        // case runs 0.5 * 60 = 30 frames, of which about 27 are needed.
        for (int i = 0; i < static_cast<int>((0.15f + c.total) * 60.f); ++i) {
            frame();
            // The scale is sampled once a frame and can miss the exact top, hence the tolerance on
            // the peak below, while the resting scale has to match.
            largest = std::max(largest, node->getScale());
        }
        EXPECT_TRUE(node->isVisible()) << c.name;
        EXPECT_NEAR(largest, c.peak, 0.02f) << c.name;
        EXPECT_FLOAT_EQ(node->getScale(), c.how.rest) << c.name;
        EXPECT_EQ(ended, c.delay <= 0.f) << c.name;
        // The callback refers to the local flag of this pass, so the node and its action go before
        // the flag does.
        node->removeFromParent();
    }
}

}  // namespace
