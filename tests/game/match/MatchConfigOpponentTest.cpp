// The simulated opponent: its rank drawn near the player's, its stars, its flag and skin, and
// the player's own flag.
#include <set>

#include "MatchFixture.h"

using MatchLadder::Rank;

namespace {

// Tests on exact edges feed chosen values through scripted(), and tests on ranges use seeded()
// with many draws. The opponent's state lives in MatchConfig between calls, so the order of the
// calls within a test is part of what is tested.
class MatchOpponent : public MatchFixture {};

struct DrawCase {
    const char* name;
    Rank player;
    // Rank indexes seen, King counted as 30. The lowest index of the range comes only from a
    // draw of exactly 0 (TheCeilingMakesTheLowestIndexComeOnlyFromZero), so it is one above.
    int lowest;
    int highest;
};

class OpponentDraw : public MatchFixture, public ::testing::WithParamInterface<DrawCase> {};

// getAIRankIcoRes draws a new rank and returns its icon, so aiRank has to be read after it to see
// the same draw. The range is two rank indexes either way: Gold 3 is 2 * 5 + 2 = 12, which gives
// 10 to 14, and 10 is too rare to be seen here.
TEST_P(OpponentDraw, StaysNearThePlayerOverManyDraws) {
    const DrawCase& c = GetParam();
    MatchConfig& m = startAt(c.player.tier, c.player.sub, c.player.stars);
    seeded(7);
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) {
        const std::string icon = m.getAIRankIcoRes();
        const Rank ai = aiRank(m);
        EXPECT_EQ(icon, "mcom/lv_" + std::to_string(ai.tier) + ".png");
        // Every King, the draw's index 31 included, has sub-level 0.
        if (ai.tier == 6) {
            EXPECT_EQ(ai.sub, 0);
        }
        seen.insert(MatchLadder::rankIndex(ai));
    }
    EXPECT_EQ(*seen.begin(), c.lowest);
    EXPECT_EQ(*seen.rbegin(), c.highest);
}

INSTANTIATE_TEST_SUITE_P(
    Ranks, OpponentDraw,
    ::testing::Values(DrawCase{"Bronze5MeetsBronze4To3", {0, 0, 1}, 1, 2},
                      DrawCase{"Gold3MeetsGold4ToGold1", {2, 2, 1}, 11, 14},
                      DrawCase{"Master1MeetsMaster3ToKing", {5, 4, 3}, 28, 30},
                      DrawCase{"Master2MeetsMaster4ToKing", {5, 3, 3}, 27, 30},
                      DrawCase{"KingWithThreeStarsAlwaysMeetsAKing", {6, 0, 3}, 30, 30},
                      DrawCase{"KingWithTwoStarsAlwaysMeetsAKing", {6, 0, 2}, 30, 30}),
    [](const auto& row) { return std::string(row.param.name); });

// The rank index is the low end plus the fraction of the range rounded up. With 10 to 14, a raw
// value of 0 gives 10 + 0, while 1 is a tiny fraction of 4 that already rounds up to 1 and gives
// 11. RAND_MAX gives the full 14.
TEST_F(MatchOpponent, TheCeilingMakesTheLowestIndexComeOnlyFromZero) {
    MatchConfig& m = startAt(2, 2, 1);  // index 12: lo 10, hi 14
    scripted({0});
    m.getAIRankIcoRes();
    EXPECT_EQ(MatchLadder::rankIndex(aiRank(m)), 10);
    scripted({1});
    m.getAIRankIcoRes();
    EXPECT_EQ(MatchLadder::rankIndex(aiRank(m)), 11);
    scripted({RAND_MAX});
    m.getAIRankIcoRes();
    EXPECT_EQ(MatchLadder::rankIndex(aiRank(m)), 14);
    // Master 1 (29) meets Master 3 (27) at the very bottom of its range.
    m.restoreRankValue(5, 4, 3);
    scripted({0});
    m.getAIRankIcoRes();
    EXPECT_EQ(aiRank(m).tier, 5);
    EXPECT_EQ(aiRank(m).sub, 2);
}

TEST_F(MatchOpponent, TopOfTheDrawIsKingWithSubLevelZero) {
    MatchConfig& m = startAt(5, 4, 0);  // index 29: hi 31
    // Index 31 would be King with sub-level 1, which does not exist. The sub-level is set to 0,
    // and the key then ends in 5 - 0 = 5.
    scripted({RAND_MAX});
    EXPECT_EQ(m.getAIRankIcoRes(), "mcom/lv_6.png");
    EXPECT_EQ(aiRank(m).sub, 0);
    EXPECT_TRUE(m.isAIReachKingRank());
    EXPECT_EQ(m.getAIRankConfigKey(), "AI_6_5");
}

