// The level tool and the game take the match files through one reader: each bad match term that
// check-match reports on a damaged copy of the shipped files, the real game (in process, headless)
// refuses in the same words, with the match or the reward refused and no coin taken.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ScenarioFixture.h"
#include "app/runner/GameSession.h"
#include "engine/core/Clock.h"
#include "engine/scene/Director.h"
#include "game/data/ConfigData.h"
#include "game/match/AchieveView.h"
#include "game/match/MatchConfig.h"
#include "game/shell/GameScene.h"
#include "support/LogCapture.h"
#include "tools/levels/CheckMatch.h"

namespace {

// Read in binary, so the text is the file's exact bytes. A file that cannot be opened gives an
// empty text; no pattern then matches, and each row that should damage something stops at the
// test's first ASSERT_EQ.
std::string shipped(const std::string& name) {
    std::ifstream in(std::string(QV_SOURCE_DIR) + "/assets/config/" + name + ".json", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Chooses the path the test drives as well as the outcome: Reward goes through the achievements
// screen, the others through matchmaking. It also selects the words that end the expected log
// line.
enum class Refused { Nothing, Match, EveryMatch, Reward };

struct BadTerm {
    const char* name;
    const char* file;     // "match", "matchLv" or "matchAI"
    // The row for the undamaged files uses "x^", which can never match because the start of the
    // text cannot follow an x.
    const char* pattern;  // every match of it is replaced
    // Passed to std::regex_replace as a format string, where a "$" would be special; no row
    // contains one.
    const char* replacement;
    // The line check-match prints and the game logs; in an opponent's table the game names the
    // opponent it drew in place of AI_0_5.
    std::string problem;
    Refused refused;
};

// The player stands at Bronze 5: "rk_0_5", "Lv_0" / "L1", an opponent of Bronze 5 .. 3.
const BadTerm kCases[] = {
    {"ShippedFiles", "match", "x^", "", "", Refused::Nothing},
    {"NegativeEntryCost", "match", R"("rk_0_5":\[50,100,[0-9]+\])", R"("rk_0_5":[-50,100,140])",
     R"(match.json "baseInfo" "rk_0_5" = [-50,100,140]: the entry cost is not 0..100000 coins)", Refused::Match},
    {"ZeroTimeLimit", "match", R"("rk_0_5":\[50,100,[0-9]+\])", R"("rk_0_5":[50,100,0])",
     R"(match.json "baseInfo" "rk_0_5" = [50,100,0]: the time limit is not 1..3600 seconds)", Refused::Match},
    {"NegativeTimeLimit", "match", R"("rk_0_5":\[50,100,[0-9]+\])", R"("rk_0_5":[50,100,-140])",
     R"(match.json "baseInfo" "rk_0_5" = [50,100,-140]: the time limit is not 1..3600 seconds)", Refused::Match},
    {"OpponentTimeZero", "matchAI", R"("1":\[[0-9.]+,[0-9.]+\])", R"("1":[0,20])",
     R"(matchAI.json "AI_0_5" "1" = [0,20]: a time is not above 0 and up to 3600 seconds)", Refused::Match},
    {"OpponentTimeNegative", "matchAI", R"("1":\[[0-9.]+,[0-9.]+\])", R"("1":[-1,20])",
     R"(matchAI.json "AI_0_5" "1" = [-1,20]: a time is not above 0 and up to 3600 seconds)", Refused::Match},
    {"OpponentTimeHuge", "matchAI", R"("1":\[[0-9.]+,[0-9.]+\])", R"("1":[10,1e308])",
     R"(matchAI.json "AI_0_5" "1" = [10,1e308]: a time is not above 0 and up to 3600 seconds)", Refused::Match},
    {"RewardOfABillion", "match", R"("rk_0_5":\[100,1,0\])", R"("rk_0_5":[1000000000,1,0])",
     R"(match.json "achieve" "rk_0_5" = [1000000000,1,0]: the coins are not 0..100000)", Refused::Reward},
    {"HardshipHuge", "match", R"("Lv_0":\{"L1":1,)", R"("Lv_0":{"L1":99999,)",
     R"(match.json "Lv_0" "L1" = 99999: not a hardship 1..31)", Refused::Match},
    {"HardshipNegative", "match", R"("Lv_0":\{"L1":1,)", R"("Lv_0":{"L1":-1,)",
     R"(match.json "Lv_0" "L1" = -1: not a hardship 1..31)", Refused::Match},
    {"HardshipZero", "match", R"("Lv_0":\{"L1":1,)", R"("Lv_0":{"L1":0,)",
     R"(match.json "Lv_0" "L1" = 0: not a hardship 1..31)", Refused::Match},
    {"HardshipText", "match", R"("Lv_0":\{"L1":1,)", R"("Lv_0":{"L1":"x",)",
     R"(match.json "Lv_0" "L1" = "x": not a hardship 1..31)", Refused::Match},
    {"HardshipNull", "match", R"("Lv_0":\{"L1":1,)", R"("Lv_0":{"L1":null,)",
     R"(match.json "Lv_0" "L1" = null: not a hardship 1..31)", Refused::Match},
    {"NoHardshipAtAll", "match", R"("Lv_[0-9]":\{[^}]*\},\n)", "", R"(match.json "Lv_0" = missing: not an object)",
     Refused::Match},
    {"SumOfTwoToThe31Less1", "matchLv", R"("sum":894)", R"("sum":2147483647)",
     R"(matchLv.json "sum" = 2147483647: more than the 894 levels of the level files)", Refused::EveryMatch},
};

// GoogleTest finds this by argument lookup and shows the row's name when it prints the parameter;
// without it the struct would come out as raw bytes.
[[maybe_unused]] void PrintTo(const BadTerm& c, std::ostream* os) { *os << c.name; }

// Steps a GameSession by hand where ScenarioTest::run() would play a whole script, so the test can
// call views and read singletons between frames. start() has to come before seconds(), which
// counts its frames from the clock reading start() takes.
class SharedMatchReader : public ScenarioTest, public ::testing::WithParamInterface<BadTerm> {
protected:
    // The session closes first, while the search paths and game state it ran with are still in
    // place; the base class then resets both. This also runs when an ASSERT ended the test before
    // start(), so close() has to cope with a session that was never prepared.
    void TearDown() override {
        session_.close();
        ScenarioTest::TearDown();
    }
    void start(const std::string& assetsDir) {
        std::vector<std::string> errors;
        // 500 coins are ten times the shipped entry cost of 50, so a refusal cannot be put down to
        // a lack of coins.
        runner::AppOptions o = options({"pass_levels=10", "coin_cat_num=500", "newcome_flag=false", "active_match=true"});
        o.assetsDir = assetsDir;
        ASSERT_TRUE(session_.prepare(o, true, errors)) << (errors.empty() ? "" : errors[0]);
        session_.start();
        startMicros_ = session_.clock()->nowMicros();
        // The scripted starts are past loading after 2.5 s, so after 4 s the screens can be asked
        // for.
        seconds(4.0);
    }
    // Runs whole frames at 60 a second, rounding to the nearest: 4.0 gives 240 frames. The added
    // 0.5 keeps a product that falls just short of a whole number from losing a frame.
    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60.0 + 0.5); ++i) {
            ++frames_;
            // The time comes from the total frame count, not from adding a rounded step: 60 frames
            // make exactly 1000000 microseconds, where 60 steps of 16666 would make 999960. The
            // clock is set before mainLoop, so the frame sees its own time.
            session_.clock()->setMicros(startMicros_ + frames_ * 1000000 / 60);
            qv::Director::getInstance()->mainLoop(1.f / 60.f);
            session_.host()->waitIdle();
        }
    }

