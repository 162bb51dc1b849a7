/*
 * Feeds level files to the parser, mostly as JSON text, and pins down which problems it reports
 * and which levels it still returns. A parse hands back levels and problems together, so a faulty
 * file can be examined as well as refused. Problems carry the number of the level, counted from 1,
 * or 0 when the file as a whole is at fault, while the levels vector is indexed from 0. Writing
 * levels out and parsing them again covers the writer and builds the large inputs.
 */
#include <gtest/gtest.h>

#include "tools/levels/LevelFile.h"

using qv::levels::Level;
using qv::levels::parseLevelFile;
using qv::levels::ParseOptions;

namespace {

// A text that must be refused, with the first problem expected. Cells in the reasons are counted
// from 1, like levels: in the repeat fixture the fifth pair is (0,0) again, so the reason says
// that cell 5 repeats cell 1.
struct Broken {
    const char* name;
    const char* text;
    int level;           // the level the first problem names (0: the file)
    const char* reason;  // a piece of its reason
};

// One fixture per way a level file can break; each names the level and the reason it must
// be reported with.
const Broken kBroken[] = {
    {"not json", R"({"1":[[0,0],[1,0]])", 0, "not JSON"},
    {"trailing garbage", R"({"1":[[0,0],[1,0]]} x)", 0, "not JSON"},
    {"root array", R"([[0,0],[1,0]])", 0, "root is not an object"},
    {"no levels", R"({})", 0, "holds no levels"},
    {"key beyond count", R"({"1":[[0,0],[1,0]],"3":[[0,0],[0,1]]})", 0, "member \"3\" is not a level key"},
    {"leading zero key", R"({"01":[[0,0],[1,0]]})", 0, "member \"01\""},
    {"duplicate key", R"({"1":[[0,0],[1,0]],"1":[[0,0],[0,1]]})", 1, "duplicate key"},
    {"level not array", R"({"1":[[0,0],[1,0]],"2":7})", 2, "not an array of cells"},
    {"empty level", R"({"1":[[0,0],[1,0]],"2":[]})", 2, "empty level"},
    {"short cell", R"({"1":[[0,0],[1]]})", 1, "cell 2 is not a pair of integers"},
    {"long cell", R"({"1":[[0,0],[1,0,0]]})", 1, "cell 2 is not a pair of integers"},
    {"float cell", R"({"1":[[0,0],[1.5,0]]})", 1, "cell 2 is not a pair of integers"},
    {"string cell", R"({"1":[[0,0],["1",0]]})", 1, "cell 2 is not a pair of integers"},
    {"single cell", R"({"1":[[0,0]]})", 1, "can never be won"},
    {"negative", R"({"1":[[0,0],[-1,0]]})", 1, "cell 2 (-1,0) has a negative coordinate"},
    {"repeat", R"({"1":[[0,0],[1,0],[1,1],[0,1],[0,0]]})", 1, "cell 5 (0,0) repeats cell 1"},
    {"diagonal", R"({"1":[[0,0],[1,1],[1,0]]})", 1, "cell 2 (1,1) is not next to cell 1 (0,0)"},
    {"jump", R"({"1":[[0,0],[1,0]],"2":[[0,0],[2,0],[1,0]]})", 2, "cell 2 (2,0) is not next to cell 1"},
    {"huge jump", R"({"1":[[0,0],[2147483647,0]]})", 1, "is not next to cell 1"},
    {"too wide", R"({"1":[[0,0],[1,0],[2,0],[3,0],[4,0],[5,0],[6,0],[7,0],[8,0],[9,0]]})", 1, "10 columns wide"},
    {"too high", R"({"1":[[0,0],[0,1],[0,2],[0,3],[0,4],[0,5],[0,6],[0,7],[0,8],[0,9],[0,10],[0,11],[0,12]]})", 1,
     "13 rows high"},
    {"off centre column", R"({"1":[[1,0],[2,0]]})", 1, "no cell in column 0"},
    {"off centre row", R"({"1":[[0,1],[0,2]]})", 1, "no cell in row 0"},
};

}  // namespace

TEST(LevelFile, BrokenFixturesNameTheLevelAndReason) {
    for (const auto& b : kBroken) {
        SCOPED_TRACE(b.name);
        const auto data = parseLevelFile(b.text);
        // This has to end the test on failure, because the next lines index problems[0].
        ASSERT_FALSE(data.ok());
        EXPECT_EQ(data.problems[0].level, b.level);
        // Only a piece of the reason is compared, so the rest of the wording can change without
        // touching the table.
        EXPECT_NE(data.problems[0].reason.find(b.reason), std::string::npos) << data.problems[0].reason;
    }
}

TEST(LevelFile, GapInKeysReportsStrayMemberAndMissingLevel) {
    // The game counts three members, reads "1" and "2", gets an empty level 3 and never
    // reads "5".
    const auto data = parseLevelFile(R"({"1":[[0,0],[1,0]],"2":[[0,0],[0,1]],"5":[[0,0],[1,0]]})");
    ASSERT_EQ(data.problems.size(), 2u);
    // The stray key belongs to no expected level, so it is a problem of the file and comes before
    // those of single levels.
    EXPECT_EQ(data.problems[0].level, 0);
    EXPECT_NE(data.problems[0].reason.find("\"5\""), std::string::npos);
    EXPECT_EQ(data.problems[1].level, 3);
    EXPECT_NE(data.problems[1].reason.find("missing"), std::string::npos);
    ASSERT_EQ(data.levels.size(), 3u);
    // Index 2 is level 3. Its place is kept and left empty, so the list is as long as the number
    // of members, not the number of levels read.
    EXPECT_TRUE(data.levels[2].empty());
}

