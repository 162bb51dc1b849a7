// GameScene: the registry and transitions, the jump operations, the deferred preloads, the
// advertisement routing, the counters refresh, the return to the foreground, the native-ad
// events and the exit dialog with its back key.
#include "game/shell/GameScene.h"

#include <algorithm>

#include "engine/scene/DrawList.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Widget.h"
#include "game/shell/LoadingLayer.h"
#include "game/shell/ShellFixture.h"

namespace {

// Drives the game scene through its public operations and checks which screens get which calls, in
// what order. Fake screens stand in for real ones and write their calls to the shared journal, so
// a test registers its fakes first, starts the scene, clears the journal and then compares what
// one operation adds. Screens are made on demand, and a fake must be registered before its screen
// is first needed. Tests without fakes watch the exit dialog, the host calls, the sounds and the
// log instead.
class GameSceneTest : public ShellFixture {
protected:
    // Stand-ins for every screen the tests move between.
    void fakeAll() {
        // The label becomes the prefix of the screen's journal entries, as in "main:onLeft".
        fake<FakeScreen>(kLayerMain, "main");
        fake<FakePlayScreen>(kLayerGame, "game");
        fake<FakeScreen>(kLayerOverOne, "over");
        fake<FakeScreen>(kLayerSkin, "skin");
        fake<FakeChapterScreen>(kLayerChapter, "chapter");
        fake<FakeMatchScreen>(kLayerMatchPlay, "match");
        fake<FakeScreen>(kLayerMatchOver, "matchOver");
    }
    BaseFrame* screen(RegisterLayerName name) { return gs->getScreen(name); }

    // Null until a test has called startScene, so screen() may be used only after that.
    GameScene* gs = nullptr;
};

TEST_F(GameSceneTest, SceneHoldsTheNamedLayerWithLoadingAndHiddenExitDialog) {
    gs = startScene();
    ASSERT_NE(gs, nullptr);
    EXPECT_EQ(GameScene::getSharedLayer(), gs);
    EXPECT_EQ(director->getRunningScene()->getChildByName("mainGameLayer"), gs);
    ASSERT_NE(gs->getLoadingLayer(), nullptr);
    // The loading layer at 100 lies above the exit dialog's 20 within the game layer.
    EXPECT_EQ(gs->getLoadingLayer()->getLocalZOrder(), 100);
    qv::ui::Widget* dialog = gs->getExitDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isVisible());
    // The order sits on the dialog's parent: the widget returned is the mask inside a loaded root,
    // and it is the root that is placed in the layer.
    EXPECT_EQ(dialog->getParent()->getLocalZOrder(), 20);
    EXPECT_EQ(dialog->getContentSize(), director->getVisibleSize());
    auto* sure = dynamic_cast<qv::ui::Button*>(qv::ui::seekNodeByPath(dialog, "img_bg/btn_sure"));
    auto* close = dynamic_cast<qv::ui::Button*>(qv::ui::seekNodeByPath(dialog, "img_bg/btn_close"));
    ASSERT_TRUE(sure && close);
    EXPECT_EQ(sure->getTag(), 0);
    EXPECT_EQ(close->getTag(), 1);
    EXPECT_EQ(sure->getRendererNormal()->getChildByName("ico")->getPosition(), qv::Vec2(112, 69));
    EXPECT_EQ(close->getRendererNormal()->getChildByName("ico")->getPosition(), qv::Vec2(116, 69));
    // No screen is in front yet; the loading layer does not count as one.
    EXPECT_EQ(gs->getFrontScreenName(), -1);
}

TEST_F(GameSceneTest, TransitionShowsOneScreenAndSendsEveryOtherBack) {
    fakeAll();
    gs = startScene();
    gs->transitionView(kLayerMain);
    gs->transitionView(kLayerChapter);
    gs->transitionView(kLayerGame);
    // The three transitions above wrote entries of their own, and only those of the next one
    // matter.
    journal.clear();

    // The new front screen is reset in its own turn within the pass, between the calls that send
    // the others back, not before or after them all.
    gs->transitionView(kLayerOverOne);
    // Visited in ascending order of name.
    EXPECT_EQ(journal, (Journal{"main:onLeft", "game:onLeft", "over:resetView", "chapter:onLeft"}));
    EXPECT_EQ(screen(kLayerOverOne)->getLocalZOrder(), 0);
    for (RegisterLayerName n : {kLayerMain, kLayerGame, kLayerChapter}) EXPECT_EQ(screen(n)->getLocalZOrder(), -1);
    EXPECT_EQ(screen(kLayerOverOne)->getTag(), kLayerOverOne);
    EXPECT_EQ(gs->getFrontScreenName(), kLayerOverOne);
}

