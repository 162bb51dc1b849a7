// The tutorial hand's endless slide along the solution.
#include "game/play/NewComer.h"

#include <gtest/gtest.h>

#include "PlayFixture.h"
#include "engine/scene/Sprite.h"

namespace {
// Checks the hand by position: the points are laid out in a row, the slide is started and stopped,
// and its place is read after set stretches of frame time.
class Hand : public PlayFixture {};
}  // namespace

TEST_F(Hand, SlidesCellByCellWaitsAndStartsAgain) {
    NewComer* n = NewComer::create();
    scene->addChild(n);
    std::vector<qv::Vec2> points;
    for (int i = 0; i < 6; ++i) points.emplace_back(100.f * static_cast<float>(i), 50.f);
    n->updateData(points);
    EXPECT_FALSE(n->getHand()->isVisible());
    EXPECT_EQ(n->getHand()->getAnchorPoint(), qv::Vec2(0.f, 1.f));
    n->showLedView();
    EXPECT_TRUE(n->getHand()->isVisible());
    // The start lies halfway between the first two points: (0 + 100) / 2 = 50.
    EXPECT_EQ(n->getHand()->getPosition(), qv::Vec2(50.f, 50.f));
    seconds(0.5f);
    EXPECT_TRUE(n->getHand()->getPosition().equals(points[1], 0.5f));
    seconds(2.0f);
    EXPECT_TRUE(n->getHand()->getPosition().equals(points[5], 0.5f));
    // This check falls at 3.4 s and the next at 3.6 s, so together they bracket the end of the
    // rest.
    seconds(0.9f);
    EXPECT_TRUE(n->getHand()->getPosition().equals(points[5], 0.5f));  // resting
    seconds(0.2f);
    EXPECT_LT(n->getHand()->getPosition().x, 100.f);  // back at the start
    n->stopLed();
    EXPECT_FALSE(n->getHand()->isVisible());
    const qv::Vec2 stopped = n->getHand()->getPosition();
    // Hiding the hand is not enough; a slide left running would move it during this second.
    seconds(1.f);
    EXPECT_EQ(n->getHand()->getPosition(), stopped);
}

TEST_F(Hand, OnePointIsNoDemonstration) {
    NewComer* n = NewComer::create();
    scene->addChild(n);
    n->updateData({{10, 10}});
    n->showLedView();
    EXPECT_FALSE(n->getHand()->isVisible());
}
