// The match result and the rank achievements in the real game, headless: a finished match is set
// up as matchmaking and match play leave it (the runner's `matchover`), then the result screen
// moves the ranks, pays, runs its videos and the rematch challenges; the achievement list is
// read and a reward taken. Scripts go through the runner where its state line tells enough; the
// challenge timing and the lists are driven in process, with a stand-in for the match screen.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ScenarioFixture.h"
#include "app/runner/GameSession.h"
#include "app/runner/Script.h"
#include "engine/core/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/system/UserDefault.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "game/data/ConfigData.h"
#include "game/match/AchieveView.h"
#include "game/match/MatchConfig.h"
#include "game/match/MatchOver.h"
#include "game/shell/BaseFrame.h"
#include "game/shell/GameScene.h"

namespace {

// Checks what follows a finished match, in two ways: scripts whose state lines are read after the
// run, and a live session stepped frame by frame where timing matters. Live tests call start(),
// then finish() to set the outcome and the random draws and open the result screen, then tap() and
// seconds(), and read the game's shared objects. Because the clock moves only with the frames and
// the draws are scripted, challenges and answers fall at known times. The helper here adds up how
// often an event id occurs over all states of a run.
int count(const ScenarioRun& r, const std::string& id) {
    int n = 0;
    for (const auto& s : r.states)
        for (const auto& e : s["events"].GetArray()) n += id == e.GetString();
    return n;
}

// ---- through the runner

TEST(MatchOverCommands, TheRunnerReadsMatchoverAndAchieve) {
    std::vector<runner::Command> cmds;
    std::string error;
    ASSERT_TRUE(runner::parseScript("matchover 0\nmatchover 1\nachieve\n", "s.txt", cmds, error)) << error;
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_TRUE(cmds[0].is("matchover"));
    // The argument is kept as a number, so the parser itself can turn down 2, -1 and 0.5 as
    // outcomes.
    EXPECT_EQ(cmds[1].numbers, (std::vector<double>{1}));
    EXPECT_TRUE(cmds[2].is("achieve"));
    // A missing argument, two out of range, a fraction, one argument too many, and an argument for
    // a command that takes none.
    for (const char* bad : {"matchover", "matchover 2", "matchover -1", "matchover 0.5", "matchover 0 1", "achieve 1"}) {
        EXPECT_FALSE(runner::parseScript(std::string("state\n") + bad + "\n", "s.txt", cmds, error)) << bad;
        // rfind from position 0 can only match at the very start, so this tests the prefix and
        // leaves the wording free.
        EXPECT_EQ(error.rfind("s.txt:2: ", 0), 0u) << bad << " -> " << error;
    }
}

// Adds nothing to the fixture; it only groups the script tests under a name of their own.
class MatchOverScript : public ScenarioTest {};

TEST_F(MatchOverScript, AWinMovesTheRankPaysOnceAndTheDoubleVideoPaysAgainOnce) {
    const ScenarioRun r = run(
        "wait 4\n"
        "matchover 0\n"
        "wait 1\n"
        "state\n"
        "host video 7 3 1\n"
        "state\n"
        "host video 7 3 1\n"  // a second answer for the same video
        "wait 1\n"
        "state\n",
        options({"active_match=true", "coin_cat_num=0"}));
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.states.size(), 3u);
    // Bronze 5 with a win is Bronze 4 with 1 star; its win coins are 130.
    EXPECT_EQ(r.state(0)["screen"].GetInt(), 10);
    // The stored rank reads tier, step within the tier, stars. The ladder index is tier * 5 +
    // step, so rd_0_1_1 has index 0 * 5 + 1 = 1, the value checked next.
    EXPECT_EQ(storeText(r, 0, "rankvalue"), "rd_0_1_1");
    EXPECT_EQ(r.state(0)["store"]["reach_index_v"].GetInt(), 1);
    EXPECT_EQ(r.state(0)["coins"].GetInt(), 130);
    // The double video pays the win coins once more: 130 + 130 = 260. The repeated answer must
    // leave it there.
    EXPECT_EQ(r.state(1)["coins"].GetInt(), 260);
    EXPECT_EQ(r.state(2)["coins"].GetInt(), 260);
    EXPECT_EQ(count(r, "video_Double_claim"), 1);
}

