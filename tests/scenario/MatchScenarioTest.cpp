// Ranked matches through the headless runner: matchmaking's search, reveal and entry cost, the
// cancel, and the match play screen's ends: every level solved, the opponent first, the time-up,
// a long absence, the ends that meet, and leaving through the leave-match dialog. Stand-ins take
// the main menu's and the match result's places and note when they are shown and with which
// result; the match's own screens are the real ones.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ScenarioFixture.h"
#include "engine/scene/Director.h"
#include "game/match/MatchConfig.h"
#include "game/shell/BaseFrame.h"

namespace {

// A screen that notes "t result" each time it is shown.
class NotingScreen : public BaseFrame {
public:
    explicit NotingScreen(std::vector<std::string>* journal) : journal_(journal) {}
    bool init() override {
        if (!BaseFrame::init()) return false;
        setVisible(false);
        return true;
    }
    void resetView() override {
        setVisible(true);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.3f %d", qv::Director::getInstance()->getTotalTime(),
                      MatchConfig::getInstance()->getMatchOverType());
        journal_->push_back(buf);
    }
    void onLeft() override { setVisible(false); }

private:
    std::vector<std::string>* journal_;
};

const std::vector<std::string> kPlayer = {"pass_levels=10", "coin_cat_num=500", "newcome_flag=false"};
constexpr double kLoad = 3.0;  // the loading screen is gone by then

class MatchScenario : public ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        ASSERT_TRUE(assets_.ok());
        std::vector<std::string>* m = &menu;
        ScreenFactory::setOverride(kLayerMain, [m]() -> BaseFrame* { return qv::createAutoreleased<NotingScreen>(m); });
        std::vector<std::string>* o = &over;
        ScreenFactory::setOverride(kLayerMatchOver,
                                   [o]() -> BaseFrame* { return qv::createAutoreleased<NotingScreen>(o); });
    }
    // The shipped content, or with every opponent level taking `aiSeconds`.
    runner::AppOptions matchOptions(double aiSeconds = 0) {
        runner::AppOptions o = options(kPlayer);
        if (aiSeconds > 0) {
            std::filesystem::create_directories(assets_.path() + "/config");
            std::string json = "{";
            for (int tier = 0; tier <= 6; ++tier)
                for (int shown = 1; shown <= 5; ++shown) {
                    json += (json.size() > 1 ? ",\"AI_" : "\"AI_") + std::to_string(tier) + "_" + std::to_string(shown) + "\":{";
                    for (int cls = 1; cls <= 10; ++cls)
                        json += (cls > 1 ? ",\"" : "\"") + std::to_string(cls) + "\":[" + std::to_string(aiSeconds) + "," +
                                std::to_string(aiSeconds) + "]";
                    json += "}";
                }
            std::ofstream(assets_.file("config/matchAI.json")) << json << "}";
            // The time-up cases are worked out on a match of 60 s: the shipped terms of Bronze 5
            // with that limit.
            std::ifstream shipped(std::string(QV_SOURCE_DIR) + "/assets/config/match.json");
            std::ostringstream text;
            text << shipped.rdbuf();
            std::string terms = text.str();
            const std::string key = "\"rk_0_5\":[";
            const size_t at = terms.find(key);
            const size_t limit = at == std::string::npos ? at : terms.find(',', terms.find(',', at) + 1);
            if (limit != std::string::npos) terms.replace(limit + 1, terms.find(']', limit) - limit - 1, "60");
            std::ofstream(assets_.file("config/match.json")) << terms;
            o.assetsDir = assets_.path();
        }
        return o;
    }
    static std::string lines(const std::string& line, int times) {
        std::string s;
        for (int i = 0; i < times; ++i) s += line;
        return s;
    }
    static std::string waitState(double seconds) { return "wait " + std::to_string(seconds) + "\nstate\n"; }
    // Seconds from the `match` command at kLoad to the match's first level: the search, then
    // 2.8 s. A first run reads the search time; the runs are alike to the frame.
    double matchStartAfter(const runner::AppOptions& o) {
        ScenarioRun r = run("wait 3\nmatch\nwait 0.1\nstate\n", o);
        EXPECT_EQ(r.code, 0) << r.err;
        searchSeconds_ = r.state(0)["match"]["view"]["searchSeconds"].GetDouble();
        return searchSeconds_ + 2.8;
    }
    static const rapidjson::Value& matchOf(const ScenarioRun& r, size_t i) { return r.state(i)["match"]; }
    static double at(const std::string& note) { return std::stod(note.substr(0, note.find(' '))); }
    static int resultOf(const std::string& note) { return std::stoi(note.substr(note.find(' ') + 1)); }

    qvtest::TempDir assets_;
    std::vector<std::string> menu, over;
    double searchSeconds_ = 0;
};

