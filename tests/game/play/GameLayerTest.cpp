// The play screen in the running game: its display, the clock and countdown, the tutorial level,
// a level played to its win by injected touches, hints and their payment, video hints, and the
// smaller hooks (home button, native-ad timer, reward effect, skin change).
#include "game/screens/GameLayer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "PlayScreenFixture.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/data/ConfigData.h"
#include "game/play/AroundTools.h"
#include "game/play/NewComer.h"
#include "game/play/RectFillPath.h"

namespace {

std::string textOf(const qv::Node* n) {
    if (auto* t = dynamic_cast<const qv::ui::Text*>(n)) return t->getString();
    return "?";
}

class PlayScreen : public PlayScreenFixture {};

}  // namespace

TEST_F(PlayScreen, LaysTheLevelOutWithItsDisplay) {
    start(false);
    store().setIntegerForKey("coin_cat_num", 320);
    ConfigData::destroyInstance();
    GameLayer* g = play(1, 2);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->isVisible());
    EXPECT_EQ(g->getTag(), kLayerGame);
    EXPECT_EQ(g->getState(), BoardModel::kStatePlaying);
    EXPECT_EQ(g->getBoardChapter(), 1);
    EXPECT_EQ(g->getBoardLevel(), 2);

    EXPECT_EQ(textOf(g->findWidget("lv_num")), "2");
    EXPECT_EQ(textOf(g->findWidget("time_num")), "00:00");
    EXPECT_EQ(textOf(g->findWidget("cat_num")), "320");
    EXPECT_EQ(textOf(g->findWidget("at_num")), "0");
    EXPECT_EQ(textOf(g->findWidget("num")), "4");
    EXPECT_TRUE(g->findWidget("sp_03")->isVisible());
    // The hint button's counters ride on its face.
    EXPECT_EQ(g->findWidget("tmp_btn_0")->getParent(), g->getButton(GameLayer::kBtnTip)->getRendererNormal());
    EXPECT_EQ(g->findWidget("tmp_btn_0")->getPosition(), qv::Vec2(117, 87));
    EXPECT_EQ(g->findWidget("tmp_btn_1")->getPosition(), qv::Vec2(105, 84));
    EXPECT_EQ(g->getButton(GameLayer::kBtnHome)->getTag(), 3);
    // The corner groups are pinned to the visible edges.
    const qv::Size v = director->getVisibleSize();
    EXPECT_EQ(g->findWidget("n_tr")->getPosition(), qv::Vec2(v.width, v.height));
    EXPECT_EQ(g->findWidget("n_bc")->getPosition(), qv::Vec2(v.width / 2, 0));
    EXPECT_EQ(g->getCountdownFrame()->getPosition(), qv::Vec2(v.width / 2, v.height - 200));

    const auto& cells = g->getBoard().cells();
    ASSERT_EQ(cells.size(), 9u);
    EXPECT_EQ(cells[4]->getPosition(), at(1, 1));
    EXPECT_EQ(cells[0]->getFloor()->getSpriteFrame()->name, "game/bg_01.png");
    EXPECT_TRUE(cells[0]->isCovered());
    EXPECT_EQ(path(g), (std::vector<qv::Vec2>{{0, 0}}));
    ASSERT_NE(g->getBoard().head(), nullptr);
    EXPECT_EQ(g->getBoard().head()->getPosition(), at(0, 0));
    EXPECT_EQ(g->getBoard().tail()->getPosition(), at(0, 0) - qv::Vec2(0, 2));
    EXPECT_EQ(g->getBoard().head()->getLocalZOrder(), 99);
    EXPECT_EQ(g->getBoard().body()->getLocalZOrder(), 10);
    seconds(0.4f);
    EXPECT_FLOAT_EQ(g->getBoard().head()->getScale(), GetCellScaleFactor());
    EXPECT_FLOAT_EQ(Cell::scaleFactor, GetCellScaleFactor());
    EXPECT_TRUE(logged("=============周期函数===关卡玩法游戏内界面:resetView"));
}

