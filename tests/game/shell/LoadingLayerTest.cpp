// The loading screen: its pictures and notices, the login wait per platform, the walking-cat
// progress and the hand-over to the first screen.
#include "game/shell/LoadingLayer.h"

#include "engine/scene/Label.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"
#include "game/shell/ShellFixture.h"

namespace {

// Drives the loading screen inside a started scene. A test first prepares the store, config files
// and host methods, because startScene already acts on them, then ends the login wait and lets
// time run until the walk hands over. The fake screens write their calls to a journal, which shows
// where the player ended up.
class LoadingLayerTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        fake<FakeScreen>(kLayerMain, "main");
        fake<FakePlayScreen>(kLayerGame, "game");
        fake<FakeChapterScreen>(kLayerChapter, "chapter");
    }
    // Looked up afresh on each call, because the scene gives null once the loading screen has
    // handed over.
    LoadingLayer* loading() { return GameScene::getSharedLayer()->getLoadingLayer(); }
    // The label appears only when the walk starts, so null also serves the tests as the sign that
    // the login wait is still on.
    qv::Label* progressLabel() { return loading() ? loading()->getChildByNameAs<qv::Label>("load_text") : nullptr; }
    // Ends the login wait directly through the event, with no answer from a host needed.
    void finishLogin() { dispatcher()->dispatchCustomEvent(LoadingLayer::kLoadWaitOver); }
};

TEST_F(LoadingLayerTest, ProgressRunsFromZeroToAHundred) {
    // With w = 750, x0 is 375 - 630 / 2 = 60. The walk then runs from 60 + 50 = 110 (0%) to 60 +
    // 620 = 680 (100%), a span of 570, and its middle at 110 + 285 = 395 gives 50%.
    const float w = 750.f, x0 = 375.f - (w - 120.f) / 2.f;
    EXPECT_EQ(LoadingLayer::progressPercent(x0 + 50.f, x0, w), 0);
    EXPECT_EQ(LoadingLayer::progressPercent(x0 + w - 130.f, x0, w), 100);
    EXPECT_EQ(LoadingLayer::progressPercent(x0 + 50.f + (w - 180.f) / 2.f, x0, w), 50);
    // A float step past the end never reads above a hundred.
    EXPECT_EQ(LoadingLayer::progressPercent(x0 + w - 129.99f, x0, w), 100);
    // Padded to two digits, so 7 reads "07", while 100 keeps its three.
    EXPECT_EQ(LoadingLayer::progressText(0), "Loading...00%");
    EXPECT_EQ(LoadingLayer::progressText(7), "Loading...07%");
    EXPECT_EQ(LoadingLayer::progressText(100), "Loading...100%");
}

TEST_F(LoadingLayerTest, StartPicturesAndNoticesAreLaidOut) {
    hostMethod("OppoLogin", "()V");
    startScene();
    ASSERT_NE(loading(), nullptr);
    qv::Node* first = loading()->getChildByName("notice_registration");
    qv::Node* second = loading()->getChildByName("notice_rights");
    ASSERT_TRUE(first && second);
    auto* a = dynamic_cast<qv::Label*>(first);
    auto* b = dynamic_cast<qv::Label*>(second);
    EXPECT_FALSE(a->getString().empty());
    EXPECT_FALSE(b->getString().empty());
    EXPECT_EQ(a->getSystemFontSize(), 25.f);
    EXPECT_EQ(a->getAnchorPoint(), qv::Vec2(0.5f, 0.f));
    // With the anchor at the bottom centre, a label's y is its lower edge. The second notice
    // therefore starts 10 above the top of the first: a height of 30 would put it 40 higher.
    EXPECT_FLOAT_EQ(b->getPositionY() - a->getPositionY(), a->getContentSize().height + 10.f);
    EXPECT_EQ(hostCallCount("OppoLogin"), 1);
    // Nothing walks before the login is done.
    EXPECT_EQ(progressLabel(), nullptr);
}

TEST_F(LoadingLayerTest, ADeeplyNestedNoticesFileShowsNoNoticesAndTheGameGoesOn) {
    // Far deeper than a stack holds frames for: a recursive parse ends the process here.
    writeConfig("loadingNotices", std::string(200000, '['));
    startScene();
    ASSERT_NE(loading(), nullptr);
    auto* notice = loading()->getChildByNameAs<qv::Label>("notice_registration");
    ASSERT_NE(notice, nullptr);
    // The label is still created when the file cannot be parsed; only its text stays empty.
    EXPECT_TRUE(notice->getString().empty());
    EXPECT_TRUE(logged("LoadingLayer: \"config/loadingNotices.json\" is not a JSON object; no notices shown"));
    finishLogin();
    EXPECT_NE(progressLabel(), nullptr);
}