TEST_F(MatchScenario, TheSearchTakesThreeToFiveSecondsThenTheOpponentShowsAndTheCostIsTaken2_8sLater) {
    for (int64_t start : {kStart, kStart + 7, kStart + 86400 + 1234, kStart + 12, kStart + 999, kStart + 4242}) {
        SCOPED_TRACE(start);
        over.clear();
        runner::AppOptions o = matchOptions();
        o.startTime = start;
        // A state every frame: no flag the search shows is missed.
        ScenarioRun r = run("wait 3\nmatch\nstate\n" + lines("wait 0.0167\nstate\n", 540), o);
        ASSERT_EQ(r.code, 0) << r.err;
        const double t0 = t(r, 0);
        const auto& first = matchOf(r, 0);
        ASSERT_TRUE(first["view"].IsObject());
        EXPECT_EQ(r.state(0)["screen"].GetInt(), 8);
        EXPECT_TRUE(first["view"]["searching"].GetBool());
        const double search = first["view"]["searchSeconds"].GetDouble();
        EXPECT_GE(search, 3.0);
        EXPECT_LE(search, 5.0);
        // Built on entry: the level set of the coming match.
        EXPECT_EQ(static_cast<int>(first["levels"].Size()), first["count"].GetInt());
        const int cost = first["cost"].GetInt();
        ASSERT_GT(cost, 0);

        double revealed = -1, started = -1;
        std::string lastSearched;
        int noFlag = 0;
        for (size_t i = 0; i < r.states.size(); ++i) {
            const auto& m = matchOf(r, i);
            const double dt = t(r, i) - t0;
            const bool inMatch = r.state(i)["screen"].GetInt() == 9;
            // The card always shows a flag: an empty draw leaves the one shown.
            if (std::string(m["view"]["flag"].GetString()).empty()) ++noFlag;
            if (m["view"]["searching"].GetBool()) lastSearched = m["view"]["flag"].GetString();
            if (revealed < 0 && m["view"]["revealed"].GetBool()) revealed = dt;
            if (started < 0 && inMatch) started = dt;
            EXPECT_EQ(r.state(i)["coins"].GetInt(), inMatch ? 500 - cost : 500) << dt;
            if (revealed < 0) {
                EXPECT_TRUE(m["view"]["searching"].GetBool()) << dt;
            }
        }
        EXPECT_EQ(noFlag, 0);
        EXPECT_NEAR(revealed, search, 0.11);
        EXPECT_NEAR(started - revealed, 2.8, 0.11);
        const auto& end = matchOf(r, r.states.size() - 1);
        const int skin = end["view"]["skin"].GetInt();
        EXPECT_GE(skin, 1);
        EXPECT_LE(skin, 45);
        // The last flag shown during the search is the match's, also when the last draw gave
        // none (kStart + 12).
        EXPECT_EQ(std::string(end["view"]["flag"].GetString()), lastSearched);
        EXPECT_EQ(std::string(end["play"]["flag"].GetString()), lastSearched);
        EXPECT_EQ(end["play"]["markers"].GetInt(), end["count"].GetInt());
        EXPECT_EQ(end["position"].GetInt(), 0);
        EXPECT_TRUE(end["playing"].GetBool());
        EXPECT_GE(end["opponentRank"][0].GetInt(), 0);
        EXPECT_TRUE(over.empty());
    }
}