TEST_F(MatchOpponent, KingWithFewStarsKeepsDropsOrMeetsAKing) {
    MatchConfig& m = startAt(6, 0, 1);
    // Before the first draw of a run the opponent stands at the player's rank.
    scripted({unit(0.1)});
    m.getAIRankIcoRes();
    EXPECT_EQ(aiRank(m).tier, 6);
    // A drop from King lands on Master 2, and the draw of 0.2 after it keeps that rank, not the
    // player's. Keeping means the opponent's last rank.
    scripted({unit(0.6)});
    m.getAIRankIcoRes();
    EXPECT_EQ(aiRank(m).tier, 5);
    EXPECT_EQ(aiRank(m).sub, 3);  // Master 2
    scripted({unit(0.2)});
    m.getAIRankIcoRes();
    EXPECT_EQ(aiRank(m).sub, 3);  // kept
    // The edge: 0.75 does not yet bring a King, 0.76 does.
    scripted({unit(0.75)});
    m.getAIRankIcoRes();
    EXPECT_EQ(aiRank(m).sub, 3);
    scripted({unit(0.76)});
    m.getAIRankIcoRes();
    EXPECT_EQ(aiRank(m).tier, 6);
}

TEST_F(MatchOpponent, FirstKeptRankIsThePlayersRankAtThatDraw) {
    MatchConfig& m = startAt(6, 0, 5);
    m.restoreRankValue(6, 0, 0);
    scripted({unit(0.3)});
    m.getAIRankIcoRes();
    EXPECT_EQ(aiRank(m).tier, 6);
    EXPECT_EQ(aiRank(m).sub, 0);
}

// The King rows follow the player's stars n, from n - 4, but not below 0, up to n + 1: nine stars
// give 5 to 10, four give 0 to 5, none gives 0 to 1.
struct StarCase {
    const char* name;
    Rank player;
    int lowest;
    int highest;
};

class OpponentStars : public MatchFixture, public ::testing::WithParamInterface<StarCase> {};

// The player's rank fixes the opponent's tier for most draws; the stars follow that tier.
TEST_P(OpponentStars, LieInTheTiersRangeOverManyDraws) {
    const StarCase& c = GetParam();
    MatchConfig& m = startAt(c.player.tier, c.player.sub, c.player.stars);
    seeded(11);
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) {
        const int stars = m.getAIStarNum();
        // getAIStarNum draws, and getAIStarExNum returns that same number without a new draw, so
        // both places that show it agree.
        EXPECT_EQ(stars, m.getAIStarExNum());
        seen.insert(stars);
    }
    EXPECT_EQ(*seen.begin(), c.lowest);
    EXPECT_EQ(*seen.rbegin(), c.highest);
    // With both ends known, the size proves that no value between them is left out: Diamond's 0 to
    // 5 needs six.
    EXPECT_EQ(static_cast<int>(seen.size()), c.highest - c.lowest + 1);
}

