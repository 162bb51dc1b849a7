// The level result screen and its result box through the headless runner: grades and coins by
// time, collecting, the double-reward video (watched, not ready, answered late or twice), the
// next level, and the box filling, counting and opening. The real screen runs; a probe subclass
// notes what it shows every frame (the runner's state lines say nothing of it).
#include <filesystem>
#include <fstream>
#include <set>

#include "FrameProbe.h"
#include "ScenarioFixture.h"
#include "engine/scene/Director.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "game/screens/OverOneGrade.h"

namespace {

// Reads the string of either kind of label. A null pointer fails both casts and gives "", as does
// a node of another type, so a widget that was not found compares as empty text instead of
// crashing the probe.
std::string textOf(const qv::Node* n) {
    if (auto* t = dynamic_cast<const qv::ui::Text*>(n)) return t->getString();
    if (auto* a = dynamic_cast<const qv::ui::TextAtlas*>(n)) return a->getString();
    return "";
}

// Walks from the node up through its parents, because a node can have its own flag set and still
// be hidden by a container above it. The loop tests nothing for null, so null returns true.
bool shown(const qv::Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// What the result screen showed on one frame. The texts are copied as strings, not kept as node
// pointers, so the tests can read them after the run has ended and its screens are gone.
struct ResultNote {
    double t = 0;
    bool visible = false;
    int state = 0;
    int grade = 0;
    long reward = 0;
    std::string points, threshold, time, coins, hints;
    int markers = 0;
    float bar = 0;
    bool opening = false;
    bool boxShown = false;
    int rewardType = 0;
    std::string gift;
};

// The real result screen with a recorder attached. The behaviour under test is that of
// OverOneGrade; this class only reads from it, so noting a frame does not change what the next one
// does.
class ProbedResult : public FrameProbe<OverOneGrade, ProbedResult> {
public:
    // The journal is borrowed, not owned: it must outlive the screen, which is why it belongs to
    // the fixture.
    explicit ProbedResult(std::vector<ResultNote>* journal) : journal_(journal) {}

private:
    // The probe base reaches the private note() through the derived type, which needs this
    // friendship.
    friend class FrameProbe<OverOneGrade, ProbedResult>;
    void note() {
        ResultNote n;
        n.t = qv::Director::getInstance()->getTotalTime();
        n.visible = isVisible();
        n.state = getState();
        n.grade = getGrade();
        n.reward = getReward();
        ResultBox& box = getResultBox();
        n.points = textOf(box.widget("atlas_05"));
        // The number of points the box asks for, kept as the text on screen; it moves on to the
        // next step once a box has been closed.
        n.threshold = textOf(box.widget("atlas_06"));
        n.time = textOf(findWidget("time"));
        n.coins = textOf(getPanel()->getChildByName("atlas_01"));
        // Blank while the label is hidden, so a stale number left in a hidden label is not taken
        // for a hint reward.
        n.hints = shown(box.widget("atlas_02")) ? textOf(box.widget("atlas_02")) : "";
        // Adds one for each marker on screen in this frame. The count rises and falls as they fly,
        // so the tests take its peak through mostMarkers().
        for (int i = 0; i < ResultBox::kMarkers; ++i) n.markers += shown(box.marker(i));
        n.bar = box.bar()->getPercentage();
        n.opening = box.isOpening();
        n.boxShown = shown(box.openingBox());
        // The tests below pin the values: 1 is a skin, 2 is coins and 3 is hints.
        n.rewardType = box.lastReward().type;
        // The animation name is noted only while the gift can be seen, so a name in the journal
        // also proves that the gift was on screen.
        n.gift = shown(box.gift()) ? box.gift()->getLastAnimationName() : "";
        journal_->push_back(n);
    }
    std::vector<ResultNote>* journal_;
};

// Chapter 1 of the fixture's level file: each level lists its cells as pairs, in the order of its
// solution. The strokes below depend on these lists, so change both together.
const char* const kLevels = R"({
"1":[[0,0],[1,0],[2,0],[2,1],[2,2]],
"2":[[0,0],[1,0],[2,0],[2,1],[1,1],[0,1],[0,2],[1,2],[2,2]],
"3":[[0,0],[1,0],[2,0],[3,0],[4,0],[4,1],[3,1],[2,1],[1,1],[0,1],[0,2],[1,2],[2,2],[3,2],[4,2],[4,3],[3,3],[2,3],[1,3],[0,3]],
"4":[[0,0],[1,0],[2,0],[3,0],[4,0],[5,0],[5,1],[5,2],[5,3],[5,4],[5,5],[5,6],[4,6],[3,6],[2,6]]
})";
// The winning strokes for levels 1 to 4. Each visits the cells of its level in the listed order,
// and each ends with a newline so that script lines can be appended directly.
const char* const kL1 = "stroke 0 0 1 0 2 0 2 1 2 2\n";
const char* const kL2 = "stroke 0 0 1 0 2 0 2 1 1 1 0 1 0 2 1 2 2 2\n";
const char* const kL3 =
    "stroke 0 0 1 0 2 0 3 0 4 0 4 1 3 1 2 1 1 1 0 1 0 2 1 2 2 2 3 2 4 2 4 3 3 3 2 3 1 3 0 3\n";
