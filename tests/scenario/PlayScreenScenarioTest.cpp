// The play screen through the headless runner: the tutorial level, a level solved by a stroke
// with a cut, hints and their payment, video hints, and the body's step timing. The real play
// screen runs; a probe subclass notes what is on it every frame (the runner's state lines say
// nothing of arrows or the hand), and a stand-in result screen records what it is handed.
#include <filesystem>
#include <fstream>

#include "FrameProbe.h"
#include "ScenarioFixture.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "game/play/Cell.h"
#include "game/play/NewComer.h"
#include "game/play/RectFillPath.h"
#include "engine/scene/Sprite.h"
#include "game/screens/GameLayer.h"
#include "game/shell/BaseFrame.h"
#include "game/shell/ScreenRoles.h"

namespace {

struct Snapshot {
    double t = 0;
    bool visible = false;
    int state = 0;
    int arrows = 0;
    bool hand = false;
    qv::Vec2 handAt;
    bool clock = false, countdown = false, tip = false, video = false;
    int seconds = 0;
    std::size_t path = 0;
    bool bodyAnimating = false;
    std::vector<RectFillPath::_AniStep> steps;
};

// The real play screen, noting itself at the end of every frame.
class ProbedGameLayer : public FrameProbe<GameLayer, ProbedGameLayer> {
public:
    explicit ProbedGameLayer(std::vector<Snapshot>* journal) : journal_(journal) {}

private:
    friend class FrameProbe<GameLayer, ProbedGameLayer>;
    void note() {
        Snapshot s;
        s.t = qv::Director::getInstance()->getTotalTime();
        s.visible = isVisible();
        s.state = getState();
        for (const Cell* c : getBoard().cells()) s.arrows += c && c->isHintShown() && c->getHintMarker()->isVisible();
        if (NewComer* n = getNewComer()) {
            s.hand = n->isVisible() && n->getHand()->isVisible();
            s.handAt = n->getHand()->getPosition();
        }
        const auto shown = [this](const char* name) {
            const qv::Node* n = findWidget(name);
            return n && n->isVisible();
        };
        s.clock = shown("img_bg");
        s.countdown = getCountdownFrame()->isVisible();
        s.tip = shown("btn_tip");
        s.video = shown("btn_video");
        s.seconds = getClockSeconds();
        s.path = getBoardModel()->getPath().size();
        s.bodyAnimating = getBoard().body()->isAnimating();
        s.steps = getBoard().body()->getSteps();
        journal_->push_back(s);
    }
    std::vector<Snapshot>* journal_;
};

class RecordingResult : public BaseFrame, public LevelResultScreen {
public:
    explicit RecordingResult(std::vector<std::string>* journal) : journal_(journal) {}
    bool init() override {
        if (!BaseFrame::init()) return false;
        setVisible(false);
        return true;
    }
    using BaseFrame::resetView;
    void resetView() override { setVisible(true); }
    void onLeft() override { setVisible(false); }
    void resetView(const int& c, const int& l, const unsigned long& s) override {
        char buf[96];
        std::snprintf(buf, sizeof buf, "%.2f %d %d %lu", qv::Director::getInstance()->getTotalTime(), c, l, s);
        journal_->push_back(buf);
    }

private:
    std::vector<std::string>* journal_;
};

// Chapter 1 of the test's own level file (cells in solution order).
const char* const kLevels = R"({
"1":[[0,0],[1,0],[2,0],[2,1],[2,2]],
"2":[[0,0],[1,0],[2,0],[2,1],[1,1],[0,1],[0,2],[1,2],[2,2]],
"3":[[0,0],[1,0],[2,0],[3,0],[4,0],[4,1],[3,1],[2,1],[1,1],[0,1],[0,2],[1,2],[2,2],[3,2],[4,2],[4,3],[3,3],[2,3],[1,3],[0,3]],
"4":[[0,0],[1,0],[2,0],[3,0],[4,0],[5,0],[5,1],[5,2],[5,3],[5,4],[5,5],[5,6],[4,6],[3,6],[2,6]]
})";

