// The cell node: its floor by colour index, the pop-in, and the looks of free, covered, marked and
// hinted cells.
#include "game/play/Cell.h"

#include <gtest/gtest.h>

#include "PlayFixture.h"
#include "engine/scene/Sprite.h"

namespace {
// Runs cells in a live scene at a scale factor of 0.8, so a size that ignores the factor cannot
// pass by accident. The factor is static and shared by all cells, so it is set before a test makes
// its first cell and put back to 1 afterwards, or later tests would inherit it. Cells are added to
// the scene so that their actions advance with the simulated time.
class CellTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        Cell::setCellScaleFactor(0.8f);
    }
    void TearDown() override {
        Cell::setCellScaleFactor(1.f);
        PlayFixture::TearDown();
    }
    Cell* make(int colorIndex = 0) {
        Cell* c = Cell::createWithColorIndex(colorIndex);
        scene->addChild(c);
        return c;
    }
};
}  // namespace

TEST_F(CellTest, FloorColourCyclesWithTheChapter) {
    // Four floor pictures repeat: index 6 leaves 2 and gives bg_03. Index -1 must wrap to the last
    // picture, while a plain C++ remainder would stay at -1.
    const std::pair<int, const char*> cases[] = {
        {0, "game/bg_01.png"}, {1, "game/bg_02.png"}, {3, "game/bg_04.png"}, {4, "game/bg_01.png"},
        {6, "game/bg_03.png"}, {-1, "game/bg_04.png"},
    };
    for (const auto& [index, frame] : cases) {
        Cell* c = make(index);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->getFloor()->getSpriteFrame()->name, frame) << index;
    }
}

TEST_F(CellTest, ANewCellPopsUpToItsRestScaleWithBothMarkersHidden) {
    Cell* c = make();
    const float s = 0.8f;
    // The floor rests at 0.8 * 0.99 = 0.792, just under the 0.8 used for the content size.
    EXPECT_FLOAT_EQ(c->getDefaultScale(), s * 0.99f);
    const qv::Size floor = c->getFloor()->getContentSize();
    EXPECT_FLOAT_EQ(c->getContentSize().width, floor.width * s);
    EXPECT_EQ(c->getAnchorPoint(), qv::Vec2(0.5f, 0.5f));
    EXPECT_FALSE(c->isIgnoreAnchorPointForPosition());
    EXPECT_FLOAT_EQ(c->getFloor()->getScale(), 0.f);
    EXPECT_FALSE(c->getNextMarker()->isVisible());
    EXPECT_FALSE(c->getHintMarker()->isVisible());
    EXPECT_FLOAT_EQ(c->getHintMarker()->getScale(), s);
    seconds(0.4f);
    EXPECT_FLOAT_EQ(c->getFloor()->getScale(), s * 0.99f);
}

TEST_F(CellTest, MarkersFollowTheFlags) {
    struct Case {
        bool marked, covered, hint;
        bool next, arrow;
    };
    const Case cases[] = {
        {true, false, false, true, false},
        {true, true, false, false, false},
        {false, false, true, false, true},
        {true, true, true, false, true},
    };
    // One cell serves all the rows, so each row sets all three flags and leaves nothing over from
    // the row before.
    Cell* c = make();
    for (const auto& k : cases) {
        c->setMarked(k.marked);
        c->setCovered(k.covered);
        c->setHintShown(k.hint);
        c->updateLook();
        EXPECT_EQ(c->getNextMarker()->isVisible(), k.next);
        EXPECT_EQ(c->getHintMarker()->isVisible(), k.arrow);
    }
}

TEST_F(CellTest, CoveringShrinksTheFloorOrTheArrowAndFreeingGrowsItBack) {
    Cell* plain = make();
    Cell* hinted = make();
    // Lets the pop-in finish first, so the scales measured below come from covering alone.
    seconds(0.4f);
    hinted->showTipPath(90.f);
    seconds(0.3f);
    const float rest = plain->getDefaultScale();

    plain->setMarked(true);
    plain->runForwardShow(0.1f);
    hinted->runForwardShow(0.1f);
    EXPECT_TRUE(plain->isCovered());
    // Covering also drops the next-step mark.
    EXPECT_FALSE(plain->isMarked());
    seconds(0.2f);
    // 0.792 * 0.75 = 0.594.
    EXPECT_FLOAT_EQ(plain->getFloor()->getScale(), rest * 0.75f);
    EXPECT_FLOAT_EQ(hinted->getHintMarker()->getScale(), rest * 0.75f);
    EXPECT_FLOAT_EQ(hinted->getFloor()->getScale(), rest);  // the floor of a hinted cell stays

    hinted->runShow(0.2f);
    EXPECT_FALSE(hinted->getHintMarker()->isVisible());  // hidden, then shown by the grow-back
    frame();
    frame();
    EXPECT_TRUE(hinted->getHintMarker()->isVisible());
    seconds(0.3f);
    EXPECT_FLOAT_EQ(hinted->getHintMarker()->getScale(), rest);
    EXPECT_FALSE(hinted->isCovered());
}

TEST_F(CellTest, RunShowClearsTheFlagsOfAFreeCellToo) {
    Cell* c = make();
    c->setMarked(true);
    c->updateLook();
    c->runShow(0.1f);
    // Read without advancing a frame: the flags and the marker change at once, not when the
    // animation ends.
    EXPECT_FALSE(c->isMarked());
    EXPECT_FALSE(c->isCovered());
    EXPECT_FALSE(c->getNextMarker()->isVisible());
}

TEST_F(CellTest, AHintArrowTurnsAndPopsInWithoutTouchingTheFloor) {
    Cell* c = make();
    seconds(0.4f);
    c->showTipPath(-90.f);
    EXPECT_TRUE(c->isHintShown());
    EXPECT_TRUE(c->getHintMarker()->isVisible());
    EXPECT_FLOAT_EQ(c->getHintMarker()->getRotation(), -90.f);
    // The arrow starts at 0.7 of its rest scale, about 0.554, and grows from there.
    EXPECT_FLOAT_EQ(c->getHintMarker()->getScale(), c->getDefaultScale() * 0.7f);
    seconds(0.3f);
    EXPECT_FLOAT_EQ(c->getHintMarker()->getScale(), c->getDefaultScale());

    c->runForwardShow(0.1f);
    seconds(0.2f);
    c->recoverDefualtScale(0.1f);  // the floor grows back, flags untouched
    // Covering a hinted cell shrinks its arrow and leaves the floor at full size, so this 0.75 is
    // set by the recover call itself before the floor grows back.
    EXPECT_FLOAT_EQ(c->getFloor()->getScale(), c->getDefaultScale() * 0.75f);
    seconds(0.2f);
    EXPECT_FLOAT_EQ(c->getFloor()->getScale(), c->getDefaultScale());
    EXPECT_TRUE(c->isCovered());
    EXPECT_TRUE(c->isHintShown());
}