TEST_F(MatchScenario, CancellingTheSearchReturnsToTheMenuAndTakesNothing) {
    ScenarioRun r = run("wait 3\nmatch\nwait 1.5\npress btn\nstate\nwait 10\nstate\nmatch\nwait 1\nstate\n", matchOptions());
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.state(0)["screen"].GetInt(), 0);
    EXPECT_FALSE(matchOf(r, 0)["view"]["searching"].GetBool());
    EXPECT_EQ(menu.size(), 2u);  // the start opened it first
    // Nothing starts later and nothing is paid.
    EXPECT_EQ(r.state(1)["screen"].GetInt(), 0);
    EXPECT_EQ(r.state(1)["coins"].GetInt(), 500);
    EXPECT_FALSE(matchOf(r, 1)["view"]["revealed"].GetBool());
    // The next showing searches afresh.
    EXPECT_EQ(r.state(2)["screen"].GetInt(), 8);
    EXPECT_TRUE(matchOf(r, 2)["view"]["searching"].GetBool());
}

TEST_F(MatchScenario, SolvingEveryLevelWinsOnceAfterHalfASecondAndSixTenths) {
    ScenarioRun r = run("wait 3\nmatch\nwait 9\nstate\n" + lines("solve\nstate\nwait 1.5\nstate\n", 3) + waitState(80),
                        matchOptions());
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(matchOf(r, 0)["count"].GetInt(), 3);
    for (int k = 0; k < 3; ++k) {
        const auto& won = matchOf(r, 1 + 2 * static_cast<size_t>(k));
        EXPECT_EQ(won["playerDone"].GetInt(), k + 1);
        EXPECT_EQ(r.state(1 + 2 * static_cast<size_t>(k))["playState"].GetInt(), 2);
        // Nothing is recorded as a passed level.
        EXPECT_EQ(r.state(1 + 2 * static_cast<size_t>(k))["store"]["pass_levels"].GetInt(), 10);
    }
    EXPECT_EQ(matchOf(r, 4)["position"].GetInt(), 2);
    ASSERT_EQ(over.size(), 1u);
    EXPECT_EQ(resultOf(over[0]), 0);
    EXPECT_NEAR(at(over[0]) - t(r, 5), 1.1, 0.05);
    const auto& end = matchOf(r, r.states.size() - 1);
    EXPECT_EQ(end["result"].GetInt(), 0);
    EXPECT_EQ(end["play"]["resultAsked"].GetInt(), 1);
    EXPECT_FALSE(end["playing"].GetBool());
}

TEST_F(MatchScenario, TheOpponentFinishingFirstLosesItWithTouchesAlreadyPaused) {
    ScenarioRun r = run("wait 3\nmatch\nwait 9\n" + lines("wait 0.1\nstate\n", 1200) + "solve\nstate\n", matchOptions());
    ASSERT_EQ(r.code, 0) << r.err;
    size_t decided = 0;
    while (decided < r.states.size() && matchOf(r, decided)["opponentDone"].GetInt() < 3) ++decided;
    ASSERT_LT(decided, r.states.size()) << "the opponent never finished";
    EXPECT_EQ(r.state(decided)["playState"].GetInt(), 2);
    EXPECT_EQ(std::string(matchOf(r, decided)["play"]["status"].GetString()), "mgame/pic_03.png");
    EXPECT_GT(matchOf(r, decided)["timeLeft"].GetDouble(), 0.0);
    ASSERT_EQ(over.size(), 1u);
    EXPECT_EQ(resultOf(over[0]), 1);
    EXPECT_NEAR(at(over[0]) - t(r, decided), 0.8, 0.11);
    // A stroke after the end takes no cell.
    const size_t last = r.states.size() - 1;
    EXPECT_EQ(r.state(last)["path"].Size(), r.state(last - 1)["path"].Size());
    EXPECT_EQ(matchOf(r, last)["play"]["resultAsked"].GetInt(), 1);
}

