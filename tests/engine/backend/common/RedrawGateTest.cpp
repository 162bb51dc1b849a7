// What decides whether the window presents a frame: the draw list's fingerprint stays the same
// while nothing visible changes (the scene ticking, nodes rebuilt alike) and changes with anything
// that moves a pixel; the gate presents a frame only for a new fingerprint or after invalidate().
#include "engine/backend/common/RedrawGate.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/scene/DrawList.h"
#include "engine/core/EngineTestFixture.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Layout.h"

using namespace qv;

TEST(RedrawGateTest, PresentsTheFirstFrameThenOnlyChangesAndInvalidatedFrames) {
    backend::RedrawGate gate;
    EXPECT_TRUE(gate.shouldPresent(0)) << "the first frame, whatever its list";
    // Zero is an ordinary fingerprint: the first call passes because nothing has been presented
    // yet, the second fails because 0 was just presented. The gate therefore cannot use 0 to mean
    // "no frame so far".
    EXPECT_FALSE(gate.shouldPresent(0));
    EXPECT_TRUE(gate.shouldPresent(7));
    EXPECT_FALSE(gate.shouldPresent(7));
    EXPECT_FALSE(gate.shouldPresent(7));
    gate.invalidate();  // an expose or a resize
    // The fingerprint is still 7, so only the invalidation lets this frame through, and presenting
    // it uses the invalidation up.
    EXPECT_TRUE(gate.shouldPresent(7));
    EXPECT_FALSE(gate.shouldPresent(7));
    // Each fingerprint is compared with the last one presented, not with every one seen before.
    EXPECT_TRUE(gate.shouldPresent(0)) << "back to an earlier picture is still a change";
}

// Builds a small scene with a plain fill, a sprite and a label inside a clipping layout, so that a
// test can alter one of them and compare fingerprints. The node pointers are raw and own nothing.
class DrawListHashTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        back = LayerColor::create(Color4B(20, 30, 40, 255), 200, 300);
        scene->addChild(back);
        sprite = Sprite::create("missing_a.png");  // a placeholder, with a texture id of its own
        sprite->setPosition(50, 60);
        scene->addChild(sprite);
        list = ui::Layout::create();
        list->setContentSize(Size(100, 100));
        // Clipping makes the layout's size matter to the picture, which the "moved clip" case
        // relies on.
        list->setClippingEnabled(true);
        scene->addChild(list);
        label = Label::createWithSystemFont("Level 1", "Arial", 30.f);
        label->setPosition(40, 40);
        list->addChild(label);
    }
    // Builds a fresh draw list on each call, so equal results show that the fingerprint comes from
    // the list's content and not from one particular list.
    uint64_t hash() { return drawListHash(buildDrawList()); }

    LayerColor* back = nullptr;
    Sprite* sprite = nullptr;
    ui::Layout* list = nullptr;
    Label* label = nullptr;
};

TEST_F(DrawListHashTest, AStillSceneKeepsItsFingerprintAcrossFrames) {
    const uint64_t still = hash();
    frames(5);
    EXPECT_EQ(hash(), still);
    // Set to what it already was: nothing to redraw.
    sprite->setPosition(50, 60);
    // Setters called with the current values must leave the fingerprint alone, even if they
    // rebuild something inside the node.
    label->setString("Level 1");
    EXPECT_EQ(hash(), still);
}

// Every case runs on the same scene, so each undo has to restore exactly what the set-up chose.
TEST_F(DrawListHashTest, AnyVisibleChangeChangesTheFingerprint) {
    struct Change {
        const char* what;
        std::function<void()> apply, undo;
    };
    // Some steps are deliberately tiny, such as a quarter of a unit in position or red going from
    // 20 to 21, so a fingerprint that rounded too coarsely would fail here.
    const Change changes[] = {
        {"a moved node", [&] { sprite->setPosition(51, 60); }, [&] { sprite->setPosition(50, 60); }},
        {"a moved node by a fraction", [&] { sprite->setPosition(50.25f, 60); }, [&] { sprite->setPosition(50, 60); }},
        {"a turn", [&] { sprite->setRotation(10); }, [&] { sprite->setRotation(0); }},
        {"a scale", [&] { sprite->setScale(1.5f); }, [&] { sprite->setScale(1.f); }},
        {"a tint", [&] { sprite->setColor(Color3B(200, 0, 0)); }, [&] { sprite->setColor(Color3B(255, 255, 255)); }},
        {"a fade", [&] { back->setOpacity(128); }, [&] { back->setOpacity(255); }},
        {"grey", [&] { sprite->setGrayscale(true); }, [&] { sprite->setGrayscale(false); }},
        {"a mirror", [&] { sprite->setFlippedX(true); }, [&] { sprite->setFlippedX(false); }},
        {"another picture", [&] { sprite->setTexture("missing_b.png"); }, [&] { sprite->setTexture("missing_a.png"); }},
        {"a hidden node", [&] { sprite->setVisible(false); }, [&] { sprite->setVisible(true); }},
        {"new text", [&] { label->setString("Level 2"); }, [&] { label->setString("Level 1"); }},
        {"a text size", [&] { label->setSystemFontSize(31.f); }, [&] { label->setSystemFontSize(30.f); }},
        {"a text outline", [&] { label->enableOutline(Color4B(0, 0, 0, 255), 2.f); }, [&] { label->disableEffect(); }},
        {"a moved clip", [&] { list->setContentSize(Size(100, 90)); }, [&] { list->setContentSize(Size(100, 100)); }},
        {"a new fill colour", [&] { back->setColor(Color3B(21, 30, 40)); }, [&] { back->setColor(Color3B(20, 30, 40)); }},
    };
    // Taken once, before any change, and used as the reference for all cases.
    const uint64_t still = hash();
    for (const Change& c : changes) {
        c.apply();
        EXPECT_NE(hash(), still) << c.what;
        c.undo();
        // Checking the undo also protects the next case: a leftover difference would let its
        // inequality check pass even if its own change went unnoticed.
        EXPECT_EQ(hash(), still) << c.what << " undone";
    }
}
