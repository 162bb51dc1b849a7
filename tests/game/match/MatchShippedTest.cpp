// MatchConfig on the shipped match files and levels, and on damaged copies of each file.
#include <set>

#include "MatchFixture.h"

namespace {

// The real configuration files are run through the same MatchConfig calls the game makes: set a
// rank, draw the opponent, build the levels, load the race. Two tests sweep the whole ladder and
// require a log without errors. The parameterized one puts a broken copy of a single file in front
// of the shipped one and requires refusals instead of a crash. All of them rely on the search
// order set in SetUp, where the test's own root hides the shipped root file by file.
const std::string kShippedAssets = std::string(QV_SOURCE_DIR) + "/assets";

class MatchShipped : public MatchFixture {
protected:
    // The base SetUp fills the test's root with small generated files. They have to go, or they
    // would be found first and the tests would pass without reading a shipped file.
    void SetUp() override {
        MatchFixture::SetUp();
        // The test's own asset root first (damaged copies go there), then the shipped one.
        for (const char* name : {"match", "matchLv", "matchAI", "Level1"})
            std::filesystem::remove(assets_ / "config" / (std::string(name) + ".json"));
        qv::FileUtils::getInstance().setSearchPaths({assets_.string(), kShippedAssets});
        // The chapter data must be read anew through the new search paths; an instance made
        // earlier would describe the generated levels.
        MgrChapter::destroyInstance();
    }
    // Matches both "Error" and "error".
    bool anyError() const { return log_.contains("rror"); }
};

TEST_F(MatchShipped, EveryRankReadsItsTermsRangeHardshipAndReward) {
    MatchConfig& m = match();
    seeded(21);
    // Proves that the shipped levels are loaded and not the fixture's 100.
    ASSERT_EQ(MgrChapter::getInstance()->getSumLevels(), 894);
    for (int index = 0; index < m.getTotalRankNum(); ++index) {
        const auto r = MatchLadder::rankOfIndex(index, 1);
        m.restoreRankValue(r.tier, r.sub, r.stars);
        SCOPED_TRACE(MatchLadder::rankKey(r.tier, r.sub));
        EXPECT_TRUE(m.hasMatchTerms());
        EXPECT_GT(m.getMatchCostCoin(), 0);
        EXPECT_GT(m.getMatchWinCoin(), m.getMatchCostCoin());
        EXPECT_GE(m.getMatchLimitTime(), 60);
        ASSERT_TRUE(m.buildLevelInfo());
        EXPECT_GE(m.getHardship(), 1);
        EXPECT_EQ(m.getMatchLevels().size(), 3u);
        for (int cls : m.getMatchLevelHardness()) {
            EXPECT_GE(cls, m.getHardLow());
            EXPECT_LE(cls, m.getHardHigh());
        }
        // Started at -1 so that a value the call leaves unset fails the checks below.
        int coins = -1, tips = -1, skins = -1;
        m.getAchieveRankReward(index, coins, tips, skins);
        EXPECT_GT(coins, 0);
        EXPECT_GE(tips, 0);
        EXPECT_GE(skins, 0);
    }
    // The message is only evaluated when the check fails, and then the log has a line, so front()
    // is never called on an empty log.
    EXPECT_FALSE(anyError()) << log_.lines().front();
}

TEST_F(MatchShipped, EveryOpponentTheDrawCanMakeHasItsTimes) {
    MatchConfig& m = match();
    std::set<std::string> keys;
    for (int index = 0; index < m.getTotalRankNum(); ++index) {
        const auto r = MatchLadder::rankOfIndex(index, index == 30 ? 0 : 1);
        m.restoreRankValue(r.tier, r.sub, r.stars);
        // The values span the draw from its lowest to RAND_MAX, just under r = 1, so that
        // opponents at both ends of the range come up as well as those between.
        for (int n : {0, 1, unit(0.3), unit(0.6), unit(0.9), RAND_MAX}) {
            // The first draw gets n; every later one gets 5, which keeps the level and time draws
            // near their low end.
            scripted({n, 5});
            m.getAIRankIcoRes();
            ASSERT_TRUE(m.buildLevelInfo());
            ASSERT_TRUE(m.loadEnterGameInfo());
            EXPECT_GT(m.getAILeastTime(), 0.f);
            keys.insert(m.getAIRankConfigKey());
        }
    }
    EXPECT_EQ(keys.size(), 31u);  // 30 sub-levels and King
    EXPECT_FALSE(anyError()) << log_.lines().front();
}

struct DamageCase {
    const char* name;
    const char* file;
    // Index into the damaged[] array of the test, so the order there has to match this list.
    int kind;  // 0 cut in half, 1 empty object, 2 an array, 3 empty, 4 deep nesting
};

class DamagedShippedFile : public MatchShipped, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedShippedFile, RefusesTheMatchAndNeverCrashes) {
    const DamageCase& c = GetParam();
    const std::string file = c.file;
    // Read by its full path, so the text is the shipped one whatever the test's root holds.
    const std::string shipped = readText(kShippedAssets + "/config/" + file + ".json");
    const std::string damaged[] = {shipped.substr(0, shipped.size() / 2), "{}", "[1,2]", "",
                                   std::string(100000, '[')};
    // Has to be written before match() below builds the MatchConfig from the files.
    writeConfig(file, damaged[c.kind]);

    MatchConfig& m = match();
    seeded(2);
    m.getAIRankIcoRes();
    m.getAIStarNum();
    // The results are kept and judged later, so that the whole sequence runs on even after a
    // refusal; each later call has to cope with a match that was never built.
    const bool built = m.buildLevelInfo();
    const bool launched = m.loadEnterGameInfo();
    m.NextLvAi();
    m.overOneLevel();
    const bool replayed = m.gameAgain();
    int coins = 0, tips = 0, skins = 0;
    m.getAchieveRankReward(0, coins, tips, skins);
    m.setOverMatch(0);
    m.refreashOverLv();

    if (file == "matchAI") {
        // The levels are drawn; the opponent has no times to race them with.
        EXPECT_TRUE(built);
        EXPECT_FALSE(replayed);
        EXPECT_FALSE(launched);
        EXPECT_TRUE(log_.contains("match refused"));
    } else {
        EXPECT_FALSE(built);
        EXPECT_FALSE(launched);
        EXPECT_FALSE(replayed);
        EXPECT_TRUE(log_.contains("match refused"));
    }
    if (file == "match") {
        // With no terms there is no known cost, and that must not read as a match the player can
        // afford.
        EXPECT_FALSE(m.isHaveEnoughCoin());
    }
}

// Each of the three files meets each of the five kinds of damage. The row names become test names,
// so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedShippedFile,
    ::testing::Values(DamageCase{"MatchCut", "match", 0}, DamageCase{"MatchEmptyObject", "match", 1},
                      DamageCase{"MatchArray", "match", 2}, DamageCase{"MatchEmpty", "match", 3},
                      DamageCase{"MatchDeep", "match", 4}, DamageCase{"LevelsCut", "matchLv", 0},
                      DamageCase{"LevelsEmptyObject", "matchLv", 1}, DamageCase{"LevelsArray", "matchLv", 2},
                      DamageCase{"LevelsEmpty", "matchLv", 3}, DamageCase{"LevelsDeep", "matchLv", 4},
                      DamageCase{"OpponentCut", "matchAI", 0}, DamageCase{"OpponentEmptyObject", "matchAI", 1},
                      DamageCase{"OpponentArray", "matchAI", 2}, DamageCase{"OpponentEmpty", "matchAI", 3},
                      DamageCase{"OpponentDeep", "matchAI", 4}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