    // Declared before session_, so it is destroyed after it and the directory outlives the session
    // that reads from it.
    qvtest::TempDir assets_;
    runner::GameSession session_;
    int64_t startMicros_ = 0;
    long frames_ = 0;
};

TEST_P(SharedMatchReader, TheToolReportsItAndTheGameRefusesItInTheSameWords) {
    const BadTerm& c = GetParam();
    // The order match, matchLv, matchAI is what the index on the next line relies on;
    // checkMatchConfig takes matchLv first.
    std::string texts[] = {shipped("match"), shipped("matchLv"), shipped("matchAI")};
    // A reference, so the damage lands in the array and the tool is given the same text that is
    // later written for the game.
    std::string& damaged = texts[std::string(c.file) == "match" ? 0 : std::string(c.file) == "matchLv" ? 1 : 2];
    const std::string before = damaged;
    damaged = std::regex_replace(damaged, std::regex(c.pattern), c.replacement);
    // Guards the table itself: if the shipped files change and a pattern no longer fits, the row
    // fails here and not later with a misleading message.
    ASSERT_EQ(damaged == before, c.refused == Refused::Nothing) << "the pattern " << c.pattern;

    // The tool.
    const auto problems = qv::levels::checkMatchConfig(texts[1], texts[0], texts[2], 894);
    if (c.refused == Refused::Nothing) {
        // The message is evaluated only when the expectation fails, so at(0) is not reached on an
        // empty list.
        EXPECT_TRUE(problems.empty()) << problems.at(0);
    } else {
        // Looked for anywhere in the list, because a pattern replaces all its matches and one row
        // can cause several problems.
        EXPECT_NE(std::find(problems.begin(), problems.end(), c.problem), problems.end())
            << c.problem << "\nfirst: " << (problems.empty() ? "none" : problems[0]);
    }

    // The game, on the same files.
    ASSERT_TRUE(assets_.ok());
    std::filesystem::create_directories(assets_.path() + "/config");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // game starts. Opening it does not create directories, hence the step above.
    std::ofstream(assets_.file("config/" + std::string(c.file) + ".json")) << damaged;
    // Has to stand before start(), so that a line logged while the files are loaded is caught as
    // well.
    qvtest::LogCapture log;
    start(assets_.path());
    MatchConfig* match = MatchConfig::getInstance();
    GameScene* game = GameScene::getSharedLayer();
    ASSERT_TRUE(game);
    if (c.refused == Refused::Reward) {
        game->jumpToAchieveLayer();
        seconds(0.5);
        auto* view = dynamic_cast<AchieveView*>(game->getScreen(kLayerAchieve));
        ASSERT_TRUE(view);
        view->onRefeshGetList(0);
        EXPECT_EQ(view->getPendingIndex(), -1) << "no reward pending";
        EXPECT_FALSE(view->getDialog() && view->getDialog()->isVisible());
        // Claims with nothing pending; the coin check below shows that this pays nothing.
        view->onGetReward();
    } else {
        // Matchmaking, the reveal and the 2.8 s to the first level.
        game->jumpToMatchView();
        seconds(10.0);
    }
    const int coins = ConfigData::getInstance()->getCoinCat();
    if (c.refused == Refused::Nothing) {
        EXPECT_TRUE(match->isOnPlayGame()) << "the shipped files give a match";
        // 500 less the shipped entry cost of 50.
        EXPECT_EQ(coins, 450);
        EXPECT_FALSE(log.contains("Error: MatchConfig"));
        return;
    }
    EXPECT_FALSE(match->isOnPlayGame());
    EXPECT_EQ(coins, 500) << "nothing taken, nothing given";
    std::string said = c.problem;
    // The tool's line names AI_0_5, but the game names the opponent it drew. With a key of AI_0_4
    // the expected text becomes matchAI.json "AI_0_4" "1" = [0,20] and so on; the 6 is the length
    // of the replaced key. Lines about the other files pass unchanged.
    if (const auto at = said.find("AI_0_5"); at != std::string::npos) said.replace(at, 6, match->getAIRankConfigKey());
    const char* what = c.refused == Refused::Reward       ? "reward refused"
                       : c.refused == Refused::EveryMatch ? "every match refused"
                                                          : "match refused";
    EXPECT_TRUE(log.contains("Error: MatchConfig " + said + "; " + what)) << said;
}

// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Terms, SharedMatchReader, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