TEST_F(PlayScreen, TheClockCountsPastAnHourAndTheCountdownHasThreeStages) {
    start(false);
    GameLayer* g = play(1, 2);
    auto* bar = g->getCountdownBar();
    EXPECT_GT(bar->getPercentage(), 99.f);
    seconds(20.f);
    EXPECT_NEAR(bar->getPercentage(), 50.f, 1.f);
    seconds(19.f);
    EXPECT_EQ(sounds("sound/1002.wav"), 0);  // still the first stage at 39 s
    seconds(2.f);
    EXPECT_EQ(sounds("sound/1002.wav"), 1);  // the first stage ended at 40 s
    ASSERT_NE(g->getCountdownAni(), nullptr);
    EXPECT_EQ(g->getCountdownAni()->getLastAnimationName(), "newAnimation");
    EXPECT_GE(g->getCountdownAni()->getCurrentFrame(), 60);
    EXPECT_GT(bar->getPercentage(), 95.f);  // refilled
    seconds(24.f);
    EXPECT_EQ(textOf(g->findWidget("time_num")), "01:05");
    EXPECT_EQ(g->getClockSeconds(), 65);
    seconds(56.f);
    EXPECT_EQ(sounds("sound/1002.wav"), 2);  // 120 s
    seconds(80.f);
    EXPECT_EQ(sounds("sound/1002.wav"), 3);  // 200 s, and no further stage
    seconds(100.f);
    EXPECT_EQ(sounds("sound/1002.wav"), 3);
    for (int i = 0; i < 3299; ++i) frame(1.f);
    EXPECT_EQ(textOf(g->findWidget("time_num")), "60:00");
}

TEST_F(PlayScreen, TheTutorialLevelShowsTheWholeSolutionAndTheHand) {
    start(true);
    GameScene::getSharedLayer()->jumpToGameLayer(1, 1);
    GameLayer* g = static_cast<GameLayer*>(GameScene::getSharedLayer()->getScreen(kLayerGame));
    ASSERT_NE(g->getNewComer(), nullptr);
    EXPECT_TRUE(g->isTutorialLevel());
    EXPECT_EQ(hintedCells(g), 4);  // every cell after the start
    EXPECT_FLOAT_EQ(g->getBoard().cells()[1]->getHintMarker()->getRotation(), 90.f);  // entered from the left
    EXPECT_FLOAT_EQ(g->getBoard().cells()[3]->getHintMarker()->getRotation(), 0.f);   // entered from below
    for (const char* hidden : {"img_bg", "btn_tip", "btn_video"}) EXPECT_FALSE(g->findWidget(hidden)->isVisible()) << hidden;
    EXPECT_FALSE(g->getCountdownFrame()->isVisible());
    EXPECT_EQ(g->getNewComer()->getLocalZOrder(), 102);
    qv::Sprite* hand = g->getNewComer()->getHand();
    EXPECT_TRUE(hand->isVisible());
    EXPECT_EQ(hand->getPosition(), (at(0, 0) + at(1, 0)) * 0.5f);
    seconds(0.5f);
    EXPECT_TRUE(hand->getPosition().equals(at(1, 0), 6.f));
    seconds(3.f);
    EXPECT_EQ(g->getClockSeconds(), 0);  // the clock does not run
    EXPECT_EQ(textOf(g->findWidget("time_num")), "00:00");

    touchCell(2, 2);  // not next to the head: no step, the hand goes on
    EXPECT_TRUE(hand->isVisible());
    EXPECT_EQ(hand->getNumberOfRunningActions(), 1u);
    touchCell(1, 0);  // the first step stops it for good
    EXPECT_FALSE(g->getNewComer()->isVisible());
    EXPECT_FALSE(hand->isVisible());
    const qv::Vec2 stopped = hand->getPosition();
    seconds(1.f);
    EXPECT_EQ(hand->getPosition(), stopped);
    touchCell(0, 0);  // cutting back does not bring it back
    EXPECT_FALSE(hand->isVisible());
    EXPECT_EQ(hintedCells(g), 4);  // the arrows stay while the path follows the solution

    // The hint button does nothing on the tutorial level.
    g->onClickBtnVideo(g->getButton(GameLayer::kBtnTip));
    EXPECT_EQ(g->getBoardModel()->getHintCount(), 0);
}