const char* const kL4 = "stroke 0 0 1 0 2 0 3 0 4 0 5 0 5 1 5 2 5 3 5 4 5 5 5 6 4 6 3 6 2 6\n";

// A player past the tutorial, for whom the scripts can open levels 1 to 4 with "play". Tests that
// need a newcomer or another chapter pass their own list instead.
const std::vector<std::string> kPlayer = {"newcome_flag=false", "UnlockLeve1_Grade=4"};

// Works on a copy, so settings added for one test do not leak into kPlayer and the next one.
std::vector<std::string> with(std::vector<std::string> more) {
    std::vector<std::string> sets = kPlayer;
    sets.insert(sets.end(), more.begin(), more.end());
    return sets;
}

// Plays levels on the real play screen and swaps just the result screen for its probe, so the
// grade, time and reward arrive by the same route as in the game.
class ResultScenario : public ScenarioTest {
protected:
    // The base set-up runs first; the level file and the screen override must both be in place
    // before a test calls run().
    void SetUp() override {
        ScenarioTest::SetUp();
        ASSERT_TRUE(assets_.ok());
        std::filesystem::create_directories(assets_.path() + "/config");
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // on disk before a run reads it.
        std::ofstream(assets_.file("config/Level1.json")) << kLevels;
        std::vector<ResultNote>* j = &journal;
        // The lambda holds a plain pointer to the journal. Every screen it makes, also in a second
        // run of the same test, appends to that one journal.
        ScreenFactory::setOverride(kLayerOverOne, [j]() -> BaseFrame* { return qv::createAutoreleased<ProbedResult>(j); });
    }
    // The platform is left empty except where a test needs the behaviour of a particular one.
    runner::AppOptions resultOptions(std::vector<std::string> sets, const std::string& platform = "") const {
        runner::AppOptions o = options(std::move(sets));
        o.assetsDir = assets_.path();
        o.platform = platform;
        return o;
    }
    const ResultNote& at(double t) const { return noteAt(journal, t); }
    // Adds up the matches over all state lines, so an event counts only if a "state" follows it in
    // the script. Comparing with a std::string compares the characters, not the pointers.
    static int eventCount(const ScenarioRun& r, const std::string& id) {
        int n = 0;
        for (const auto& s : r.states)
            for (const auto& e : s["events"].GetArray()) n += id == e.GetString();
        return n;
    }
    // How often the result passed from state 1 to state 2.
    int collections() const {
        // Counts the change, not the frames: states 1, 1, 2, 2 give one collection, however long
        // the screen then stays in state 2. An empty journal or a single note gives 0.
        int n = 0;
        for (size_t i = 1; i < journal.size(); ++i) n += journal[i - 1].state == 1 && journal[i].state == 2;
        return n;
    }
    // The distinct values "atlas_05" showed, in order.
    std::vector<std::string> pointsShown() const {
        // Drops repeats of neighbouring frames and frames where the screen is hidden: 8, 8, 9, 9
        // gives 8, 9. A value that came back later would be listed again, so a count running
        // backwards would show up.
        std::vector<std::string> seen;
        for (const auto& n : journal)
            if (n.visible && (seen.empty() || seen.back() != n.points)) seen.push_back(n.points);
        return seen;
    }
    // The highest number seen on one frame, since the markers need not be visible at the moment of
    // a state line.
    int mostMarkers() const {
        int most = 0;
        for (const auto& n : journal) most = std::max(most, n.markers);
        return most;
    }