// Every opponent level takes the same time; the player solves levels at the given seconds of
// the match; the time-up then decides by levels done, a tie going to the opponent.
TEST_F(MatchScenario, TheTimeUpDecidesByLevelsDoneATieIsALoss) {
    struct Case {
        double ai;
        std::vector<double> solves;
        int player, opponent, result;
    };
    for (const Case& c : {Case{70, {}, 0, 0, 1}, Case{70, {5}, 1, 0, 0}, Case{30, {5}, 1, 1, 1}, Case{30, {5, 10}, 2, 1, 0}}) {
        SCOPED_TRACE(c.ai);
        SCOPED_TRACE(c.solves.size());
        over.clear();
        const runner::AppOptions o = matchOptions(c.ai);
        const double start = kLoad + matchStartAfter(o) + 0.05;
        std::string script = "wait 3\nmatch\n";
        double now = kLoad;
        for (double s : c.solves) {
            script += "wait " + std::to_string(start + s - now) + "\nsolve\n";
            now = start + s;
        }
        script += "wait " + std::to_string(start + 59 - now) + "\nstate\nwait 2\nstate\nwait 30\nstate\n";
        ScenarioRun r = run(script, o);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_DOUBLE_EQ(matchOf(r, 0)["view"]["searchSeconds"].GetDouble(), searchSeconds_);
        EXPECT_EQ(matchOf(r, 0)["playerDone"].GetInt(), c.player);
        EXPECT_EQ(matchOf(r, 0)["opponentDone"].GetInt(), c.opponent);
        EXPECT_EQ(matchOf(r, 0)["play"]["resultAsked"].GetInt(), 0);
        ASSERT_EQ(over.size(), 1u);
        EXPECT_EQ(resultOf(over[0]), c.result);
        EXPECT_LT(matchOf(r, 1)["timeLeft"].GetDouble(), 0.01);
        EXPECT_EQ(matchOf(r, 2)["play"]["resultAsked"].GetInt(), 1);
    }
}
// The player's last level is solved and, inside the 0.5 s + 0.6 s before the result, the time
// runs out, the opponent finishes its last level or the app stays away for long: the player
// finished first, and the result is applied and shown once.
TEST_F(MatchScenario, EndsThatMeetTheLastSolvedLevelGiveOneResultTheWin) {
    struct Case {
        const char* what;
        double ai;
        double last;  // second of the match of the last solve
        bool away;
    };
    for (const Case& c : {Case{"time-up", 70, 59.75, false}, Case{"opponent", 15, 46.8, false},
                          Case{"absence", 70, 10, true}}) {
        SCOPED_TRACE(c.what);
        over.clear();
        const runner::AppOptions o = matchOptions(c.ai);
        const double start = kLoad + matchStartAfter(o) + 0.05;
        std::string script = "wait 3\nmatch\n" + std::string("wait ") + std::to_string(start + 1 - kLoad) +
                             "\nsolve\nwait 1\nsolve\nwait " + std::to_string(c.last - 2) + "\nsolve\nstate\n";
        if (c.away) script += "host away 61\nstate\n";
        script += "wait 3\nstate\nwait 30\nstate\n";
        ScenarioRun r = run(script, o);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_DOUBLE_EQ(matchOf(r, 0)["view"]["searchSeconds"].GetDouble(), searchSeconds_);
        EXPECT_EQ(matchOf(r, 0)["playerDone"].GetInt(), 3);
        EXPECT_EQ(matchOf(r, 0)["play"]["resultAsked"].GetInt(), 0);
        ASSERT_EQ(over.size(), 1u);
        EXPECT_EQ(resultOf(over[0]), 0);
        EXPECT_EQ(matchOf(r, r.states.size() - 1)["result"].GetInt(), 0);
        EXPECT_EQ(matchOf(r, r.states.size() - 1)["play"]["resultAsked"].GetInt(), 1);
    }
}