TEST_F(PlayScreen, ALevelIsPlayedByTouchesWithACutAndDiagonalsToTheWinAndTheResult) {
    start(false);
    GameLayer* g = play(1, 2);
    seconds(3.f);
    EXPECT_EQ(g->getClockSeconds(), 3);
    const auto& cells = g->getBoard().cells();
    down(at(0, 0));  // the start cell: nothing to cut
    move(at(1, 0));
    move(at(2, 0));
    move(at(1, 1));  // diagonal from the head: no step, the free neighbours are marked
    EXPECT_EQ(path(g).size(), 3u);
    EXPECT_TRUE(cells[3]->getNextMarker()->isVisible());
    move(at(2, 1));
    move(at(1, 1));
    move(at(1, 2));  // off the solution
    move(at(1, 1));  // back onto the body next to the head: cut to it
    EXPECT_EQ(path(g), (std::vector<qv::Vec2>{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}}));
    EXPECT_FALSE(cells[7]->isCovered());
    move(at(1, 2) + qv::Vec2(0, 143.f * GetCellScaleFactor()));  // two rows up: no step
    EXPECT_EQ(path(g).size(), 5u);
    move(at(0, 1));
    move(at(0, 2));
    move(at(1, 2));
    EXPECT_EQ(g->getState(), BoardModel::kStatePlaying);
    EXPECT_EQ(sounds("sound/1003.wav"), 0);
    move(at(2, 2));  // the last free cell wins at once
    EXPECT_EQ(g->getState(), BoardModel::kStateWon);
    EXPECT_EQ(sounds("sound/1003.wav"), 1);
    for (const Cell* c : cells) EXPECT_FALSE(c->isVisible());
    EXPECT_TRUE(g->getBoard().body()->isStopped());
    move(at(1, 2));  // touches are off now
    up(at(1, 2));
    EXPECT_EQ(path(g).size(), 9u);
    EXPECT_EQ(MgrChapter::getInstance()->getDrawPathInfo(1, 2), path(g));  // stored at once
    seconds(0.45f);
    EXPECT_TRUE(entries("result:resetView ").empty());
    seconds(0.1f);
    EXPECT_EQ(entries("result:resetView "), (std::vector<std::string>{"result:resetView 1 2 3"}));
    EXPECT_FALSE(g->isVisible());
    EXPECT_TRUE(g->getBoard().cells().empty());
    EXPECT_TRUE(logged("=============周期函数===关卡玩法游戏内界面:onLeft"));
}

TEST_F(PlayScreen, TheWinStopsTheClockAndTheCountdownAndTheResultIsGradedOnTheSolveTime) {
    start(false);
    GameLayer* g = play(1, 1);
    seconds(39.6f);
    EXPECT_EQ(g->getClockSeconds(), 39);
    const int endSounds = sounds("sound/1002.wav");
    const float bar = g->getCountdownBar()->getPercentage();
    down(at(0, 0));
    for (const auto& p : std::vector<qv::Vec2>{{1, 0}, {2, 0}, {2, 1}, {2, 2}}) move(at(p.x, p.y));
    up(at(2, 2));
    ASSERT_EQ(g->getState(), BoardModel::kStateWon);

    // Past the first stage's end at 40 s, still in the wait before the result.
    seconds(0.45f);
    EXPECT_EQ(g->getClockSeconds(), 39);
    EXPECT_EQ(textOf(g->findWidget("time_num")), "00:39");
    EXPECT_EQ(sounds("sound/1002.wav"), endSounds);
    EXPECT_FLOAT_EQ(g->getCountdownBar()->getPercentage(), bar);
    EXPECT_TRUE(entries("result:resetView ").empty());
    seconds(0.1f);
    EXPECT_EQ(entries("result:resetView "), (std::vector<std::string>{"result:resetView 1 1 39"}));

    // The next level's clock and countdown start afresh.
    g = play(1, 2);
    seconds(2.f);
    EXPECT_EQ(g->getClockSeconds(), 2);
    EXPECT_NEAR(g->getCountdownBar()->getPercentage(), 95.f, 1.f);
}