    qvtest::TempDir assets_;
    std::vector<ResultNote> journal;
};

}  // namespace

// No settings at all, so the script needs no "play": the game starts on the tutorial by itself.
// The two states at 0.45 s and 0.55 s after the stroke lie on either side of the half second
// before the result opens.
TEST_F(ResultScenario, AFreshPlayerWinsTheTutorialCollectsAndGoesOn) {
    ScenarioRun r = run(std::string("wait 2.5\n") + kL1 +
                            "wait 0.45\nstate\nwait 0.1\nstate\n"
                            "wait 4\npress btn_get\nstate\npress btn_next\nwait 0.5\nstate\n",
                        resultOptions({}));
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.states.size(), 4u);
    EXPECT_EQ(r.state(0)["screen"].GetInt(), kLayerGame);
    EXPECT_EQ(r.state(1)["screen"].GetInt(), kLayerOverOne);
    const ResultNote& shownAt = at(t(r, 1));
    // The tutorial's clock stays at zero, which earns the best grade and with it the full 100
    // coins.
    EXPECT_EQ(shownAt.grade, 3);
    EXPECT_EQ(shownAt.reward, 100);
    EXPECT_EQ(shownAt.state, 1);
    EXPECT_EQ(shownAt.coins, "100");
    EXPECT_EQ(r.state(2)["coins"].GetInt(), 100);
    // An entry reads level, dash, grade, comma: level 1 with grade 3.
    EXPECT_EQ(storeText(r, 2, "evalue_chapter_1"), "1-3,");
    EXPECT_EQ(at(t(r, 2) + 0.02).state, 2);  // noted the frame after the press
    EXPECT_EQ(r.state(3)["screen"].GetInt(), kLayerGame);
    EXPECT_EQ(r.state(3)["level"].GetInt(), 2);
    EXPECT_EQ(collections(), 1);
}

TEST_F(ResultScenario, GradesFollowTheTimeAndTheClockReadsMinutesAndSeconds) {
    // Levels 1 to 4 of chapter 1 won in 39, 40, 121 and 125 seconds.
    std::string script = "wait 2.5\n";
    const char* strokes[] = {kL1, kL2, kL3, kL4};
    // 39 and 40 sit on the two sides of the limit between grade 3 and grade 2. The other two are
    // past two minutes, where the grade stays at 1.
    const int seconds[] = {39, 40, 121, 125};
    // The extra 0.3 s puts the stroke well inside a second, so that 39.3 s reads as 39 and a frame
    // more or less cannot tip the clock to the next one.
    for (int i = 0; i < 4; ++i)
        script += "play 1 " + std::to_string(i + 1) + "\nwait " + std::to_string(seconds[i]) + ".3\n" + strokes[i] +
                  "wait 6\nstate\npress btn_get\nstate\nwait 0.6\n";
    ScenarioRun r = run(script, resultOptions(kPlayer));
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.states.size(), 8u);
    const int grades[] = {3, 2, 1, 1};
    const long rewards[] = {100, 70, 50, 50};
    const char* times[] = {"00:39", "00:40", "02:01", "02:05"};
    int coins = 0;
    for (int i = 0; i < 4; ++i) {
        // Two states are taken per level: the even one before Collect shows the offer, the odd one
        // after it shows the payment.
        const ResultNote& n = at(t(r, 2 * i));
        EXPECT_EQ(n.grade, grades[i]) << seconds[i];
        EXPECT_EQ(n.reward, rewards[i]) << seconds[i];
        EXPECT_EQ(n.time, times[i]) << seconds[i];
        // The purse carries over from level to level: 100, 170, 220, 270.
        coins += static_cast<int>(rewards[i]);
        EXPECT_EQ(r.state(2 * i + 1)["coins"].GetInt(), coins) << seconds[i];
    }
    EXPECT_EQ(storeText(r, 7, "evalue_chapter_1"), "1-3,2-2,3-1,4-1,");
}

