#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tools/levels/Cli.h"
#include "tools/levels/LevelFile.h"

namespace fs = std::filesystem;
using namespace qv::levels;

namespace {

class Cli : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("qv_levels_cli_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string file(const std::string& name, const std::string& text) {
        const std::string path = (dir_ / name).string();
        writeTextFile(path, text);
        return path;
    }

    int run(std::vector<std::string> args) {
        out_.str("");
        err_.str("");
        return runCli(args, out_, err_);
    }

    fs::path dir_;
    std::ostringstream out_, err_;
};

}  // namespace

TEST_F(Cli, ValidateReportsEachProblemAsFileLevelReason) {
    const std::string good = file("good.json", R"({"1":[[0,0],[1,0]],"2":[[0,0],[0,1],[1,1]]})");
    const std::string bad = file("bad.json", R"({"1":[[0,0],[1,0]],"2":[[0,0],[1,1]]})");
    const std::string junk = file("junk.json", "not json at all");
    EXPECT_EQ(run({"validate", good}), kExitOk);
    EXPECT_EQ(out_.str(), "");
    EXPECT_EQ(run({"validate", good, bad, junk}), kExitProblem);
    std::istringstream lines(out_.str());
    std::string first, second, third;
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_FALSE(std::getline(lines, third));
    EXPECT_EQ(first, bad + ": level 2: cell 2 (1,1) is not next to cell 1 (0,0)");
    EXPECT_EQ(second.rfind(junk + ": not JSON", 0), 0u) << second;
    EXPECT_EQ(run({"validate", (dir_ / "missing.json").string()}), kExitProblem);
}

TEST_F(Cli, UsageErrorsExitWithTwoAndHelpWithZero) {
    EXPECT_EQ(run({}), kExitUsage);
    EXPECT_EQ(run({"frobnicate"}), kExitUsage);
    EXPECT_EQ(run({"validate"}), kExitUsage);
    EXPECT_EQ(run({"validate", "--bogus", "x.json"}), kExitUsage);
    EXPECT_EQ(run({"solve"}), kExitUsage);
    EXPECT_EQ(run({"solve", "x.json", "--limit", "0"}), kExitUsage);
    EXPECT_EQ(run({"solve", "x.json", "--level", "two"}), kExitUsage);
    EXPECT_EQ(run({"generate", "--cells", "9-4", "--count", "3", "--seed", "1", "--out", "x"}), kExitUsage);
    EXPECT_EQ(run({"generate", "--cells", "4-9", "--count", "3", "--out", "x"}), kExitUsage);
    EXPECT_EQ(run({"generate", "--cells", "4-99", "--count", "3", "--seed", "1", "--out", "x"}), kExitUsage);
    EXPECT_EQ(run({"match-tables", "--levels", "x"}), kExitUsage);
    EXPECT_FALSE(err_.str().empty());
    for (const char* cmd : {"validate", "solve", "generate", "match-tables"}) {
        EXPECT_EQ(run({cmd, "--help"}), kExitOk) << cmd;
        EXPECT_EQ(out_.str().rfind(std::string("usage: quorvel-levels ") + cmd, 0), 0u) << cmd;
    }
    EXPECT_EQ(run({"--help"}), kExitOk);
}

TEST_F(Cli, SolvePrintsOneJsonLinePerLevel) {
    // Level 2 starts inside a line and cannot be solved.
    const std::string f = file("l.json", R"({"1":[[0,0],[1,0],[1,1],[0,1]],"2":[[1,0],[0,0],[2,0]]})");
    EXPECT_EQ(run({"solve", f}), kExitProblem);
    EXPECT_EQ(out_.str(),
              "{\"level\":1,\"cells\":4,\"width\":2,\"height\":2,\"solutions\":2,\"exact\":false,"
              "\"hardness\":2,\"class\":1,\"nodes\":6}\n"
              "{\"level\":2,\"cells\":3,\"width\":3,\"height\":1,\"solutions\":0,\"exact\":true,"
              "\"hardness\":0,\"class\":1,\"nodes\":0}\n");
    EXPECT_EQ(run({"solve", f, "--level", "1", "--limit", "10"}), kExitOk);
    EXPECT_NE(out_.str().find("\"solutions\":2,\"exact\":true,\"hardness\":2"), std::string::npos) << out_.str();
    EXPECT_EQ(out_.str().find("\"level\":2"), std::string::npos);
    EXPECT_EQ(run({"solve", f, "--level", "3"}), kExitUsage);
    EXPECT_EQ(run({"solve", file("j.json", "[")}), kExitProblem);
    EXPECT_EQ(run({"solve", file("n.json", R"({"1":[[0,0],[-1,0]]})")}), kExitProblem);
    EXPECT_NE(out_.str().find("\"error\""), std::string::npos);
}

TEST_F(Cli, GenerateWritesAFileThatValidatesAndMatchTablesAgree) {
    const std::string levels = (dir_ / "Level1.json").string();
    ASSERT_EQ(run({"generate", "--cells", "6-20", "--count", "40", "--seed", "9", "--out", levels, "--intro"}),
              kExitOk)
        << err_.str();
    EXPECT_EQ(run({"validate", levels}), kExitOk) << out_.str();
    const auto data = readLevelFile(levels);
    ASSERT_EQ(data.levels.size(), 40u);

    // Forty small levels cannot feed the hardest ranks: the tables are written and the check
    // names the ranks left without a match's worth of levels.
    EXPECT_EQ(run({"match-tables", "--levels", dir_.string(), "--out", dir_.string(), "--design"}), kExitProblem);
    EXPECT_NE(out_.str().find("match.json: \"HardLV\" \"rk_6_5\" range holds 0 levels, fewer than a match of 3"),
              std::string::npos)
        << out_.str();
    std::string lv;
    ASSERT_TRUE(readTextFile((dir_ / "matchLv.json").string(), lv));
    EXPECT_NE(lv.find("\"sum\":40"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir_ / "matchAI.json"));

    file("match.json", R"({"passLvNum":3})");
    EXPECT_EQ(run({"match-tables", "--levels", dir_.string(), "--out", dir_.string()}), kExitProblem);
    EXPECT_NE(out_.str().find("match.json: \"baseInfo\" is missing"), std::string::npos) << out_.str();
}

TEST_F(Cli, MatchTablesNeedsLevels) {
    EXPECT_EQ(run({"match-tables", "--levels", dir_.string(), "--out", dir_.string()}), kExitProblem);
}