TEST_F(PlayScreen, GoingHomeDuringTheWaitAfterAWinOpensNoResult) {
    start(false);
    GameLayer* g = play(1, 1);
    for (const auto& p : std::vector<qv::Vec2>{{1, 0}, {2, 0}, {2, 1}, {2, 2}}) touchCell(p.x, p.y);
    ASSERT_EQ(g->getState(), BoardModel::kStateWon);
    seconds(0.2f);
    journal.clear();
    press(g->getButton(GameLayer::kBtnHome));
    ASSERT_EQ(GameScene::getSharedLayer()->getFrontScreenName(), kLayerMain);
    seconds(1.f);
    EXPECT_TRUE(entries("result:").empty());
    EXPECT_EQ(GameScene::getSharedLayer()->getFrontScreenName(), kLayerMain);

    // A level played after that wins to its result as usual.
    g = play(1, 1);
    for (const auto& p : std::vector<qv::Vec2>{{1, 0}, {2, 0}, {2, 1}, {2, 2}}) touchCell(p.x, p.y);
    seconds(0.6f);
    EXPECT_EQ(entries("result:resetView "), (std::vector<std::string>{"result:resetView 1 1 0"}));
}

TEST_F(PlayScreen, ANewLevelFacesTheCatsHeadStraightAgain) {
    enum class Left { LaidOutAgainInPlay, GoneHome, Won };
    struct Case {
        const char* how;
        Left left;
    };
    start(false);
    for (const Case& c : {Case{"laid out again while in play", Left::LaidOutAgainInPlay},
                          Case{"gone home", Left::GoneHome}, Case{"won", Left::Won}}) {
        SCOPED_TRACE(c.how);
        GameLayer* g = play(1, 4);  // a row to the right, then up
        for (const auto& p : std::vector<qv::Vec2>{{1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}}) {
            if (c.left != Left::Won && p == qv::Vec2(3, 1)) break;
            touchCell(p.x, p.y);
        }
        seconds(1.f);
        ASSERT_NE(g->getBoard().head(), nullptr);
        ASSERT_NE(g->getCatHeadRotation(), 0.f);
        if (c.left == Left::GoneHome) press(g->getButton(GameLayer::kBtnHome));
        g = play(1, 2);
        EXPECT_FLOAT_EQ(g->getCatHeadRotation(), 0.f);
        seconds(1.f);
        EXPECT_FLOAT_EQ(g->getCatHeadRotation(), 0.f);
        EXPECT_EQ(g->getBoard().head()->getPosition(), at(0, 0));
        EXPECT_EQ(path(g), (std::vector<qv::Vec2>{{0, 0}}));
    }
}

TEST_F(PlayScreen, HintsRevealFourStepsAtATimeAndStayWhileThePathFollowsThem) {
    start(false);
    GameLayer* g = play(1, 3);  // 20 cells
    touchCell(1, 0);
    touchCell(2, 0);
    ASSERT_TRUE(g->onTipPass());
    EXPECT_EQ(path(g).size(), 1u);  // the first hint puts the cat back on the start
    const auto& cells = g->getBoard().cells();
    EXPECT_FALSE(cells[1]->isHintShown());  // one arrow every 0.4 s
    frame();
    frame();
    EXPECT_TRUE(cells[1]->isHintShown());
    EXPECT_FALSE(cells[2]->isHintShown());
    seconds(1.3f);
    EXPECT_EQ(hintedCells(g), 4);
    EXPECT_FLOAT_EQ(cells[1]->getHintMarker()->getRotation(), 90.f);
    EXPECT_FLOAT_EQ(cells[5]->getHintMarker()->getRotation(), 0.f);

    touchCell(1, 0);
    touchCell(2, 0);  // along the solution: the arrows stay, the cat stays for the next hint
    ASSERT_TRUE(g->onTipPass());
    EXPECT_EQ(path(g).size(), 3u);
    seconds(1.8f);
    EXPECT_EQ(hintedCells(g), 8);
    EXPECT_FLOAT_EQ(cells[6]->getHintMarker()->getRotation(), -90.f);

    touchCell(2, 1);  // off the solution: every arrow goes
    EXPECT_EQ(hintedCells(g), 0);
    EXPECT_FALSE(g->getBoardModel()->isHintDisplayed());
    ASSERT_TRUE(g->onTipPass());  // the next one starts from the start again
    EXPECT_EQ(path(g).size(), 1u);
    seconds(3.8f);
    EXPECT_EQ(hintedCells(g), 10);  // the eleventh arrow is due at 4.0 s, the twelfth at 4.4 s
    seconds(0.7f);
    EXPECT_EQ(hintedCells(g), 12);
}