TEST_F(MatchOverScript, KeepRankIsOfferedOnlyFromGoldUpAndRestoresOnce) {
    struct Case {
        const char* before;
        const char* after;
        bool offered;
    };
    // The second row starts in Gold but the loss drops it out of that tier, and it counts as not
    // offered. The last row also drops a tier but lands in Gold and is offered, so the rank after
    // the loss decides.
    for (const Case& c : {Case{"rd_1_2_1", "rd_1_2_1", false}, Case{"rd_2_0_0", "rd_1_4_1", false},
                          Case{"rd_2_1_2", "rd_2_1_1", true}, Case{"rd_3_0_0", "rd_2_4_2", true}}) {
        SCOPED_TRACE(c.before);
        // The longer script runs only where the button is expected, since pressing a missing one
        // ends the run with an error.
        const ScenarioRun r = run(std::string("wait 4\n"
                                              "matchover 1\n"
                                              "wait 1\n"
                                              "state\n") +
                                      (c.offered ? "press btn_db_1\nwait 4\nstate\nhost video 7 4 1\nstate\n" : ""),
                                  options({"active_match=true", std::string("rankvalue=") + c.before, "reach_index_v=15"}));
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(storeText(r, 0, "rankvalue"), c.after);
        if (!c.offered) continue;
        // The video watched gives the rank back; a second answer changes nothing more.
        ASSERT_EQ(r.states.size(), 3u);
        EXPECT_EQ(storeText(r, 1, "rankvalue"), c.before);
        EXPECT_EQ(storeText(r, 2, "rankvalue"), c.before);
        // The highest index reached was stored as 15 at the start. The loss and the restored rank
        // must both leave it alone.
        EXPECT_EQ(r.state(2)["store"]["reach_index_v"].GetInt(), 15);
        EXPECT_EQ(count(r, "video_Rank_protection"), 1);
    }
}

TEST_F(MatchOverScript, NoKeepRankButtonBelowGold) {
    const ScenarioRun r = run("wait 4\nmatchover 1\nwait 1\npress btn_db_1\n",
                              options({"active_match=true", "rankvalue=rd_1_4_1"}));
    // A press that finds no such button stops the script with code 1, and the error names the
    // button.
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("btn_db_1"), std::string::npos);
}

TEST_F(MatchOverScript, ASecondResultCarriesNoChallengeLeftFromTheFirst) {
    // The rival challenges 2 to 5 s after a result comes up, on some draws; the result before
    // is left first, so its challenge never lands on the next one and Rematch is free at 1.5 s.
    // Start times vary the draws.
    for (int64_t start = kStart; start < kStart + 40 * 7919; start += 7919) {
        // Names the start time in a failure, so the one run with the unlucky draw can be repeated.
        SCOPED_TRACE(start);
        runner::AppOptions o = options({"active_match=true", "coin_cat_num=800", "rankvalue=rd_3_0_0"});
        o.startTime = start;
        // The first challenge may come 2 to 5 s after its result. The second result opens at 3.5 s
        // and the press comes at about 5 s, so a leftover challenge drawn between those times
        // would cover the button. The second result's own challenge cannot come before 2 s, later
        // than the press at 1.5 s.
        const ScenarioRun r = run("wait 4\nmatchover 0\nwait 3.5\nmatchover 1\nwait 1.5\npress btn_again\n", o);
        EXPECT_EQ(r.code, 0) << r.err;
    }
}