TEST_F(GameSceneTest, OnlineWidgetShowsOverTheMainMenuOnly) {
    fakeAll();
    fake<FakeOnlineWidget>(kLayerOnline, "online");
    gs = startScene();
    // With no main menu in front, asking for the widget makes it and parks it straight away.
    gs->transitionView(kLayerOnline);
    EXPECT_EQ(journal, (Journal{"online:onLeft"}));
    EXPECT_EQ(screen(kLayerOnline)->getLocalZOrder(), -1);

    gs->transitionView(kLayerGame);
    journal.clear();
    gs->transitionView(kLayerMain);
    // The widget is first sent back like any other screen in the pass. Only then, because the main
    // menu is the new front, is it positioned and shown, so showing has to follow the pass or it
    // would be undone.
    EXPECT_EQ(journal,
              (Journal{"main:resetView", "game:onLeft", "online:onLeft", "online:updatePos 0", "online:onShow z6"}));
    EXPECT_EQ(screen(kLayerOnline)->getLocalZOrder(), 6);

    // The widget alone: the screen in front stays in front.
    journal.clear();
    gs->transitionView(kLayerOnline);
    EXPECT_EQ(journal, (Journal{"online:onLeft"}));
    EXPECT_EQ(gs->getFrontScreenName(), kLayerMain);
    EXPECT_EQ(screen(kLayerMain)->getLocalZOrder(), 0);

    journal.clear();
    // The widget is parked before its first appearance plays, and the argument is handed on to
    // that animation.
    gs->activeOnelineWnd(1);
    EXPECT_EQ(journal, (Journal{"online:onLeft", "online:doFirsAppearAni 1"}));
}

TEST_F(GameSceneTest, MissingScreenLogsAndChangesNothing) {
    fake<FakeScreen>(kLayerMain, "main");
    // Every id names a built screen now: one whose making fails stands for a missing one.
    ScreenFactory::setOverride(kLayerAchieve, []() -> BaseFrame* { return nullptr; });
    gs = startScene();
    gs->transitionView(kLayerMain);
    journal.clear();
    log_.clear();
    // The four are a screen whose making fails, the "none" name and two raw numbers. The registry
    // check in the loop shows that a failed attempt leaves no entry behind, and the count of four
    // below that each attempt logs once.
    for (int name : {int(kLayerAchieve), int(kLayerNone), 11, -1}) {
        gs->transitionView(static_cast<RegisterLayerName>(name));
        EXPECT_FALSE(gs->isLayerViewRegister(static_cast<RegisterLayerName>(name)));
    }
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(gs->getFrontScreenName(), kLayerMain);
    const auto lines = log_.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Error: GameScene::transitionView wrong"), 4);
}

TEST_F(GameSceneTest, LevelSelectOpensOnTheChaptersPage) {
    fakeAll();
    gs = startScene();
    struct Case {
        int chapter, page;
    };
    // Chapter 1 opens on page 1, while 2 and 5 both open on page 2. The later jumps start with the
    // level select already in front and must still run the full sequence.
    for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{5, 2}}) {
        journal.clear();
        gs->jumpToLevelLayer(c.chapter);
        const std::string ch = std::to_string(c.chapter), pg = std::to_string(c.page);
        // The plain reset comes from the transition. The chapter and page are set after it, and
        // the last reset then gets both: for chapter 5 it reads "chapter:resetView 5 2".
        EXPECT_EQ(entries("chapter:"), (Journal{"chapter:resetView", "chapter:setChapterNum " + ch,
                                                "chapter:initCurMoveNum " + pg, "chapter:resetView " + ch + " " + pg}));
    }
}