TEST_F(PlayScreen, AHintPastTheWholeSolutionIsNotCounted) {
    start(false);
    GameLayer* g = play(1, 4);  // 7 cells
    EXPECT_TRUE(g->onTipPass());
    seconds(2.f);
    EXPECT_EQ(hintedCells(g), 4);
    EXPECT_TRUE(g->onTipPass());
    seconds(1.f);
    EXPECT_EQ(hintedCells(g), 6);
    EXPECT_FALSE(g->onTipPass());
    EXPECT_EQ(g->getBoardModel()->getHintCount(), 2);
}

// The online rewards refresh the counters while a hint is shown: the hint stays the level's, so
// leaving the solution still takes the arrows away and the next hint reveals more.
TEST_F(PlayScreen, ACountersRefreshKeepsTheShownHintWithdrawable) {
    start(false);
    GameLayer* g = play(1, 3);  // 20 cells
    qv::Node* tip = g->getButton(GameLayer::kBtnTip);
    press(tip);
    seconds(2.f);
    ASSERT_EQ(hintedCells(g), 4);
    ConfigData::getInstance()->saveToLocalCoinCat(300, false);
    GameScene::getSharedLayer()->updateAddNumData();
    EXPECT_EQ(textOf(g->findWidget("cat_num")), "300");  // the refresh reached the screen
    EXPECT_EQ(g->getBoardModel()->getHintCount(), 1);

    touchCell(0, 1);  // off the solution
    EXPECT_EQ(hintedCells(g), 0);
    EXPECT_FALSE(g->getBoardModel()->isHintDisplayed());
    press(tip);  // the second hint: the cat starts over under eight arrows
    EXPECT_EQ(path(g).size(), 1u);
    seconds(3.5f);
    EXPECT_EQ(hintedCells(g), 8);
    EXPECT_EQ(store().getIntegerForKey("use_tip_times", -1), 2);
}

// Going to the background loses the touch without an end: the markers it showed go with it.
TEST_F(PlayScreen, ATouchCancelledByTheBackgroundClearsTheNextStepMarks) {
    start(false);
    GameLayer* g = play(1, 3);
    const auto& cells = g->getBoard().cells();
    down(at(2, 2));  // far from the head: its free neighbours are marked
    ASSERT_TRUE(cells[1]->getNextMarker()->isVisible());
    ASSERT_TRUE(cells[9]->getNextMarker()->isVisible());
    dispatcher()->cancelAllTouches();  // what the host does on the way to the background
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_FALSE(cells[i]->isMarked()) << i;
        EXPECT_FALSE(cells[i]->getNextMarker()->isVisible()) << i;
        EXPECT_FALSE(g->getBoardModel()->getCells()[i].marked) << i;
    }
    touchCell(1, 0);  // play goes on as before
    EXPECT_EQ(path(g).size(), 2u);
}