// The video answers by itself within the 3 s wait. The script then sends the same answer by hand,
// and that second one must pay nothing.
TEST_F(ResultScenario, TheDoubleRewardVideoPaysTwiceTheShownReward) {
    ScenarioRun r = run(std::string("wait 2.5\nplay 1 1\nwait 1\n") + kL1 +
                            "wait 6\nstate\npress btn_double\nwait 3\nstate\n"
                            "host video 3 1 1\nwait 0.5\nstate\n",  // the same answer again
                        resultOptions(kPlayer));
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.states.size(), 3u);
    // Winning alone pays nothing; the reward is only on offer until it is collected or doubled.
    EXPECT_EQ(r.state(0)["coins"].GetInt(), 0);
    EXPECT_EQ(r.state(1)["coins"].GetInt(), 200);
    EXPECT_EQ(at(t(r, 1)).state, 2);
    EXPECT_EQ(at(t(r, 1)).coins, "200");
    EXPECT_EQ(eventCount(r, "Reward:Doubletimes"), 1);
    EXPECT_EQ(r.state(2)["coins"].GetInt(), 200);
    // The repeated answer must not collect again either, so the screen leaves state 1 a single
    // time.
    EXPECT_EQ(collections(), 1);
}

// Advertisements are made to fail after the win and before the press, so the failure meets the
// double button. btn_sure answers the tip, and the plain Collect must still work afterwards.
TEST_F(ResultScenario, AVideoThatIsNotReadyGivesTheTipAndCollectingPaysOnce) {
    ScenarioRun r = run(std::string("wait 2.5\nplay 1 1\nwait 1\n") + kL1 +
                            "host ads fail\nwait 6\npress btn_double\nwait 0.3\nstate\n"
                            "press btn_sure\nwait 0.3\npress btn_get\nwait 0.3\nstate\n",
                        resultOptions(kPlayer, "VivoNative"));
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.states.size(), 2u);
    EXPECT_TRUE(r.eventSent("failedShowVideo"));
    EXPECT_EQ(r.state(0)["coins"].GetInt(), 0);
    // Still waiting to be collected: a failed video must not use up the reward.
    EXPECT_EQ(at(t(r, 0)).state, 1);
    EXPECT_EQ(r.state(1)["coins"].GetInt(), 100);
    EXPECT_FALSE(r.eventSent("Reward:Doubletimes"));
    EXPECT_EQ(collections(), 1);
}

TEST_F(ResultScenario, AVideoAnsweredAfterAPlainCollectPaysOnlyTheMissingHalf) {
    // The answer is held while the player collects; it then arrives, and once more.
    ScenarioRun r = run(std::string("wait 2.5\nplay 1 1\nwait 1\n") + kL1 +
                            "wait 6\nhost hold on\npress btn_double\nwait 2.6\npress btn_get\nstate\n"
                            "host deliver\nwait 0.3\nstate\nhost video 3 1 1\nwait 0.3\nstate\n",
                        resultOptions(kPlayer));
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.states.size(), 3u);
    // The plain collect pays its 100 at once while the video's answer is held back.
    EXPECT_EQ(r.state(0)["coins"].GetInt(), 100);
    // The late answer adds 100, not 200, so the total equals what a doubled reward would have
    // paid. The next answer finds nothing left to pay.
    EXPECT_EQ(r.state(1)["coins"].GetInt(), 200);
    EXPECT_EQ(r.state(2)["coins"].GetInt(), 200);
    EXPECT_EQ(eventCount(r, "Reward:Doubletimes"), 1);
    // The second half is paid without passing from state 1 to state 2 again.
    EXPECT_EQ(collections(), 1);
    EXPECT_EQ(storeText(r, 2, "evalue_chapter_1"), "1-3,");
}

