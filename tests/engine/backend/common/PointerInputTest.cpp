// The mouse as touch 0: phases, and window points mapped to design points through the
// letterbox of a resized window and the no-border crop, y flipped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/common/Letterbox.h"
#include "engine/backend/common/PointerInput.h"
#include "engine/core/EngineTestFixture.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/core/EventListener.h"

using namespace qv;

class PointerInputTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [this](Touch* t, Event*) { return record("began", t); };
        l->onTouchMoved = [this](Touch* t, Event*) { record("moved", t); };
        l->onTouchEnded = [this](Touch* t, Event*) { record("ended", t); };
        l->onTouchCancelled = [this](Touch* t, Event*) { record("cancelled", t); };
        director->getEventDispatcher()->addEventListenerWithFixedPriority(l, -1);
    }
    bool record(const std::string& phase, Touch* t) {
        seen.push_back(phase + " " + std::to_string(t->getId()));
        points.push_back(t->getLocation());
        return true;
    }
    std::vector<std::string> seen;
    std::vector<Vec2> points;
    backend::PointerInput pointer;
};

TEST_F(PointerInputTest, PressDragReleaseIsOneTouchAndMotionWithoutPressIsNothing) {
    pointer.motion(10, 10);
    pointer.buttonUp(10, 10);
    EXPECT_TRUE(seen.empty());

    pointer.buttonDown(100, 100);
    pointer.motion(120, 100);
    pointer.motion(120, 100);  // no change, no move
    pointer.buttonUp(130, 100);
    pointer.motion(140, 100);
    EXPECT_EQ(seen, (std::vector<std::string>{"began 0", "moved 0", "ended 0"}));

    pointer.buttonDown(50, 50);
    pointer.cancel();
    pointer.cancel();
    EXPECT_EQ(seen.back(), "cancelled 0");
    EXPECT_FALSE(pointer.isDown());
}

TEST_F(PointerInputTest, WindowPointsLandOnDesignPointsThroughTheNoBorderCrop) {
    struct Case {
        Size frame;
        Vec2 window;
        Vec2 design;
    };
    // Same shape as the design: plain scale, y flipped.
    // Wider than the design: the scale follows the width, top and bottom are cut off.
    // Taller: the scale follows the height, the sides are cut off.
    const float wideScale = 800.f / 750.f;
    const Case cases[] = {
        {Size(375, 667), Vec2(0, 0), Vec2(0, 1334)},
        {Size(375, 667), Vec2(187.5f, 333.5f), Vec2(375, 667)},
        {Size(375, 667), Vec2(375, 667), Vec2(750, 0)},
        {Size(800, 1000), Vec2(400, 500), Vec2(375, 667)},
        {Size(800, 1000), Vec2(0, 0), Vec2(0, 667 + 500 / wideScale)},
        {Size(600, 1334), Vec2(0, 1334), Vec2(75, 0)},
    };
    for (const Case& c : cases) {
        director->setFrameSize(c.frame.width, c.frame.height);
        const Vec2 got = pointer.toDesign(c.window.x, c.window.y);
        EXPECT_NEAR(got.x, c.design.x, 0.01f) << c.frame.width << "x" << c.frame.height;
        EXPECT_NEAR(got.y, c.design.y, 0.01f) << c.frame.width << "x" << c.frame.height;
    }
}

TEST_F(PointerInputTest, HighDensityDrawableScalesWindowPoints) {
    director->setFrameSize(750, 1334);
    pointer.setWindowToOutputScale(2.f, 2.f);  // a 375 x 667 window over a 750 x 1334 drawable
    pointer.buttonDown(187.5f, 333.5f);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_NEAR(points[0].x, 375.f, 0.01f);
    EXPECT_NEAR(points[0].y, 667.f, 0.01f);
}

TEST_F(PointerInputTest, ResizedHighDensityWindowMapsThroughTheLetterbox) {
    // Opened at 375 x 667 on a 2x display, then resized to 600 x 800 (a 1200 x 1600 drawable):
    // the frame stays 750 x 1334, shown 900 x 1600 between 150-pixel bars.
    director->setFrameSize(750, 1334);
    const backend::Letterbox box = backend::fitLetterbox(Size(750, 1334), Size(1200, 1600));
    pointer.setWindowToOutputScale(2.f, 2.f);
    pointer.setLetterbox(box);

    const Vec2 centre = box.toOutput(Vec2(375, 667));
    pointer.buttonDown(centre.x / 2.f, centre.y / 2.f);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_NEAR(points[0].x, 375.f, 0.01f);
    EXPECT_NEAR(points[0].y, 667.f, 0.01f);

    // A drag begun on the frame follows the mouse out over the bar; its release ends it there.
    pointer.motion(10.f, 400.f);
    pointer.buttonUp(10.f, 400.f);
    ASSERT_EQ(seen, (std::vector<std::string>{"began 0", "moved 0", "ended 0"}));
    EXPECT_LT(points.back().x, 0.f);

    // A press on a bar, where nothing is drawn, touches nothing.
    pointer.buttonDown(10.f, 400.f);
    pointer.motion(300.f, 400.f);
    pointer.buttonUp(300.f, 400.f);
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_FALSE(pointer.isDown());
}
