// The runner's own rules seen from a whole run: `play` from the play screen leaves it first,
// `cell` off the board stops the run, a script that cannot be read, a run without --data-dir on
// a temporary directory of its own, one game per data directory, and a quiet normal start.
#include <filesystem>
#include <fstream>

#include "FrameProbe.h"
#include "ScenarioFixture.h"
#include "app/runner/GameSession.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/play/NewComer.h"
#include "game/play/RectFillPath.h"
#include "game/screens/GameLayer.h"

namespace {

struct Look {
    double t = 0;
    bool hand = false;
    size_t bodySteps = 0;
    size_t bodyPath = 0;
    size_t modelPath = 0;
};

// The real play screen, noting the hand and the body at the end of every frame.
class LookedAtGameLayer : public FrameProbe<GameLayer, LookedAtGameLayer> {
public:
    explicit LookedAtGameLayer(std::vector<Look>* journal) : journal_(journal) {}

private:
    friend class FrameProbe<GameLayer, LookedAtGameLayer>;
    void note() {
        Look l;
        l.t = qv::Director::getInstance()->getTotalTime();
        if (NewComer* n = getNewComer()) l.hand = n->isVisible() && n->getHand()->isVisible();
        l.bodySteps = getBoard().body()->getSteps().size();
        l.bodyPath = getBoard().body()->getPath().size();
        l.modelPath = getBoardModel()->getPath().size();
        journal_->push_back(l);
    }
    std::vector<Look>* journal_;
};

// Chapter 1 of the test's own level file (cells in solution order).
const char* const kLevels = R"({
"1":[[0,0],[1,0],[2,0],[2,1],[2,2]],
"2":[[0,0],[1,0],[2,0],[2,1],[1,1],[0,1],[0,2],[1,2],[2,2]],
"3":[[0,0],[1,0],[2,0],[3,0],[4,0],[4,1],[3,1],[2,1],[1,1],[0,1]]
})";

const std::vector<std::string> kPlayer = {"newcome_flag=false", "UnlockLeve1_Grade=3"};

class RunnerCommands : public ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        ASSERT_TRUE(assets_.ok());
        std::filesystem::create_directories(assets_.path() + "/config");
        std::ofstream(assets_.file("config/Level1.json")) << kLevels;
        std::vector<Look>* j = &journal;
        ScreenFactory::setOverride(kLayerGame,
                                   [j]() -> BaseFrame* { return qv::createAutoreleased<LookedAtGameLayer>(j); });
    }
    runner::AppOptions ownLevels(std::vector<std::string> sets) const {
        runner::AppOptions o = options(std::move(sets));
        o.assetsDir = assets_.path();
        return o;
    }
    const Look& at(double t) const { return noteAt(journal, t); }

    qvtest::TempDir assets_;
    std::vector<Look> journal;
};

TEST_F(RunnerCommands, PlayFromTheTutorialLevelTakesTheHandAway) {
    // A first start lands in the tutorial level with the hand; chapter 2 has no tutorial.
    ScenarioRun r = run("wait 2.5\nstate\nplay 2 1\nwait 0.5\nstate\n");
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.states.size(), 2u);
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(r.state(0)["level"].GetInt(), 1);
    EXPECT_TRUE(at(t(r, 0)).hand);
    EXPECT_EQ(r.state(1)["chapter"].GetInt(), 2);
    EXPECT_EQ(r.state(1)["level"].GetInt(), 1);
    EXPECT_FALSE(at(t(r, 1)).hand);
}

TEST_F(RunnerCommands, PlayFromAHalfDrawnLevelStartsTheNextWithoutTheOldBody) {
    ScenarioRun r = run(
        "wait 2.5\nplay 1 3\nwait 0.5\nstroke 0 0 1 0 2 0 3 0\nwait 0.5\nstate\n"
        "play 1 2\nwait 0.02\nstate\n",
        ownLevels(kPlayer));
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.states.size(), 2u);
    EXPECT_EQ(r.state(0)["path"].Size(), 4u);
    EXPECT_EQ(at(t(r, 0)).bodyPath, 4u);
    EXPECT_EQ(r.state(1)["level"].GetInt(), 2);
    EXPECT_EQ(r.state(1)["path"].Size(), 1u);
    const Look& next = at(t(r, 1));
    // The cat lies on the new start at once: no cut back from the old level's body.
    EXPECT_EQ(next.bodySteps, 0u);
    EXPECT_EQ(next.bodyPath, next.modelPath);
}