TEST_F(PlayScreen, HintsArePaidFromTheBankThenTheDaysFreeHintsThenCoins) {
    store().setIntegerForKey("left_tip_times", 1);
    store().setIntegerForKey("coin_cat_num", 1000);
    start(false);
    GameLayer* g = play(1, 3);
    qv::Node* tip = g->getButton(GameLayer::kBtnTip);
    const auto price = [&] { return textOf(g->findWidget("at_num")); };
    const auto free = [&] { return textOf(g->findWidget("num")); };
    EXPECT_EQ(free(), "5");
    press(tip);  // the banked hint
    EXPECT_EQ(store().getIntegerForKey("left_tip_times", -1), 0);
    EXPECT_EQ(store().getIntegerForKey("use_tip_times", -1), 0);
    EXPECT_EQ(free(), "4");
    for (int i = 1; i <= 4; ++i) {  // the day's four free hints, leaving the solution each time
        touchCell(0, 1);
        press(tip);
        EXPECT_EQ(store().getIntegerForKey("use_tip_times", -1), i);
    }
    EXPECT_EQ(store().getIntegerForKey("coin_cat_num", -1), 1000);
    EXPECT_EQ(free(), "0");
    EXPECT_FALSE(g->findWidget("sp_03")->isVisible());
    EXPECT_EQ(price(), "100");
    const int prices[] = {100, 150, 200};
    int coins = 1000;
    for (int p : prices) {
        touchCell(0, 1);
        EXPECT_EQ(price(), std::to_string(p));
        press(tip);
        coins -= p;
        EXPECT_EQ(store().getIntegerForKey("coin_cat_num", -1), coins);
        EXPECT_EQ(textOf(g->findWidget("cat_num")), std::to_string(coins));
    }
    EXPECT_EQ(events_.size() > 0, true);
}

TEST_F(PlayScreen, AVideoHintArrivesOnlyWithAReceiverTwoKindTwoAnswer) {
    hostMethod("onClickRewardVideoUnlock", "(II)V");
    start(false);
    GameLayer* g = play(1, 3);
    auto* video = g->getButton(GameLayer::kBtnVideo);
    touchCell(1, 0);
    press(video);
    ASSERT_EQ(hostCallCount("onClickRewardVideoUnlock"), 1);
    EXPECT_EQ(hostCalls.back().args, (qv::HostArgs{2, 2}));
    EXPECT_FALSE(video->isTouchEnabled());
    seconds(0.6f);
    EXPECT_TRUE(video->isTouchEnabled());
    EXPECT_EQ(hintedCells(g), 0);

    GameScene* scene = GameScene::getSharedLayer();
    scene->onADSccussCallFunc(2, 2, 0);  // not watched
    scene->onADSccussCallFunc(6, 2, 1);  // the match screen's
    scene->onADSccussCallFunc(2, 3, 1 - 1);
    seconds(1.f);
    EXPECT_EQ(hintedCells(g), 0);
    EXPECT_EQ(g->getBoardModel()->getHintCount(), 0);

    scene->onADSccussCallFunc(2, 2, 1);
    seconds(2.f);
    EXPECT_EQ(hintedCells(g), 4);
    EXPECT_EQ(path(g).size(), 1u);
    EXPECT_EQ(store().getIntegerForKey("use_tip_times", 0), 0);  // the video paid for it
    EXPECT_TRUE(g->getButton(GameLayer::kBtnTip)->isTouchEnabled());
}

TEST_F(PlayScreen, WithoutAReadyVideoTheHintVideoShowsTheTipAndPreloads) {
    hostPlatform("VivoNative");
    hostMethod("hasVideo", "()Z", qv::HostValue{false});
    hostMethod("invokeLoadVideoID", "(I)V");
    hostMethod("showVideo", "()V");
    start(false);
    GameLayer* g = play(1, 3);
    takeEvents();
    press(g->getButton(GameLayer::kBtnVideo));
    EXPECT_EQ(hostCallCount("showVideo"), 0);
    ASSERT_GE(hostCallCount("invokeLoadVideoID"), 1);
    EXPECT_EQ(hostCalls.back().args, (qv::HostArgs{4}));
    const auto sent = takeEvents();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "failedShowVideo"), sent.end());
}