INSTANTIATE_TEST_SUITE_P(Tiers, OpponentStars,
                         ::testing::Values(StarCase{"Bronze", {0, 2, 1}, 1, 1}, StarCase{"Silver", {1, 2, 1}, 1, 2},
                                           StarCase{"Gold", {2, 2, 1}, 0, 3}, StarCase{"Platinum", {3, 2, 1}, 0, 4},
                                           StarCase{"Diamond", {4, 2, 1}, 0, 5}, StarCase{"Master", {5, 2, 1}, 0, 5},
                                           StarCase{"KingWithNoStars", {6, 0, 0}, 0, 1},
                                           StarCase{"KingWithFourStars", {6, 0, 4}, 0, 5},
                                           StarCase{"KingWithNineStars", {6, 0, 9}, 5, 10}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(MatchOpponent, StarCapacityOfEachSide) {
    MatchConfig& m = startAt(3, 0, 1);
    EXPECT_EQ(m.getRankStarNum(0), 4);
    EXPECT_EQ(m.getRankStarNum(1), 4);
    // A King has no fixed number of stars to fill, so the capacity is the number the player holds,
    // here 7.
    m.restoreRankValue(6, 0, 7);
    EXPECT_EQ(m.getRankStarNum(0), 7);
    EXPECT_EQ(m.getRandAchieveStarNum(), 7);
}

TEST_F(MatchOpponent, PlayerWithoutAHostCountryKeepsOneRandomFlagForTheRun) {
    MatchConfig& m = match();
    // The first value picks entry 5 of the country list, "AM". The values after it differ, so a
    // second draw would show up as another flag.
    scripted({5, 77, 140});
    EXPECT_EQ(m.getPlayerLogoinCountryCode(), "AM");
    EXPECT_EQ(m.getPlayerLogoinCountryCode(), "AM");
    EXPECT_EQ(m.getPlayerFlagCodeRes(), "mflag/AM.png");
}

TEST_F(MatchOpponent, HostCountryStaysInUse) {
    // The method is registered before the first query, and its answer is used as it is, with no
    // random draw.
    qv::HostMethods::getInstance().registerMethod(AppActivityCalssName, "getCountryCode", "()Ljava/lang/String;",
                                                  [](const qv::HostArgs&) { return qv::HostValue{std::string("XQ")}; });
    EXPECT_EQ(match().getPlayerFlagCodeRes(), "mflag/XQ.png");
}

TEST_F(MatchOpponent, FlagDrawsAndTheLastFlag) {
    MatchConfig& m = match();
    // Before any flag there is none to show.
    EXPECT_EQ(m.getAIFlagResByIndex(true, 0), "");
    // The raw value is taken modulo the 204 countries, so 204 + 38 is entry 38.
    scripted({204 + 38});
    EXPECT_EQ(m.getAIFlagRes(false), "mflag/CN.png");
    EXPECT_EQ(m.getAIFlagResByIndex(true, 0), "mflag/CN.png");
    // With true, the first value decides whether there is a flag at all and the second picks it;
    // with false, only the picking value is used.
    scripted({unit(0.5), 45});
    EXPECT_EQ(m.getAIFlagRes(true), "mflag/DE.png");
    EXPECT_EQ(m.getAIFlagResByIndex(true, 0), "mflag/DE.png");
    // With false the index counts, and entry 0 of the list is "AD"; with true the index is ignored
    // and the last flag is returned.
    EXPECT_EQ(m.getAIFlagResByIndex(false, 0), "mflag/AD.png");
}

// An empty draw changes nothing: the flag shown before it stays the match's, also after
// several empty draws in a row and when the search ends on one.
TEST_F(MatchOpponent, AnEmptyDrawKeepsTheLastFlag) {
    MatchConfig& m = match();
    scripted({45});
    EXPECT_EQ(m.getAIFlagRes(false), "mflag/DE.png");
    // An empty draw uses up one value, since no country is picked after it, so three values serve
    // three calls.
    scripted({unit(0.9), unit(0.81), unit(0.99)});
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m.getAIFlagRes(true), "") << i;
        EXPECT_EQ(m.getAIFlagResByIndex(true, 0), "mflag/DE.png") << i;
    }
    // A flag drawn after them replaces it.
    scripted({unit(0.5), 38});
    EXPECT_EQ(m.getAIFlagRes(true), "mflag/CN.png");
    scripted({unit(0.95)});
    EXPECT_EQ(m.getAIFlagRes(true), "");
    EXPECT_EQ(m.getAIFlagResByIndex(true, 0), "mflag/CN.png");
}

TEST_F(MatchOpponent, FlagIndexOutsideTheListIsNoFlag) {
    MatchConfig& m = match();
    // Valid indexes are 0 to 203, so 204 is the first one past the end.
    for (int bad : {-1, 204, 100000}) {
        EXPECT_EQ(m.getAIFlagResByIndex(false, bad), "") << bad;
    }
    EXPECT_TRUE(log_.contains("Error: MatchConfig flag index 204 is outside the country list"));
}

TEST_F(MatchOpponent, SkinsAreOneToFortyFive) {
    MatchConfig& m = match();
    seeded(3);
    std::set<int> seen;
    // About 44 draws fall on each of the 45 skins, so a missing one means that it cannot be drawn.
    for (int i = 0; i < 2000; ++i) seen.insert(m.getAISkinUseIndex());
    EXPECT_EQ(seen.size(), 45u);
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), 45);
}

TEST_F(MatchOpponent, SameSeedSameDraws) {
    const auto run = [this] {
        // startAt comes before the seed, so that both runs draw from the same rank and the same
        // point of the sequence.
        MatchConfig& m = startAt(3, 2, 1);
        seeded(99);
        std::vector<std::string> out;
        // C++ does not fix the order in which the operands of + are evaluated, so the two runs are
        // compared with each other and not with a fixed text.
        for (int i = 0; i < 20; ++i)
            out.push_back(m.getAIRankIcoRes() + std::to_string(m.getAIStarNum()) + m.getAIFlagRes(true) +
                          std::to_string(m.getAISkinUseIndex()));
        return out;
    };
    EXPECT_EQ(run(), run());
}

}  // namespace