TEST_F(RunnerCommands, ACellTheBoardDoesNotHaveStopsTheRun) {
    struct Case {
        const char* line;
        const char* named;
    };
    const Case offBoard[] = {
        {"cell 7 0", "(7, 0) is not a cell"},
        {"cell -1 0", "(-1, 0) is not a cell"},
        {"stroke 0 0 1 0 2 2", "(2, 2) is not a cell"},
    };
    for (const Case& c : offBoard) {
        journal.clear();
        const std::string script = std::string("wait 2.5\nplay 1 3\nwait 0.5\nstate\n") + c.line + "\nstate\n";
        ScenarioRun r = run(script, ownLevels(kPlayer));
        EXPECT_EQ(r.code, 1) << c.line;
        EXPECT_NE(r.err.find(std::string("test.txt:5: ") + c.named + " of the board on the front screen"),
                  std::string::npos)
            << c.line << ": " << r.err;
        ASSERT_EQ(r.states.size(), 1u) << c.line;
        EXPECT_EQ(r.state(0)["path"].Size(), 1u) << c.line;
    }

    // Without a board there is nothing to miss: the line does nothing and the run goes on.
    ScenarioRun loading = run("cell 7 0\nstate\n", ownLevels(kPlayer));
    EXPECT_EQ(loading.code, 0) << loading.err;
    EXPECT_NE(loading.err.find("no board on the front screen"), std::string::npos) << loading.err;
}

TEST_F(RunnerCommands, AScriptThatCannotBeReadIsRefused) {
    qvtest::TempDir dir;
    ASSERT_TRUE(dir.ok());
    for (const std::string& script : {dir.path(), dir.file("missing.txt")}) {
        runner::AppOptions o = options();
        o.script = script;
        std::ostringstream out, err;
        runner::HeadlessRunner headless(o, out, err);
        EXPECT_EQ(headless.run(), 2) << script;
        EXPECT_NE(err.str().find("the script \"" + script + "\" cannot be read"), std::string::npos) << err.str();
        EXPECT_TRUE(out.str().empty());
    }
}

TEST_F(RunnerCommands, WithoutADataDirectoryARunPlaysOnATemporaryOne) {
    // Where the desktop game keeps its progress; the run must leave it alone.
    qvtest::TempDir home;
    ASSERT_TRUE(home.ok());
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", home.path().c_str(), 1);

    runner::AppOptions o = options({"coin_cat_num=250"});
    o.dataDir.clear();
    ScenarioRun r = run("state\nwait 2.5\nstate\n", o);
    if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");

    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.states.size(), 2u);
    EXPECT_EQ(r.state(1)["coins"].GetInt(), 250);
    std::string used;
    const std::string prefix = "runner: data directory ";
    for (const auto& l : r.state(0)["log"].GetArray())
        if (std::string line = l.GetString(); line.rfind(prefix, 0) == 0)
            used = line.substr(prefix.size(), line.find(' ', prefix.size()) - prefix.size());
    ASSERT_FALSE(used.empty());
    EXPECT_NE(used.find("quorvel-run-"), std::string::npos) << used;
    EXPECT_FALSE(std::filesystem::exists(used)) << "removed at the end: " << used;
    EXPECT_FALSE(std::filesystem::exists(home.path() + "/quorvel"));

    // A second run starts afresh: nothing of the first one's store is there.
    ScenarioRun again = run("state\n", [&] {
        runner::AppOptions fresh = options();
        fresh.dataDir.clear();
        return fresh;
    }());
    ASSERT_EQ(again.code, 0) << again.err;
    EXPECT_EQ(again.state(0)["coins"].GetInt(), 0);
}

TEST_F(RunnerCommands, ANormalStartLogsNoMissingScreen) {
    ScenarioRun r = run("wait 3\nstate\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.state(0)["screen"].GetInt(), kLayerGame);
    EXPECT_FALSE(r.logHas("Error: GameScene::transitionView wrong"));
}

TEST(GameSessionLock, ASecondGameOnTheSameDataDirectoryIsRefused) {
    qvtest::TempDir data;
    ASSERT_TRUE(data.ok());
    runner::AppOptions o;
    o.dataDir = data.path();
    o.startTime = 1700000000;
    runner::GameSession first, second;
    std::vector<std::string> errors;
    ASSERT_TRUE(first.prepare(o, true, errors)) << errors.at(0);
    EXPECT_TRUE(std::filesystem::exists(data.file(runner::DataDirLock::kFileName)));

    EXPECT_FALSE(second.prepare(o, true, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("the data directory \"" + data.path() + "\" is in use by another game"), std::string::npos)
        << errors[0];

    // Closing the first frees the directory.
    first.close();
    errors.clear();
    EXPECT_TRUE(second.prepare(o, true, errors)) << (errors.empty() ? "" : errors[0]);
    second.close();
}

}  // namespace
