// Sprites, nine-slices, character maps, bar progress and colour layers, checked through the
// commands they add to the draw list.
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

#include "engine/scene/ActionInterval.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/ui/UiTestFixture.h"

using namespace qv;

class SpriteTest : public UiTest {
protected:
    // The base fixture is set up before its file helpers are used. A failed ASSERT here keeps the
    // test body from running, so no test goes on without the two frames.
    void SetUp() override {
        UiTest::SetUp();
        writePng("res/drawline.png", 256, 256);
        write("res/drawline.atlas.json", R"({"texture": "drawline.png", "frames": {
            "game/bg_01.png": [10, 20, 100, 50], "com/panel.png": [0, 100, 100, 60]}})");
        ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("res/drawline.plist"));
    }
    // Hands back the concrete type, so a node can be created, named and stored in one expression;
    // commandsOf later finds its commands by that name.
    template <class T>
    T* named(T* node, const char* name) {
        node->setName(name);
        return node;
    }
};

TEST_F(SpriteTest, FrameSpriteDrawsItsRectTintedAndGreyOnRequest) {
    Node* group = Node::create();
    // Opacity reaches the child only with cascading on: the sprite keeps its own full alpha, and
    // the group's 128 shows up as the alpha of the drawn colour.
    group->setCascadeOpacityEnabled(true);
    group->setOpacity(128);
    scene->addChild(group);
    Sprite* s = named(Sprite::createWithSpriteFrameName("game/bg_01.png"), "s");
    s->setPosition(100, 200);
    s->setColor(Color3B(255, 0, 0));
    group->addChild(s);
    EXPECT_EQ(s->getContentSize(), Size(100, 50));

    auto c = commandsOf("s");
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].kind, DrawKind::Quad);
    EXPECT_EQ(c[0].texture->path, "res/drawline.png");
    // The source is the frame's place in the atlas picture, not a rectangle starting at zero. The
    // world rectangle below is the position less half the size: 100 - 50 = 50 and 200 - 25 = 175.
    EXPECT_EQ(c[0].source, Rect(10, 20, 100, 50));
    EXPECT_RECT(worldRect(c[0]), Rect(50, 175, 100, 50));  // centred on its position
    EXPECT_EQ(c[0].color, Color4B(255, 0, 0, 128));
    EXPECT_FALSE(c[0].grayscale);

    setNodeGrayscale(s, true);
    EXPECT_TRUE(isNodeGrayscale(s));
    EXPECT_TRUE(commandsOf("s")[0].grayscale);
    setNodeGrayscale(s, false);
    EXPECT_FALSE(commandsOf("s")[0].grayscale);
    setNodeGrayscale(group, true);  // plain nodes are left alone
    EXPECT_FALSE(isNodeGrayscale(group));
}

TEST_F(SpriteTest, MissingPicturesDrawPlaceholdersOfTheExpectedSize) {
    // Two routes to a placeholder: a frame name the cache does not know, and a picture file that
    // does not exist. Both still give a sprite that draws, and both leave a log line.
    Sprite* frame = named(Sprite::createWithSpriteFrameName("game/none.png"), "a");
    Sprite* file = named(Sprite::create("res/none.png"), "b");
    scene->addChild(frame);
    scene->addChild(file);
    EXPECT_TRUE(frame->isPlaceholder());
    EXPECT_EQ(frame->getContentSize(), Size(64, 64));
    EXPECT_TRUE(commandsOf("a")[0].texture->placeholder);
    EXPECT_TRUE(commandsOf("b")[0].texture->placeholder);
    EXPECT_TRUE(logged("game/none.png"));
    EXPECT_TRUE(logged("res/none.png"));
}

