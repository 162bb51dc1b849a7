// The reward box dialog on the play screen through the headless runner: five openings a day by
// video, each drawing one reward, then 0/5, grey, and the tip to come back tomorrow. The real play
// screen runs; a probe subclass notes what its dialog shows every frame.
#include <filesystem>
#include <fstream>

#include "FrameProbe.h"
#include "ScenarioFixture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/screens/Dialog.h"
#include "game/screens/GameLayer.h"

namespace {

// What the reward dialog showed in one frame, stamped with the director's clock. A field keeps its
// default when its widget is not found, so an empty gift means no visible gift and not an unnamed
// animation.
struct DialogNote {
    double t = 0;
    bool dialog = false;
    std::string count;
    bool grey = false;
    bool iconsGrey = false;
    bool outline = false;
    std::string gift;
    std::vector<std::string> toasts;
};

class ProbedPlay : public FrameProbe<GameLayer, ProbedPlay> {
public:
    explicit ProbedPlay(std::vector<DialogNote>* journal) : journal_(journal) {}

private:
    // note() is private, and the base is handed this class as a template argument, so it needs
    // friendship to call it.
    friend class FrameProbe<GameLayer, ProbedPlay>;
    void note() {
        DialogNote n;
        n.t = qv::Director::getInstance()->getTotalTime();
        auto* d = dynamic_cast<Dialog*>(getRewardDialog());
        // A frame without a reward dialog leaves no entry at all, so the journal can have gaps in
        // time.
        if (!d) return;
        // A closed dialog is still noted, with this flag false. That lets the first test read the
        // gift animation before the dialog has been opened.
        n.dialog = d->getDialog() && d->getDialog()->isVisible();
        if (auto* text = dynamic_cast<qv::ui::Text*>(d->findWidget("Text_1"))) {
            n.count = text->getString();
            n.outline = text->isOutlineEnabled();
        }
        if (auto* b = dynamic_cast<qv::ui::Button*>(d->findWidget("btn_open_1"))) n.grey = b->isGrayscale();
        // Both icons have to be grey; one alone leaves the flag false.
        n.iconsGrey = qv::isNodeGrayscale(d->findWidget("img_0")) && qv::isNodeGrayscale(d->findWidget("img_1"));
        if (d->getGift() && d->getGift()->isVisible() && d->getGiftAni()) n.gift = d->getGiftAni()->getLastAnimationName();
        // Tips hang on the running scene and not on the dialog. Every label directly under a
        // system_tip node is gathered, so two tips at once would show as two entries.
        for (qv::Node* c : qv::Director::getInstance()->getRunningScene()->getChildren())
            if (c->getName() == "system_tip")
                for (qv::Node* l : c->getChildren())
                    if (auto* label = dynamic_cast<qv::Label*>(l)) n.toasts.push_back(label->getString());
        journal_->push_back(n);
    }
    std::vector<DialogNote>* journal_;
};

// Level 2, the one the scripts play, is a path through all nine cells of a 3x3 board.
const char* const kLevels = R"({
"1":[[0,0],[1,0],[2,0],[2,1],[2,2]],
"2":[[0,0],[1,0],[2,0],[2,1],[1,1],[0,1],[0,2],[1,2],[2,2]]
})";

class RewardBoxScenario : public ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        ASSERT_TRUE(assets_.ok());
        std::filesystem::create_directories(assets_.path() + "/config");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a run can read it.
        std::ofstream(assets_.file("config/Level1.json")) << kLevels;
        std::vector<DialogNote>* j = &journal;
        // The lambda holds a plain pointer to the fixture's journal, which the fixture owns and
        // which has to outlive the screens made here.
        ScreenFactory::setOverride(kLayerGame, [j]() -> BaseFrame* { return qv::createAutoreleased<ProbedPlay>(j); });
    }
    runner::AppOptions boxOptions() const {
        runner::AppOptions o = options({"newcome_flag=false", "UnlockLeve1_Grade=2"});
        o.assetsDir = assets_.path();
        return o;
    }
    const DialogNote& at(double t) const { return noteAt(journal, t); }
    // Counts skins by commas, as each entry ends with one: "1,4," gives 2. A store without the key
    // counts as "1,", one skin, so differences between two states also work before the first skin
    // is won.
    static int skinsOwned(const ScenarioRun& r, size_t i) {
        const auto& store = r.state(i)["store"];
        const std::string s = store.HasMember("unlock_skin_list") ? store["unlock_skin_list"].GetString() : "1,";
        return static_cast<int>(std::count(s.begin(), s.end(), ','));
    }

    qvtest::TempDir assets_;
    std::vector<DialogNote> journal;
};

}  // namespace