TEST_F(GameSceneTest, GameLayerJumpLoadsTheLevelFirst) {
    fakeAll();
    gs = startScene();
    gs->jumpToGameLayer(1, 3);
    // Two resets are expected: the plain one of the transition, then the one carrying the chapter
    // and the level.
    EXPECT_EQ(entries("game:"), (Journal{"game:resetView", "game:resetView 1 3"}));
    EXPECT_EQ(data().getCurLevel(), 1);
    EXPECT_EQ(data().getCurLevelInChapter(), 3);
    EXPECT_FALSE(data().getCopyCoordInfo().empty());

    // Without a play screen the level is still loaded, and the transition logs.
    ScreenFactory::clearOverrides();
    qv::Director::purge();
    // The purge destroyed the director that the fixture's pointer referred to, so it has to be
    // fetched again before the next scene starts.
    director = qv::Director::getInstance();
    ScreenFactory::setOverride(kLayerGame, [] { return nullptr; });
    gs = startScene();
    log_.clear();
    gs->jumpToGameLayer(1, 2);
    // The first half left level 3 here, so reading 2 proves that this jump loaded its level
    // although no screen came up.
    EXPECT_EQ(data().getCurLevelInChapter(), 2);
    EXPECT_TRUE(logged("Error: GameScene::transitionView wrong"));
}

TEST_F(GameSceneTest, ResultJumpAndSimpleJumpsBringTheirScreen) {
    fakeAll();
    fake<FakeScreen>(kLayerAchieve, "achieve");
    fake<FakeScreen>(kLayerMatchView, "matchView");
    gs = startScene();
    gs->jumpToSkinLayer();
    EXPECT_EQ(gs->getFrontScreenName(), kLayerSkin);
    gs->jumpToAchieveLayer();
    EXPECT_EQ(gs->getFrontScreenName(), kLayerAchieve);
    gs->jumpToMatchView();
    EXPECT_EQ(gs->getFrontScreenName(), kLayerMatchView);
    gs->jumpToMatchOver();
    EXPECT_EQ(gs->getFrontScreenName(), kLayerMatchOver);
    gs->jumpToMainLayer();
    EXPECT_EQ(gs->getFrontScreenName(), kLayerMain);
}

TEST_F(GameSceneTest, LevelSelectIsMadeHiddenHalfASecondAfterStart) {
    fakeAll();
    gs = startScene();
    // The checks at 0.4 and 0.6 seconds lie on either side of the half second, so the screen is
    // seen both missing and made.
    seconds(0.4f);
    EXPECT_FALSE(gs->isLayerViewRegister(kLayerChapter));
    seconds(0.2f);
    ASSERT_TRUE(gs->isLayerViewRegister(kLayerChapter));
    // Parking comes last: the screen is reset and filled for chapter 1, page 1 first, then sent
    // back, which leaves it ready but hidden.
    EXPECT_EQ(entries("chapter:"), (Journal{"chapter:resetView", "chapter:resetView 1 1", "chapter:onLeft"}));
    EXPECT_FALSE(screen(kLayerChapter)->isVisible());
    EXPECT_EQ(screen(kLayerChapter)->getLocalZOrder(), -1);
}

