// The player's stored rank, the moves of both ranks after a match, the best rank index, and
// the mode's activation and introduction flags.
#include "MatchFixture.h"

using MatchLadder::Rank;

namespace {

// These tests drive one MatchConfig through its public calls and compare three views after each
// step: the rank in memory, the text under "rankvalue" and the best index under "reach_index_v". A
// rank is {tier, sub, stars} and its index is 5 * tier + sub, so {2, 3, 1} has index 13. A match
// is applied in two calls, setOverMatch with 0 for a win or 1 for a loss, then refreashOverLv.
// Store values have to be in place before startAt or restartMatch builds the instance, and both of
// these destroy the previous one, so references taken earlier are dead.
class MatchRank : public MatchFixture {};

TEST_F(MatchRank, FirstStartIsBronze5WithOneStarAndStoresIt) {
    // Checked before the first match(), since building the MatchConfig is what writes the starting
    // rank.
    EXPECT_FALSE(store().hasKey("rankvalue"));
    MatchConfig& m = match();
    EXPECT_EQ(playerRank(m), (Rank{0, 0, 1}));
    EXPECT_EQ(store().getStringForKey("rankvalue"), "rd_0_0_1");
    EXPECT_EQ(m.getRankAchieveValue(), 0);
    EXPECT_EQ(m.getReachLvAchieve(), 0);
}

TEST_F(MatchRank, StoredRankIsRead) {
    MatchConfig& m = startAt(2, 3, 1);
    EXPECT_EQ(playerRank(m), (Rank{2, 3, 1}));
    EXPECT_EQ(m.getPlayerRankTxtNumRes(), "mcom/sub_1.png");  // shown as Gold 2
    EXPECT_EQ(m.getPlayerRankIcoRes(), "mcom/lv_2.png");
    EXPECT_EQ(m.getRankAchieveValue(), 13);
}

// A damaged text would leave -1 in the rank that the ladder then indexes with.
class MalformedRank : public MatchFixture, public ::testing::WithParamInterface<const char*> {};

// The fallback lives in memory only: reading, asking for terms and drawing an opponent must all
// leave the bad text as it was. The first applied match then overwrites it, here with a win from
// {0, 0, 1} to {0, 1, 1}, as one star already fills a Bronze sub-level.
TEST_P(MalformedRank, ReadsAsTheStartingRankAndKeepsTheTextUntilAMatch) {
    const std::string text = GetParam();
    store().setStringForKey("rankvalue", text);
    MatchConfig& m = match();
    EXPECT_EQ(playerRank(m), (Rank{0, 0, 1}));
    EXPECT_TRUE(log_.contains("Error: MatchConfig stored rankvalue \"" + text +
                              "\" is malformed, read as Bronze 5 with 1 star"));
    EXPECT_EQ(store().getStringForKey("rankvalue"), text);
    // The ladder works on it: hardship keys, terms, the opponent draw.
    EXPECT_EQ(m.getHardshipSeekList(), (std::vector<std::string>{"Lv_0", "L1"}));
    EXPECT_EQ(m.getMatchCostCoin(), 10);
    m.getAIRankIcoRes();
    EXPECT_EQ(store().getStringForKey("rankvalue"), text);
    m.setOverMatch(0);
    m.refreashOverLv();
    EXPECT_EQ(store().getStringForKey("rankvalue"), "rd_0_1_1");
}

// The texts cover missing fields, non-numbers, a tier past 6, a sub-level past 4, a King with a
// sub-level other than 0, and numbers too large for an int in the tier and in the stars.
INSTANTIATE_TEST_SUITE_P(Texts, MalformedRank,
                         ::testing::Values("garbage", "rd_", "rd_2_3", "rd_2_3_", "rd_x_y_z", "rd_9_0_1", "rd_2_7_1",
                                           "rd_6_2_3", "rd_99999999999_0_1", "rd_0_0_99999999999",
                                           "rd_99_99_99"));

TEST_F(MatchRank, LossesInBronzeAndSilverWriteNothing) {
    // The leading zeros are deliberate: "03" reads as 3, but a write would produce "rd_0_3_1". So
    // even a needless write of the unchanged rank would show up in the text comparison below.
    for (const char* text : {"rd_0_03_1", "rd_1_02_2"}) {
        store().setStringForKey("rankvalue", text);
        MatchConfig& m = restartMatch();
        const Rank before = playerRank(m);
        m.updateRankLevel(false);
        EXPECT_EQ(playerRank(m), before) << text;
        EXPECT_EQ(store().getStringForKey("rankvalue"), text);
        EXPECT_FALSE(m.canRankLevelDownMore());
    }
}

TEST_F(MatchRank, EveryMoveOfThePlayerIsStored) {
    // With no star left to lose, a loss drops to the sub-level below with one star short of its
    // full count: Silver holds 2, so {2, 0, 0} becomes {1, 4, 1}. The first win refills it to 2
    // and the second overflows into {2, 0, 1}.
    MatchConfig& m = startAt(2, 0, 0);
    EXPECT_TRUE(m.canRankLevelDownMore());
    m.updateRankLevel(false);
    EXPECT_EQ(store().getStringForKey("rankvalue"), "rd_1_4_1");
    m.updateRankLevel(true);
    m.updateRankLevel(true);
    EXPECT_EQ(store().getStringForKey("rankvalue"), "rd_2_0_1");
    EXPECT_EQ(playerRank(restartMatch()), (Rank{2, 0, 1}));
}

TEST_F(MatchRank, KingStarsAndDrop) {
    MatchConfig& m = startAt(5, 4, 5);
    m.updateRankLevel(true);
    EXPECT_TRUE(m.isReachKingRank());
    EXPECT_EQ(playerRank(m), (Rank{6, 0, 1}));
    EXPECT_EQ(m.getRankStarNum(0), 1);  // a King's "capacity" is its stars
    // The first loss takes the King's only star and leaves {6, 0, 0}, still King. Only the second
    // one drops the tier, to 5 - 1 = 4 stars.
    m.updateRankLevel(false);
    m.updateRankLevel(false);
    EXPECT_EQ(playerRank(m), (Rank{5, 4, 4}));
    EXPECT_EQ(m.getRankStarNum(0), 5);
    EXPECT_EQ(store().getStringForKey("rankvalue"), "rd_5_4_4");
}

// Both sides after a match: the player's move, the best rank index, the opponent's move.
struct AfterMatchCase {
    const char* name;
    Rank player;
    int best;
    Rank opponent;
    // 0 when the player won, 1 when the player lost; the opponent's move is always the opposite
    // one.
    int result;
    Rank playerAfter;
    int bestAfter;
    Rank opponentAfter;
};

class AfterMatch : public MatchFixture, public ::testing::WithParamInterface<AfterMatchCase> {};

TEST_P(AfterMatch, RefreshMovesBothRanks) {
    const AfterMatchCase& c = GetParam();
    // Stored ahead of startAt so that the fresh MatchConfig begins with this best index.
    store().setIntegerForKey("reach_index_v", c.best);
    MatchConfig& m = startAt(c.opponent.tier, c.opponent.sub, c.opponent.stars);
    // The opponent starts where the player did; then the player is put at the case's rank.
    m.restoreRankValue(c.player.tier, c.player.sub, c.player.stars);
    ASSERT_EQ(aiRank(m), c.opponent);
    // Recording the result moves nothing by itself; refreashOverLv below applies it to both ranks.
    ASSERT_TRUE(m.setOverMatch(c.result));
    EXPECT_EQ(m.getMatchOverType(), c.result);
    m.refreashOverLv();
    EXPECT_EQ(playerRank(m), c.playerAfter);
    EXPECT_EQ(m.getReachLvAchieve(), c.bestAfter);
    EXPECT_EQ(store().getIntegerForKey("reach_index_v"), c.bestAfter);
    // The opponent obeys the same ladder rules as the player: it loses no star in Bronze, and from
    // {6, 0, 0} it falls to {5, 4, 4}.
    EXPECT_EQ(aiRank(m), c.opponentAfter);
    // The terms follow the new rank.
    EXPECT_EQ(m.getMatchCostCoin(), 10 + m.getRankAchieveValue());
    EXPECT_TRUE(m.hasMatchTerms());
}

// In the first row the win fills Gold's 3 stars, so {2, 0, 3} becomes {2, 1, 1}, and index 11
// beats the old best of 10. In the second, index 3 is far below 10 and the best stays.
INSTANTIATE_TEST_SUITE_P(
    Results, AfterMatch,
    ::testing::Values(
        AfterMatchCase{"WinRaisesTheBest", {2, 0, 3}, 10, {2, 0, 1}, 0, {2, 1, 1}, 11, {2, 0, 0}},
        AfterMatchCase{"WinBelowTheBestKeepsIt", {0, 2, 1}, 10, {0, 2, 1}, 0, {0, 3, 1}, 10, {0, 2, 1}},
        AfterMatchCase{"LossNeverLowersTheBest", {2, 0, 0}, 10, {3, 0, 2}, 1, {1, 4, 1}, 10, {3, 0, 3}},
        AfterMatchCase{"LossInSilverKeepsTheRank", {1, 3, 1}, 8, {1, 2, 1}, 1, {1, 3, 1}, 8, {1, 2, 2}},
        AfterMatchCase{"WinToKing", {5, 4, 5}, 29, {6, 0, 0}, 0, {6, 0, 1}, 30, {5, 4, 4}},
        AfterMatchCase{"KingLossDropsToMaster1", {6, 0, 0}, 30, {6, 0, 2}, 1, {5, 4, 4}, 30, {6, 0, 3}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(MatchRank, NoResultYetAppliesNothing) {
    MatchConfig& m = startAt(2, 2, 2);
    // Without a setOverMatch the result is still -1, which must count neither as a win nor as a
    // loss.
    m.refreashOverLv();
    EXPECT_EQ(playerRank(m), (Rank{2, 2, 2}));
    EXPECT_TRUE(log_.contains("Error: MatchConfig no match result -1 to apply"));
}

TEST_F(MatchRank, KeptRankIsRestoredAndStoredAndTheBestStays) {
    MatchConfig& m = startAt(3, 1, 0);
    int t = 0, s = 0, st = 0;
    // Taken before the match so that the same three numbers can undo whatever the results below do
    // to the rank.
    m.saveRankValueToOther(t, s, st);
    m.setOverMatch(1);
    m.refreashOverLv();
    EXPECT_EQ(playerRank(m), (Rank{3, 0, 3}));
    m.setOverMatch(0);
    m.refreashOverLv();
    m.refreashOverLv();
    const int best = m.getReachLvAchieve();
    m.restoreRankValue(t, s, st);
    EXPECT_EQ(playerRank(m), (Rank{3, 1, 0}));
    EXPECT_EQ(store().getStringForKey("rankvalue"), "rd_3_1_0");
    EXPECT_EQ(m.getReachLvAchieve(), best);
    // The entry cost follows the restored rank at once: {3, 1} has index 16, and the fixture's
    // first term is 10 + index.
    EXPECT_EQ(m.getMatchCostCoin(), 10 + 16);
    // Going down to index 0 is the strongest check that a restore cannot pull the best index with
    // it.
    m.restoreRankValue(0, 0, 1);
    EXPECT_EQ(m.getReachLvAchieve(), best);
}

TEST_F(MatchRank, UpdateReachOnlyRises) {
    store().setIntegerForKey("reach_index_v", 12);
    MatchConfig& m = startAt(2, 0, 1);
    // The player's index is 10 here, under the stored 12, so nothing changes; at {3, 0} it is 15
    // and replaces it.
    m.updateReachLvAchieve();
    EXPECT_EQ(m.getReachLvAchieve(), 12);
    m.restoreRankValue(3, 0, 1);
    m.updateReachLvAchieve();
    EXPECT_EQ(m.getReachLvAchieve(), 15);
    EXPECT_EQ(store().getIntegerForKey("reach_index_v"), 15);
}

TEST_F(MatchRank, ActivationAfterFivePassedLevels) {
    store().setIntegerForKey("pass_levels", 5);
    MatchConfig& m = match();
    EXPECT_FALSE(m.isMatchBeingActived());
    EXPECT_EQ(m.getActivLvNum(), 5);
    // Exactly five passed levels are not enough, as the count has to exceed getActivLvNum(); the
    // sixth one activates the mode.
    m.updateActiveMatch();
    EXPECT_FALSE(m.isMatchBeingActived());
    ConfigData::getInstance()->refreashPassLevels(6, true);
    m.updateActiveMatch();
    EXPECT_TRUE(m.isMatchBeingActived());
    // In memory only: a restart with 6 passed levels activates again, without the store.
    EXPECT_FALSE(store().hasKey("active_match"));
    EXPECT_TRUE(restartMatch().isMatchBeingActived());
}

TEST_F(MatchRank, ActivationIsStoredBySaveActiveMode) {
    MatchConfig& m = match();
    m.saveActiveMode(false);
    EXPECT_FALSE(m.isMatchBeingActived());
    m.saveActiveMode(true);
    EXPECT_TRUE(m.isMatchBeingActived());
    EXPECT_TRUE(store().getBoolForKey("active_match"));
    // This test sets no passed levels, so after the restart it is the stored flag that keeps the
    // mode active.
    EXPECT_TRUE(restartMatch().isMatchBeingActived());
}

TEST_F(MatchRank, IntroductionFlagIsStored) {
    MatchConfig& m = match();
    EXPECT_FALSE(m.isMatchPopDiaActive());
    m.savePopInMatch(true);
    EXPECT_TRUE(m.isMatchPopDiaActive());
    EXPECT_TRUE(store().getBoolForKey("active_match_intro"));
    EXPECT_TRUE(restartMatch().isMatchPopDiaActive());
}

TEST_F(MatchRank, NetworkFromTheHost) {
    EXPECT_FALSE(match().isNetWorkConnected());  // the host does not say
    qv::HostMethods::getInstance().registerMethod(AppActivityCalssName, "getNetType", "()Z",
                                                  [](const qv::HostArgs&) { return qv::HostValue{true}; });
    // Same MatchConfig as in the first check, so the host must be asked on each call and an
    // earlier answer not kept.
    EXPECT_TRUE(match().isNetWorkConnected());
}

TEST_F(MatchRank, DevelopmentMovesRaiseAndLowerTheStoredRank) {
    MatchConfig& m = startAt(2, 0, 3);
    m.testLevelUp();
    EXPECT_EQ(store().getStringForKey("rankvalue"), "rd_2_1_1");
    EXPECT_EQ(m.getReachLvAchieve(), 11);
    EXPECT_EQ(m.getMatchCostCoin(), 10 + 11);
    // Two steps are needed to leave the sub-level: {2, 1, 1} goes to {2, 1, 0}, then to {2, 0, 2},
    // one below Gold's 3 stars.
    m.testLevelDown();
    m.testLevelDown();
    EXPECT_EQ(store().getStringForKey("rankvalue"), "rd_2_0_2");
    m.restoreRankValue(1, 2, 1);
    // The development move keeps the normal floor: in Silver a step down changes nothing.
    m.testLevelDown();
    EXPECT_EQ(playerRank(m), (Rank{1, 2, 1}));
}

TEST_F(MatchRank, TeardownStartsTheMatchStateAfresh) {
    MatchConfig& m = match();
    m.restoreRankValue(4, 1, 2);
    m.setOnOffPlayGame(true);
    resetGameState({assets_.string()});
    // Opens the same file again, so whatever was stored comes back while state held only in
    // memory, such as the play switch, returns to its start value.
    qv::UserDefault::resetInstance((root_ / "store.sqlite").string());
    MatchConfig& again = match();
    EXPECT_FALSE(again.isOnPlayGame());
    EXPECT_EQ(playerRank(again), (Rank{4, 1, 2}));
}

}  // namespace