// Each press guards its button for half a second; a result shown again sooner still takes it.
TEST_F(MatchOverScript, HomeWorksOnEveryResultOfASession) {
    // The second result opens right after the first Home press, with no wait, so its own press
    // falls within the half second guard of the one before.
    const ScenarioRun r = run("wait 4\nmatchover 0\nwait 1\npress btn_home\nstate\nmatchover 1\npress btn_home\nstate\n"
                              "matchover 0\nwait 1\npress btn_home\nwait 0.1\nstate\n",
                              options({"active_match=true"}));
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.states.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(r.state(i)["screen"].GetInt(), kLayerMain) << i;
}

// ---- in process

class MatchOverLive : public ScenarioTest {
protected:
    // Leaves the game on its menu. frames_ must be 0 here, so a test that starts more than one
    // session resets it after each close.
    void start(std::vector<std::string> sets) {
        qv::log::setQuiet(true);
        std::vector<std::string> errors;
        // The match screen of this build is a stand-in that only notes it was shown.
        ScreenFactory::setOverride(kLayerMatchPlay, [] { return ScreenFactory::make<BaseFrame>(); });
        // The overrides are set before the session is prepared, so no real match screen is made
        // first.
        ScreenFactory::setOverride(kLayerMatchView, [] { return ScreenFactory::make<BaseFrame>(); });
        // A failed assertion here only leaves start(); the calling test goes on.
        ASSERT_TRUE(session_.prepare(options(std::move(sets)), true, errors)) << (errors.empty() ? "" : errors[0]);
        session_.start();
        // The base for every later clock value; seconds() counts its frames from this moment.
        startMicros_ = session_.clock()->nowMicros();
        seconds(4.0);
    }
    void TearDown() override {
        // The session is closed before the base fixture cleans up what it ran on.
        session_.close();
        qv::log::setQuiet(false);
        ScenarioTest::TearDown();
    }
    void seconds(double s) {
        // Rounds to whole frames at 60 per second: 0.1 s gives 6 frames, 4.1 s gives 246.
        for (int i = 0; i < static_cast<int>(s * 60.0 + 0.5); ++i) {
            ++frames_;
            // Computed from the frame count and not added up, so the rounding does not pile up:
            // three frames give 50000 microseconds, while three steps of 16666 would give 49998.
            // The clock is set before the loop runs, so the frame sees its own time.
            session_.clock()->setMicros(startMicros_ + frames_ * 1000000 / 60);
            qv::Director::getInstance()->mainLoop(1.f / 60.f);
            // Waits for the host's work to finish before the next frame, so its effects do not
            // depend on the speed of the machine.
            session_.host()->waitIdle();
        }
    }
    static GameScene* game() { return GameScene::getSharedLayer(); }
    static MatchConfig* match() { return MatchConfig::getInstance(); }
    // Null when the screen is missing or of another class, which is why the tests assert it before
    // use.
    MatchOver* result() const { return dynamic_cast<MatchOver*>(game()->getScreen(kLayerMatchOver)); }
    AchieveView* achieve() const { return dynamic_cast<AchieveView*>(game()->getScreen(kLayerAchieve)); }

    // A finished match with that result, the draws of the result screen scripted: `draws` are
    // the unit values r handed out in turn (then 0.5 for ever).
    void finish(int outcome, std::vector<double> draws) {
        // The rival's rank and stars are set up before the scripted draws are installed, so these
        // calls use none of them. An outcome of 0 is a win and 1 a loss.
        match()->loadNessaryInfo();
        match()->getAIRankIcoRes();
        match()->getAIStarNum();
        match()->loadEnterGameInfo();
        match()->setOverMatch(outcome);
        // Shared, because the lambda outlives this call and may be copied; all copies then take
        // from the same queue.
        auto queue = std::make_shared<std::vector<double>>(std::move(draws));
        match()->setRandom([queue] {
            double r = 0.5;
            if (!queue->empty()) {
                r = queue->front();
                queue->erase(queue->begin());
            }
            // Scales a unit value to the range of a non-negative int: 0.5 becomes 1073741824. The
            // draw must stay below 1, since 1.0 would give 2147483648, one more than an int holds.
            return static_cast<int>(r * 2147483648.0);
        });
        // Comes last, so that the result screen already finds the outcome and the scripted draws
        // when it opens.
        game()->jumpToMatchOver();
    }