class PlayScenario : public ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        ASSERT_TRUE(assets_.ok());
        std::filesystem::create_directories(assets_.path() + "/config");
        std::ofstream(assets_.file("config/Level1.json")) << kLevels;
        std::vector<Snapshot>* j = &journal;
        ScreenFactory::setOverride(kLayerGame, [j]() -> BaseFrame* { return qv::createAutoreleased<ProbedGameLayer>(j); });
        std::vector<std::string>* r = &results;
        ScreenFactory::setOverride(kLayerOverOne, [r]() -> BaseFrame* { return qv::createAutoreleased<RecordingResult>(r); });
    }
    runner::AppOptions playOptions(std::vector<std::string> sets) const {
        runner::AppOptions o = options(std::move(sets));
        o.assetsDir = assets_.path();
        return o;
    }
    const Snapshot& at(double t) const { return noteAt(journal, t); }
    const Snapshot& last() const { return journal.back(); }

    qvtest::TempDir assets_;
    std::vector<Snapshot> journal;
    std::vector<std::string> results;
};

const std::vector<std::string> kPlayer = {"newcome_flag=false", "UnlockLeve1_Grade=4"};

}  // namespace

TEST_F(PlayScenario, TheTutorialLevelShowsEveryArrowAndTheHandUntilTheFirstStep) {
    ScenarioRun r = run(
        "wait 2.5\nstate\n"
        "cell 2 2\nwait 0.3\nstate\n"   // not next to the head: no step, the hand goes on
        "cell 1 0\nwait 1\nstate\n"     // the first step
        "cell 0 0\nwait 1\nstate\n"     // cut back: the hand stays away
        "stroke 0 0 1 0 2 0 2 1 2 2\nstate\nwait 0.6\nstate\n",
        playOptions({}));
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.states.size(), 6u);
    EXPECT_EQ(r.state(0)["screen"].GetInt(), kLayerGame);
    EXPECT_EQ(r.state(0)["level"].GetInt(), 1);
    const Snapshot& shown = at(t(r, 0));
    EXPECT_EQ(shown.arrows, 4);
    EXPECT_TRUE(shown.hand);
    EXPECT_FALSE(shown.clock);
    EXPECT_FALSE(shown.countdown);
    EXPECT_FALSE(shown.tip);
    EXPECT_FALSE(shown.video);
    EXPECT_EQ(shown.seconds, 0);
    EXPECT_EQ(r.state(1)["path"].Size(), 1u);
    EXPECT_TRUE(at(t(r, 1)).hand);
    EXPECT_NE(at(t(r, 1)).handAt, at(t(r, 1) - 0.2).handAt);  // still sliding
    const Snapshot& stepped = at(t(r, 2));
    EXPECT_EQ(r.state(2)["path"].Size(), 2u);
    EXPECT_FALSE(stepped.hand);
    EXPECT_EQ(stepped.arrows, 4);  // the path follows the solution: the arrows stay
    EXPECT_EQ(at(t(r, 2)).handAt, at(t(r, 2) - 0.5).handAt);  // stopped where it was
    EXPECT_FALSE(at(t(r, 3)).hand);
    EXPECT_EQ(r.state(4)["playState"].GetInt(), 2);
    EXPECT_TRUE(r.eventSent("Newcomer:pass_01"));
    EXPECT_EQ(r.state(5)["screen"].GetInt(), kLayerOverOne);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_NE(results[0].find(" 1 1 0"), std::string::npos) << results[0];  // no clock on the tutorial
}