TEST_F(MatchScenario, MoreThanSixtySecondsAwayLosesTheMatchThirtyDoNot) {
    for (int away : {30, 61}) {
        SCOPED_TRACE(away);
        over.clear();
        ScenarioRun r = run("wait 3\nmatch\nwait 9\nsolve\nwait 2\nhost away " + std::to_string(away) +
                                "\nstate\nwait 0.5\nstate\n",
                            matchOptions(70));
        ASSERT_EQ(r.code, 0) << r.err;
        if (away == 30) {
            EXPECT_TRUE(over.empty());
            EXPECT_EQ(r.state(1)["screen"].GetInt(), 9);
            EXPECT_TRUE(matchOf(r, 1)["playing"].GetBool());
        } else {
            ASSERT_EQ(over.size(), 1u);
            EXPECT_EQ(resultOf(over[0]), 1);
            EXPECT_EQ(r.state(1)["screen"].GetInt(), 10);
        }
    }
}

TEST_F(MatchScenario, LeavingThroughTheDialogKeepsTheRanksAndTheCostAndShowsNoResult) {
    ScenarioRun r = run("wait 3\nmatch\nwait 9\nstate\npress btn_home\nwait 0.5\nstate\npress btn_close\nwait 0.3\n"
                        "state\npress btn_home\nwait 0.5\npress btn_sure\nwait 0.3\nstate\nwait 70\nstate\n",
                        matchOptions());
    ASSERT_EQ(r.code, 0) << r.err;
    const int cost = matchOf(r, 0)["cost"].GetInt();
    EXPECT_TRUE(matchOf(r, 1)["play"]["sureDialog"].GetBool());
    EXPECT_FALSE(matchOf(r, 2)["play"]["sureDialog"].GetBool());
    EXPECT_EQ(r.state(2)["screen"].GetInt(), 9);
    EXPECT_EQ(r.state(3)["screen"].GetInt(), 0);
    EXPECT_EQ(menu.size(), 2u);  // the start opened it first
    for (size_t i : {3u, 4u}) {
        EXPECT_EQ(r.state(i)["coins"].GetInt(), 500 - cost);
        EXPECT_EQ(matchOf(r, i)["result"].GetInt(), -1);
        EXPECT_FALSE(matchOf(r, i)["playing"].GetBool());
        EXPECT_EQ(matchOf(r, i)["rank"], matchOf(r, 0)["rank"]);
    }
    EXPECT_TRUE(over.empty());
}

// A hint in a match is paid as on the play screen: a banked one first, else one of the day's.
TEST_F(MatchScenario, AHintInAMatchTakesABankedHintElseOneOfTheDay) {
    struct Case {
        const char* banked;
        const char* key;
        int before, after;
    };
    for (const Case& c : {Case{"left_tip_times=2", "left_tip_times", 2, 1}, Case{"left_tip_times=0", "use_tip_times", 0, 1}}) {
        SCOPED_TRACE(c.key);
        runner::AppOptions o = matchOptions();
        o.sets.push_back(c.banked);
        o.sets.push_back("use_tip_times=0");
        ScenarioRun r = run("wait 3\nmatch\nwait 9\nstate\npress btn_tip\nwait 1\nstate\n", o);
        ASSERT_EQ(r.code, 0) << r.err;
        ASSERT_EQ(r.state(0)["screen"].GetInt(), 9);
        EXPECT_EQ(r.state(0)["store"][c.key].GetInt(), c.before);
        EXPECT_EQ(r.state(1)["store"][c.key].GetInt(), c.after);
        EXPECT_EQ(r.state(1)["coins"].GetInt(), r.state(0)["coins"].GetInt());
    }
}

// Without an opponent time table no match can be raced: matchmaking goes back to the menu when
// the match would start, and takes no coins.
TEST_F(MatchScenario, AMatchThatCannotBePreparedIsNotStartedAndNotPaid) {
    std::filesystem::create_directories(assets_.path() + "/config");
    std::ofstream(assets_.file("config/matchAI.json")) << "{}";
    runner::AppOptions o = options(kPlayer);
    o.assetsDir = assets_.path();
    ScenarioRun r = run("wait 3\nmatch\nwait 9\nstate\nwait 5\nstate\n", o);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.state(0)["screen"].GetInt(), 0);
    EXPECT_EQ(menu.size(), 2u);
    EXPECT_EQ(r.state(1)["coins"].GetInt(), 500);
    EXPECT_TRUE(r.logHas("the match could not be prepared"));
}

}  // namespace