    // Taps a shown, touchable widget as a finger would.
    static void tap(qv::ui::Widget* w) {
        // A failed check only leaves tap(), so the test continues and its later checks show what
        // was missed.
        ASSERT_TRUE(w);
        ASSERT_TRUE(w->isVisibleInTree() && w->isTouchEnabled() && w->isEnabled());
        const qv::Rect b = w->getLocalBounds();
        const qv::Vec2 at = w->convertToWorldSpace(qv::Vec2(b.midX(), b.midY()));
        auto* d = qv::Director::getInstance()->getEventDispatcher();
        // Goes through the dispatcher and not straight to the widget, so a dialog lying on top can
        // take the touch as it would in play.
        d->handleTouchBegan(0, at);
        d->handleTouchEnded(0, at);
    }

    runner::GameSession session_;
    int64_t startMicros_ = 0;
    // Frames run since startMicros_.
    long frames_ = 0;
};

TEST_F(MatchOverLive, AChallengeWithinTheTenSecondsStartsTheRematchAtItsAnswer) {
    // r = 0.5: no opponent challenge; the answer t = 2 + 3 r.
    for (double r : {0.0, 0.5, 0.99}) {
        SCOPED_TRACE(r);
        start({"active_match=true", "coin_cat_num=1000"});
        // The first draw, 0.9, keeps the rival from challenging; the second sets the time of the
        // answer.
        finish(0, {0.9, r});
        MatchOver* screen = result();
        ASSERT_TRUE(screen);
        // Sending at 3 s leaves room for the slowest answer, 5 s later, to fall within the ten
        // seconds.
        seconds(3.0);
        const int coins = ConfigData::getInstance()->getCoinCat();
        const int cost = match()->getMatchCostCoin();
        tap(screen->getButton(MatchOver::kBtnAgain));
        ASSERT_TRUE(screen->getSendDialog() && screen->getSendDialog()->isVisible());
        const float t = 2.f + 3.f * static_cast<float>(r);
        // The time is rounded to whole seconds: r = 0 gives 2, r = 0.5 gives 3.5 and so 4, r =
        // 0.99 gives 4.97 and so 5.
        const double answer = std::floor(t + 0.5);
        // Checks 0.1 s on either side of the answer, so one that comes too early fails as surely
        // as one that comes too late.
        seconds(answer - 0.1);
        EXPECT_EQ(game()->getFrontScreenName(), kLayerMatchOver);
        seconds(0.2);
        EXPECT_EQ(game()->getFrontScreenName(), kLayerMatchPlay);
        EXPECT_EQ(ConfigData::getInstance()->getCoinCat(), coins - cost);
        // Runs on well past the answer to show that the entry cost is not taken a second time.
        seconds(6.0);
        EXPECT_EQ(ConfigData::getInstance()->getCoinCat(), coins - cost);
        session_.close();
        // The next start() takes a new base time, so the frame count has to begin at zero again.
        frames_ = 0;
    }
}

TEST_F(MatchOverLive, AChallengeAnsweredAfterTheTenSecondsIsRefused) {
    start({"active_match=true", "coin_cat_num=1000"});
    finish(1, {0.9, 0.5});  // the answer 4 s after sending
    MatchOver* screen = result();
    ASSERT_TRUE(screen);
    // Sent at 9 s, still within the ten; the answer falls due at 13 s, which is too late.
    seconds(9.0);
    const int coins = ConfigData::getInstance()->getCoinCat();
    tap(screen->getButton(MatchOver::kBtnAgain));
    seconds(4.1);
    EXPECT_EQ(screen->getLastTip(), "Your rival said no!");
    EXPECT_FALSE(screen->getSendDialog()->isVisible());
    EXPECT_EQ(game()->getFrontScreenName(), kLayerMatchOver);
    // The cost is only taken when a rematch starts, so a refusal leaves the coins as they were.
    EXPECT_EQ(ConfigData::getInstance()->getCoinCat(), coins);
    // And the challenge button says so from now on.
    seconds(1.0);
    tap(screen->getButton(MatchOver::kBtnAgain));
    EXPECT_EQ(screen->getLastTip(), "Your rival said no!");
    EXPECT_FALSE(screen->getSendDialog()->isVisible());
}

