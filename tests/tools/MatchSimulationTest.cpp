// The match simulation: its clock against the match play screen's rules, its draws against
// MatchConfig's own from one source, and what the match tables promise, on the shipped set and
// on a stand-in set of boards up to 108 cells: a stuck Bronze player can lose, a quick King does
// not win most matches, and the time limit decides now and then.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <sstream>

#include "game/match/MatchFixture.h"
#include "tools/levels/Cli.h"
#include "tools/levels/LevelSet.h"
#include "tools/levels/MatchSimulation.h"
#include "tools/levels/MatchTables.h"
#include "tools/levels/Rng.h"

using namespace qv::levels;

namespace {

const std::string kConfig = std::string(QV_SOURCE_DIR) + "/assets/config";

// A level the player never finishes.
constexpr double kNever = 1e6;

TEST(MatchClock, EndsAMatchAsThePlayScreenDoes) {
    struct Case {
        const char* what;
        std::vector<double> player, opponent;
        double limit;
        bool won;
        MatchEnd end;
        double at;
        int playerDone, opponentDone;
    };
    using E = MatchEnd;
    const Case cases[] = {
        {"quicker on every level", {5, 5, 5}, {10, 10, 10}, 100, true, E::PlayerFinished, 16, 3, 0},
        // Each level the player starts restarts the opponent's: its 10 s never run out.
        {"restarted on every level", {9, 9, 9}, {10, 10, 10}, 100, true, E::PlayerFinished, 28, 3, 0},
        {"slower on every level", {11, 11, 11}, {10, 10, 10}, 100, false, E::OpponentFinished, 33, 2, 3},
        {"quicker on one level of three", {11, 5, 11}, {10, 10, 10}, 100, true, E::PlayerFinished, 28, 3, 2},
        {"stuck on the first", {kNever, 1, 1}, {10, 10, 10}, 100, false, E::OpponentFinished, 30, 0, 3},
        // The opponent's clock runs on while the solved board shows.
        {"the win wait counts", {10, 5, 5}, {10.2, 1, 1}, 100, false, E::OpponentFinished, 12.5, 1, 3},
        // The last full board decides at once.
        {"last board a moment first", {11, 11, 9.9}, {10, 10, 10}, 100, true, E::PlayerFinished, 32.9, 3, 2},
        {"time-up, nothing done", {kNever, kNever, kNever}, {70, 70, 70}, 60, false, E::TimeUp, 60, 0, 0},
        {"time-up, one level ahead", {5, kNever, kNever}, {70, 70, 70}, 60, true, E::TimeUp, 60, 1, 0},
        {"time-up on a tie", {5, kNever, kNever}, {30, 30, 30}, 60, false, E::TimeUp, 60, 1, 1},
        {"time-up two against one", {5, 4.5, kNever}, {30, 30, 30}, 60, true, E::TimeUp, 60, 2, 1},
        // A board full inside the win wait before the time-up is not yet a level done.
        {"time-up in the win wait", {59.8, kNever, kNever}, {70, 70, 70}, 60, false, E::TimeUp, 60, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MatchOutcome o = playMatch(c.player, c.opponent, c.limit);
        EXPECT_EQ(o.won, c.won);
        EXPECT_EQ(o.end, c.end);
        EXPECT_NEAR(o.at, c.at, 1e-9);
        EXPECT_EQ(o.playerDone, c.playerDone);
        EXPECT_EQ(o.opponentDone, c.opponentDone);
    }
}

class SimulatedDraws : public MatchFixture {};

// The levels, the opponent's rank and the opponent's times the simulation draws are those
// MatchConfig draws from the same source, at Bronze, in the middle and for Kings with and
// without the stars that always bring a King.
TEST_F(SimulatedDraws, AreMatchConfigsOwnFromTheSameSource) {
    const std::map<std::string, std::string> ranges{{"rk_0_5", "[1,1]"}, {"rk_2_3", "[2,4]"}, {"rk_6_5", "[3,4]"}};
    // One pair written most first: both draw between the two all the same.
    const std::string table = R"({"1":[10,15],"2":[25,20],"3":[30,35],"4":[40,45]})";
    writeMatchFiles(matchJson(ranges), matchLvJson(), matchAIJson(table));
    std::vector<std::string> problems;
    const MatchRules rules = readMatchRules(matchJson(ranges), matchLvJson(), matchAIJson(table), 100, problems);
    ASSERT_TRUE(problems.empty()) << problems.front();
    for (const MatchLadder::Rank player : {MatchLadder::Rank{0, 0, 1}, MatchLadder::Rank{2, 2, 1},
                                           MatchLadder::Rank{6, 0, 3}, MatchLadder::Rank{6, 0, 0}})
        for (unsigned seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(MatchLadder::rankIndex(player));
            SCOPED_TRACE(seed);
            MatchConfig& m = startAt(player.tier, player.sub, player.stars);
            seeded(seed);
            ASSERT_TRUE(m.buildLevelInfo());
            m.getAIRankIcoRes();
            ASSERT_TRUE(m.loadEnterGameInfo());

            auto gen = std::make_shared<std::mt19937>(seed);
            const MatchDraw draw = [gen] { return static_cast<int>((*gen)() % (static_cast<unsigned>(RAND_MAX) + 1u)); };
            const auto drawn = drawMatchLevels(rules, MatchLadder::rankIndex(player), draw);
            ASSERT_TRUE(drawn.has_value());
            EXPECT_EQ(drawn->levels, m.getMatchLevels());
            EXPECT_EQ(drawn->classes, m.getMatchLevelHardness());
            const MatchLadder::Rank opponent = drawOpponentRank(player, player, draw);
            EXPECT_EQ(opponent.tier, m.getAITier());
            EXPECT_EQ(opponent.sub, m.getAISubLevel());
            const auto& times = rules.opponents.at(MatchLadder::opponentKey(opponent.tier, opponent.sub));
            for (size_t k = 0; k < drawn->classes.size(); ++k) {
                const auto seconds = drawOpponentSeconds(times, rules.keys, drawn->classes[k], draw);
                ASSERT_TRUE(seconds.has_value());
                EXPECT_FLOAT_EQ(static_cast<float>(*seconds), m.getAiRandomTime()) << "level " << k;
                m.levelUpAI();
                m.NextLvAi();
            }
        }
}

struct Goals {
    double stuckBronzeLoss = 0;   // percent of matches
    double averageBronzeWin = 0;
    double quickKingWin = 0;      // the best of the quick Kings
    double timeUpShare = 0;       // over the whole table
};

Goals goalsOf(const MatchRules& rules, const std::vector<MatchLevelStats>& levels) {
    constexpr int kMatches = 2000;
    Goals g;
    int matches = 0, timeUps = 0;
    for (int rank : simulatedRanks())
        for (const PlayerModel& p : modelPlayers()) {
            const MatchTally t = simulateMatches(rules, levels, p, rank, kMatches, 7);
            EXPECT_EQ(t.refused, 0) << p.name << " at " << rank;
            matches += t.matches;
            timeUps += t.timeUps;
            const double win = 100.0 * t.wins / t.matches;
            if (rank == 0 && p.name == "stuck") g.stuckBronzeLoss = 100.0 - win;
            if (rank == 0 && p.name == "average") g.averageBronzeWin = win;
            if (rank == 30 && p.secondsPerCell <= 0.6) g.quickKingWin = std::max(g.quickKingWin, win);
        }
    g.timeUpShare = 100.0 * timeUps / std::max(matches, 1);
    return g;
}

void expectGoals(const Goals& g) {
    EXPECT_GE(g.stuckBronzeLoss, 10.0);
    EXPECT_GE(g.averageBronzeWin, 90.0);
    EXPECT_LE(g.quickKingWin, 50.0);
    EXPECT_GE(g.timeUpShare, 1.0);
    // A backstop, not a lottery.
    EXPECT_LE(g.timeUpShare, 15.0);
}

MatchRules rulesOf(const std::string& lv, const std::string& match, const std::string& ai, int levels) {
    std::vector<std::string> problems;
    MatchRules rules = readMatchRules(match, lv, ai, levels, problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    return rules;
}

TEST(MatchGoals, HoldOnTheShippedSet) {
    const LevelSet set = readLevelSet(kConfig);
    std::vector<MatchLevelStats> levels;
    for (const auto& level : set.levels) levels.push_back(matchLevelStats(level));
    std::string lv, match, ai;
    ASSERT_TRUE(readTextFile(kConfig + "/matchLv.json", lv) && readTextFile(kConfig + "/match.json", match) &&
                readTextFile(kConfig + "/matchAI.json", ai));
    expectGoals(goalsOf(rulesOf(lv, match, ai, static_cast<int>(levels.size())), levels));
}

// 900 boards growing to 108 cells, the deduction's difficulty rising faster than the size, a few
// boards far off the rest: the tables derived from them keep the same promises.
TEST(MatchGoals, HoldOnAStandInSetOfLargeBoards) {
    Rng rng(5);
    std::vector<MatchLevelStats> levels;
    for (int g = 1; g <= 900; ++g) {
        const double t = g / 900.0;
        MatchLevelStats s;
        s.cells = std::min(108, static_cast<int>(6 + 102 * std::pow(t, 1.2) * (0.85 + 0.3 * rng.below(1000) / 1000.0)));
        s.difficulty = static_cast<int>(s.cells * (0.3 + 2.7 * t) * (0.5 + rng.below(1000) / 1000.0));
        if (rng.chance(1, 50)) s.difficulty *= 20;
        levels.push_back(s);
    }
    const std::vector<int> classes = effortClasses(levels);
    const std::vector<double> cells = classCells(classes, levels);
    const std::string match = designMatchFile(cells), ai = designOpponentFile(cells);
    const std::vector<std::string> problems = checkMatchFiles(match, ai, classes);
    EXPECT_TRUE(problems.empty()) << problems.front();
    expectGoals(goalsOf(rulesOf(writeMatchLevels(classes), match, ai, 900), levels));
}

TEST(MatchSimCommand, PrintsOneLinePerRankAndPlayerTheSameForASeed) {
    const auto run = [](const std::vector<std::string>& args) {
        std::ostringstream out, err;
        const int code = runCli(args, out, err);
        return std::make_pair(code, out.str());
    };
    const auto first = run({"match-sim", "--config", kConfig, "--matches", "40", "--seed", "3"});
    ASSERT_EQ(first.first, kExitOk) << first.second;
    EXPECT_EQ(run({"match-sim", "--config", kConfig, "--matches", "40", "--seed", "3"}).second, first.second);
    EXPECT_NE(run({"match-sim", "--config", kConfig, "--matches", "40", "--seed", "4"}).second, first.second);
    std::istringstream lines(first.second);
    std::string line;
    size_t rows = 0;
    while (std::getline(lines, line)) rows += line.find("\"rank\":") != std::string::npos;
    EXPECT_EQ(rows, simulatedRanks().size() * modelPlayers().size());
    EXPECT_NE(first.second.find("{\"rank\":\"rk_0_5\",\"name\":\"Bronze 5\",\"player\":\"stuck\""), std::string::npos);
    EXPECT_NE(first.second.find("{\"summary\":true,\"levels\":894,\"matches\":"), std::string::npos);
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"match-sim"}, {"match-sim", "--config"}, {"match-sim", "--config", kConfig, "--matches", "0"},
          {"match-sim", "--config", kConfig + "/nope"}, {"match-sim", "--config", kConfig, "--fast"}})
        EXPECT_EQ(run(bad).first, kExitUsage) << bad.back();
}

}  // namespace
