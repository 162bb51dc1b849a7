// The online-time rewards in the real game: the countdown, the stage switching at its second,
// the slide-in away from the menu, what each collection pays, closing without pay, the end of the
// day's stages, the next day, and the clock standing still in the background.
#include <stdexcept>

#include "MenuSession.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/data/ConfigData.h"
#include "game/screens/MainLayer.h"
#include "game/screens/OnlineLayer.h"
#include "game/shell/Utils.h"

namespace {

// Six levels passed: the online rewards are on.
const std::string kOnlinePlayer = "UnlockLeve1_Grade=7";

class OnlineRewards : public MenuSession {
protected:
    // The widget; a missing one (or one without its icon) fails the test.
    static OnlineLayer* widget() {
        auto* w = dynamic_cast<OnlineLayer*>(game()->getScreen(kLayerOnline));
        if (!w || !w->getIcon() || !w->getCountdown()) throw std::runtime_error("no online widget");
        return w;
    }
    // Runs frames until the day's play time reaches `s` seconds.
    void playUntil(long s) {
        for (int i = 0; i < 60 * 600 && widget()->getOnlineSeconds() < s; ++i) frame();
        ASSERT_EQ(widget()->getOnlineSeconds(), s);
    }
    // Taps the box and waits for the dialog to finish popping in.
    void openBox() {
        tapNode(widget()->getIcon());
        seconds(2.0);
    }
    static ConfigData* data() { return ConfigData::getInstance(); }
    static std::string menuCoins() {
        auto* menu = dynamic_cast<MainLayer*>(game()->getScreen(kLayerMain));
        return menu && menu->getCoinText() ? menu->getCoinText()->getString() : "";
    }
};

TEST_F(OnlineRewards, TheFirstStageCountsDownAndSwitchesAt180Seconds) {
    begin({kOnlinePlayer, "oneline_time=170"});
    ASSERT_EQ(front(), kLayerMain);
    EXPECT_TRUE(widget()->isVisible());
    playUntil(179);
    EXPECT_EQ(widget()->getState(), OnlineLayer::kStateWaiting);
    EXPECT_EQ(widget()->getCountdown()->getString(), "00:00:01");
    EXPECT_TRUE(widget()->getCountdown()->isVisibleInTree());
    EXPECT_EQ(widget()->getBoxAnimation(), "zxjl1");
    const float restX = widget()->getIcon()->getPositionX();
    playUntil(180);
    EXPECT_EQ(widget()->getState(), OnlineLayer::kStateReady);
    EXPECT_EQ(widget()->getBoxAnimation(), "zxjl2");
    EXPECT_FALSE(widget()->getCountdown()->isVisibleInTree());
    seconds(0.5);
    EXPECT_FLOAT_EQ(widget()->getIcon()->getPositionX(), restX);  // on the menu it stays where it rests
    EXPECT_EQ(data()->getOnlineTime(), widget()->getOnlineSeconds());

    // Away from the menu the widget is hidden, and the clock goes on counting.
    const long before = widget()->getOnlineSeconds();
    game()->jumpToGameLayer(1, 2);
    EXPECT_FALSE(widget()->isVisible());
    seconds(5.0);
    EXPECT_EQ(widget()->getOnlineSeconds(), before + 5);
    EXPECT_EQ(data()->getOnlineTime(), before + 5);
    game()->jumpToMainLayer();
    EXPECT_TRUE(widget()->isVisible());
}

TEST_F(OnlineRewards, AwayFromTheMenuTheBoxSlidesInByItselfWhenAStageIsReached) {
    begin({kOnlinePlayer, "oneline_time=175"});
    game()->jumpToGameLayer(1, 2);
    // A screen other than the menu rests the box half out of the screen.
    widget()->updatePos(kLayerGame);
    const float w = Utils::getInstance()->getVisibleSize().width;
    EXPECT_FLOAT_EQ(widget()->getIcon()->getPositionX(), w + 100.f);
    playUntil(179);
    EXPECT_FALSE(widget()->isExpanded());
    playUntil(180);
    seconds(0.3);
    EXPECT_FLOAT_EQ(widget()->getIcon()->getPositionX(), w);
    EXPECT_TRUE(widget()->isExpanded());
}

TEST_F(OnlineRewards, CollectingPaysOneStageATimeAndTheLastLeavesTheDoneTip) {
    begin({kOnlinePlayer, "oneline_time=400", "coin_cat_num=0", "left_tip_times=0"});
    ASSERT_EQ(widget()->getState(), OnlineLayer::kStateReady);
    openBox();
    ASSERT_TRUE(widget()->isDialogShown());
    EXPECT_EQ(widget()->getPendingCoins(), 100);
    EXPECT_EQ(widget()->getPendingHints(), 0);
    EXPECT_TRUE(press("btn_sure"));
    EXPECT_FALSE(widget()->isDialogShown());
    EXPECT_EQ(data()->getCoinCat(), 100);  // stage 1 only, though stage 2 is reached too
    EXPECT_EQ(data()->getGainTipTimes(), 0);
    EXPECT_EQ(data()->getOnlineRewardIdx(), 1);
    EXPECT_EQ(widget()->getState(), OnlineLayer::kStateReady);
    EXPECT_EQ(menuCoins(), "100");

    openBox();
    EXPECT_TRUE(press("btn_sure"));
    EXPECT_EQ(data()->getCoinCat(), 300);
    EXPECT_EQ(data()->getGainTipTimes(), 1);
    EXPECT_EQ(data()->getOnlineRewardIdx(), 2);
    EXPECT_EQ(widget()->getState(), OnlineLayer::kStateWaiting);  // 480 s not reached
    EXPECT_FALSE(press("btn_sure"));  // nothing left to collect twice
    EXPECT_EQ(data()->getCoinCat(), 300);
}

TEST_F(OnlineRewards, TheSeventhStageGivesACatAndThenTheDayIsDone) {
    begin({kOnlinePlayer, "oneline_time=7300", "oneline_index=6", "coin_cat_num=0", "unlock_skin_list=1,"});
    ASSERT_EQ(widget()->getState(), OnlineLayer::kStateReady);
    openBox();
    ASSERT_EQ(widget()->getPendingSkins().size(), 1u);
    const int skin = widget()->getPendingSkins().front();
    EXPECT_TRUE(press("btn_sure"));
    EXPECT_EQ(data()->getCoinCat(), 700);
    EXPECT_EQ(data()->getGainTipTimes(), 10);
    EXPECT_EQ(data()->getUnlockSkin(), (std::vector<int>{1, skin}));
    EXPECT_EQ(data()->getOnlineRewardIdx(), 7);
    EXPECT_EQ(widget()->getState(), OnlineLayer::kStateDone);
    seconds(2.5);
    tapNode(widget()->getIcon());
    EXPECT_EQ(toasts(), (std::vector<std::string>{"All online gifts collected. Come back tomorrow!"}));
    EXPECT_FALSE(widget()->isDialogShown());
}

TEST_F(OnlineRewards, WithEveryCatOwnedAStageWithACatGivesTheRestAndShowsNoEmptyCat) {
    std::string all = "unlock_skin_list=";
    for (int k = 1; k <= 45; ++k) all += std::to_string(k) + ",";
    begin({kOnlinePlayer, "oneline_time=1000", "oneline_index=3", "coin_cat_num=0", "left_tip_times=0", all});
    openBox();
    EXPECT_TRUE(widget()->getPendingSkins().empty());
    EXPECT_FALSE(widget()->getDialogBody()->getChildByName("panel_0")->isVisible());
    EXPECT_TRUE(widget()->getDialogBody()->getChildByName("ico_02")->isVisible());
    EXPECT_TRUE(press("btn_sure"));
    EXPECT_EQ(data()->getCoinCat(), 400);
    EXPECT_EQ(data()->getGainTipTimes(), 3);
    EXPECT_EQ(data()->getUnlockSkin().size(), 45u);
}

TEST_F(OnlineRewards, CloseGivesNothingAndMovesOnAndTheNextDayStartsAgain) {
    begin({kOnlinePlayer, "oneline_time=200", "coin_cat_num=5", "left_tip_times=0"});
    openBox();
    EXPECT_TRUE(press("btn_close"));
    EXPECT_FALSE(widget()->isDialogShown());
    EXPECT_EQ(data()->getCoinCat(), 5);
    EXPECT_EQ(data()->getGainTipTimes(), 0);
    EXPECT_EQ(data()->getOnlineRewardIdx(), 1);
    EXPECT_EQ(widget()->getState(), OnlineLayer::kStateWaiting);
    end();

    // The next calendar day: the stages and the clock start from the beginning.
    runner::AppOptions o = options();
    o.startTime = kStart + 86400;
    begin({}, true, o);
    EXPECT_EQ(data()->getOnlineRewardIdx(), 0);
    EXPECT_LT(widget()->getOnlineSeconds(), 10);
    EXPECT_EQ(widget()->getState(), OnlineLayer::kStateWaiting);
}

TEST_F(OnlineRewards, AStageShownButNotClosedIsStillThereAfterARestart) {
    begin({kOnlinePlayer, "oneline_time=200", "coin_cat_num=0"});
    openBox();
    ASSERT_TRUE(widget()->isDialogShown());
    end();  // the app is killed with the dialog up

    begin({});
    EXPECT_EQ(data()->getOnlineRewardIdx(), 0);
    EXPECT_EQ(widget()->getState(), OnlineLayer::kStateReady);
    openBox();
    EXPECT_TRUE(press("btn_sure"));
    EXPECT_EQ(data()->getCoinCat(), 100);
}

TEST_F(OnlineRewards, BeforeAStageTheTapSaysTheTimeIsShort) {
    begin({kOnlinePlayer, "oneline_time=10"});
    tapNode(widget()->getIcon());
    EXPECT_EQ(toasts(), (std::vector<std::string>{"Not online long enough yet"}));
    EXPECT_FALSE(widget()->isDialogShown());

    // After its first appearance the box on the menu is expanded: still one tip a tap.
    seconds(3.0);
    widget()->doFirsAppearAni(false);
    seconds(1.2);
    ASSERT_TRUE(widget()->isExpanded());
    tapNode(widget()->getIcon());
    EXPECT_EQ(toasts(), (std::vector<std::string>{"Not online long enough yet"}));
}

// A dialog of the menu (the reward box, the about dialog) hides the box: a tap on its place, even
// in the frame the dialog opened, reaches the dialog's mask and opens no online dialog; closed,
// the box is back and takes taps again.
TEST_F(OnlineRewards, UnderAMenuDialogTheBoxIsHiddenAndATapOnItsPlaceOpensNothing) {
    struct Case {
        const char* open;
        const char* close;
    };
    for (const Case& c : {Case{"reward_gift", "btn_close"}, Case{"btn_about", "closeBtn"}}) {
        SCOPED_TRACE(c.open);
        begin({kOnlinePlayer, "oneline_time=400", "oneline_index=0"});
        ASSERT_EQ(widget()->getState(), OnlineLayer::kStateReady);
        const qv::Node* icon = widget()->getIcon();
        const qv::Rect b = icon->getLocalBounds();
        const qv::Vec2 place = icon->convertToWorldSpace(qv::Vec2(b.midX(), b.midY()));
        const BaseFrame* menu = game()->getScreen(kLayerMain);

        ASSERT_TRUE(press(c.open));
        tapAt(place);  // no frame between: the icon is still up
        seconds(1.0);
        EXPECT_TRUE(menu->hasOpenDialog());
        EXPECT_TRUE(widget()->isCovered());
        EXPECT_FALSE(icon->isVisible());
        tapAt(place);
        seconds(1.0);
        EXPECT_FALSE(widget()->isDialogShown());
        EXPECT_EQ(data()->getOnlineRewardIdx(), 0);
        EXPECT_TRUE(menu->hasOpenDialog());

        ASSERT_TRUE(press(c.close));
        frame();
        EXPECT_FALSE(menu->hasOpenDialog());
        EXPECT_TRUE(icon->isVisible());
        tapAt(place);
        seconds(1.0);
        EXPECT_TRUE(widget()->isDialogShown());
        end();
    }
}

// The clock counts play only: a long absence in the background adds nothing.
TEST_F(ScenarioTest, TheOnlineClockStandsStillInTheBackground) {
    ScenarioRun r = run("wait 3\nstate\nhost away 600\nwait 0.5\nstate\nwait 10\nstate\n",
                        options({kOnlinePlayer, "oneline_time=20"}));
    ASSERT_EQ(r.code, 0) << r.err;
    const auto seconds = [&](size_t i) { return r.state(i)["store"]["oneline_time"].GetInt(); };
    EXPECT_GE(seconds(0), 22);
    EXPECT_LE(seconds(1) - seconds(0), 1);
    EXPECT_NEAR(seconds(2) - seconds(1), 10, 1);
}

}  // namespace