// Starts at 8 points; a win with grade 3 adds 3 and makes 11, which passes the first threshold of
// 10. The 9 s wait leaves time for the counting and for the box to open.
TEST_F(ResultScenario, TheBoxFillsCountsAndOpensWithASkin) {
    ScenarioRun r = run(std::string("wait 2.5\nplay 1 1\nwait 1\n") + kL1 +
                            "wait 9\nstate\npress btn_use\nwait 0.3\nstate\n",
                        resultOptions(with({"gainEvalue_S_Num=8"})));
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.states.size(), 2u);
    // The label counts up one point at a time and goes on past the threshold to 11 instead of
    // stopping at 10.
    EXPECT_EQ(pointsShown(), (std::vector<std::string>{"8", "9", "10", "11"}));
    EXPECT_EQ(mostMarkers(), 3);
    const ResultNote& open = at(t(r, 0));
    EXPECT_TRUE(open.opening);
    EXPECT_TRUE(open.boxShown);
    // 11 points against a threshold of 10 still read as exactly 100 percent.
    EXPECT_FLOAT_EQ(open.bar, 100.f);
    EXPECT_EQ(open.rewardType, 1);
    EXPECT_EQ(storeInt(r, 0, "used_click_times"), 1);
    // Opening the box does not spend the points: the total stays at 11 and the threshold moves up
    // instead.
    EXPECT_EQ(storeInt(r, 0, "gainEvalue_S_Num"), 11);
    const std::string skins = storeText(r, 0, "unlock_skin_list");
    // Every entry of the list ends in a comma, so two commas mean two skins: the one owned from
    // the start and the new one.
    EXPECT_EQ(std::count(skins.begin(), skins.end(), ','), 2) << skins;
    // Put on: the box closes, the next threshold shows, the new skin is worn.
    const ResultNote& closed = at(t(r, 1));
    EXPECT_FALSE(closed.opening);
    EXPECT_FALSE(closed.boxShown);
    EXPECT_EQ(closed.threshold, "15");
    EXPECT_EQ(closed.gift, "libao1");
    EXPECT_NE(storeInt(r, 1, "skin_index"), 1);
    EXPECT_TRUE(r.eventSent("use_now"));
}

TEST_F(ResultScenario, TheFirstBoxGivesCoinsWhenEverySkinIsOwned) {
    std::string all;
    // Builds "1,2,...,45," in the form of the stored list, with the trailing comma, so that no
    // skin is left to give.
    for (int s = 1; s <= 45; ++s) all += std::to_string(s) + ",";
    ScenarioRun r = run(std::string("wait 2.5\nplay 1 1\nwait 1\n") + kL1 + "wait 9\nstate\n",
                        resultOptions(with({"gainEvalue_S_Num=8", "unlock_skin_list=" + all})));
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.states.size(), 1u);
    EXPECT_EQ(at(t(r, 0)).rewardType, 2);
    EXPECT_EQ(r.state(0)["coins"].GetInt(), 200);  // the level's 100 are not collected yet
}

// 13 points plus 3 make 16, past the second threshold of 15. used_click_times=1 tells the screen
// that one box was opened before.
TEST_F(ResultScenario, TheSecondBoxEverOpenedGivesTwoHints) {
    ScenarioRun r = run(std::string("wait 2.5\nplay 1 1\nwait 1\n") + kL1 + "wait 9\nstate\n",
                        resultOptions(with({"gainEvalue_S_Num=13", "used_click_times=1"})));
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.states.size(), 1u);
    EXPECT_EQ(at(t(r, 0)).rewardType, 3);
    EXPECT_EQ(at(t(r, 0)).hints, "2");
    // The player started with no banked hints, so the whole balance is the box's gift.
    EXPECT_EQ(storeInt(r, 0, "left_tip_times"), 2);
    EXPECT_EQ(storeInt(r, 0, "used_click_times"), 2);
}

TEST_F(ResultScenario, AWinAddingNoPointsFliesNoMarkers) {
    // Level 1 already holds its 3 points; below the threshold nothing opens, at it the box waiting
    // from before opens.
    for (const auto& [total, opens] : {std::pair{"5", false}, std::pair{"10", true}}) {
        // Both passes share the fixture's journal; without this the second would also see the
        // points noted in the first.
        journal.clear();
        ScenarioRun r = run(std::string("wait 2.5\nplay 1 1\nwait 1\n") + kL1 + "wait 6\nstate\n",
                            resultOptions(with({"evalueSNum_chapter_1=1-1-3,", std::string("gainEvalue_S_Num=") + total,
                                                "used_click_times=0"})));
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(mostMarkers(), 0) << total;
        // A single entry means the label never moved. With 5 points the box stays shut; 10 meets
        // the threshold exactly, and that is enough to open it.
        EXPECT_EQ(pointsShown(), (std::vector<std::string>{total})) << total;
        EXPECT_EQ(at(t(r, 0)).boxShown, opens) << total;
        EXPECT_EQ(storeInt(r, 0, "used_click_times"), opens ? 1 : 0) << total;
    }
}