TEST_F(PlayScreen, TheHomeButtonPreloadsAnInterstitialOnlyWhenNoneIsLoaded) {
    hostMethod("invokeLoadInteralID", "(I)V");
    start(false);
    GameLayer* g = play(1, 2);
    press(g->getButton(GameLayer::kBtnHome));
    EXPECT_EQ(hostCallCount("invokeLoadInteralID"), 1);
    EXPECT_FALSE(g->isVisible());
    EXPECT_FALSE(entries("main:resetView").empty());

    ConfigData::getInstance()->adLoadInfo(1, 1, true);
    g = play(1, 2);
    press(g->getButton(GameLayer::kBtnHome));
    EXPECT_EQ(hostCallCount("invokeLoadInteralID"), 1);
    EXPECT_FALSE(g->onClickReturn(g->getButton(GameLayer::kBtnTip)));
}

TEST_F(PlayScreen, TheNativeAdTimerShowsAdsOnlyWhileALevelIsPlayed) {
    hostPlatform("VivoNative");
    hostMethod("showNative", "(I)V");
    hostMethod("showInterAd", "(I)V");
    // No result screen to go to: the won level stays on screen.
    ScreenFactory::setOverride(kLayerOverOne, []() -> BaseFrame* { return nullptr; });
    start(false);
    GameLayer* g = play(1, 4);
    EXPECT_TRUE(logged("=======游戏层==检测原生定时器====="));
    EXPECT_TRUE(logged("=====游戏层====开启原生定时器====="));
    seconds(60.5f);
    EXPECT_EQ(hostCallCount("showNative"), 1);
    EXPECT_EQ(hostCalls.back().args, (qv::HostArgs{2}));
    for (const auto& p : std::vector<qv::Vec2>{{1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}}) touchCell(p.x, p.y);
    EXPECT_EQ(g->getState(), BoardModel::kStateWon);
    EXPECT_EQ(hostCallCount("showInterAd"), 1);
    log_.clear();
    seconds(60.f);
    EXPECT_EQ(hostCallCount("showNative"), 1);
    EXPECT_TRUE(logged("====游戏层=====游戏状态不是ing模式==不重复开启原生计时器==="));
}

TEST_F(PlayScreen, TheRewardEffectFliesCoinsOnlyToTheCounter) {
    start(false);
    GameLayer* g = play(1, 2);
    const std::size_t before = g->getChildrenCount();
    ConfigData::_BoxRewardMain skin;
    skin.type = 1;
    skin.coinNum = 200;
    g->onRewardEffect(skin, {300, 300}, {300, 300});
    ConfigData::_BoxRewardMain none;
    none.type = 2;
    g->onRewardEffect(none, {300, 300}, {300, 300});
    EXPECT_EQ(g->getChildrenCount(), before);

    ConfigData::_BoxRewardMain coins;
    coins.type = 2;
    coins.coinNum = 200;
    ConfigData::getInstance()->saveToLocalCoinCat(200, true);
    g->onRewardEffect(coins, {300, 300}, {300, 300});
    ASSERT_EQ(g->getChildrenCount(), before + 1);
    auto* number = dynamic_cast<qv::LabelAtlas*>(g->getChildren().back());
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->getString(), "200");
    EXPECT_EQ(number->getLocalZOrder(), 101);
    EXPECT_FLOAT_EQ(number->getScale(), 1.5f);
    EXPECT_EQ(textOf(g->findWidget("cat_num")), "0");
    qv::RefPtr<qv::LabelAtlas> keep(number);
    seconds(0.7f);
    EXPECT_EQ(g->getChildrenCount(), before);
    EXPECT_EQ(textOf(g->findWidget("cat_num")), "200");
    // It lands on the counter's position, not on the corner of the counter's text.
    qv::Node* counter = g->findWidget("cat_num");
    const qv::Vec2 target = g->convertToNodeSpace(counter->getParent()->convertToWorldSpace(counter->getPosition()));
    EXPECT_NEAR(number->getPosition().x, target.x, 0.01f);
    EXPECT_NEAR(number->getPosition().y, target.y, 0.01f);
    EXPECT_FLOAT_EQ(number->getScale(), 1.f);
}

