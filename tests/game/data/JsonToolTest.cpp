/*
 * Exercises JsonTool on real files: each test writes level, path or config files through the
 * GameDirs fixture, calls a reader or the path writer, and compares counts, point lists, file text
 * and captured log lines. Level files and path files fill the same table, so points must be copied
 * out before the next read replaces them. That table is indexed from 0 while the JSON keys start
 * at 1, so key "1" is index 0. The log grows for as long as a test runs, which is why loops clear
 * it just before the call whose line they look for.
 */
#include <gtest/gtest.h>

#include "GameDirs.h"
#include "game/data/JsonTool.h"

using JsonToolTest = GameDirs;

TEST_F(JsonToolTest, ReadsALevelFileIntoTheTable) {
    writeLevelFile(1, R"({"1":[[0,0],[1,0],[1,1],[0,1]],"2":[[2,0],[1,0],[0,0],[0,1],[1,1],[2,1]]})");
    JsonTool tool;
    // Nothing has been read yet, so file 1 has no levels to offer; the same question is answered
    // with true after the read below.
    EXPECT_FALSE(tool.canReadConfigJsonInfo(1));
    ASSERT_TRUE(tool.readConfigJsonDataInfo(1));
    EXPECT_EQ(tool.getLevelNums(1), 2);
    EXPECT_TRUE(tool.canReadConfigJsonInfo(1));
    EXPECT_EQ(tool.copyLevelPoints(0), pts({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    EXPECT_EQ(tool.copyLevelPoints(1).size(), 6u);
    // An index just past the last level and a negative one both give an empty list instead of
    // reaching outside the table.
    EXPECT_TRUE(tool.copyLevelPoints(2).empty());
    EXPECT_TRUE(tool.copyLevelPoints(-1).empty());
}

TEST_F(JsonToolTest, LevelCountIsTheMemberCountAndOnlyKeysInRangeAreRead) {
    // "5" lies beyond the count of 3 and is ignored; "3" is missing and stays empty; names that
    // are not plain "%d" never match.
    writeLevelFile(1, R"({"1":[[0,0]],"2":[[1,1],[1,2]],"5":[[9,9]],"01":[[7,7]]})");
    JsonTool tool;
    ASSERT_TRUE(tool.readConfigJsonDataInfo(1));
    // All four members count, "01" and "5" included. The keys looked up are then "1" to "4", which
    // leaves "5" out of reach and indexes 2 and 3 empty.
    EXPECT_EQ(tool.getLevelNums(1), 4);
    EXPECT_EQ(tool.copyLevelPoints(0), pts({{0, 0}}));
    EXPECT_EQ(tool.copyLevelPoints(1), pts({{1, 1}, {1, 2}}));
    EXPECT_TRUE(tool.copyLevelPoints(2).empty());
    EXPECT_TRUE(tool.copyLevelPoints(3).empty());

    // Three members give a count of 3, so "3" is looked up and found missing, while "5" is out of
    // reach again.
    writeLevelFile(2, R"({"1":[[0,0]],"2":[[1,1]],"5":[[9,9]]})");
    ASSERT_TRUE(tool.readConfigJsonDataInfo(2));
    EXPECT_EQ(tool.getLevelNums(2), 3);
    EXPECT_TRUE(tool.copyLevelPoints(2).empty());
    EXPECT_EQ(tool.getLevelNums(1), 4);  // each file keeps its own count
}

TEST_F(JsonToolTest, BadCellsAndMembersAreSkippedWithALogLine) {
    // Six of the nine elements of level "1" are bad: one number only, a string, a fraction, a
    // boolean, 2147483648 (one past the largest int) and null. The three good ones close up in the
    // result, so a skipped cell leaves no gap.
    writeLevelFile(1, R"({"1":[[0,0],[1],"x",[1.5,2],[true,1],[3,4,5],[2147483648,1],null,[5,6]],
                         "2":7,"3":{"a":1},"4":[]})");
    JsonTool tool;
    ASSERT_TRUE(tool.readConfigJsonDataInfo(1));
    EXPECT_EQ(tool.getLevelNums(1), 4);
    // Extra elements after the first two are not read.
    EXPECT_EQ(tool.copyLevelPoints(0), pts({{0, 0}, {3, 4}, {5, 6}}));
    EXPECT_TRUE(tool.copyLevelPoints(1).empty());
    EXPECT_TRUE(tool.copyLevelPoints(2).empty());
    EXPECT_TRUE(tool.copyLevelPoints(3).empty());
    // The cell is named by its position from 0 and the level by its key: [1] is the second
    // element, hence cell 1 of level "1".
    EXPECT_TRUE(logged("error: cell 1 of level \"1\" of config/Level1.json is not a pair of integers, skipped"));
    EXPECT_TRUE(logged("error: level \"2\" of config/Level1.json is not an array, skipped"));
    EXPECT_TRUE(logged("error: level \"3\" of config/Level1.json is not an array, skipped"));
    const auto lines = log_.lines();
    // One line for each bad cell and none for the good ones. The messages about levels that are
    // not arrays do not contain the word, so they stay out of the count.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("cell") != l.npos; }),
              6);
}

TEST_F(JsonToolTest, UnreadableLevelFilesFailWithTheirLine) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file at all
        const char* line;
    };
    // Only an absent file has a line of its own. Empty text, broken text and valid JSON whose root
    // is not an object all end in the same parse message.
    const Case cases[] = {
        {"missing", nullptr, "error: config json file is not exit"},
        {"not json", "this is not json", "error: can not parse config json file data"},
        {"empty", "", "error: can not parse config json file data"},
        {"truncated", R"({"1":[[0,0],[1,)", "error: can not parse config json file data"},
        {"array root", "[[0,0],[1,0]]", "error: can not parse config json file data"},
        {"number root", "12", "error: can not parse config json file data"},
    };
    for (const auto& c : cases) {
        JsonTool tool;
        // A good file read first must not lend its levels to the bad one.
        writeLevelFile(1, levelsJson(3));
        ASSERT_TRUE(tool.readConfigJsonDataInfo(1));
        // Level2.json may be left from the case before; without the removal a null text would not
        // mean a missing file.
        std::filesystem::remove(assets_ / "config" / "Level2.json");
        if (c.text) writeLevelFile(2, c.text);
        // Several cases expect the same text, so a line left from an earlier case would let a
        // silent failure pass.
        log_.clear();
        EXPECT_FALSE(tool.readConfigJsonDataInfo(2)) << c.name;
        EXPECT_TRUE(logged(c.line)) << c.name;
        // The count for file 2 must be 0 even though file 1 was read into the same tool with 3
        // levels.
        EXPECT_EQ(tool.getLevelNums(2), 0) << c.name;
        EXPECT_FALSE(tool.canReadConfigJsonInfo(2)) << c.name;
    }
}