TEST_F(PlayScenario, AStrokeWithACutSolvesTheLevelAndTheResultOpensHalfASecondLater) {
    // Along the bottom, a diagonal to (1, 1) that does not step, up, off the solution to (1, 2),
    // back onto (1, 1) which cuts, and round the left side to the last cell.
    ScenarioRun r = run(
        "wait 2.5\nplay 1 2\nwait 3.2\nstate\n"
        "stroke 0 0 1 0 2 0 1 1 2 1 1 1 1 2 1 1 0 1 0 2 1 2 2 2\nstate\n"
        "wait 0.45\nstate\nwait 0.1\nstate\n",
        playOptions(kPlayer));
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.states.size(), 4u);
    EXPECT_EQ(r.state(0)["playState"].GetInt(), 1);
    EXPECT_TRUE(at(t(r, 0)).clock);
    EXPECT_EQ(at(t(r, 0)).seconds, 3);
    const auto& won = r.state(1);
    EXPECT_EQ(won["playState"].GetInt(), 2);
    ASSERT_EQ(won["path"].Size(), 9u);
    EXPECT_EQ(won["path"][4][0].GetInt(), 1);  // (1, 1) stayed after the cut
    EXPECT_EQ(won["path"][5][0].GetInt(), 0);  // then (0, 1), not (1, 2)
    EXPECT_EQ(r.state(2)["screen"].GetInt(), kLayerGame);  // 0.45 s after the win
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(r.state(3)["screen"].GetInt(), kLayerOverOne);
    double when = 0;
    int chapter = 0, level = 0;
    unsigned long seconds = 0;
    ASSERT_EQ(std::sscanf(results[0].c_str(), "%lf %d %d %lu", &when, &chapter, &level, &seconds), 4);
    EXPECT_EQ(chapter, 1);
    EXPECT_EQ(level, 2);
    EXPECT_EQ(seconds, 3u);
    EXPECT_NEAR(when - t(r, 1), 0.5, 0.05);
    EXPECT_EQ(r.state(3)["store"]["UnlockLeve1_Grade"].GetInt(), 4);
}

TEST_F(PlayScenario, HintsComeFourStepsAtATimeFromTheBankThenTheFreeOnesThenCoins) {
    std::vector<std::string> player = kPlayer;
    player.push_back("left_tip_times=1");
    player.push_back("coin_cat_num=1000");
    ScenarioRun r = run(
        "wait 2.5\nplay 1 3\nwait 0.5\n"
        "stroke 0 0 1 0 2 0\n"
        "press btn_tip\nwait 2\nstate\n"            // 0: the banked hint, the cat back on the start
        "stroke 0 0 1 0 2 0\n"
        "press btn_tip\nwait 2\nstate\n"            // 1: the first free one, four more arrows
        "cell 2 1\nwait 0.02\nstate\n"             // 2: off the solution
        "press btn_tip\nwait 0.1\ncell 0 1\n"       // free 2, then off again
        "press btn_tip\nwait 0.1\ncell 0 1\n"       // free 3
        "press btn_tip\nwait 0.1\ncell 0 1\nstate\n"  // 3: free 4
        "press btn_tip\nwait 0.1\ncell 0 1\nstate\n"  // 4: 100 coins
        "press btn_tip\nwait 0.1\ncell 0 1\nstate\n",  // 5: 150 coins
        playOptions(player));
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.states.size(), 6u);
    const auto store = [&](size_t i, const char* key) { return storeInt(r, i, key); };
    EXPECT_EQ(store(0, "left_tip_times"), 0);
    EXPECT_EQ(store(0, "use_tip_times"), 0);
    EXPECT_EQ(r.state(0)["path"].Size(), 1u);
    EXPECT_EQ(at(t(r, 0)).arrows, 4);
    EXPECT_EQ(store(1, "use_tip_times"), 1);
    EXPECT_EQ(r.state(1)["path"].Size(), 3u);  // following the solution: the cat stayed
    EXPECT_EQ(at(t(r, 1)).arrows, 8);
    EXPECT_EQ(at(t(r, 2)).arrows, 0);
    EXPECT_EQ(store(3, "use_tip_times"), 4);
    EXPECT_EQ(r.state(3)["coins"].GetInt(), 1000);
    EXPECT_EQ(store(4, "use_tip_times"), 5);
    EXPECT_EQ(r.state(4)["coins"].GetInt(), 900);
    EXPECT_EQ(r.state(5)["coins"].GetInt(), 750);
    EXPECT_TRUE(r.eventSent("TipUsed:ByTip"));
}