TEST_F(GameSceneTest, RewardedVideoSlotsArePreloadedFiveSecondsApart) {
    // The signature stands for one int argument and no result. The method has to be registered for
    // its calls to be recorded.
    hostMethod("invokeLoadVideoID", "(I)V");
    gs = startScene();
    std::vector<int> slots;
    std::vector<int> atSecond;
    for (int s = 1; s <= 21; ++s) {
        seconds(1.f);
        // Calls not yet collected are picked up after each simulated second, so each slot is
        // paired with the first whole second at which its call was seen.
        while (slots.size() < static_cast<size_t>(hostCallCount("invokeLoadVideoID"))) {
            // The index works because this is the only host method registered here: the n-th
            // recorded call is then the n-th preload.
            slots.push_back(std::get<int>(hostCalls[slots.size()].args.at(0)));
            atSecond.push_back(s);
        }
    }
    EXPECT_EQ(slots, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(atSecond, (std::vector<int>{5, 10, 15, 20}));
}

TEST_F(GameSceneTest, AdvertisementResultsGoToTheVisibleReceiverOnly) {
    fakeAll();
    gs = startScene();
    // Each receiver's screen in front in turn: the result reaches exactly it.
    struct Route {
        int receiver;
        RegisterLayerName name;
        const char* label;
    };
    // Receiver numbers are a numbering of their own, so the table pairs each with the screen it
    // stands for.
    for (const Route& r : {Route{1, kLayerMain, "main"}, Route{2, kLayerGame, "game"}, Route{3, kLayerOverOne, "over"},
                           Route{4, kLayerChapter, "chapter"}, Route{6, kLayerMatchPlay, "match"},
                           Route{7, kLayerMatchOver, "matchOver"}}) {
        gs->transitionView(r.name);
        journal.clear();
        // The last argument tells whether something was granted. With 1 the screen gets both
        // numbers, with 0 below it hears nothing.
        gs->onADSccussCallFunc(r.receiver, 2, 1);
        EXPECT_EQ(journal, (Journal{std::string(r.label) + ":onAdmob 2 1"})) << r.receiver;
        journal.clear();
        gs->onADSccussCallFunc(r.receiver, 2, 0);  // nothing granted
        EXPECT_TRUE(journal.empty()) << r.receiver;
    }
    // Hidden, unknown or absent receivers drop the result.
    gs->transitionView(kLayerMain);
    journal.clear();
    // The main menu is in front here, so 2 and 3 name screens that exist but are hidden. Receiver
    // 1 is left out because it would get the result.
    for (int receiver : {2, 3, 8, 0, -1, 5}) gs->onADSccussCallFunc(receiver, 1, 1);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(logged("==========onADSccussCallFunc=========="));
}

TEST_F(GameSceneTest, AdvertisementForAnAbsentScreenIsDropped) {
    gs = startScene();
    gs->onADSccussCallFunc(2, 2, 1);
    gs->onADSccussCallFunc(5, 1, 1);  // the loading screen takes it and ignores it
    // A result for a screen that was not opened must not create it.
    EXPECT_FALSE(gs->isLayerViewRegister(kLayerGame));
}

TEST_F(GameSceneTest, CountersRefreshOnVisibleMoneyScreensInOrder) {
    fakeAll();
    gs = startScene();
    for (RegisterLayerName n : {kLayerSkin, kLayerGame, kLayerChapter, kLayerMain}) gs->transitionView(n);
    // Real screens may stay visible under another (the main menu under a dialog): make all four so.
    for (RegisterLayerName n : {kLayerSkin, kLayerGame, kLayerChapter, kLayerMain}) screen(n)->setVisible(true);
    journal.clear();
    gs->updateAddNumData();
    // The order is fixed by the refresh and differs from a transition's pass, which visits the
    // game before the chapter screen.
    EXPECT_EQ(journal, (Journal{"main:updateOnlieProfit", "chapter:updateOnlieProfit", "game:updateOnlieProfit",
                                "skin:updateOnlieProfit"}));
    // Visibility is asked afresh on each refresh: the hidden screen drops out and the others keep
    // their order.
    screen(kLayerChapter)->setVisible(false);
    journal.clear();
    gs->updateAddNumData();
    EXPECT_EQ(journal, (Journal{"main:updateOnlieProfit", "game:updateOnlieProfit", "skin:updateOnlieProfit"}));
}

TEST_F(GameSceneTest, LongAbsenceEndsAVisibleMatchOnly) {
    fakeAll();
    gs = startScene();
    // The call must cope with a match screen that has not been made yet.
    gs->appWillEnerForground(120);  // no match screen yet
    gs->transitionView(kLayerMatchPlay);
    // Brings the match screen into being and hides it again, so that the next call meets a screen
    // that exists but is not visible.
    gs->transitionView(kLayerMain);
    journal.clear();
    gs->appWillEnerForground(120);  // hidden
    EXPECT_TRUE(journal.empty());
    gs->transitionView(kLayerMatchPlay);
    journal.clear();
    gs->appWillEnerForground(30);  // too short
    EXPECT_TRUE(journal.empty());
    // The argument is the length of the absence: 30 leaves the match running and 61 ends it, so
    // the limit lies between the two.
    gs->appWillEnerForground(61);
    EXPECT_EQ(journal, (Journal{"match:longTimeBackOver"}));
    journal.clear();
    // Going to the background is passed on to the visible match at once, without any time limit.
    gs->appEnterBackground();
    EXPECT_EQ(journal, (Journal{"match:appEnterBackground"}));
}

TEST_F(GameSceneTest, BackgroundPictureFollowsTheChapterInFours) {
    EXPECT_STREQ(BaseFrame::backgroundPicture(1), "res/bg_home_01.png");
    EXPECT_STREQ(BaseFrame::backgroundPicture(4), "res/bg_home_04.png");
    EXPECT_STREQ(BaseFrame::backgroundPicture(5), "res/bg_home_01.png");
    // The pictures repeat every four chapters: 5 gives (5 - 1) mod 4 + 1 = 1. Chapter 0 wraps
    // backwards to the fourth picture, where a plain C++ remainder of -1 would name a picture 00.
    EXPECT_STREQ(BaseFrame::backgroundPicture(0), "res/bg_home_04.png");

    fake<FakeScreen>(kLayerMain, "main");
    gs = startScene();
    gs->transitionView(kLayerMain);
    BaseFrame* menu = screen(kLayerMain);
    menu->updateBackGround(5);
    // The second update must replace the picture of the first. The loop below counts image
    // children, so a leftover background would make two.
    menu->updateBackGround(4);
    int backgrounds = 0;
    for (qv::Node* child : menu->getChildren()) {
        if (auto* image = dynamic_cast<qv::ui::ImageView*>(child)) {
            ++backgrounds;
            EXPECT_EQ(image->getLocalZOrder(), -1);
            EXPECT_EQ(image->getSpriteFrame()->name, "res/bg_home_04.png");
            // The middle of the 750 x 1334 design.
            EXPECT_EQ(image->getPosition(), qv::Vec2(375, 667));
        }
    }
    EXPECT_EQ(backgrounds, 1);
    EXPECT_EQ(menu->getPercentPoses(0.5f, 0.25f), qv::Vec2(375, 1334 * 0.25f));
}

TEST_F(GameSceneTest, BackKeyWhileLoadingOnlyClicks) {
    gs = startScene();
    ASSERT_NE(gs->getLoadingLayer(), nullptr);
    // Drops whatever the start has played, so that only the key's own click is compared.
    audio_->clear();
    dispatcher()->handleKeyReleased(qv::KeyCode::Back);
    EXPECT_FALSE(gs->isExitDialogShown());
    EXPECT_FALSE(gs->getExitDialog()->isVisible());
    EXPECT_EQ(playedSounds(), (std::vector<std::string>{"sound/1002.wav"}));
}

TEST_F(GameSceneTest, BackKeyOpensTheExitDialogOnceAndCancelClosesIt) {
    gs = startScene();
    // While the loading layer is up the back key only clicks, so it has to go before the dialog
    // can open.
    gs->closeLoading();
    qv::ui::Widget* dialog = gs->getExitDialog();
    ASSERT_NE(dialog, nullptr);
    qv::Node* box = dialog->getChildByName("img_bg");
    ASSERT_NE(box, nullptr);
    EXPECT_FLOAT_EQ(box->getPositionX(), 375.f);

    // Another key must not open the dialog.
    dispatcher()->handleKeyReleased(qv::KeyCode::Menu);
    EXPECT_FALSE(gs->isExitDialogShown());

    // The second round shows that cancelling leaves nothing behind: the dialog opens again, and
    // its pop starts from 0.1 once more.
    for (int round = 0; round < 2; ++round) {
        dispatcher()->handleKeyReleased(qv::KeyCode::Back);
        EXPECT_TRUE(gs->isExitDialogShown());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(dialog->isTouchEnabled());
        // The open dialog swallows touches, so taps do not reach the screens beneath it.
        EXPECT_TRUE(dialog->isSwallowTouches());
        EXPECT_FLOAT_EQ(box->getScale(), 0.1f);
        seconds(0.1f);
        const float midPop = box->getScale();
        EXPECT_GT(midPop, 0.1f);

        // A second back key changes nothing: the pop goes on undisturbed.
        dispatcher()->handleKeyReleased(qv::KeyCode::Back);
        // A restarted pop would have put the scale back to 0.1. An unchanged value shows that the
        // running one was left alone.
        EXPECT_FLOAT_EQ(box->getScale(), midPop);
        seconds(0.3f);
        EXPECT_FLOAT_EQ(box->getScale(), 1.f);

        // The two back keys of this round may have left sounds of their own, and only the click of
        // the cancel button is checked below.
        audio_->clear();
        auto* close = dynamic_cast<qv::ui::Button*>(box->getChildByName("btn_close"));
        ASSERT_NE(close, nullptr);
        tap(centreOf(close));
        EXPECT_FALSE(gs->isExitDialogShown());
        EXPECT_FALSE(dialog->isVisible());
        // Touch is switched off together with the visibility, undoing what opening had enabled.
        EXPECT_FALSE(dialog->isTouchEnabled());
        EXPECT_EQ(playedSounds(), (std::vector<std::string>{"sound/1002.wav"}));
    }
}

TEST_F(GameSceneTest, TheExitDialogComesAboveEveryDialogAndTakesTheTaps) {
    gs = startScene();
    gs->closeLoading();
    qv::Scene* scene = director->getRunningScene();
    qv::Node* tip = nullptr;
    Utils::getInstance()->onShowTipByListIndex(1);
    // The tip dialog is found by its z-order, directly among the scene's children and not in the
    // game layer. That is why an order within the game layer alone could not lift the exit dialog
    // above it.
    for (qv::Node* c : scene->getChildren())
        if (c->getLocalZOrder() == Utils::kTipDialogZOrder) tip = c;
    ASSERT_NE(tip, nullptr);
    qv::RefPtr<qv::Node> keepTip(tip);  // to see it go
    Utils::getInstance()->trigerSystemTip("toast", 1.f, 0);
    auto* tipSure = dynamic_cast<qv::ui::Button*>(qv::ui::seekNodeByPath(tip, "bg/img_bg/btn_sure"));
    ASSERT_NE(tipSure, nullptr);
    qv::ui::Widget* dialog = gs->getExitDialog();
    // The whole root is followed here, since it is the root that changes parent while the dialog
    // is open.
    qv::Node* exitRoot = dialog->getParent();
    auto* close = dynamic_cast<qv::ui::Button*>(qv::ui::seekNodeByPath(dialog, "img_bg/btn_close"));
    ASSERT_NE(close, nullptr);

    dispatcher()->handleKeyReleased(qv::KeyCode::Back);
    ASSERT_TRUE(gs->isExitDialogShown());
    seconds(0.4f);  // the pop has played
    // Drawn last: after everything of the tip dialog and the toast.
    const auto under = [](const qv::Node* n, const qv::Node* root) {
        // Walks up the parents, so a node counts as lying under itself and under any ancestor.
        for (; n; n = n->getParent())
            if (n == root) return true;
        return false;
    };
    // Nodes later in the list are drawn over earlier ones, so list positions can be compared to
    // tell what lies on top.
    const qv::DrawList drawn = qv::buildDrawList();
    // A value of -1 means that no such node was found.
    std::ptrdiff_t lastOther = -1, firstExit = -1;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const qv::Node* n = drawn[i].node;
        if (under(n, exitRoot)) {
            // Only the first hit is kept, while the other branch keeps the last. Comparing these
            // two shows that the whole exit dialog lies above the rest, not just a part of it.
            if (firstExit < 0) firstExit = static_cast<std::ptrdiff_t>(i);
        } else if (under(n, tip) || under(n, scene->getChildByName("system_tip"))) {
            lastOther = static_cast<std::ptrdiff_t>(i);
        }
    }
    // Without this check the comparison below would also pass if neither the tip nor the toast had
    // been drawn.
    ASSERT_GE(lastOther, 0);
    EXPECT_GT(firstExit, lastOther);

    // It takes the taps: the tip's button beneath it is out of reach, its own cancel works.
    tap(centreOf(tipSure));
    // The tip's button takes its dialog off the scene when it is hit, so a parent that is still
    // there shows that the tap did not get through.
    EXPECT_EQ(tip->getParent(), scene);
    EXPECT_TRUE(gs->isExitDialogShown());
    tap(centreOf(close));
    EXPECT_FALSE(gs->isExitDialogShown());
    EXPECT_FALSE(dialog->isVisible());
    // Closed, it goes back to its place in the game layer and the tip dialog answers again.
    EXPECT_EQ(exitRoot->getParent(), gs);
    EXPECT_EQ(exitRoot->getLocalZOrder(), 20);
    tap(centreOf(tipSure));
    // The same tap now removes the tip. The reference held above keeps the node alive, so its
    // parent can still be read.
    EXPECT_EQ(tip->getParent(), nullptr);
}