TEST_F(MatchOverLive, RefusingOrIgnoringTheOpponentsChallengeClosesTheChallengeButton) {
    for (bool refuse : {true, false}) {
        SCOPED_TRACE(refuse);
        start({"active_match=true", "coin_cat_num=1000"});
        // The first draw, 0.1, makes the rival challenge; the second sets the delay, 2 + 3 * 0 = 2
        // s.
        finish(0, {0.1, 0.0});  // the opponent challenges 2 s after the screen appears
        MatchOver* screen = result();
        ASSERT_TRUE(screen);
        seconds(2.1);
        ASSERT_TRUE(screen->getReceiveDialog() && screen->getReceiveDialog()->isVisible());
        auto* text = dynamic_cast<qv::ui::Text*>(qv::ui::seekNodeByName(screen->getReceiveDialog(), "tip_txt_0"));
        ASSERT_TRUE(text);
        EXPECT_EQ(text->getString(), "(Refusing in 10 s)");
        // Either a tap on refuse or the countdown running out; both must end in the same state.
        if (refuse) tap(screen->getButton(MatchOver::kBtnRefuse));
        else seconds(10.0);
        EXPECT_FALSE(screen->getReceiveDialog()->isVisible());
        EXPECT_TRUE(screen->isPlayerRefused());
        seconds(0.6);
        tap(screen->getButton(MatchOver::kBtnAgain));
        EXPECT_EQ(screen->getLastTip(), "You turned it down!");
        // The send dialog may never have been made in this test, so null counts as not shown.
        EXPECT_FALSE(screen->getSendDialog() && screen->getSendDialog()->isVisible());
        session_.close();
        frames_ = 0;
    }
}

TEST_F(MatchOverLive, CancellingTheChallengeDisablesTheButtonAndDropsTheOpponentsChallenge) {
    start({"active_match=true", "coin_cat_num=1000"});
    // The draws in turn: the rival does challenge, after 2 + 3 / 3 = 3 s, and the answer to the
    // player's own challenge would come about 5 s after sending.
    finish(0, {0.1, 1.0 / 3.0, 0.99});  // the opponent would challenge 3 s in
    MatchOver* screen = result();
    ASSERT_TRUE(screen);
    seconds(1.0);
    tap(screen->getButton(MatchOver::kBtnAgain));
    seconds(0.5);
    tap(screen->getButton(MatchOver::kBtnCancel));
    EXPECT_FALSE(screen->getSendDialog()->isVisible());
    EXPECT_FALSE(screen->getButton(MatchOver::kBtnAgain)->isEnabled());
    // Passes both the rival's challenge at 3 s and the cancelled answer at about 6 s; neither may
    // have any effect.
    seconds(8.0);
    EXPECT_FALSE(screen->getReceiveDialog() && screen->getReceiveDialog()->isVisible());
    EXPECT_EQ(game()->getFrontScreenName(), kLayerMatchOver);
}

