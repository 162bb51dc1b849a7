// Match terms, the match's level set, advancing, the opponent's times, who won, replay and
// the background rule, on small tables (MatchFixture).
#include <algorithm>
#include <set>

#include "MatchFixture.h"

using MatchLadder::Rank;

namespace {

class MatchLevels : public MatchFixture {};

// Keys are built from tier and sub-level: the sub-level counts up from 0, while the rk_ key ends
// in 5 minus it, so Platinum with sub-level 2 is rk_3_3. The expected terms grow with the rank
// index, tier * 5 + sub-level: Platinum 3 is 17, hence hardship 1 + 17 and cost 10 + 17; King is
// 30, hence 60 + 30 seconds.
TEST_F(MatchLevels, RankKeysOfTermsAndHardship) {
    MatchConfig& m = match();
    EXPECT_EQ(m.getHardshipSeekList(), (std::vector<std::string>{"Lv_0", "L1"}));
    m.readConfigHardship();
    EXPECT_EQ(m.getHardship(), 1);
    EXPECT_EQ(m.getMatchCostCoin(), 10);
    EXPECT_EQ(m.getMatchWinCoin(), 100);
    EXPECT_EQ(m.getMatchLimitTime(), 60);

    m.restoreRankValue(3, 2, 1);  // Platinum 3: "Lv_3" / "L3", rk_3_3
    EXPECT_EQ(m.getHardshipSeekList(), (std::vector<std::string>{"Lv_3", "L3"}));
    m.readConfigHardship();
    EXPECT_EQ(m.getHardship(), 18);
    EXPECT_EQ(m.getMatchCostCoin(), 10 + 17);

    m.restoreRankValue(6, 0, 4);  // King: "Lv_6" / "L1", rk_6_5
    m.readConfigHardship();
    EXPECT_EQ(m.getHardship(), 31);
    EXPECT_EQ(m.getMatchLimitTime(), 60 + 30);
    // A key that did not match the tables would leave an error line, so an empty error log shows
    // that the keys of all three ranks were found.
    EXPECT_FALSE(log_.contains("Error"));
}

TEST_F(MatchLevels, OpponentKeyOfDiamond1) {
    MatchConfig& m = startAt(4, 4, 2);
    // No opponent has been drawn yet, so the key comes from the player's own rank: tier 4 and 5 -
    // 4 = 1.
    EXPECT_EQ(m.getAIRankConfigKey(), "AI_4_1");
}

TEST_F(MatchLevels, BuildMovesToTheFirstLevel) {
    MatchConfig& m = match();
    seeded(1);
    ASSERT_TRUE(m.loadNessaryInfo());
    EXPECT_TRUE(m.isMatchReady());
    EXPECT_EQ(m.getPassLvNum(), 3);
    EXPECT_EQ(m.getProccessLvNum(), 0);
    ASSERT_EQ(m.getMatchLevels().size(), 3u);
    ASSERT_EQ(m.getMatchLevelHardness().size(), 3u);
    int chapter = 0, index = 0;
    ASSERT_TRUE(MgrChapter::getInstance()->transitionToLgChapterAnIndex(m.getMatchLevels()[0], chapter, index));
    EXPECT_EQ(m.getLgChapterIndex(), chapter);
    // transitionToLgChapterAnIndex counts levels within a chapter from 0, while MatchConfig keeps
    // them from 1, hence the + 1.
    EXPECT_EQ(m.getWithinLgChapterLvIndex(), index + 1);
}

TEST_F(MatchLevels, LevelNumbersBecomeChapterAndLevel) {
    // Class 4 holds only level 12, 13 and 14 here, so the match is those three.
    writeMatchFiles(matchJson({{"rk_0_5", "[4,4]"}}),
                    matchLvJson([](int l) { return l >= 12 && l <= 14 ? 4 : 1; }));
    MatchConfig& m = match();
    seeded(5);
    ASSERT_TRUE(m.buildLevelInfo());
    std::vector<std::pair<int, int>> places;
    for (int k = 0; k < 3; ++k) {
        places.push_back({m.getLgChapterIndex(), m.getWithinLgChapterLvIndex()});
        // Three levels need only two advances. On the last level overOneLevel returns true,
        // because the match is then over.
        if (k < 2) {
            EXPECT_FALSE(m.overOneLevel());
        }
    }
    // The order of the levels is random, so the places are sorted before they are compared.
    std::sort(places.begin(), places.end());
    // Chapter 1 has 9 levels: level 12 is chapter 2, level 3.
    EXPECT_EQ(places, (std::vector<std::pair<int, int>>{{2, 3}, {2, 4}, {2, 5}}));
}

// Only levels 7, 40 and 93 have class 3, so the pool is as large as the match and each build must
// use all of it. What is left to chance is the order.
TEST_F(MatchLevels, ARangeOfExactlyAMatchUsesEveryLevelInRandomOrder) {
    writeMatchFiles(matchJson({{"rk_0_5", "[3,3]"}}),
                    matchLvJson([](int l) { return l == 7 || l == 40 || l == 93 ? 3 : (l % 2) + 1; }));
    MatchConfig& m = match();
    std::set<std::vector<int>> orders;
    for (unsigned seed = 0; seed < 40; ++seed) {
        seeded(seed);
        ASSERT_TRUE(m.buildLevelInfo());
        std::vector<int> levels = m.getMatchLevels();
        orders.insert(levels);
        std::sort(levels.begin(), levels.end());
        EXPECT_EQ(levels, (std::vector<int>{7, 40, 93}));
        EXPECT_EQ(m.getMatchLevelHardness(), (std::vector<int>{3, 3, 3}));
    }
    // A single order over 40 seeds would mean that the levels are taken in table order instead of
    // being shuffled.
    EXPECT_GT(orders.size(), 1u);
}

TEST_F(MatchLevels, LevelsComeOnlyFromTheRanksRangeAndNeverTwice) {
    // Gold 5 draws classes 2 .. 3 (levels 26 .. 75).
    writeMatchFiles(matchJson({{"rk_2_5", "[2,3]"}}, "", 5));
    MatchConfig& m = startAt(2, 0, 1);
    std::set<int> seen;
    for (unsigned seed = 0; seed < 200; ++seed) {
        seeded(seed);
        ASSERT_TRUE(m.buildLevelInfo());
        const auto& levels = m.getMatchLevels();
        ASSERT_EQ(levels.size(), 5u);
        // A set drops duplicates, so a size of 5 proves that the five levels of this match are all
        // different.
        EXPECT_EQ(std::set<int>(levels.begin(), levels.end()).size(), 5u) << "a level twice, seed " << seed;
        for (size_t k = 0; k < levels.size(); ++k) {
            EXPECT_GE(levels[k], 26);
            EXPECT_LE(levels[k], 75);
            // The two lists are parallel: entry k is the class of level k.
            EXPECT_EQ(m.getMatchLevelHardness()[k], defaultClass(levels[k]));
            seen.insert(levels[k]);
        }
    }
    // Classes 2 and 3 hold 25 levels each. With 200 matches of 5 levels there are 1000 draws for
    // 50 levels, about 20 for each, so a level never seen points to one the draw cannot reach,
    // such as the edge 26 or 75.
    EXPECT_EQ(seen.size(), 50u);
}

TEST_F(MatchLevels, AStuckGeneratorStillEndsTheDraw) {
    MatchConfig& m = match();
    // The script holds one value while the match needs three different levels. The draw must
    // therefore finish without counting on a new random value, where simply trying again until an
    // unused level turns up could go on forever.
    scripted({7});
    ASSERT_TRUE(m.buildLevelInfo());
    const auto& levels = m.getMatchLevels();
    EXPECT_EQ(std::set<int>(levels.begin(), levels.end()).size(), 3u);
}

// The position counts from 0, so in a match of three the player stands on the last level at 2.
// isPlayerWin is already true there, before that level is closed; overOneLevel then returns true
// and leaves position, chapter and level as they are. resetOverData sets the position to -1, which
// marks that there is no match, and empties the level list.
TEST_F(MatchLevels, AdvancingThroughThreeLevels) {
    MatchConfig& m = match();
    seeded(2);
    ASSERT_TRUE(m.buildLevelInfo());
    EXPECT_FALSE(m.isPlayerWin());
    EXPECT_FALSE(m.overOneLevel());
    EXPECT_FALSE(m.isPlayerWin());
    EXPECT_FALSE(m.overOneLevel());
    EXPECT_EQ(m.getProccessLvNum(), 2);
    EXPECT_TRUE(m.isPlayerWin());
    const int chapter = m.getLgChapterIndex(), level = m.getWithinLgChapterLvIndex();
    EXPECT_TRUE(m.overOneLevel());
    EXPECT_EQ(m.getProccessLvNum(), 2);
    EXPECT_EQ(m.getLgChapterIndex(), chapter);
    EXPECT_EQ(m.getWithinLgChapterLvIndex(), level);
    m.resetOverData();
    EXPECT_EQ(m.getProccessLvNum(), -1);
    EXPECT_TRUE(m.getMatchLevels().empty());
}

// One standing of a match of three levels. The player's position stops at 2, because closing the
// last level does not move it, while the opponent's count runs to 3. That is why the opponent has
// won only at 3, and why the player wins on time only with a position strictly above the
// opponent's count.
struct WinnerCase {
    int position;
    int opponentDone;
    bool playerWinsTimeUp;
    bool opponentWon;
};

class Winner : public MatchFixture, public ::testing::WithParamInterface<WinnerCase> {};

TEST_P(Winner, QueriesAtThePositions) {
    const WinnerCase& c = GetParam();
    MatchConfig& m = match();
    seeded(4);
    ASSERT_TRUE(m.buildLevelInfo());
    // The opponent's times have to be loaded after the levels are built, because loading checks
    // them against the classes of this match.
    ASSERT_TRUE(m.loadEnterGameInfo());
    for (int k = 0; k < c.position; ++k) m.overOneLevel();
    for (int k = 0; k < c.opponentDone; ++k) m.levelUpAI();
    EXPECT_EQ(m.getProccessLvNum(), c.position);
    EXPECT_EQ(m.getProccessLvAINum(), c.opponentDone);
    EXPECT_EQ(m.isTimeUpOverMeWin(), c.playerWinsTimeUp);
    EXPECT_EQ(m.isAiWin(), c.opponentWon);
}

// A time-up tie goes to the opponent.
INSTANTIATE_TEST_SUITE_P(Positions, Winner,
                         ::testing::Values(WinnerCase{0, 0, false, false}, WinnerCase{1, 0, true, false},
                                           WinnerCase{1, 1, false, false}, WinnerCase{2, 1, true, false},
                                           WinnerCase{2, 2, false, false}, WinnerCase{2, 3, false, true},
                                           WinnerCase{0, 3, false, true}));

TEST_F(MatchLevels, TheOpponentTakesTheClassOfThePlayersLevel) {
    // The wide range lets the three levels have different classes, so that an opponent who kept
    // the times of the first level would show up.
    writeMatchFiles(matchJson({{"rk_0_5", "[1,4]"}}));
    MatchConfig& m = match();
    seeded(8);
    ASSERT_TRUE(m.buildLevelInfo());
    ASSERT_TRUE(m.loadEnterGameInfo());
    const auto& classes = m.getMatchLevelHardness();
    for (int k = 0; k < 3; ++k) {
        const int c = classes[static_cast<size_t>(k)];
        // The fixture's table gives class c the times 10c to 10c + 5 seconds, so a level of class
        // 3 takes the opponent 30 to 35 seconds.
        EXPECT_FLOAT_EQ(m.getAILeastTime(), 10.f * c) << k;
        EXPECT_FLOAT_EQ(m.getAIMostTime(), 10.f * c + 5.f) << k;
        EXPECT_GE(m.getAiRandomTime(), 10.f * c);
        EXPECT_LE(m.getAiRandomTime(), 10.f * c + 5.f);
        // levelUpAI comes first: it raises the count of levels the opponent has done, and NextLvAi
        // then takes the times for the level at that count. In the other order the opponent would
        // get the times of the level just finished.
        m.levelUpAI();
        m.NextLvAi();
    }
    // Past the last level nothing changes.
    const float last = m.getAiRandomTime();
    m.NextLvAi();
    EXPECT_EQ(m.getAiRandomTime(), last);
}

TEST_F(MatchLevels, LevelTimeIsDrawnBetweenLeastAndMost) {
    MatchConfig& m = match();
    seeded(1);
    ASSERT_TRUE(m.buildLevelInfo());
    ASSERT_TRUE(m.loadEnterGameInfo());
    m.readConfigAiPassTime(2);
    // A draw is least + fraction * (most - least). Class 2 has 20 and 25, so the fractions 0, 0.5
    // and 1 give 20, 22.5 and 25.
    scripted({0, unit(0.5), RAND_MAX});
    m.randomEachLvTime();
    EXPECT_FLOAT_EQ(m.getAiRandomTime(), 20.f);
    m.randomEachLvTime();
    EXPECT_FLOAT_EQ(m.getAiRandomTime(), 22.5f);
    m.randomEachLvTime();
    // The top value is checked as a narrow band and not as an exact number, which leaves room for
    // float rounding.
    EXPECT_LE(m.getAiRandomTime(), 25.f);
    EXPECT_GT(m.getAiRandomTime(), 24.99f);
    scripted({unit(0.25)});
    // The same rule with free bounds: 2 + 0.25 * (6 - 2) = 3.
    EXPECT_FLOAT_EQ(m.getMatchInternalTime(2.f, 6.f), 3.f);
}

// The table gives class 1 as [15,10]. The two are put in order when they are read, so least is 10
// and most is 15, and the later draws need no case of their own for a reversed pair.
TEST_F(MatchLevels, LeastAboveMostDrawsBetweenTheTwo) {
    writeMatchFiles(matchJson(), matchLvJson(), matchAIJson(R"({"1":[15,10],"2":[20,25],"3":[30,35],"4":[40,45]})"));
    MatchConfig& m = match();
    seeded(1);
    ASSERT_TRUE(m.buildLevelInfo());
    ASSERT_TRUE(m.loadEnterGameInfo());
    m.readConfigAiPassTime(1);
    EXPECT_FLOAT_EQ(m.getAILeastTime(), 10.f);
    EXPECT_FLOAT_EQ(m.getAIMostTime(), 15.f);
    for (int i = 0; i < 50; ++i) {
        m.randomEachLvTime();
        EXPECT_GE(m.getAiRandomTime(), 10.f);
        EXPECT_LE(m.getAiRandomTime(), 15.f);
    }
}

TEST_F(MatchLevels, ClassOutsideTheKeysOrWithoutATableChangesNothing) {
    MatchConfig& m = match();
    seeded(1);
    ASSERT_TRUE(m.buildLevelInfo());
    // The opponent table is read by loadEnterGameInfo, which has not run yet. The call only logs,
    // and the least time keeps its starting value of 0.
    m.readConfigAiPassTime(1);
    EXPECT_TRUE(log_.contains("Error: MatchConfig::readConfigAiPassTime1"));
    EXPECT_EQ(m.getAILeastTime(), 0.f);
    ASSERT_TRUE(m.loadEnterGameInfo());
    m.readConfigAiPassTime(2);
    // The table has classes 1 to 4. A class outside it leaves the times of class 2 in place, and
    // its log line ends in 2 where the one for a table not yet loaded ends in 1.
    for (int outside : {0, 5, -3}) {
        m.readConfigAiPassTime(outside);
        EXPECT_FLOAT_EQ(m.getAILeastTime(), 20.f) << outside;
    }
    EXPECT_TRUE(log_.contains("Error: MatchConfig::readConfigAiPassTime2"));
}

// An opponent table whose members are not "1".."N", each a pair of times, is no table: the
// launch against that opponent is refused (zero seconds would give the opponent the level).
struct GapCase {
    const char* name;
    const char* table;
    const char* logLine;
};

class OpponentTableGaps : public MatchFixture, public ::testing::WithParamInterface<GapCase> {};

// The match itself builds, since its own tables are whole. The opponent's table is read and
// checked only at the launch, so the refusal comes from loadEnterGameInfo, with one line for the
// bad member and one for the match.
TEST_P(OpponentTableGaps, RefuseTheLaunch) {
    const GapCase& c = GetParam();
    writeMatchFiles(matchJson(), matchLvJson(), matchAIJson(c.table));
    MatchConfig& m = match();
    seeded(1);
    ASSERT_TRUE(m.buildLevelInfo());
    EXPECT_FALSE(m.loadEnterGameInfo());
    EXPECT_TRUE(log_.contains(std::string("Error: MatchConfig matchAI.json \"AI_0_5\" ") + c.logLine)) << c.logLine;
    EXPECT_TRUE(log_.contains("Error: MatchConfig no opponent times for AI_0_5, match refused"));
}

// N is the number of members, so leaving out "2" from four classes leaves three members and makes
// "4" the one that is out of range. Names are compared as text: "01" is not class 1. In NotAPair
// both "2" and "4" are bad, and the log names "2".
INSTANTIATE_TEST_SUITE_P(
    Tables, OpponentTableGaps,
    ::testing::Values(GapCase{"Skipped", R"({"1":[10,15],"3":[30,35],"4":[40,45]})",
                              R"("4" = [40,45]: not one of the classes 1..3; match refused)"},
                      GapCase{"NamedFromZero", R"({"0":[5,6],"1":[10,15],"2":[20,25],"3":[30,35]})",
                              R"("0" = [5,6]: not one of the classes 1..4; match refused)"},
                      GapCase{"NotAPair", R"({"1":[10,15],"2":[20],"3":[30,35],"4":"x"})",
                              R"("2" = [20]: not a pair of seconds; match refused)"},
                      GapCase{"Named", R"({"a":[1,2],"2":[20,25]})", R"("a" = [1,2]: not one of the classes 1..2)"},
                      GapCase{"Padded", R"({"01":[1,2],"1":[10,15],"4":[40,45]})",
                              R"("01" = [1,2]: not one of the classes 1..3)"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(MatchLevels, AMatchClassTheOpponentHasNoTimeForRefusesTheLaunch) {
    // Classes 1 and 2 drawn; the opponent times class 1 only.
    writeMatchFiles(matchJson(), matchLvJson([](int l) { return l % 2 ? 1 : 2; }), matchAIJson(R"({"1":[10,15]})"));
    MatchConfig& m = match();
    // The table is valid by itself, so the refusal depends on this seed drawing at least one even
    // level, which has class 2. A match of odd levels only would find a time for everything.
    seeded(1);
    ASSERT_TRUE(m.buildLevelInfo());
    EXPECT_FALSE(m.loadEnterGameInfo());
    EXPECT_TRUE(log_.contains("Error: MatchConfig matchAI.json \"AI_0_5\" has no time for class 2 of this match; "
                              "match refused"));
}

// gameAgain draws new levels and sets both sides back to 0 without going through the launch again.
// The table on disk now says 1 to 2 seconds, so a least time of 10 or more can only come from the
// times already in memory.
TEST_F(MatchLevels, ReplayBuildsANewMatchAndKeepsTheOpponentsTimes) {
    MatchConfig& m = match();
    seeded(6);
    ASSERT_TRUE(m.buildLevelInfo());
    ASSERT_TRUE(m.loadEnterGameInfo());
    m.overOneLevel();
    m.levelUpAI();
    // The table is not read again for a replay.
    writeConfig("matchAI", matchAIJson(R"({"1":[1,2],"2":[1,2],"3":[1,2],"4":[1,2]})"));
    ASSERT_TRUE(m.gameAgain());
    EXPECT_EQ(m.getProccessLvNum(), 0);
    EXPECT_EQ(m.getProccessLvAINum(), 0);
    EXPECT_GE(m.getAILeastTime(), 10.f);
    m.gameRestart();
    EXPECT_EQ(m.getProccessLvNum(), 0);
}

TEST_F(MatchLevels, CoinsAgainstTheCost) {
    MatchConfig& m = match();
    // Bronze 5 costs 10 coins: 9 are too few, and exactly 10 are enough.
    ConfigData::getInstance()->saveToLocalCoinCat(9, false);
    EXPECT_FALSE(m.isHaveEnoughCoin());
    ConfigData::getInstance()->saveToLocalCoinCat(10, false);
    EXPECT_TRUE(m.isHaveEnoughCoin());
}

// The limit is 60 seconds and is itself still allowed: 60 goes on, 61 ends the match. Without a
// running match no absence ends anything, however long.
struct AwayCase {
    bool playing;
    long long seconds;
    bool over;
};

class Background : public MatchFixture, public ::testing::WithParamInterface<AwayCase> {};

TEST_P(Background, LongAbsenceEndsOnlyARunningMatch) {
    const AwayCase& c = GetParam();
    MatchConfig& m = match();
    m.setOnOffPlayGame(c.playing);
    EXPECT_EQ(m.isOnPlayGame(), c.playing);
    EXPECT_EQ(m.canDirectlyJumpOver(c.seconds), c.over);
}

INSTANTIATE_TEST_SUITE_P(Away, Background,
                         ::testing::Values(AwayCase{true, 60, false}, AwayCase{true, 61, true},
                                           AwayCase{false, 61, false}, AwayCase{true, 0, false},
                                           AwayCase{true, 100000, true}, AwayCase{false, 100000, false}));

TEST_F(MatchLevels, BackgroundTimeIsKeptOnlyWhilePlaying) {
    MatchConfig& m = match();
    // Outside a match the call leaves the time at 0, so a later return has no start to count an
    // absence from.
    m.appEnterBackground();
    EXPECT_EQ(m.getBackgroundTime(), 0);
    m.setOnOffPlayGame(true);
    m.appEnterBackground();
    EXPECT_EQ(m.getBackgroundTime(), clock_->nowSeconds());
}

// ---- refusals: a broken table never loops, divides by zero or invents numbers

TEST_F(MatchLevels, NoTermsForTheRankRefusesTheMatch) {
    std::string text = matchJson();
    const std::string bronze5 = "\"rk_0_5\":[10,100,60],";
    const auto at = text.find(bronze5);
    // If the helper wrote this entry in another form, find would return npos and erase would
    // throw. The check stops the test with a clear failure instead.
    ASSERT_NE(at, std::string::npos);
    text.erase(at, bronze5.size());
    writeMatchFiles(text);
    MatchConfig& m = match();
    EXPECT_FALSE(m.hasMatchTerms());
    // -1 stands for terms that are missing, which 0 could not do, as it could be read as a free
    // match.
    EXPECT_EQ(m.getMatchCostCoin(), -1);
    EXPECT_EQ(m.getMatchWinCoin(), -1);
    EXPECT_EQ(m.getMatchLimitTime(), -1);
    // The purse is full on purpose: 500 is more than -1, so comparing coins with the cost alone
    // would let the player in. isHaveEnoughCoin must also ask whether there are terms.
    ConfigData::getInstance()->saveToLocalCoinCat(500, false);
    EXPECT_FALSE(m.isHaveEnoughCoin());
    EXPECT_FALSE(m.buildLevelInfo());
    EXPECT_TRUE(log_.contains("Error: MatchConfig no match terms for rk_0_5, match refused"));
    EXPECT_FALSE(m.isMatchReady());
    EXPECT_TRUE(m.getMatchLevels().empty());
    EXPECT_FALSE(m.loadEnterGameInfo());
    EXPECT_FALSE(m.gameAgain());
    // With no levels built there is nothing to step through. Both calls must return without
    // reading the empty lists, and overOneLevel must not report a finished match.
    m.NextLvAi();
    EXPECT_FALSE(m.overOneLevel());
    EXPECT_TRUE(log_.contains("Error: current match data list is wrong!"));
    EXPECT_EQ(playerRank(m), (Rank{0, 0, 1}));

    // Terms of one rank are not taken for another: a win moves to Bronze 4, which has terms.
    m.setOverMatch(0);
    m.refreashOverLv();
    EXPECT_TRUE(m.hasMatchTerms());
    // Bronze 4 has rank index 1, so its cost is 10 + 1.
    EXPECT_EQ(m.getMatchCostCoin(), 11);
    // Back at Bronze 5 the old rank's terms are not used.
    m.restoreRankValue(0, 0, 1);
    EXPECT_FALSE(m.hasMatchTerms());
    EXPECT_FALSE(m.isHaveEnoughCoin());
    EXPECT_FALSE(m.buildLevelInfo());
}

// The match and level tables are kept as whole strings, because the helpers build them at run
// time; the log line is a literal and may be only part of the full message.
struct RefusalCase {
    const char* name;
    std::string match;
    std::string lv;
    const char* logLine;
};

class Refusal : public MatchFixture, public ::testing::WithParamInterface<RefusalCase> {};

// A refused build must leave nothing half done: both parallel lists stay empty, so the launch and
// the replay, which rely on a built match, refuse as well.
TEST_P(Refusal, MatchIsRefusedWithALogLine) {
    const RefusalCase& c = GetParam();
    writeMatchFiles(c.match, c.lv);
    MatchConfig& m = match();
    seeded(1);
    EXPECT_FALSE(m.buildLevelInfo());
    EXPECT_TRUE(log_.contains(c.logLine)) << c.logLine;
    EXPECT_FALSE(m.isMatchReady());
    EXPECT_TRUE(m.getMatchLevels().empty());
    EXPECT_TRUE(m.getMatchLevelHardness().empty());
    EXPECT_FALSE(m.loadEnterGameInfo());
    EXPECT_FALSE(m.gameAgain());
}

// A count of -1 makes the helper leave "passLvNum" out, hence "missing" in the log.
// PoolSmallerThanAMatch leaves class 4 only to levels 99 and 100, two for a match of three. In
// [3,9] classes 3 and 4 exist, so 5 is the first one named. The helpers are called through the
// class because this list stands outside the fixture, so they must stay static.
INSTANTIATE_TEST_SUITE_P(
    Tables, Refusal,
    ::testing::Values(
        RefusalCase{"NoLevelsPerMatch", MatchFixture::matchJson({}, "", -1), MatchFixture::matchLvJson(),
                    "Error: MatchConfig match.json \"passLvNum\" = missing: not a count of levels per match 1..7; "
                    "match refused"},
        RefusalCase{"ZeroLevelsPerMatch", MatchFixture::matchJson({}, "", 0), MatchFixture::matchLvJson(),
                    "Error: MatchConfig match.json \"passLvNum\" = 0: not a count of levels per match 1..7"},
        RefusalCase{"HugeLevelsPerMatch", MatchFixture::matchJson({}, "", 2000000000), MatchFixture::matchLvJson(),
                    "Error: MatchConfig match.json \"passLvNum\" = 2000000000: not a count of levels per match"},
        RefusalCase{"PoolSmallerThanAMatch", MatchFixture::matchJson({{"rk_0_5", "[4,4]"}}),
                    MatchFixture::matchLvJson([](int l) { return l <= 98 ? 1 : 4; }),
                    "Error: MatchConfig hardness 4..4 holds 2 levels, fewer than a match of 3, match refused"},
        RefusalCase{"EmptyPool", MatchFixture::matchJson({{"rk_0_5", "[3,3]"}}),
                    MatchFixture::matchLvJson([](int l) { return l % 2 ? 1 : 2; }), "holds 0 levels"},
        RefusalCase{"RangeOfUnlistedClasses", MatchFixture::matchJson({{"rk_0_5", "[3,9]"}}), MatchFixture::matchLvJson(),
                    "Error: MatchConfig match.json \"HardLV\" \"rk_0_5\" = [3,9]: class 5 is not among matchLv.json "
                    "\"keys\"; match refused"},
        RefusalCase{"RangeUpsideDown", MatchFixture::matchJson({{"rk_0_5", "[2,1]"}}), MatchFixture::matchLvJson(),
                    "Error: MatchConfig match.json \"HardLV\" \"rk_0_5\" = [2,1]: not a range of classes"},
        RefusalCase{"NoRangeForTheRank", MatchFixture::matchJson({{"rk_0_5", "\"1-2\""}}), MatchFixture::matchLvJson(),
                    "Error: MatchConfig match.json \"HardLV\" \"rk_0_5\" = \"1-2\": not 2 integers; match refused"},
        RefusalCase{"NoLevelData", MatchFixture::matchJson(), "[1,2,3]", "error: matchLv.json: the root is not an object"}),
    [](const auto& row) { return std::string(row.param.name); });

// The level data is one table for every match: damage anywhere in it refuses them all, read
// again (and refused again) at each build, at no cost for a huge "sum".
TEST_F(MatchLevels, DamagedLevelDataRefusesEveryMatch) {
    // Only the first place found is replaced, and a text that is not found makes replace throw.
    // The quotes in "7" matter: without them the search could stop at 17.
    const auto lvWith = [](const std::string& from, const std::string& to, int levels = 100) {
        std::string lv = matchLvJson(defaultClass, levels);
        lv.replace(lv.find(from), from.size(), to);
        return lv;
    };
    struct Case {
        std::string lv;
        std::string logLine;
    };
    const Case cases[] = {
        {matchLvJson(defaultClass, 200), R"(matchLv.json "sum" = 200: more than the 100 levels of the level files)"},
        {lvWith("\"sum\":100", "\"sum\":2147483647"), R"(matchLv.json "sum" = 2147483647: more than the 100 levels)"},
        {lvWith("\"keys\":[1,2,3,4],", ""), R"(matchLv.json "keys" = missing: not a non-empty array of classes)"},
        {lvWith("\"7\":1", "\"7\":9"), R"(matchLv.json "HDC" "7" = 9: not a class of "keys")"},
        {lvWith("\"7\":1", "\"07\":1"), R"(matchLv.json "HDC" "07" = 1: not a level number 1..100)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logLine);
        // Each case needs a new MatchConfig, so that neither tables nor levels from the case
        // before are used. The instance is fetched again below, after the files are written.
        MatchConfig::destroyInstance();
        writeMatchFiles(matchJson(), c.lv);
        // Without this, a line logged by an earlier case could satisfy the checks of this one.
        log_.clear();
        MatchConfig& m = match();
        seeded(3);
        EXPECT_FALSE(m.buildLevelInfo());
        EXPECT_FALSE(m.buildLevelInfo());
        EXPECT_TRUE(log_.contains("Error: MatchConfig " + c.logLine)) << c.logLine;
        EXPECT_TRUE(log_.contains("; every match refused"));
        EXPECT_TRUE(m.getMatchLevels().empty());
        EXPECT_FALSE(m.loadEnterGameInfo());
    }
}

TEST_F(MatchLevels, AMissingOpponentTableRefusesTheLaunch) {
    // The file is a valid object with no entry for the opponent's rank, so the log calls the entry
    // missing and does not report a broken file.
    writeMatchFiles(matchJson(), matchLvJson(), "{}");
    MatchConfig& m = match();
    seeded(1);
    ASSERT_TRUE(m.buildLevelInfo());
    EXPECT_FALSE(m.loadEnterGameInfo());
    EXPECT_TRUE(log_.contains("Error: MatchConfig matchAI.json \"AI_0_5\" = missing: not an object of classes; match refused"));
    EXPECT_TRUE(log_.contains("Error: MatchConfig no opponent times for AI_0_5, match refused"));
}

}  // namespace