TEST_F(SpriteTest, NineSliceKeepsCornersAndStretchesTheRest) {
    // The insets mark the middle of the 100 x 60 frame, which leaves caps 30 wide at the left and
    // right and 20 high at the top and bottom.
    NineSliceSprite* n = named(NineSliceSprite::createWithSpriteFrameName("com/panel.png", Rect(30, 20, 40, 20)), "n");
    n->setAnchorPoint(Vec2());
    n->setPreferredSize(Size(200, 100));
    scene->addChild(n);
    auto c = commandsOf("n");
    ASSERT_EQ(c.size(), 9u);
    struct Piece {
        int index;
        Rect source, dest;
    };
    // At 200 x 100 the caps keep their size and the middle takes the rest: 200 - 60 = 140 wide and
    // 100 - 40 = 60 high. The sources are shifted by the frame's origin (0, 100) in the atlas.
    const Piece pieces[] = {
        {0, Rect(0, 100, 30, 20), Rect(0, 80, 30, 20)},      // top left
        {1, Rect(30, 100, 40, 20), Rect(30, 80, 140, 20)},   // top edge
        {4, Rect(30, 120, 40, 20), Rect(30, 20, 140, 60)},   // centre
        {8, Rect(70, 140, 30, 20), Rect(170, 0, 30, 20)},    // bottom right
    };
    for (const auto& p : pieces) {
        // Pieces are numbered from 1, row by row from the top left. The number matches the index
        // plus one here because all nine are drawn.
        EXPECT_EQ(c[p.index].piece, p.index + 1);
        EXPECT_EQ(c[p.index].source, p.source) << p.index;
        EXPECT_RECT(c[p.index].dest, p.dest);
    }

    // Narrower than both caps: the caps share the width and the middle column vanishes.
    n->setPreferredSize(Size(30, 100));
    c = commandsOf("n");
    // The caps want 30 + 30 = 60 units but have 30, so each gets 15. Two columns by three rows
    // leave six commands, and index 1 is now the top right corner.
    ASSERT_EQ(c.size(), 6u);
    EXPECT_RECT(c[0].dest, Rect(0, 80, 15, 20));
    EXPECT_RECT(c[1].dest, Rect(15, 80, 15, 20));

    // Empty insets mean the middle third; stretching off is one quad.
    n->setCapInsets(Rect());
    // A third of 100 x 60, measured from the frame's own corner rather than from its place in the
    // atlas.
    EXPECT_EQ(n->getEffectiveCapInsets(), Rect(100.f / 3, 20, 100.f / 3, 20));
    n->setScale9Enabled(false);
    c = commandsOf("n");
    ASSERT_EQ(c.size(), 1u);
    EXPECT_RECT(c[0].dest, Rect(0, 0, 30, 100));
}

TEST_F(SpriteTest, NineSliceFromAPartOfAPicture) {
    writePng("res/skin/body.png", 135, 135);
    // The rectangle here picks the part of the picture to use; it is not the insets. With none
    // given the thirds apply, so the first piece is 135 / 3 = 45 by 90 / 3 = 30 pixels and starts
    // at y = 45.
    NineSliceSprite* n = named(NineSliceSprite::create("res/skin/body.png", Rect(0, 45, 135, 90)), "n");
    scene->addChild(n);
    EXPECT_EQ(n->getOriginalSize(), Size(135, 90));
    EXPECT_EQ(commandsOf("n")[0].source, Rect(0, 45, 45, 30));
}

TEST_F(SpriteTest, CharacterMapDrawsOneQuadPerKnownCharacter) {
    writePng("fonts/num_01.png", 210, 26);
    // Cells are 21 x 26 and the first one holds '0', so a character's column is its code less that
    // of '0': '1' is read from x = 21 and '2' from x = 42. The 210 pixel picture has ten columns,
    // and ':' would be column 10. All three characters count towards the width, 3 * 21 = 63.
    LabelAtlas* a = named(LabelAtlas::create("1:2", "fonts/num_01.png", 21, 26, '0'), "a");
    scene->addChild(a);
    EXPECT_EQ(a->getContentSize(), Size(63, 26));
    auto c = commandsOf("a");
    ASSERT_EQ(c.size(), 2u);  // ':' lies past the ten digits: its place stays empty
    EXPECT_EQ(c[0].source, Rect(21, 0, 21, 26));
    EXPECT_RECT(c[0].dest, Rect(0, 0, 21, 26));
    EXPECT_EQ(c[1].source, Rect(42, 0, 21, 26));
    EXPECT_RECT(c[1].dest, Rect(42, 0, 21, 26));

    // A cell width of zero cannot divide the picture into columns. The label is still created, but
    // with no width and a log line.
    LabelAtlas* bad = LabelAtlas::create("12", "fonts/num_01.png", 0, 26, '0');
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->getContentSize().width, 0.f);
    EXPECT_TRUE(logged("character size 0x26"));
}