namespace {

// The level select as far as the result screen sees it: the chapter it was opened at.
class RecordingSelect : public BaseFrame, public LevelSelectScreen {
public:
    // The list belongs to the test and must outlive the screen.
    explicit RecordingSelect(std::vector<int>* chapters) : chapters_(chapters) {}
    bool init() override {
        // The base set-up has to succeed first. The screen then starts hidden, until resetView()
        // shows it.
        if (!BaseFrame::init()) return false;
        setVisible(false);
        return true;
    }
    using BaseFrame::resetView;
    void resetView() override { setVisible(true); }
    void onLeft() override { setVisible(false); }
    // Notes the chapter on each call, so the test reads the last entry for the chapter that was
    // finally asked for.
    void setChapterNum(const int& chapter) override { chapters_->push_back(chapter); }
    void initCurMoveNum(const int&) override {}
    void resetView(const int&, const int&) override {}

private:
    std::vector<int>* chapters_;
};

}  // namespace

TEST_F(ResultScenario, TheLastLevelOfAChapterLeadsToTheNextChapter) {
    // Two chapters: 9 lines of three cells, then 3 more.
    std::string levels = "{";
    // The comma goes before every entry but the first, which keeps the text valid JSON. Three
    // cells in a row make each level solvable by one short stroke.
    for (int i = 1; i <= 12; ++i) levels += (i > 1 ? ",\"" : "\"") + std::to_string(i) + "\":[[0,0],[1,0],[2,0]]";
    // Opening the file for writing empties it, so these levels replace the ones from SetUp().
    std::ofstream(assets_.file("config/Level1.json")) << levels << "}";
    std::vector<int> opened;
    ScreenFactory::setOverride(kLayerChapter, [&opened]() -> BaseFrame* { return qv::createAutoreleased<RecordingSelect>(&opened); });
    const std::string script = "wait 2.5\nplay 1 9\nwait 1\nstroke 0 0 1 0 2 0\nwait 6\npress btn_get\npress btn_next\nwait 0.5\nstate\n";

    // A full chapter opens the match mode; its introduction was seen before.
    // The next chapter locked: its level select, to unlock it there.
    ScenarioRun locked = run(script, resultOptions({"newcome_flag=false", "UnlockLeve1_Grade=9", "active_match_intro=true"}));
    ASSERT_EQ(locked.code, 0) << locked.err;
    EXPECT_EQ(locked.state(0)["screen"].GetInt(), kLayerChapter);
    EXPECT_EQ(opened.back(), 2);

    // Open: its highest open level.
    ScenarioRun open = run(script, resultOptions({"newcome_flag=false", "UnlockLeve1_Grade=9", "UnlockLevel=1", "active_match_intro=true",
                                                  "unlock_chapter_list=1,2,", "UnlockLeve2_Grade=2"}));
    ASSERT_EQ(open.code, 0) << open.err;
    EXPECT_EQ(open.state(0)["screen"].GetInt(), kLayerGame);
    EXPECT_EQ(open.state(0)["chapter"].GetInt(), 2);
    // Level 2, not 1: UnlockLeve2_Grade=2 marks it as the highest one open in that chapter.
    EXPECT_EQ(open.state(0)["level"].GetInt(), 2);
}