TEST(LevelFile, EveryProblemOfAFileIsListedInLevelOrder) {
    // The members stand in the order 3, 1, 2, so reporting level 1 before level 3 shows that
    // problems follow the level number and not the text. Level 1 steps diagonally, level 3 has a
    // single cell and level 2 is sound.
    const auto data = parseLevelFile(R"({"3":[[0,0]],"1":[[0,0],[1,1]],"2":[[0,0],[1,0]]})");
    ASSERT_EQ(data.problems.size(), 2u);
    EXPECT_EQ(data.problems[0].level, 1);
    EXPECT_EQ(data.problems[1].level, 3);
}

TEST(LevelFile, ValidFileReadsAndRoundTrips) {
    const auto data = parseLevelFile(R"({"1":[[0,0],[1,0],[1,1],[0,1]],"2":[[2,0],[1,0],[0,0],[0,1],[1,1],[2,1]]})");
    ASSERT_TRUE(data.ok());
    ASSERT_EQ(data.levels.size(), 2u);
    EXPECT_EQ(data.levels[1][0], (qv::levels::Cell{2, 0}));
    // The levels are compared, not the text, so the writer is free in its spacing. Level 2 starts
    // at (2,0) instead of the corner, so a writer or parser that sorted the cells would be
    // noticed.
    const auto again = parseLevelFile(qv::levels::writeLevelFile(data.levels));
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.levels, data.levels);
}

TEST(LevelFile, ScreenCheckCanBeSwitchedOff) {
    // Twelve cells in one row are too wide for the screen but break no other rule, so switching
    // off that single check is enough to make the file pass.
    const char* wide = R"({"1":[[0,0],[1,0],[2,0],[3,0],[4,0],[5,0],[6,0],[7,0],[8,0],[9,0],[10,0],[11,0]]})";
    EXPECT_FALSE(parseLevelFile(wide).ok());
    ParseOptions any;
    any.checkScreenFit = false;
    EXPECT_TRUE(parseLevelFile(wide, any).ok());
}

TEST(LevelFile, UnreadableFileIsOneProblem) {
    const auto data = qv::levels::readLevelFile("/nonexistent/Level1.json");
    ASSERT_EQ(data.problems.size(), 1u);
    EXPECT_EQ(data.problems[0].level, 0);
}

TEST(LevelFile, DeepNestingIsAProblemNotACrash) {
    // The brackets are never closed, so this is a syntax error of the file. The depth is there for
    // parsers that recurse, which use up stack with each bracket.
    const std::string open = "{\"1\":" + std::string(500000, '[');
    // at(0) throws if no problem was reported, which fails the test, where plain indexing would be
    // undefined.
    EXPECT_EQ(parseLevelFile(open).problems.at(0).level, 0);
    // With the brackets closed the text is well-formed JSON, so the blame moves from the file to
    // level 1, whose content is no list of cells.
    const std::string closed = open + std::string(500000, ']') + "}";
    const auto data = parseLevelFile(closed);
    ASSERT_FALSE(data.ok());
    EXPECT_EQ(data.problems[0].level, 1);
}

TEST(LevelFile, MoreLevelsThanAPathFileHoldsIsAProblemOfTheFile) {
    std::vector<Level> levels(151, Level{{0, 0}, {1, 0}});
    // 150 levels is the most that passes and 151 the first count that fails, so both sides of the
    // limit are tested. The levels are all alike, which is no problem by itself.
    const auto at150 = parseLevelFile(qv::levels::writeLevelFile(std::vector<Level>(150, Level{{0, 0}, {1, 0}})));
    EXPECT_TRUE(at150.ok());
    const auto data = parseLevelFile(qv::levels::writeLevelFile(levels));
    ASSERT_EQ(data.problems.size(), 1u);
    EXPECT_EQ(data.problems[0].level, 0);
    EXPECT_NE(data.problems[0].reason.find("151 levels; a path file holds 150"), std::string::npos)
        << data.problems[0].reason;
    EXPECT_EQ(data.levels.size(), 151u);  // read as the game reads it
}

TEST(LevelFile, TooManyCellsForTheBoardIsReported) {
    std::string text = R"({"1":[[0,0])";
    // One cell is already in the text, so 110 more make 111, above the 108 of a 9 x 12 board.
    for (int i = 0; i < 110; ++i) text += ",[0,0]";
    const auto data = parseLevelFile(text + "]}");
    ASSERT_FALSE(data.ok());
    bool named = false;
    // The cells are all (0,0), so other problems can be reported too; the list is searched because
    // the place of this one is not fixed.
    for (const auto& p : data.problems) named = named || p.reason.find("111 cells; a board holds at most 108") != std::string::npos;
    EXPECT_TRUE(named);
}
