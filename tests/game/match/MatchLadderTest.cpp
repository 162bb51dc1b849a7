// The ladder rules on their own: rank moves after a match, index splits, keys, constants.
#include <gtest/gtest.h>

#include "game/match/MatchLadder.h"
#include "support/LogCapture.h"

using MatchLadder::Rank;

namespace MatchLadder {
// Checks the ladder's rules as plain functions, without a MatchConfig, store or asset files. A
// table of single matches fixes how afterMatch moves a rank, and longer runs feed each result back
// in as the next input. The remaining tests cover the conversions between ranks, indexes, keys and
// picture names, and what out-of-range input returns. This printer sits in the namespace of Rank
// so that GoogleTest finds it by argument-dependent lookup and shows readable ranks when a
// comparison fails.
[[maybe_unused]] static void PrintTo(const Rank& r, std::ostream* os) {
    *os << "(tier " << r.tier << ", sub " << r.sub << ", stars " << r.stars << ")";
}
}  // namespace MatchLadder

namespace {

struct MoveCase {
    const char* name;
    Rank before;
    bool win;
    Rank after;
    // False only where a loss leaves the rank as it was, which in this table happens in Bronze and
    // Silver.
    bool changed;
};

class RankMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(RankMoves, OneMatchMovesTheRank) {
    const MoveCase& c = GetParam();
    // Starting from the opposite of the expected value forces afterMatch to write the flag in both
    // cases; an untouched flag would fail the check below.
    bool changed = !c.changed;
    EXPECT_EQ(MatchLadder::afterMatch(c.before, c.win, &changed), c.after);
    EXPECT_EQ(changed, c.changed);
}

// A win at full stars moves one sub-level up with one star, and sub-level 4 leads to the next
// tier. A loss at zero stars moves one sub-level down with the capacity of the tier reached minus
// one: Platinum 5 falls to Gold 1 with 3 - 1 = 2 stars. A King only counts stars until he loses at
// zero.
INSTANTIATE_TEST_SUITE_P(
    Ladder, RankMoves,
    ::testing::Values(
        MoveCase{"Bronze5WinIsBronze4", {0, 0, 1}, true, {0, 1, 1}, true},
        MoveCase{"Bronze1WinIsSilver5", {0, 4, 1}, true, {1, 0, 1}, true},
        MoveCase{"BronzeLossKeeps", {0, 2, 1}, false, {0, 2, 1}, false},
        MoveCase{"Bronze5LossKeeps", {0, 0, 1}, false, {0, 0, 1}, false},
        MoveCase{"SilverLossKeeps", {1, 3, 1}, false, {1, 3, 1}, false},
        MoveCase{"Silver1ZeroStarsLossKeeps", {1, 4, 0}, false, {1, 4, 0}, false},
        MoveCase{"SilverWinAddsAStar", {1, 2, 1}, true, {1, 2, 2}, true},
        MoveCase{"SilverFullWinIsNextSubLevel", {1, 2, 2}, true, {1, 3, 1}, true},
        MoveCase{"Silver1FullWinIsGold5", {1, 4, 2}, true, {2, 0, 1}, true},
        MoveCase{"GoldLossTakesAStar", {2, 2, 2}, false, {2, 2, 1}, true},
        MoveCase{"Gold5ZeroStarsLossIsSilver1", {2, 0, 0}, false, {1, 4, 1}, true},
        MoveCase{"Gold3ZeroStarsLossIsGold4TwoStars", {2, 2, 0}, false, {2, 1, 2}, true},
        MoveCase{"Platinum5ZeroStarsLossIsGold1", {3, 0, 0}, false, {2, 4, 2}, true},
        MoveCase{"Diamond2FullWinIsDiamond1", {4, 3, 5}, true, {4, 4, 1}, true},
        MoveCase{"Master5ZeroStarsLossIsDiamond1", {5, 0, 0}, false, {4, 4, 4}, true},
        MoveCase{"Master1FourStarsWinIsFive", {5, 4, 4}, true, {5, 4, 5}, true},
        MoveCase{"Master1FiveStarsWinIsKing", {5, 4, 5}, true, {6, 0, 1}, true},
        MoveCase{"KingWinAddsAStar", {6, 0, 3}, true, {6, 0, 4}, true},
        MoveCase{"KingSevenStarsLossIsSix", {6, 0, 7}, false, {6, 0, 6}, true},
        MoveCase{"KingZeroStarsLossIsMaster1FourStars", {6, 0, 0}, false, {5, 4, 4}, true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(Ladder, FiveWinsFromBronze5ReachSilver5WithOneStar) {
    Rank r{0, 0, 1};
    // Bronze has room for one star, so each win climbs a sub-level: four wins reach Bronze 1 and
    // the fifth crosses into Silver.
    for (int i = 0; i < 5; ++i) r = MatchLadder::afterMatch(r, true);
    EXPECT_EQ(r, (Rank{1, 0, 1}));
}

TEST(Ladder, SilverNeedsTwoWinsASubLevelAndGoldThree) {
    Rank r{1, 0, 1};
    // Silver goes from one star to two, and the second win then opens the next sub-level. Gold has
    // room for three stars and so needs one win more.
    r = MatchLadder::afterMatch(MatchLadder::afterMatch(r, true), true);
    EXPECT_EQ(r, (Rank{1, 1, 1}));
    r = {2, 0, 1};
    for (int i = 0; i < 3; ++i) r = MatchLadder::afterMatch(r, true);
    EXPECT_EQ(r, (Rank{2, 1, 1}));
}

TEST(Ladder, IndexSplitsAndTheTopOfTheDrawIsKing) {
    struct Row {
        int index;
        Rank rank;
    };
    // Below King the split is index / 5 and index % 5, so 29 gives tier 5 and sub-level 4. Index
    // 31 lies one past King and is held there; the second argument passes through as the stars.
    for (const Row& row : {Row{0, {0, 0, 2}}, Row{4, {0, 4, 2}}, Row{5, {1, 0, 2}}, Row{29, {5, 4, 2}},
                           Row{30, {6, 0, 2}}, Row{31, {6, 0, 2}}}) {
        EXPECT_EQ(MatchLadder::rankOfIndex(row.index, 2), row.rank) << row.index;
    }
    EXPECT_EQ(MatchLadder::rankIndex({5, 4, 0}), 29);
    // A King's stars do not enter the index, so all Kings share position 30, which makes 31
    // positions with the 30 sub-levels.
    EXPECT_EQ(MatchLadder::rankIndex({6, 0, 9}), 30);
    EXPECT_EQ(MatchLadder::kRankPositions, 31);
}

TEST(Ladder, KeysOfRanks) {
    // Rank and opponent keys end in 5 - sub, so they count down as the player climbs; a King with
    // sub-level 0 therefore ends in 5.
    EXPECT_EQ(MatchLadder::rankKey(0, 0), "rk_0_5");
    EXPECT_EQ(MatchLadder::rankKey(0, 4), "rk_0_1");
    EXPECT_EQ(MatchLadder::rankKey(5, 4), "rk_5_1");
    EXPECT_EQ(MatchLadder::rankKey(6, 0), "rk_6_5");
    EXPECT_EQ(MatchLadder::opponentKey(4, 4), "AI_4_1");
    EXPECT_EQ(MatchLadder::opponentKey(2, 2), "AI_2_3");
    EXPECT_EQ(MatchLadder::tierKey(0), "Lv_0");
    EXPECT_EQ(MatchLadder::tierKey(6), "Lv_6");
    // These keys run the other way, as sub + 1. An index out of range gives an empty key.
    EXPECT_EQ(MatchLadder::subLevelKey(0), "L1");
    EXPECT_EQ(MatchLadder::subLevelKey(4), "L5");
    for (int bad : {-1, 7, 100}) EXPECT_EQ(MatchLadder::tierKey(bad), "") << bad;
    for (int bad : {-1, 5}) EXPECT_EQ(MatchLadder::subLevelKey(bad), "") << bad;
}

TEST(Ladder, PictureNames) {
    EXPECT_EQ(MatchLadder::tierIcon(3), "mcom/lv_3.png");
    EXPECT_EQ(MatchLadder::tierText(6), "mcom/rank_6.png");
    // The number shown is 5 minus the sub-level; the picture is numbered 4 minus it.
    EXPECT_EQ(MatchLadder::subLevelNumber(0), "mcom/sub_4.png");
    EXPECT_EQ(MatchLadder::subLevelNumber(4), "mcom/sub_0.png");
}

TEST(Ladder, CapacitiesAndConstants) {
    // The 0 for King means that there is no fixed limit, not that a King holds no stars.
    const int expected[] = {1, 2, 3, 4, 5, 5, 0};
    for (int t = 0; t <= 6; ++t) EXPECT_EQ(MatchLadder::starCapacity(t), expected[t]) << t;
    EXPECT_EQ(MatchLadder::starCapacity(-1), 0);
    EXPECT_EQ(MatchLadder::constant("key_x_up"), 6);
    EXPECT_EQ(MatchLadder::constant("key_2_up"), 5);
    EXPECT_EQ(MatchLadder::constant("key_0_rdown"), 1);
    // The capture has to exist before the failing lookup, since that call both returns 0 and
    // writes the error.
    qvtest::LogCapture log;
    EXPECT_EQ(MatchLadder::constant("key_9_up"), 0);
    EXPECT_TRUE(log.contains("Error: MatchConfig ladder constant key_9_up is missing"));
}

TEST(Ladder, ValidRanks) {
    // A King may hold any number of stars from zero up, so 40 is valid, but his sub-level must be
    // 0.
    for (const Rank& r : {Rank{0, 0, 1}, Rank{5, 4, 5}, Rank{6, 0, 0}, Rank{6, 0, 40}}) EXPECT_TRUE(MatchLadder::isValid(r));
    for (const Rank& r : {Rank{-1, 0, 1}, Rank{0, -1, 1}, Rank{0, 0, -1}, Rank{7, 0, 1}, Rank{2, 5, 1}, Rank{6, 1, 1}})
        EXPECT_FALSE(MatchLadder::isValid(r)) << r.tier << " " << r.sub << " " << r.stars;
}

TEST(Ladder, CountryCodesInFlagOrder) {
    const auto& codes = MatchLadder::countryCodes();
    // The test stops here on a wrong size, because front, back and index 38 below would be
    // undefined on a list that is too short.
    ASSERT_EQ(codes.size(), 204u);
    EXPECT_EQ(codes.front(), "AD");
    EXPECT_EQ(codes[38], "CN");
    EXPECT_EQ(codes.back(), "ZZ");
    // Both neighbours of the valid range 0 to 203 give an empty code instead of reading outside
    // the list.
    EXPECT_EQ(MatchLadder::countryCode(-1), "");
    EXPECT_EQ(MatchLadder::countryCode(204), "");
    EXPECT_EQ(MatchLadder::flagPicture("DE"), "mflag/DE.png");
}

}  // namespace
