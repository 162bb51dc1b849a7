// The rank achievement records and their stored text, and the reward of a rank.
#include "MatchFixture.h"

namespace {

class MatchAchieve : public MatchFixture {};

// Builds the text of a player with no reward taken: "A_0_0,A_1_0," and so on up to "A_30_0,". The
// last entry ends in a comma too, and the tests compare the whole string, so a change in the
// stored format shows up here.
std::string newPlayerText() {
    std::string s;
    for (int i = 0; i < 31; ++i) s += "A_" + std::to_string(i) + "_0,";
    return s;
}

// Reading the records on an empty store also writes the default text, so a getter call has a side
// effect on the store.
TEST_F(MatchAchieve, NewPlayerGetsThirtyOneRecordsStored) {
    MatchConfig& m = match();
    const auto records = m.getAchieveRecorder();
    ASSERT_EQ(records.size(), 31u);
    for (const auto& [index, taken] : records) EXPECT_FALSE(taken) << index;
    EXPECT_EQ(store().getStringForKey("matchAchieve"), newPlayerText());
}

TEST_F(MatchAchieve, TakingOneRewardChangesOnlyItsEntry) {
    match().getAchieveRecorder();
    match().seriesAchieveRecord(3, true);
    // Searching with the leading "A_" and the closing comma hits entry 3 alone: "A_13_0," and
    // "A_30_0," do not contain "A_3_0,".
    std::string expected = newPlayerText();
    expected.replace(expected.find("A_3_0,"), 6, "A_3_1,");
    EXPECT_EQ(store().getStringForKey("matchAchieve"), expected);
    // The restarted match has only the store to read from, which shows that the change was saved
    // and not just held in memory.
    const auto records = restartMatch().getAchieveRecorder();
    EXPECT_TRUE(records.at(3));
    EXPECT_FALSE(records.at(2));
    EXPECT_EQ(records.size(), 31u);
}

// One record set before the records were read this run must not drop the others.
TEST_F(MatchAchieve, SettingARecordFirstThingInARunKeepsTheOthers) {
    match().getAchieveRecorder();
    match().seriesAchieveRecord(7, true);
    MatchConfig& m = restartMatch();
    // The setter runs before any read on this object, so it has to load the stored text itself
    // before writing all records back.
    m.seriesAchieveRecord(9, true);
    const auto records = m.getAchieveRecorder();
    EXPECT_EQ(records.size(), 31u);
    EXPECT_TRUE(records.at(7));
    EXPECT_TRUE(records.at(9));
    // And on a fresh store, without any text yet.
    store().deleteKey("matchAchieve");
    MatchConfig& fresh = restartMatch();
    fresh.seriesAchieveRecord(0, true);
    EXPECT_EQ(fresh.getAchieveRecorder().size(), 31u);
}

TEST_F(MatchAchieve, IndexOutsideTheRanksIsRefused) {
    MatchConfig& m = match();
    m.getAchieveRecorder();
    // Valid indexes are 0 to 30, so -1 and 31 are the nearest values outside on either side.
    for (int bad : {-1, 31, 1000}) m.seriesAchieveRecord(bad, true);
    EXPECT_EQ(store().getStringForKey("matchAchieve"), newPlayerText());
    EXPECT_TRUE(log_.contains("Error: MatchConfig achievement index 31 is outside the ranks"));
}

struct StoredCase {
    const char* name;
    const char* text;
    std::map<int, bool> records;
    bool damaged;
};

class StoredRecords : public MatchFixture, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredRecords, AreReadBack) {
    const StoredCase& c = GetParam();
    store().setStringForKey("matchAchieve", c.text);
    // The whole map is compared, so a dropped entry must be absent, not present as false.
    EXPECT_EQ(match().getAchieveRecorder(), c.records);
    EXPECT_EQ(log_.contains("damaged achievement records"), c.damaged);
}

// A bad entry is skipped alone and reading goes on: "A_0_1,A_5,A_6_0," still gives records 0 and
// 6. In "Garbage" only "A_3_1" survives.
INSTANTIATE_TEST_SUITE_P(
    Texts, StoredRecords,
    ::testing::Values(StoredCase{"Plain", "A_0_0,A_1_1,A_2_0,", {{0, false}, {1, true}, {2, false}}, false},
                      StoredCase{"NoTrailingComma", "A_0_1,A_30_1", {{0, true}, {30, true}}, false},
                      StoredCase{"AnyNonZeroIsTaken", "A_4_7,", {{4, true}}, false},
                      StoredCase{"NoSeparator", "A_0_1,A_5,A_6_0,", {{0, true}, {6, false}}, true},
                      StoredCase{"Garbage", "A_x_1,,A_-1_1,A_31_1,A_2_1x,A_3_1,", {{3, true}}, true},
                      StoredCase{"HugeIndex", "A_99999999999_1,A_1_1,", {{1, true}}, true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(MatchAchieve, RewardKeysAndRewards) {
    MatchConfig& m = match();
    // Five ranks share a first number, and the second counts down from 5: value 4 gives 4 / 5 = 0
    // and 5 - 4 % 5 = 1, so "rk_0_1".
    EXPECT_EQ(m.getAchieveRewardKeyByRankV(0), "rk_0_5");
    EXPECT_EQ(m.getAchieveRewardKeyByRankV(4), "rk_0_1");
    EXPECT_EQ(m.getAchieveRewardKeyByRankV(30), "rk_6_5");
    int coins = 0, tips = 0, skins = 0;
    m.getAchieveRankReward(13, coins, tips, skins);
    EXPECT_EQ(coins, 1013);
    EXPECT_EQ(tips, 13);
    EXPECT_EQ(skins, 1);
    // A rank without a reward leaves the outputs as they were.
    coins = tips = skins = -7;
    m.getAchieveRankReward(31, coins, tips, skins);
    EXPECT_EQ(coins, -7);
    writeConfig("match", "{\"achieve\":[]}");
    m.getAchieveRankReward(3, coins, tips, skins);
    EXPECT_EQ(skins, -7);
}

}  // namespace