TEST_F(MatchOverLive, ShowingTheResultAgainWithoutANewMatchMovesAndPaysNothing) {
    start({"active_match=true", "coin_cat_num=0"});
    finish(0, {});
    seconds(1.0);
    EXPECT_EQ(match()->getRankAchieveValue(), 1);
    EXPECT_EQ(ConfigData::getInstance()->getCoinCat(), 130);
    // Opens the screen again without setting a new outcome, so the match has already been settled.
    game()->jumpToMatchOver();
    seconds(1.0);
    EXPECT_EQ(match()->getRankAchieveValue(), 1);
    EXPECT_EQ(ConfigData::getInstance()->getCoinCat(), 130);
    EXPECT_EQ(result()->getResult(), 0);
    // The double video of that same win still pays once.
    game()->onADSccussCallFunc(7, 3, 1);
    // The same answer twice: only the first may pay, 130 + 130 = 260.
    game()->onADSccussCallFunc(7, 3, 1);
    EXPECT_EQ(ConfigData::getInstance()->getCoinCat(), 260);
    // The counter on the screen has to follow the stored coins, not just the store itself.
    auto* counter = dynamic_cast<qv::ui::TextAtlas*>(result()->findWidget("atlas_01"));
    ASSERT_TRUE(counter);
    EXPECT_EQ(counter->getString(), "260");
}

TEST_F(MatchOverLive, KeepingTheRankAlsoKeepsItsMatchTerms) {
    start({"active_match=true", "rankvalue=rd_3_0_0"});
    // The loss takes Platinum 5 down to Gold 1, and the entry cost moves with the rank.
    finish(1, {});
    seconds(1.0);
    EXPECT_EQ(match()->getMatchCostCoin(), 190);  // Gold 1
    game()->onADSccussCallFunc(7, 4, 1);
    // Platinum 5 is rd_3_0_0, so its index is 3 * 5 + 0 = 15.
    EXPECT_EQ(match()->getRankAchieveValue(), 15);
    EXPECT_EQ(match()->getMatchCostCoin(), 200);  // Platinum 5 again
    // A double answer on a loss pays nothing.
    const int coins = ConfigData::getInstance()->getCoinCat();
    game()->onADSccussCallFunc(7, 3, 1);
    EXPECT_EQ(ConfigData::getInstance()->getCoinCat(), coins);
}

TEST_F(MatchOverLive, LeavingTheScreenCancelsAPendingAnswer) {
    start({"active_match=true", "coin_cat_num=1000"});
    // The second draw gives 3.5 s, rounded to 4, so the answer is due 4 s after the tap.
    finish(0, {0.9, 0.5});
    MatchOver* screen = result();
    ASSERT_TRUE(screen);
    seconds(1.0);
    tap(screen->getButton(MatchOver::kBtnAgain));
    const int coins = ConfigData::getInstance()->getCoinCat();
    seconds(1.0);
    game()->jumpToAchieveLayer();
    // Well past the due time: an answer still pending would bring the match screen to the front
    // and take the cost.
    seconds(6.0);
    EXPECT_EQ(game()->getFrontScreenName(), kLayerAchieve);
    EXPECT_EQ(ConfigData::getInstance()->getCoinCat(), coins);
    EXPECT_FALSE(screen->getSendDialog()->isVisible());
}

TEST_F(MatchOverLive, TheNextMatchWantsTheEntryCostAndOpensMatchmaking) {
    start({"active_match=true", "coin_cat_num=0"});
    finish(1, {});
    seconds(1.0);
    MatchOver* screen = result();
    ASSERT_TRUE(screen);
    tap(screen->getButton(MatchOver::kBtnRestart));
    EXPECT_EQ(screen->getLastTip(), "Not enough cat coins!");
    EXPECT_EQ(game()->getFrontScreenName(), kLayerMatchOver);
    tap(screen->getButton(MatchOver::kBtnAgain));
    EXPECT_EQ(screen->getLastTip(), "Not enough cat coins!");
    // The tip is the same text as after the first tap, so the missing dialog is what shows that no
    // challenge went out.
    EXPECT_FALSE(screen->getSendDialog() && screen->getSendDialog()->isVisible());
    // Exactly the entry cost, the smallest amount that must be enough.
    ConfigData::getInstance()->saveToLocalCoinCat(match()->getMatchCostCoin(), false);
    // Waits out the half second during which a pressed button takes no second press.
    seconds(0.6);
    tap(screen->getButton(MatchOver::kBtnRestart));
    EXPECT_EQ(game()->getFrontScreenName(), kLayerMatchView);
    // Nothing is paid here: matchmaking takes the cost when it starts the match.
    EXPECT_EQ(ConfigData::getInstance()->getCoinCat(), match()->getMatchCostCoin());
}