TEST_F(RewardBoxScenario, FiveOpeningsADayThenGreyAndComeBackTomorrow) {
    std::string script = "wait 2.5\nplay 1 2\nwait 1\nstate\npress reward_gift\nwait 0.5\nstate\n";
    // Each round takes its state while the dialog is still open, then closes and reopens it. The
    // last reopening is the spent dialog that state 7 looks at.
    for (int i = 0; i < 5; ++i) script += "press btn_open_1\nwait 4\nstate\npress btn_close\nwait 0.3\npress reward_gift\nwait 0.5\n";
    script += "state\npress btn_open_1\nwait 0.3\nstate\n";
    ScenarioRun r = run(script, boxOptions());
    ASSERT_EQ(r.code, 0) << r.err;
    // State 0 is before the dialog, 1 the fresh dialog, 2 to 6 follow one video each, 7 is the
    // spent dialog and 8 the refused press: 2 + 5 + 2 = 9.
    ASSERT_EQ(r.states.size(), 9u);
    EXPECT_EQ(at(t(r, 0)).gift, "libao2");
    EXPECT_EQ(at(t(r, 1)).count, "5/5");
    EXPECT_FALSE(at(t(r, 1)).grey);
    EXPECT_TRUE(at(t(r, 1)).outline);
    // Each video: one opening taken, exactly one reward drawn (200 coins or one skin).
    for (size_t i = 2; i <= 6; ++i) {
        // Openings left: state 2 has 4, state 6 has 0.
        EXPECT_EQ(storeInt(r, i, "surprise_times"), static_cast<int>(6 - i)) << i;
        // Rewards are measured against the state before, so each round is judged alone whatever
        // the earlier draws gave.
        const int coins = r.state(i)["coins"].GetInt() - r.state(i - 1)["coins"].GetInt();
        const int skins = skinsOwned(r, i) - skinsOwned(r, i - 1);
        EXPECT_TRUE((coins == 200 && skins == 0) || (coins == 0 && skins == 1)) << i << ": " << coins << " " << skins;
        EXPECT_EQ(r.state(i)["host"]["adsShown"].GetInt(), static_cast<int>(i - 1)) << i;
    }
    EXPECT_EQ(storeInt(r, 6, "can_open_times"), 0);
    const DialogNote& spent = at(t(r, 7));
    EXPECT_TRUE(spent.dialog);
    EXPECT_EQ(spent.count, "0/5");
    EXPECT_TRUE(spent.grey);
    EXPECT_TRUE(spent.iconsGrey);
    EXPECT_FALSE(spent.outline);
    EXPECT_EQ(spent.gift, "libao1");
    // A press now asks for no video and says so.
    EXPECT_EQ(r.state(8)["host"]["adsShown"].GetInt(), 5);
    // The whole list is compared, so a missing tip, a second one or another text all fail.
    EXPECT_EQ(at(t(r, 8)).toasts, (std::vector<std::string>{"Try again tomorrow"}));
    EXPECT_EQ(storeInt(r, 8, "surprise_times"), 0);
    EXPECT_EQ(r.state(8)["coins"].GetInt(), r.state(6)["coins"].GetInt());
}

TEST_F(RewardBoxScenario, OneVideoResultDrawsOneRewardAndAStrayOneDrawsNothing) {
    ScenarioRun r = run(
        "wait 2.5\nplay 1 2\nwait 1\npress reward_gift\nwait 0.5\nstate\npress btn_open_1\nwait 4\nstate\n"
        "host video 2 1 1\nwait 2\nstate\n",  // the same answer again, asked by nobody
        boxOptions());
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.states.size(), 3u);
    EXPECT_EQ(storeInt(r, 1, "surprise_times"), 4);
    EXPECT_EQ(storeInt(r, 2, "surprise_times"), 4);
    // Puts both kinds of reward on one scale by counting a skin beyond the first as 200. Coins won
    // give 200 + 200 * 0, a skin won gives 0 + 200 * 1; no reward would give 0 and two would give
    // 400.
    const int coins = r.state(1)["coins"].GetInt() + 200 * (skinsOwned(r, 1) - 1);
    EXPECT_EQ(coins, 200);
    // The draw may give either kind, so coins and skins must both stand still after the stray
    // answer.
    EXPECT_EQ(r.state(2)["coins"].GetInt(), r.state(1)["coins"].GetInt());
    EXPECT_EQ(skinsOwned(r, 2), skinsOwned(r, 1));
    EXPECT_TRUE(r.eventSent("Present:open_video"));
}