TEST_F(SpriteTest, BarProgressShowsThePartTheMidpointAndRateUncover) {
    struct Case {
        Vec2 midpoint, rate;
        float percent;
        Rect shown;
    };
    // The shown part is a fraction of the sprite. An axis with rate 1 shows the percentage and one
    // with rate 0 stays full; the start is midpoint * (1 - shown), so midpoint 1 at 40 percent
    // starts at 0.6 and midpoint 0.5 at 50 percent starts at 0.25.
    const Case cases[] = {
        {{0, 0}, {1, 0}, 40, Rect(0, 0, 0.4f, 1)},        // fills from the left
        {{1, 0}, {1, 0}, 40, Rect(0.6f, 0, 0.4f, 1)},     // fills from the right
        {{0.5f, 0.5f}, {1, 1}, 50, Rect(0.25f, 0.25f, 0.5f, 0.5f)},
        {{0, 0}, {0, 1}, 25, Rect(0, 0, 1, 0.25f)},       // grows upwards
        {{0, 0}, {1, 0}, 150, Rect(0, 0, 1, 1)},          // clamped
    };
    ProgressTimer* p = ProgressTimer::create(Sprite::createWithSpriteFrameName("game/bg_01.png"));
    for (const auto& c : cases) {
        p->setMidpoint(c.midpoint);
        p->setBarChangeRate(c.rate);
        p->setPercentage(c.percent);
        EXPECT_RECT(p->getShownFraction(), c.shown);
    }

    p->setName("bar");
    p->setAnchorPoint(Vec2());
    p->setMidpoint(Vec2(0, 0));
    p->setBarChangeRate(Vec2(1, 0));
    p->setPercentage(40);
    scene->addChild(p);
    auto cmd = commandsOf("bar");
    ASSERT_EQ(cmd.size(), 1u);
    // Source and dest are cut alike, so the picture is uncovered and not squeezed: 40 percent of
    // 100 pixels is 40, counted from the frame's x = 10.
    EXPECT_RECT(cmd[0].source, Rect(10, 20, 40, 50));
    EXPECT_RECT(cmd[0].dest, Rect(0, 0, 40, 50));
    // An empty bar adds no command at all, rather than a quad of zero width.
    p->setPercentage(0);
    EXPECT_TRUE(commandsOf("bar").empty());
}

TEST_F(SpriteTest, ProgressToEmptiesTheBarWithTheFrameClock) {
    ProgressTimer* p = ProgressTimer::create(Sprite::createWithSpriteFrameName("game/bg_01.png"));
    scene->addChild(p);
    p->setPercentage(100);
    p->runAction(ProgressTo::create(40.f, 0.f));
    // 1200 frames of 1/60 s make 20 s, half of the 40 s action. The tolerance leaves room for
    // rounding in the summed steps.
    frames(60 * 20, 1.f / 60.f);
    EXPECT_NEAR(p->getPercentage(), 50.f, 0.5f);
    // One second more than the remaining 20, so the action is surely past its end and the value
    // must rest at exactly 0.
    frames(60 * 21, 1.f / 60.f);
    EXPECT_FLOAT_EQ(p->getPercentage(), 0.f);
}

TEST_F(SpriteTest, ColourLayerFillsItsRectangle) {
    LayerColor* l = named(LayerColor::create(Color4B(125, 125, 125, 125), 100, 50), "dim");
    l->setPosition(10, 20);
    scene->addChild(l);
    auto c = commandsOf("dim");
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].kind, DrawKind::Rect);
    EXPECT_EQ(c[0].color, Color4B(125, 125, 125, 125));
    // The position is the layer's lower left corner, unlike the sprite above, which is centred on
    // it.
    EXPECT_RECT(worldRect(c[0]), Rect(10, 20, 100, 50));
}