// ---- achievements

TEST_F(MatchOverLive, ANewPlayerSeesThirtyOneItemsWithOnlyTheFirstReady) {
    start({"active_match=true"});
    game()->jumpToAchieveLayer();
    seconds(0.5);
    AchieveView* view = achieve();
    ASSERT_TRUE(view);
    ASSERT_EQ(view->getItems().size(), 31u);
    // With no rank gained yet, index 0 is the only one reached.
    for (int i = 0; i < 31; ++i) EXPECT_EQ(view->isItemReady(i), i == 0) << i;
    const std::string stored = qv::UserDefault::getInstance().getStringForKey("matchAchieve");
    // Each record ends with a comma, the last one too, so counting commas counts records.
    EXPECT_EQ(std::count(stored.begin(), stored.end(), ','), 31);
    EXPECT_EQ(stored.substr(0, 18), "A_0_0,A_1_0,A_2_0,");
    EXPECT_EQ(stored.back(), ',');
    // The King item reads its own name and shows no sub-level number.
    qv::ui::Layout* king = view->getItems()[30];
    auto* tx = dynamic_cast<qv::ui::Text*>(king->getChildByName("tx"));
    ASSERT_TRUE(tx);
    EXPECT_EQ(tx->getString(), "Reach King");
    EXPECT_FALSE(king->getChildByName("lv_txt_num")->isVisible());
    // The item just before King still shows its number, so the label is hidden for King alone.
    EXPECT_TRUE(view->getItems()[29]->getChildByName("lv_txt_num")->isVisible());
}

// A finger drags the list up to its end: the King row then lies whole inside the list, and every
// rank label inside its own row.
TEST_F(MatchOverLive, TheRankListScrollsToItsLastRowWhole) {
    start({"active_match=true"});
    game()->jumpToAchieveLayer();
    seconds(0.5);
    AchieveView* view = achieve();
    ASSERT_TRUE(view && view->getListView());
    qv::ui::ListView* list = view->getListView();
    const qv::Rect lb = list->getLocalBounds();
    // Starts 60 units above the lower edge, so the finger goes down inside the list and has room
    // to move up.
    const qv::Vec2 low = list->convertToWorldSpace(qv::Vec2(lb.midX(), lb.minY() + 60.f));
    auto* d = qv::Director::getInstance()->getEventDispatcher();
    // Each drag moves 10 * 60 = 600 units, so twelve are meant to reach the end whatever the list
    // does with the last ones.
    for (int drag = 0; drag < 12; ++drag) {
        d->handleTouchBegan(0, low);
        for (int i = 1; i <= 10; ++i) {
            d->handleTouchMoved(0, low + qv::Vec2(0.f, 60.f * static_cast<float>(i)));
            // One frame per move, so the list follows the finger step by step.
            seconds(1.0 / 60.0);
        }
        d->handleTouchEnded(0, low + qv::Vec2(0.f, 600.f));
        seconds(0.1);
    }
    EXPECT_GT(list->getScrollOffset(), 0.f);
    // Converts two opposite corners to world space, so that rectangles from different parents can
    // be compared. This holds as long as nothing is rotated.
    const auto worldRect = [](const qv::Node* n) {
        const qv::Rect b = n->getLocalBounds();
        const qv::Vec2 a = n->convertToWorldSpace(qv::Vec2(b.minX(), b.minY()));
        const qv::Vec2 c = n->convertToWorldSpace(qv::Vec2(b.maxX(), b.maxY()));
        return qv::Rect(a.x, a.y, c.x - a.x, c.y - a.y);
    };
    const qv::Rect inList = worldRect(list);
    qv::ui::Layout* king = view->getItems().back();
    const qv::Rect row = worldRect(king);
    // Half a unit of slack absorbs float rounding in the conversions.
    EXPECT_GE(row.minY(), inList.minY() - 0.5f);
    EXPECT_LE(row.maxY(), inList.maxY() + 0.5f);
    for (qv::ui::Layout* item : view->getItems()) {
        // The row's first child is its background, which serves as the visible bounds of the row.
        const qv::Rect back = worldRect(item->getChildren().front());
        for (const char* part : {"lv_txt", "lv_txt_num"}) {
            const qv::Node* label = item->getChildByName(part);
            // The King row hides its number, so there is nothing to measure.
            if (!label->isVisible()) continue;
            const qv::Rect r = worldRect(label);
            EXPECT_GE(r.minY(), back.minY() - 0.5f) << item->getTag() << " " << part;
            EXPECT_LE(r.maxY(), back.maxY() + 0.5f) << item->getTag() << " " << part;
        }
    }
}