TEST_F(PlayScreen, WearingANewSkinRedrawsTheBodyInItsColour) {
    start(false);
    GameLayer* g = play(1, 2);
    touchCell(1, 0);
    touchCell(2, 0);
    seconds(0.2f);
    SkinUtils::getInstance()->changeSkin(15);
    g->onUseSkin();
    EXPECT_EQ(g->getBoard().getWornSkin(), 15);
    const auto& pieces = g->getBoard().body()->getPiecesInUse();
    ASSERT_FALSE(pieces.empty());
    for (auto* p : g->getBoard().body()->getPool()) EXPECT_EQ(p->getColor(), qv::Color3B(246, 218, 193));
    EXPECT_EQ(g->getBoard().cover()->getColor(), qv::Color3B(246, 218, 193));
    ASSERT_NE(g->getBoard().head(), nullptr);
    EXPECT_EQ(g->getBoard().head()->getDataName(), "m11-20tou");
    EXPECT_EQ(g->getBoard().tail()->getLastAnimationName(), "m15_wei");
}

TEST_F(PlayScreen, EveryPictureLayoutAndAnimationThePlayScreenUsesIsThere) {
    start(true);
    GameLayer* g = play(1, 1);  // the tutorial: arrows and the hand
    touchCell(1, 0);
    seconds(0.5f);
    g = play(2, 1);  // decorations from chapter 2 on
    ASSERT_EQ(g->getBoard().cells().size(), 9u);
    EXPECT_EQ(g->getAroundTools()->getChildrenCount(), 3u);
    touchCell(1, 0);
    touchCell(0, 0);
    g->onTipPass();
    ConfigData::_BoxRewardMain coins;
    coins.type = 2;
    coins.coinNum = 50;
    g->onRewardEffect(coins, {100, 100}, {100, 100});
    seconds(45.f);  // the countdown's first stage
    for (int skin : {12, 25, 33, 44}) {
        SkinUtils::getInstance()->changeSkin(skin);
        g->onUseSkin();
    }
    seconds(1.f);
    for (const auto& line : log_.lines()) {
        for (const char* problem : {"no sprite frame", "cannot load picture", "LayoutReader", "lacks", "Skeleton",
                                    "not loaded", "no animation"})
            EXPECT_EQ(line.find(problem), std::string::npos) << line;
    }
}

// A damaged layout file (the screen gets no layout at all) and one whose groups are all missing.
class DamagedLayout : public PlayScreenFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(DamagedLayout, StillPlaysALevelToItsEnd) {
    const std::filesystem::path front = root_ / "damaged";
    std::filesystem::create_directories(front / "ui");
    std::ofstream(front / "ui/viewGame.json") << GetParam();
    qv::FileUtils::getInstance().addSearchPath(front.string(), true);
    start(false);
    GameLayer* g = play(1, 1);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(logged("GameLayer: \"viewGame.csb\" lacks some of the play screen's widgets"));
    EXPECT_EQ(g->getButton(GameLayer::kBtnTip), nullptr);
    g->onClickBtnVideo(nullptr);
    g->onClickReturn(nullptr);
    g->onAdmob(2, 1);
    g->updateOnlieProfit();
    ConfigData::_BoxRewardMain coins;
    coins.type = 2;
    coins.coinNum = 5;
    g->onRewardEffect(coins, {100, 100}, {0, 0});
    g->onUseSkin();
    seconds(41.f);  // the countdown's first stage ends
    for (float c : {1.f, 2.f}) touchCell(c, 0);
    touchCell(2, 1);
    touchCell(2, 2);
    EXPECT_EQ(g->getState(), BoardModel::kStateWon);
    seconds(0.6f);
    EXPECT_FALSE(g->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, DamagedLayout,
    ::testing::Values("{", R"({"root": {"type": "Node", "name": "viewGame", "children": [{"type": "Node", "name": "bg"}]}})"));