TEST_F(JsonToolTest, ObjectFollowedByStrayTextIsStillRead) {
    // The root object is complete at its closing brace, and what follows does not cost the player
    // the level.
    writeLevelFile(1, R"({"1":[[0,0],[0,1]]} trailing)");
    JsonTool tool;
    ASSERT_TRUE(tool.readConfigJsonDataInfo(1));
    EXPECT_EQ(tool.copyLevelPoints(0), pts({{0, 0}, {0, 1}}));
}

TEST_F(JsonToolTest, EmptyObjectHoldsNoLevels) {
    writeLevelFile(1, "{}");
    JsonTool tool;
    // The text parses, but a file without levels is reported as a failure just like an unreadable
    // one, so callers need only one check.
    EXPECT_FALSE(tool.readConfigJsonDataInfo(1));
    EXPECT_EQ(tool.getLevelNums(1), 0);
}

TEST_F(JsonToolTest, PathFileFillsA150SlotTable) {
    writePathFile(3, R"({"1":[[0,0],[1,0]],"150":[[4,4]],"7":"bad"})");
    JsonTool tool;
    ASSERT_TRUE(tool.readWriteJsonDataInfo(3));
    // Two different numbers: the member count is 3, while the table has 150 slots whatever the
    // file holds. That is how key "150" can land at index 149 in a file of three members.
    EXPECT_EQ(tool.getWriteLevelNums(), 3);
    EXPECT_EQ(tool.getSlotCount(), 150);
    EXPECT_EQ(tool.copyLevelPoints(0), pts({{0, 0}, {1, 0}}));
    EXPECT_EQ(tool.copyLevelPoints(149), pts({{4, 4}}));
    // Key "7" holds a string, so its slot, index 6, stays empty and the problem is logged.
    EXPECT_TRUE(tool.copyLevelPoints(6).empty());
    EXPECT_TRUE(loggedStartingWith("error: level \"7\" of "));
}

