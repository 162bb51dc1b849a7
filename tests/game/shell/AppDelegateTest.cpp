// The application's start: the view settings, the one scene, and the frame loop stopping while
// the app is in the background.
#include "game/shell/AppDelegate.h"

#include "game/shell/ShellFixture.h"

namespace {

class AppDelegateTest : public ShellFixture {};

TEST_F(AppDelegateTest, LaunchSetsThePortraitDesignAndRunsTheGameScene) {
    director->setFrameSize(1080, 2340);
    AppDelegate app;
    EXPECT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_STREQ(AppDelegate::kTitle, "Quorvel");
    EXPECT_EQ(director->getDesignResolutionSize(), qv::Size(750, 1334));
    EXPECT_EQ(director->getResolutionPolicy(), qv::ResolutionPolicy::NoBorder);
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60.0);
    // No border: the taller screen keeps the full design height and cuts the sides.
    EXPECT_FLOAT_EQ(director->getVisibleSize().height, 1334.f);
    EXPECT_NEAR(director->getVisibleSize().width, 1080.f * 1334.f / 2340.f, 0.01f);

    ASSERT_NE(director->getRunningScene(), nullptr);
    ASSERT_NE(GameScene::getSharedLayer(), nullptr);
    EXPECT_EQ(director->getRunningScene()->getChildByName("mainGameLayer"), GameScene::getSharedLayer());

    app.applicationDidEnterBackground();
    EXPECT_FALSE(director->isAnimating());
    app.applicationWillEnterForeground();
    EXPECT_TRUE(director->isAnimating());
}

}  // namespace