TEST_F(PlayScenario, AVideoHintArrivesOnlyWithAReceiverTwoKindTwoAnswer) {
    ScenarioRun r = run(
        "wait 2.5\nplay 1 3\nwait 0.5\nhost hold on\n"
        "press btn_video\nwait 3\nstate\n"
        "host video 2 2 0\nhost video 2 1 1\nhost video 6 2 1\nhost video 2 3 0\nwait 2\nstate\n"
        "host video 2 2 1\nwait 2\nstate\n",
        playOptions(kPlayer));
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.states.size(), 3u);
    EXPECT_EQ(r.state(0)["host"]["adsShown"].GetInt(), 1);
    EXPECT_EQ(at(t(r, 0)).arrows, 0);
    EXPECT_EQ(at(t(r, 1)).arrows, 0);
    EXPECT_EQ(r.state(1)["screen"].GetInt(), kLayerGame);
    EXPECT_EQ(at(t(r, 2)).arrows, 4);
    EXPECT_EQ(storeInt(r, 2, "use_tip_times"), 0);  // the video paid for it
}

TEST_F(PlayScenario, AVideoHintCostsNoLevelClockTime) {
    // The advertisement is up for 2 s of frame time; the clock stands still meanwhile.
    ScenarioRun r = run("wait 2.5\nplay 1 3\nwait 0.7\npress btn_video\nstate\nwait 2.1\nstate\n",
                        playOptions(kPlayer));
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.states.size(), 2u);
    EXPECT_EQ(r.state(0)["host"]["adsShown"].GetInt(), 1);
    EXPECT_EQ(at(t(r, 1)).seconds, at(t(r, 0)).seconds);
    EXPECT_EQ(at(t(r, 1)).state, at(t(r, 0)).state);
}

TEST_F(PlayScenario, TheBodyGrowsIn50msAndCutsBackInTheTimesOfItsLength) {
    // Level 4 is a hook of 15 cells: the cat grows along it, is cut back 1 and 12 cells, then
    // grows again and is cut back 3.
    ScenarioRun r = run(
        "wait 2.5\nplay 1 4\nwait 0.5\n"
        "stroke 0 0 1 0\nwait 0.02\nstate\n"
        "wait 0.2\nstroke 1 0 2 0 3 0 4 0 5 0 5 1 5 2 5 3 5 4 5 5 5 6 4 6 3 6\nwait 0.2\n"
        "cell 4 6\nwait 0.02\nstate\nwait 0.2\n"
        "cell 0 0\nwait 0.02\nstate\nwait 0.4\nstate\n"
        "stroke 0 0 1 0 2 0 3 0\nwait 0.2\ncell 0 0\nwait 0.02\nstate\n",
        playOptions(kPlayer));
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.states.size(), 5u);
    const auto total = [&](size_t i) {
        const auto& steps = at(t(r, i)).steps;
        EXPECT_FALSE(steps.empty());
        return steps.empty() ? -1.0 : steps.back().end - steps.front().start;
    };
    const auto& grow = at(t(r, 0)).steps;
    ASSERT_EQ(grow.size(), 1u);
    EXPECT_EQ(grow[0].type, RectFillPath::kAniForward);
    EXPECT_NEAR(total(0), 50.0, 1e-6);
    EXPECT_EQ(r.state(1)["path"].Size(), 13u);
    EXPECT_NEAR(total(1), 70.0, 1e-6);
    const auto& twelve = at(t(r, 2)).steps;
    ASSERT_EQ(twelve.size(), 12u);
    EXPECT_EQ(twelve[0].type, RectFillPath::kAniBackward);
    EXPECT_NEAR(total(2), 300.0, 1e-6);
    EXPECT_NEAR(twelve[5].end - twelve[5].start, 25.0, 1e-6);
    EXPECT_EQ(at(t(r, 4)).steps.size(), 3u);
    EXPECT_NEAR(total(4), 160.0, 1e-6);
    // The long cut ends after its 300 ms: count the frames the body was animating.
    EXPECT_FALSE(at(t(r, 3)).bodyAnimating);
    int frames = 0;
    for (const auto& s : journal)
        if (s.t > t(r, 2) - 0.03 && s.t < t(r, 3) && s.bodyAnimating) ++frames;
    EXPECT_GE(frames, 17);  // 300 ms is 18 frames of 1/60 s
    EXPECT_LE(frames, 19);
}
