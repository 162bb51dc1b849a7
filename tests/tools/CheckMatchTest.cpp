// quorvel-levels check-match: the shipped match files against each other and the levels, and
// damaged copies of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "tools/levels/CheckMatch.h"
#include "tools/levels/Cli.h"
#include "tools/levels/LevelFile.h"

namespace fs = std::filesystem;
using namespace qv::levels;

namespace {

// The tests read the shipped files themselves, so a change to those files can move the text that
// the damage rows below search for.
const std::string kConfig = std::string(QV_SOURCE_DIR) + "/assets/config";

// Uses EXPECT because the fatal ASSERT macros need a function returning void. After a failed read
// the test goes on with whatever text came back.
std::string shippedText(const char* name) {
    std::string text;
    EXPECT_TRUE(readTextFile(kConfig + "/" + name, text)) << name;
    return text;
}

// The text with `from` replaced by `to` once; the test fails when `from` is not there.
std::string edited(std::string text, const std::string& from, const std::string& to) {
    // find gives the first occurrence, and that one alone is replaced. The text is taken by value,
    // so the caller's string stays as it was until the result is assigned.
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // Without this guard, replace would throw out_of_range on npos and hide the plain failure
    // reported above.
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Matches on a part of the message, so a row may leave out a tail that varies, such as the JSON
// parser's own words.
bool hasProblem(const std::vector<std::string>& problems, const std::string& part) {
    return std::any_of(problems.begin(), problems.end(),
                       [&](const std::string& p) { return p.find(part) != std::string::npos; });
}

TEST(CheckMatch, ShippedFilesPass) {
    std::ostringstream out, err;
    EXPECT_EQ(runCli({"check-match", "--config", kConfig}, out, err), kExitOk) << out.str() << err.str();
    EXPECT_NE(out.str().find(R"({"summary":true,"levels":894,"problems":0})"), std::string::npos) << out.str();
}

// One way of damaging the shipped files and a part of the message it must cause. levelCount is
// handed to the check directly, so a row can pretend that there are fewer levels without touching
// any level file.
struct DamageCase {
    const char* name;
    const char* file;  // which text is damaged
    // When from and to are equal the text stays as shipped, and the damage lies in levelCount
    // alone.
    std::string from;
    std::string to;
    int levelCount;
    std::string problem;
};

class DamagedCopy : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedCopy, IsReported) {
    const DamageCase& c = GetParam();
    std::string lv = shippedText("matchLv.json"), match = shippedText("match.json"), ai = shippedText("matchAI.json");
    // Binds to one of the three texts, so the edit below lands in that one and the other two stay
    // as shipped. A name other than matchLv or match selects matchAI.
    std::string& target = std::string(c.file) == "matchLv" ? lv : std::string(c.file) == "match" ? match : ai;
    target = edited(target, c.from, c.to);
    const auto problems = checkMatchConfig(lv, match, ai, c.levelCount);
    // One edit may upset several rules, so the expected problem has to be among those reported,
    // not the sole one.
    EXPECT_TRUE(hasProblem(problems, c.problem)) << c.problem << "\n" << (problems.empty() ? "" : problems[0]);
}

// The name of a row becomes part of the test name through the lambda at the end, so names must be
// unique and hold only letters, digits or underscores. The two keys rows work from opposite sides:
// adding 11 lists a class outside 1 to 10, while dropping 10 leaves the range [8,10] of rk_6_5
// reading a class no longer listed.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedCopy,
    ::testing::Values(
        DamageCase{"FewerLevelFiles", "matchLv", "\"sum\":894", "\"sum\":894", 600,
                   "matchLv.json \"sum\" = 894: more than the 600 levels of the level files"},
        DamageCase{"SumAboveTheLevels", "matchLv", "\"sum\":894", "\"sum\":894", 893,
                   "matchLv.json \"sum\" = 894: more than the 893 levels of the level files"},
        DamageCase{"ClassNotAKey", "matchLv", "\"10\":1,", "\"10\":11,", 894,
                   "matchLv.json \"HDC\" \"10\" = 11: not a class of \"keys\""},
        DamageCase{"PaddedLevelName", "matchLv", "\"11\":1,", "\"011\":1,", 894,
                   "matchLv.json \"HDC\" \"011\" = 1: not a level number 1..894"},
        DamageCase{"LevelWithoutClass", "matchLv", "\"17\":1,", "", 894, "\"HDC\" gives no class to levels 17"},
        DamageCase{"LevelTwice", "matchLv", "\"17\":1,", "\"17\":1,\"17\":2,", 894,
                   "matchLv.json \"HDC\" \"17\" = 2: the level is named twice"},
        DamageCase{"KeysNotRising", "matchLv", "[1,2,3,4,5,6,7,8,9,10]", "[1,2,4,3,5,6,7,8,9,10]", 894,
                   "matchLv.json \"keys\" = [1,2,4,3,5,6,7,8,9,10]: not in rising order"},
        DamageCase{"KeyWithoutTimes", "matchLv", "[1,2,3,4,5,6,7,8,9,10]", "[1,2,3,4,5,6,7,8,9,10,11]", 894,
                   "\"keys\" class 11 is outside the classes 1..10"},
        DamageCase{"RangeReadsAnUnlistedClass", "matchLv", "[1,2,3,4,5,6,7,8,9,10]", "[1,2,3,4,5,6,7,8,9]", 894,
                   "match.json \"HardLV\" \"rk_6_5\" = [8,10]: class 10 is not among matchLv.json \"keys\""},
        DamageCase{"NotJson", "matchLv", "{", "[", 894, "matchLv.json: not JSON: "},
        DamageCase{"RankWithoutTerms", "match", "\"rk_3_2\":[230", "\"rk_3_x\":[230", 894,
                   "match.json \"baseInfo\" \"rk_3_2\" = missing: the rank has no entry"},
        // The first class 10 of the file is Bronze 5's, whatever its seconds.
        DamageCase{"OpponentWithoutAClass", "matchAI", "\"10\":[", "\"11\":[", 894,
                   "matchAI.json \"AI_0_5\" \"11\" = ["}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(CheckMatch, UsageAndMissingFiles) {
    std::ostringstream out, err;
    EXPECT_EQ(runCli({"check-match"}, out, err), kExitUsage);
    EXPECT_EQ(runCli({"check-match", "--config"}, out, err), kExitUsage);
    EXPECT_EQ(runCli({"check-match", "--config", kConfig + "/nope"}, out, err), kExitUsage);
    // err is not cleared between these runs, so the search goes over the text of all three.
    EXPECT_NE(err.str().find("not found or unreadable"), std::string::npos);
    std::ostringstream help;
    EXPECT_EQ(runCli({"check-match", "--help"}, help, err), kExitOk);
    EXPECT_NE(help.str().find("usage: quorvel-levels check-match --config DIR"), std::string::npos);
}

TEST(CheckMatch, CopyMissingTheLastLevelFileFails) {
    // The process id keeps test processes running at once out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("qv_check_match_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Five level files of 150 levels make 750, fewer than the 894 that matchLv.json claims.
    for (const char* name : {"Level1.json", "Level2.json", "Level3.json", "Level4.json", "Level5.json", "match.json",
                             "matchLv.json", "matchAI.json"})
        fs::copy_file(kConfig + "/" + name, dir / name);
    std::ostringstream out, err;
    EXPECT_EQ(runCli({"check-match", "--config", dir.string()}, out, err), kExitProblem);
    // The command prints the problem inside a JSON string, so its quotes arrive escaped. The raw
    // literal keeps those backslashes, unlike the plain messages in the damage rows.
    EXPECT_NE(out.str().find(R"(matchLv.json \"sum\" = 894: more than the 750 levels of the level files)"),
              std::string::npos)
        << out.str();
    // Reached even when an expectation above fails, since EXPECT does not leave the test.
    fs::remove_all(dir);
}

}  // namespace
