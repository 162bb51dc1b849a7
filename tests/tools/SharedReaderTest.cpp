// The level tool and the game read level files through one reader: whatever the tool makes of a
// file is what the game plays.
#include <gtest/gtest.h>

#include "game/data/GameDirs.h"
#include "game/data/JsonTool.h"
#include "tools/levels/LevelFile.h"

namespace {

class SharedReader : public GameDirs {
protected:
    // The levels as the game's level-file read holds them.
    std::vector<qv::levels::Level> gameLevels(const std::string& text) {
        writeLevelFile(1, text);
        JsonTool tool;
        std::vector<qv::levels::Level> out;
        if (!tool.readConfigJsonDataInfo(1)) return out;
        for (int i = 0; i < tool.getLevelNums(1); ++i) {
            qv::levels::Level level;
            for (const auto& p : tool.copyLevelPoints(i)) level.push_back({static_cast<int>(p.x), static_cast<int>(p.y)});
            out.push_back(level);
        }
        return out;
    }
};

}  // namespace

TEST_F(SharedReader, AByteOrderMarkIsAcceptedByTheToolAndTheGameAlike) {
    std::vector<qv::levels::Level> levels;
    for (int k = 0; k < 150; ++k) {
        qv::levels::Level strip;  // a column of 2 .. 9 cells
        for (int y = 0; y <= 1 + k % 8; ++y) strip.push_back({0, y});
        levels.push_back(strip);
    }
    const std::string text = "\xEF\xBB\xBF" + qv::levels::writeLevelFile(levels);
    const auto tool = qv::levels::parseLevelFile(text);
    EXPECT_TRUE(tool.ok()) << tool.problems.at(0).reason;
    ASSERT_EQ(tool.levels.size(), 150u);
    EXPECT_EQ(gameLevels(text), tool.levels);
}

TEST_F(SharedReader, ToolAndGameHoldTheSameCellsForOddFiles) {
    const char* const texts[] = {
        R"({"1":[[0,0],[1,0]]} trailing)",                  // text after the object
        R"({"1":[[0,0],[1],[1,0,5],[1,1]],"2":7})",         // bad and long cells, a level that is no array
        R"({"2":[[0,0],[0,1]],"1":[[0,0],[1,0]],"x":[]})",  // keys out of order, a stray member
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const auto tool = qv::levels::parseLevelFile(text);
        EXPECT_FALSE(tool.ok());  // the validator names what is odd ...
        EXPECT_EQ(gameLevels(text), tool.levels);  // ... but reads what the game reads
    }
}

TEST_F(SharedReader, TheGameRefusesWhatTheValidatorRefusesForSize) {
    // 10 columns: the validator's size rule and the game's board limit are one rule.
    const std::string wide = R"({"1":[[0,0],[1,0],[2,0],[3,0],[4,0],[5,0],[6,0],[7,0],[8,0],[9,0]],"2":[[0,0],[0,1]]})";
    const auto tool = qv::levels::parseLevelFile(wide);
    ASSERT_FALSE(tool.ok());
    EXPECT_EQ(tool.problems[0].level, 1);
    const auto game = gameLevels(wide);
    ASSERT_EQ(game.size(), 2u);
    EXPECT_TRUE(game[0].empty());
    EXPECT_EQ(game[1], tool.levels[1]);
    EXPECT_TRUE(loggedStartingWith("error: level \"1\" of config/Level1.json is outside the board limits"));
}

TEST_F(SharedReader, LevelsPastWhatAPathFileHoldsAreRefusedByBothAndTheFirst150Play) {
    std::vector<qv::levels::Level> levels;
    for (int k = 0; k < 151; ++k) {
        qv::levels::Level strip;  // a column of 2 .. 9 cells
        for (int y = 0; y <= 1 + k % 8; ++y) strip.push_back({0, y});
        levels.push_back(strip);
    }
    const std::string text = qv::levels::writeLevelFile(levels);
    const auto tool = qv::levels::parseLevelFile(text);
    ASSERT_FALSE(tool.ok());
    EXPECT_NE(tool.problems.at(0).reason.find("150"), std::string::npos) << tool.problems.at(0).reason;
    const auto game = gameLevels(text);
    ASSERT_EQ(game.size(), 150u);
    EXPECT_EQ(game, std::vector<qv::levels::Level>(tool.levels.begin(), tool.levels.begin() + 150));
    EXPECT_TRUE(loggedStartingWith("error: config/Level1.json holds 151 levels, more than the 150 a path file is made "
                                   "for; levels 151 .. 151 refused"));
}