TEST_F(LoadingLayerTest, ProgressWalksToAHundredThenTheNewcomerPlaysLevelOne) {
    startScene();
    finishLogin();
    qv::Label* text = progressLabel();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "Loading...00%");
    EXPECT_EQ(text->getPosition(), qv::Vec2(425, 355));
    auto* body = loading()->getChildByNameAs<qv::NineSliceSprite>("load_body");
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->isVisible());

    // The hand-over removes the loading screen and its children, yet the label's final text is
    // read after that. This reference keeps the label alive until then.
    qv::RefPtr<qv::Label> keep(text);
    // Stops partway: the cat is visible and the percentage has moved, but the loading screen is
    // still there. The further 0.8 seconds below finish the walk.
    seconds(0.75f);
    EXPECT_TRUE(body->isVisible());
    EXPECT_NE(text->getString(), "Loading...00%");
    EXPECT_EQ(GameScene::getSharedLayer()->getLoadingLayer(), loading());

    // Drops the events so far, so "Enter_game" has to come from the rest of the walk.
    takeEvents();
    seconds(0.8f);
    EXPECT_EQ(text->getString(), "Loading...100%");
    EXPECT_EQ(GameScene::getSharedLayer()->getLoadingLayer(), nullptr);
    // First start with newcomer guidance: level 1 of chapter 1, no main menu in between.
    EXPECT_EQ(entries("game:"), (Journal{"game:resetView", "game:resetView 1 1"}));
    EXPECT_TRUE(entries("main:resetView").empty());
    const auto events = takeEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "Enter_game"), events.end());
}

TEST_F(LoadingLayerTest, ALaterStartGoesToTheMainMenu) {
    // The key is spelt with the digit 1 in "Leve1" and is a different entry from "UnlockLevel",
    // used in the next test.
    store().setIntegerForKey("UnlockLeve1_Grade", 6);  // newcomer guidance ends from level 5 on
    startScene();
    finishLogin();
    finishLogin();  // a second "done" starts no second walk
    seconds(1.6f);
    EXPECT_EQ(GameScene::getSharedLayer()->getLoadingLayer(), nullptr);
    // Compares the whole list, so a second hand-over caused by the repeated event would show up as
    // an extra entry.
    EXPECT_EQ(entries("main:"), (Journal{"main:resetView"}));
    EXPECT_TRUE(entries("game:").empty());
}

TEST_F(LoadingLayerTest, ANewcomerWhoseFrontierIsLockedGoesToTheLevelSelect) {
    store().setIntegerForKey("UnlockLevel", 2);
    startScene();
    finishLogin();
    seconds(1.6f);
    EXPECT_EQ(GameScene::getSharedLayer()->getLoadingLayer(), nullptr);
    // The chapter passed on is the stored "UnlockLevel" value, 2.
    EXPECT_EQ(entries("chapter:setChapterNum"), (Journal{"chapter:setChapterNum 2"}));
    EXPECT_TRUE(entries("game:").empty());
}

TEST_F(LoadingLayerTest, MissedInterstitialIsReportedWhenOneWasDue) {
    store().setIntegerForKey("UnlockLeve1_Grade", 3);  // interstitials allowed
    startScene();
    finishLogin();
    takeEvents();
    seconds(1.6f);
    const auto events = takeEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "failedShowInteral"), events.end());
}

TEST_F(LoadingLayerTest, VivoWithAStoredNameWalksAtOnce) {
    hostPlatform("VivoNative");
    hostMethod("vivoLogin", "()V");
    hostMethod("showBanner", "()V");
    store().setStringForKey("vivoNativeUserName", "player");
    startScene();
    EXPECT_EQ(hostCallCount("vivoLogin"), 0);
    // No finishLogin here: the stored name alone starts the walk, and vivoLogin is not called.
    ASSERT_NE(progressLabel(), nullptr);
    seconds(1.6f);
    EXPECT_EQ(GameScene::getSharedLayer()->getLoadingLayer(), nullptr);
    EXPECT_EQ(hostCallCount("showBanner"), 1);
}

TEST_F(LoadingLayerTest, VivoWithoutANameWaitsForTheLogin) {
    hostPlatform("VivoNative");
    hostMethod("vivoLogin", "()V");
    startScene();
    EXPECT_EQ(hostCallCount("vivoLogin"), 1);
    // Longer than the 1.6 seconds in which the other tests complete a walk, so a screen that
    // stopped waiting by itself would be noticed.
    seconds(2.f);
    EXPECT_EQ(progressLabel(), nullptr);
    EXPECT_NE(loading(), nullptr);
    // The host's answer does two things: it starts the walk and stores the name under the key that
    // lets a later start skip the login.
    CrossSDK::vivoNativeLoginSuccessCb("player");
    ASSERT_NE(progressLabel(), nullptr);
    EXPECT_EQ(store().getStringForKey("vivoNativeUserName"), "player");
}

TEST_F(LoadingLayerTest, BackKeyWhileLoadingOnlySounds) {
    startScene();
    // Forgets sounds played during the start, so the list below holds only what the next two calls
    // cause. One entry for both means that onAdmob adds no sound.
    audio_->clear();
    loading()->onClickReturn(nullptr);
    loading()->onAdmob(1, 1);
    EXPECT_EQ(playedSounds(), (std::vector<std::string>{"sound/1002.wav"}));
    EXPECT_NE(loading(), nullptr);
}

}  // namespace