TEST_F(JsonToolTest, PathFileWithMoreThan150MembersKeepsThemAll) {
    std::string text = "{";
    // Each key k stores the single cell [k,0], so a path that ended up in the wrong slot would
    // show.
    for (int k = 1; k <= 160; ++k) text += (k > 1 ? "," : "") + ("\"" + std::to_string(k) + "\":[[" + std::to_string(k) + ",0]]");
    text += ",\"99999\":[[1,1]]}";
    writePathFile(1, text);
    JsonTool tool;
    ASSERT_TRUE(tool.readWriteJsonDataInfo(1));
    // 160 regular keys plus "99999" make 161 members. The table grows past 150 only to the largest
    // accepted key, 160; the outsized key is logged and gets no slot, so one odd key cannot blow
    // up the table.
    EXPECT_EQ(tool.getWriteLevelNums(), 161);
    EXPECT_EQ(tool.getSlotCount(), 160);
    EXPECT_EQ(tool.copyLevelPoints(159), pts({{160, 0}}));
    EXPECT_TRUE(loggedStartingWith("error: path key \"99999\""));
}

TEST_F(JsonToolTest, UnreadablePathFilesFailWithTheirLine) {
    struct Case {
        const char* name;
        const char* text;
        const char* line;
    };
    // The path reader uses other words than the level reader, again with one line for a missing
    // file and one for everything whose root is not an object.
    const Case cases[] = {
        {"missing", nullptr, "json file is not find"},
        {"not json", "{{{", "get json data err!"},
        {"array root", "[1,2]", "get json data err!"},
        {"string root", "\"x\"", "get json data err!"},
    };
    for (const auto& c : cases) {
        JsonTool tool;
        // A level file read before leaves a short table; a failed path read must not pass it on.
        writeLevelFile(1, levelsJson(2));
        ASSERT_TRUE(tool.readConfigJsonDataInfo(1));
        // Each case decides for itself whether a path file exists, so the one from the case before
        // has to go.
        std::filesystem::remove(writable_ / "write1.json");
        if (c.text) writePathFile(1, c.text);
        log_.clear();
        EXPECT_FALSE(tool.readWriteJsonDataInfo(1)) << c.name;
        EXPECT_TRUE(logged(c.line)) << c.name;
    }
}