TEST_F(GameSceneTest, ConfirmEndsTheAppThroughTheHostOrTheEngine) {
    hostMethod("exitApp", "()V");
    gs = startScene();
    gs->closeLoading();
    dispatcher()->handleKeyReleased(qv::KeyCode::Back);
    // Calls the confirm handler directly with no sender, so it must not depend on one.
    gs->menuCloseCallback(nullptr);
    EXPECT_EQ(hostCallCount("exitApp"), 1);
    EXPECT_FALSE(gs->getExitDialog()->isVisible());
    // The host is in charge of ending the app in this case, so the engine does not end as well.
    EXPECT_FALSE(director->isEnding());

    // A host that cannot end the app: the engine ends instead of leaving a dead dialog.
    qv::HostMethods::getInstance().unregisterMethod(AppActivityCalssName, "exitApp", "()V");
    gs->menuCloseCallback(nullptr);
    EXPECT_TRUE(director->isEnding());
}

TEST_F(GameSceneTest, NativeAdEventsDriveTheBannerOnVivo) {
    // Set before the scene starts, so that the platform is known when the scene decides whether to
    // listen.
    hostPlatform("VivoNative");
    hostMethod("showBanner", "()V");
    hostMethod("hideBanner", "()V");
    gs = startScene();
    int value = 0;
    // The event carries a pointer to an int: 0 shows the banner and 1 hides it. The counts are
    // read straight after, with no frame run in between.
    dispatcher()->dispatchCustomEvent("LOAD_NATIVE_EVENT", &value);
    EXPECT_EQ(hostCallCount("showBanner"), 1);
    value = 1;
    dispatcher()->dispatchCustomEvent("LOAD_NATIVE_EVENT", &value);
    EXPECT_EQ(hostCallCount("hideBanner"), 1);
    dispatcher()->dispatchCustomEvent("LOAD_NATIVE_EVENT", nullptr);  // no value: ignored
    EXPECT_TRUE(logged("================addEventsForVivoApk:"));

    // Leaving the running scene stops the listening.
    director->getRunningScene()->onExit();
    value = 0;
    dispatcher()->dispatchCustomEvent("LOAD_NATIVE_EVENT", &value);
    // The same event that showed the banner before now leaves the count at 1.
    EXPECT_EQ(hostCallCount("showBanner"), 1);
}

TEST_F(GameSceneTest, NoNativeAdListenerElsewhere) {
    // The method is registered although no call is expected: an unwanted one would then be
    // counted.
    hostMethod("showBanner", "()V");
    gs = startScene();
    int value = 0;
    dispatcher()->dispatchCustomEvent("LOAD_NATIVE_EVENT", &value);
    EXPECT_EQ(hostCallCount("showBanner"), 0);
}

TEST_F(GameSceneTest, OnlineWidgetIsParkedAtStartWhenOnlineRewardsAreOn) {
    fake<FakeOnlineWidget>(kLayerOnline, "online");
    // The setting has to be in the store before the scene starts, because it is the start that
    // decides whether to make the widget.
    store().setBoolForKey("active_online", true);
    gs = startScene();
    ASSERT_TRUE(gs->isLayerViewRegister(kLayerOnline));
    // No transition is asked for here, so the single entry comes from the start itself, which
    // makes the widget and parks it without showing it.
    EXPECT_EQ(journal, (Journal{"online:onLeft"}));
    EXPECT_EQ(screen(kLayerOnline)->getLocalZOrder(), -1);
}

}  // namespace