TEST_F(ResultScenario, TheWinThatOpensTheMatchModeShowsItsIntroductionOnce) {
    // Five levels passed: the sixth opens the match mode, and its result offers the introduction.
    const std::string win4 = std::string("play 1 4\nwait 1\n") + kL4 + "wait 6\n";
    // pass_levels=5 stands for the five earlier wins, so the script has to play just the sixth.
    ScenarioRun r = run("wait 2.5\n" + win4 + "state\npress btn_mnext\nwait 0.5\nstate\n",
                        resultOptions(with({"pass_levels=5"})));
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.states.size(), 2u);
    EXPECT_TRUE(r.state(1)["store"]["active_match_intro"].GetBool());
    EXPECT_EQ(collections(), 1);  // "later" collects the reward

    // Shown once: the next win has no introduction to press.
    journal.clear();
    ScenarioRun again = run(win4 + "press btn_mnext\n", resultOptions(with({"pass_levels=6"})));
    // The failure is the expected result: the press finds no btn_mnext to act on, and the run ends
    // with code 1.
    EXPECT_EQ(again.code, 1);
}

TEST_F(ResultScenario, ACollectUnderTheMatchIntroductionMeetsItsMask) {
    // The introduction's mask lies over Collect: a finger's tap there pays nothing, and so does
    // the runner's press, which stops the run naming what took the tap.
    const std::string win4 = std::string("play 1 4\nwait 1\n") + kL4 + "wait 6\n";
    ScenarioRun r = run("wait 2.5\n" + win4 + "state\npress btn_get\nstate\n", resultOptions(with({"pass_levels=5"})));
    EXPECT_EQ(r.code, 1);
    // The 7 is the script line of the press: wait, play, wait, stroke, wait, state, press. Adding
    // or removing a line before it changes this number.
    EXPECT_NE(r.err.find("test.txt:7: press btn_get: the tap at its centre ("), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(") was taken by \"bg\" in \"introMatch\"\n"), std::string::npos) << r.err;
    // The run stopped at the press, so the second "state" was never reached.
    EXPECT_EQ(r.states.size(), 1u);
    EXPECT_EQ(collections(), 0);
    EXPECT_EQ(journal.back().state, 1);
}

TEST_F(ResultScenario, ATutorialLevelAfterASlowTimedLevelIsGradedByItsOwnClock) {
    // Two chapters: 9 levels, then one; the newcomer's tutorial is still at level 4.
    std::string levels = "{";
    // All ten levels have the shape of level 1 above, so kL1 solves whichever of them is on
    // screen.
    for (int i = 1; i <= 10; ++i) levels += (i > 1 ? ",\"" : "\"") + std::to_string(i) + "\":[[0,0],[1,0],[2,0],[2,1],[2,2]]";
    std::ofstream(assets_.file("config/Level1.json")) << levels << "}";
    // 125 s on level 1 of chapter 2 (timed), then home, Play: the tutorial level, won in 3 s.
    const std::string script = std::string("wait 2.5\nplay 2 1\nwait 125.3\n") + kL1 +
                               "wait 6\nstate\npress btn_get\nwait 0.6\npress btn_home\nwait 1\npress btn_play\nwait 1\n"
                               "state\nwait 3\n" +
                               kL1 + "wait 6\nstate\npress btn_get\nstate\n";
    // newcome_flag is left unset, so the tutorial is still running, while chapter 2 is already
    // open for the timed level.
    ScenarioRun r = run(script, resultOptions({"UnlockLeve1_Grade=4", "unlock_chapter_list=1,2,"}));
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.states.size(), 4u);
    const ResultNote& timed = at(t(r, 0));
    // 125 s is 2 minutes and 5 seconds; the 0.3 s left over is dropped.
    EXPECT_EQ(timed.time, "02:05");
    EXPECT_EQ(timed.grade, 1);
    EXPECT_EQ(r.state(1)["chapter"].GetInt(), 1);
    EXPECT_EQ(r.state(1)["level"].GetInt(), 4);
    // The tutorial's clock never runs: none of the 125 s are its own.
    const ResultNote& tutorial = at(t(r, 2));
    EXPECT_EQ(tutorial.time, "00:00");
    EXPECT_EQ(tutorial.grade, 3);
    EXPECT_EQ(tutorial.reward, 100);
    // Compared as a difference because the timed level has already paid its own reward into the
    // same purse.
    EXPECT_EQ(r.state(3)["coins"].GetInt() - r.state(2)["coins"].GetInt(), 100);
    // Only the tutorial level appears: the timed win belongs to chapter 2 and must not be entered
    // under chapter 1.
    EXPECT_EQ(storeText(r, 3, "evalue_chapter_1"), "4-3,");
}