TEST_F(JsonToolTest, WritesPathsCompactInKeyOrderCutTowardZero) {
    JsonTool tool;
    // The map is keyed by the index from 0 and the file by index + 1: 0, 3 and 5 are written as
    // "1", "4" and "6". Index 1 has an empty path and gets no member at all.
    std::map<int, JsonTool::PointList> paths;
    paths[3] = pts({{3, 2}, {3, 3}});
    paths[0] = pts({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    paths[1] = {};
    // Coordinates lose their fraction toward zero: 3.7 becomes 3, -1.5 becomes -1 (rounding down
    // would give -2) and 0.9 becomes 0.
    paths[5] = pts({{3.7f, 2.f}, {-1.5f, 0.9f}});
    tool.writeDrawPathToJson(1, paths);
    EXPECT_EQ(pathFileText(1), R"({"1":[[0,0],[1,0],[1,1],[0,1]],"4":[[3,2],[3,3]],"6":[[3,2],[-1,0]]})");
    // The text goes to a temporary file that is then renamed over the real one, so after a good
    // write nothing is left under the temporary name.
    EXPECT_FALSE(std::filesystem::exists(writable_ / "write1.json.tmp"));

    // Reading the result back closes the circle: key "4" returns to index 3, and the count is the
    // three members written, not the four entries of the map.
    ASSERT_TRUE(tool.readWriteJsonDataInfo(1));
    EXPECT_EQ(tool.getWriteLevelNums(), 3);
    EXPECT_EQ(tool.copyLevelPoints(3), pts({{3, 2}, {3, 3}}));
}

TEST_F(JsonToolTest, WritingNothingLogsAndLeavesTheFile) {
    writePathFile(2, R"({"1":[[0,0]]})");
    JsonTool tool;
    // An empty map must not be written as an empty object, since that would wipe the paths already
    // stored.
    tool.writeDrawPathToJson(2, {});
    EXPECT_TRUE(logged("error: orignal data is empty now!"));
    EXPECT_EQ(pathFileText(2), R"({"1":[[0,0]]})");
}

TEST_F(JsonToolTest, FailedWriteKeepsTheOldFile) {
    writePathFile(1, R"({"1":[[0,0]]})");
    // A directory where the temporary file would go makes the write fail before the rename.
    std::filesystem::create_directory(writable_ / "write1.json.tmp");
    JsonTool tool;
    std::map<int, JsonTool::PointList> paths{{0, pts({{5, 5}})}};
    tool.writeDrawPathToJson(1, paths);
    // The real file is touched only by the rename, so a write that fails earlier leaves the old
    // text whole.
    EXPECT_EQ(pathFileText(1), R"({"1":[[0,0]]})");
}

TEST_F(JsonToolTest, GenericIntegerReader) {
    struct Case {
        const char* name;
        const char* file;  // nullptr: no file
        std::vector<std::string> keys;
        int expected;
    };
    // The keys are followed one object deeper at a time. A key that is not found is passed over if
    // another follows, so a, x, b still reaches 7, but the last key must be found, so a, b, x
    // gives -1. The end value must be an integer that fits an int: strings, fractions and
    // 4294967296 give -1 too. As -1 marks each failure, a stored -1 could not be told from one.
    const Case cases[] = {
        {"one key", R"({"passLvNum":12})", {"passLvNum"}, 12},
        {"two keys", R"({"a":{"b":7}})", {"a", "b"}, 7},
        {"last key missing", R"({"a":{"c":7}})", {"a", "b"}, -1},
        {"middle key skipped", R"({"a":{"b":7}})", {"a", "x", "b"}, 7},
        {"last key skipped", R"({"a":{"b":7}})", {"a", "b", "x"}, -1},
        {"three levels", R"({"a":{"b":{"c":-3}}})", {"a", "b", "c"}, -3},
        {"first key missing", R"({"a":1})", {"z"}, -1},
        {"value is a string", R"({"a":"7"})", {"a"}, -1},
        {"value is a float", R"({"a":1.5})", {"a"}, -1},
        {"value is an object", R"({"a":{"b":1}})", {"a"}, -1},
        {"nested in a number", R"({"a":3})", {"a", "b"}, -1},
        {"value too large", R"({"a":4294967296})", {"a"}, -1},
        {"no keys", R"({"a":1})", {}, -1},
        {"array root", "[1]", {"a"}, -1},
        {"not json", "nope", {"a"}, -1},
        {"missing file", nullptr, {"a"}, -1},
    };
    for (const auto& c : cases) {
        // The file name is the same for all cases, so the old file must go or the missing-file
        // case would read it.
        std::filesystem::remove(assets_ / "config" / "match.json");
        if (c.file) writeConfig("match", c.file);
        JsonTool tool;
        EXPECT_EQ(tool.readMatchConfigKeyValue("match", c.keys), c.expected) << c.name;
    }
}

TEST_F(JsonToolTest, GenericReaderLogsMissingAndUnparsableFiles) {
    JsonTool tool;
    EXPECT_EQ(tool.readMatchConfigKeyValue("absent", {"a"}), -1);
    EXPECT_TRUE(logged("error: config json file is not exit"));
    // The object is cut off after the colon, so the file is found but cannot be parsed; the result
    // is -1 as before, and only the log tells the two failures apart.
    writeConfig("broken", "{\"a\":");
    EXPECT_EQ(tool.readMatchConfigKeyValue("broken", {"a"}), -1);
    EXPECT_TRUE(logged("error: can not parse config json file data"));
}

// Every truncation and many one-byte changes of a file: the reads may fail, never crash.
TEST_F(JsonToolTest, DamagedFilesNeverCrashTheReaders) {
    // One text serves all three readers: "1" and "2" are levels or paths, and "a" leads the
    // generic reader to a nested array.
    const std::string good = R"({"1":[[0,0],[1,0]],"2":[[2,-1]],"a":{"b":[1,2]}})";
    std::vector<std::string> variants;
    for (size_t n = 0; n < good.size(); ++n) variants.push_back(good.substr(0, n));
    for (size_t i = 0; i < good.size(); ++i) {
        // Each byte breaks the text in its own way: a quote opens or ends a string, a bracket
        // upsets the nesting, a digit changes a number or key, and a zero byte would end the text
        // early for code that treats it as a C string.
        for (char c : {'"', ']', '9', '\0'}) {
            std::string v = good;
            v[i] = c;
            variants.push_back(v);
        }
    }
    // One file seen under all three names.
    writeLevelFile(1, good);
    std::filesystem::create_directories(writable_);
    // With the path file and the config file linked to Level1.json, one write per variant changes
    // the input of all three readers.
    std::filesystem::create_symlink(assets_ / "config" / "Level1.json", writable_ / "write1.json");
    std::filesystem::create_symlink(assets_ / "config" / "Level1.json", assets_ / "config" / "match.json");
    JsonTool tool;
    for (const auto& v : variants) {
        writeLevelFile(1, v);
        tool.readConfigJsonDataInfo(1);
        // The results do not matter here. The indexes run from before the table to past the two
        // levels, because a failed read may have left it shorter than a caller expects.
        for (int i = -1; i < 3; ++i) tool.copyLevelPoints(i);
        tool.readWriteJsonDataInfo(1);
        // The last of the 150 slots of a path table, asked for even when the path read has just
        // failed.
        tool.copyLevelPoints(149);
        tool.readMatchConfigKeyValue("match", {"a", "b"});
        tool.readMatchConfigKeyValue("match", {"1"});
    }
    SUCCEED();
}

// A recursive parser runs out of stack long before a million levels of nesting; every reader
// must report such a file as unreadable instead.
TEST_F(JsonToolTest, DeeplyNestedFilesAreRefusedWithoutAStackOverflow) {
    const std::string deep(1000000, '[');
    // The brackets are never closed, so the text is invalid; each of the three readers gets it
    // because each has its own way to report it.
    writeLevelFile(1, "{\"1\":" + deep + "}");
    writePathFile(1, "{\"1\":" + deep + "}");
    writeConfig("match", "{\"a\":" + deep + "}");
    JsonTool tool;
    EXPECT_FALSE(tool.readConfigJsonDataInfo(1));
    EXPECT_TRUE(logged("error: can not parse config json file data"));
    EXPECT_FALSE(tool.readWriteJsonDataInfo(1));
    EXPECT_TRUE(logged("get json data err!"));
    EXPECT_EQ(tool.readMatchConfigKeyValue("match", {"a"}), -1);

    // Closed properly, the same depth is a level whose one cell is not a pair.
    writeLevelFile(1, "{\"1\":" + deep + std::string(deep.size(), ']') + "}");
    // Depth alone is no reason to refuse: with the brackets closed the file reads well, and only
    // the cell is dropped.
    ASSERT_TRUE(tool.readConfigJsonDataInfo(1));
    EXPECT_TRUE(tool.copyLevelPoints(0).empty());
}

TEST_F(JsonToolTest, AByteOrderMarkBeforeTheObjectIsSkipped) {
    // Saved by an editor that marks UTF-8; dropping the file would shift every later level.
    writeLevelFile(1, "\xEF\xBB\xBF" R"({"1":[[0,0],[1,0]],"2":[[0,0],[0,1]]})");
    JsonTool tool;
    ASSERT_TRUE(tool.readConfigJsonDataInfo(1));
    EXPECT_EQ(tool.getLevelNums(1), 2);
    EXPECT_EQ(tool.copyLevelPoints(1), pts({{0, 0}, {0, 1}}));
}

TEST_F(JsonToolTest, LevelsOutsideTheBoardLimitsAreRefusedWithALogLine) {
    // The first cell and a thousand more make 1001, against 108 for 9 columns by 12 rows. They all
    // repeat 0,0, which is inside the board, so only the number of cells can get this level
    // refused.
    std::string many = "[[0,0]";
    for (int i = 0; i < 1000; ++i) many += ",[0,0]";
    many += "]";
    struct Case {
        const char* name;
        std::string cells;
        const char* why;
    };
    // The first two cases miss by one: column 9 where 8 is the last, row 12 where 11 is the last.
    // Each message names the offending cell, and the expected text may stop early because only the
    // start of the line is compared.
    const Case cases[] = {
        {"10 columns", "[[0,0],[1,0],[2,0],[3,0],[4,0],[5,0],[6,0],[7,0],[8,0],[9,0]]",
         "cell (9,0) lies outside columns 0..8 and rows 0..11"},
        {"13 rows", "[[0,0],[0,12]]", "cell (0,12) lies outside"},
        {"negative", "[[0,0],[-1,0]]", "cell (-1,0) lies outside"},
        {"far away", "[[0,0],[1000000,0]]", "cell (1000000,0) lies outside"},
        {"too many cells", many, "1001 cells; a board holds at most 108"},
    };
    for (const auto& c : cases) {
        // The bad level sits between two good ones. Level "3" uses [8,11], the far corner of the
        // board, to show that the limits themselves are still allowed.
        writeLevelFile(1, R"({"1":[[0,0],[1,0]],"2":)" + c.cells + R"(,"3":[[8,11],[8,10]]})");
        log_.clear();
        JsonTool tool;
        ASSERT_TRUE(tool.readConfigJsonDataInfo(1)) << c.name;
        // The level keeps its place (later levels keep their numbers) and plays as an empty one.
        EXPECT_EQ(tool.getLevelNums(1), 3) << c.name;
        EXPECT_TRUE(tool.copyLevelPoints(1).empty()) << c.name;
        EXPECT_EQ(tool.copyLevelPoints(0), pts({{0, 0}, {1, 0}})) << c.name;
        EXPECT_EQ(tool.copyLevelPoints(2), pts({{8, 11}, {8, 10}})) << c.name;
        EXPECT_TRUE(loggedStartingWith(std::string("error: level \"2\" of config/Level1.json is outside the board limits (") +
                                       c.why))
            << c.name;
    }
}

TEST_F(JsonToolTest, LevelsPastWhatAPathFileHoldsAreRefusedAndTheFirst150Play) {
    // The validator refuses such a file; the game plays the levels a path file can keep.
    writeLevelFile(1, levelsJson(151));
    JsonTool tool;
    ASSERT_TRUE(tool.readConfigJsonDataInfo(1));
    // The count is cut to 150 along with the table, so index 150, which would be key "151", is
    // empty and the refused range in the log is just that one level.
    EXPECT_EQ(tool.getLevelNums(1), 150);
    EXPECT_EQ(tool.copyLevelPoints(0).size(), 2u);
    EXPECT_TRUE(tool.copyLevelPoints(150).empty());
    EXPECT_TRUE(logged("error: config/Level1.json holds 151 levels, more than the 150 a path file is made for; "
                       "levels 151 .. 151 refused"));
}