TEST_F(MatchOverLive, WithTheModeNotActiveNoItemReacts) {
    // Index 10 has been reached, so several items would be ready if the mode were active; only the
    // missing active_match holds them back.
    start({"reach_index_v=10"});
    game()->jumpToAchieveLayer();
    seconds(0.5);
    for (int i = 0; i < 31; ++i) {
        auto* btn = dynamic_cast<qv::ui::Button*>(achieve()->getItems()[static_cast<size_t>(i)]->getChildByName("btn"));
        ASSERT_TRUE(btn);
        EXPECT_FALSE(btn->isTouchEnabled()) << i;
    }
}

TEST_F(MatchOverLive, TakingIndexThreeStoresItsRecordAndPaysOnce) {
    // With index 3 reached, items 0 to 3 can be taken; starting from no coins and no hints makes
    // the reward easy to read.
    start({"active_match=true", "reach_index_v=3", "coin_cat_num=0", "left_tip_times=0"});
    game()->jumpToAchieveLayer();
    seconds(0.5);
    AchieveView* view = achieve();
    ASSERT_TRUE(view);
    // Read after the list has opened, because a new player's records are only written then.
    const std::string before = qv::UserDefault::getInstance().getStringForKey("matchAchieve");
    tap(dynamic_cast<qv::ui::Widget*>(view->getItems()[3]->getChildByName("btn")));
    // The tap only marks the item; nothing is paid until the dialog is confirmed.
    EXPECT_EQ(view->getPendingIndex(), 3);
    ASSERT_TRUE(view->getDialog()->isVisible());
    seconds(2.0);
    auto* sure = dynamic_cast<qv::ui::Widget*>(qv::ui::seekNodeByName(view->getDialog(), "btn_sure"));
    tap(sure);
    // Bronze 2's reward: 160 coins and a hint.
    EXPECT_EQ(ConfigData::getInstance()->getCoinCat(), 160);
    EXPECT_EQ(qv::UserDefault::getInstance().getIntegerForKey("left_tip_times"), 1);
    std::string expected = before;
    // Builds the expected text from the old one, so the check also proves that no other record
    // changed.
    expected.replace(expected.find("A_3_0,"), 6, "A_3_1,");
    EXPECT_EQ(qv::UserDefault::getInstance().getStringForKey("matchAchieve"), expected);
    EXPECT_FALSE(view->getDialog()->isVisible());
    EXPECT_FALSE(view->isItemReady(3));
    // Taking one item leaves the lower ones ready, so rewards can be taken in any order.
    EXPECT_TRUE(view->isItemReady(2));
    // A second confirm, or a tap on the taken item, grants nothing.
    view->onGetReward();
    // Called directly, past the buttons, so the view's own checks have to refuse the repeat.
    view->onRefeshGetList(3);
    view->onGetReward();
    EXPECT_EQ(ConfigData::getInstance()->getCoinCat(), 160);
    EXPECT_EQ(view->getPendingIndex(), -1);
    // Indices outside the ladder are ignored.
    view->onRefeshGetList(31);
    view->onRefeshGetList(-2);
    EXPECT_EQ(view->getPendingIndex(), -1);
}

}  // namespace
