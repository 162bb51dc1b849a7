/*
 * Runs the level tool's commands inside the test process through runCli, with string streams in
 * place of the terminal, and checks exit codes, printed lines and written files. The fixture gives
 * a test its own temporary directory: file() puts inputs there, and run() empties both streams
 * before calling the tool, so the streams hold the latest command's output and must be read before
 * the next call. Some tests chain commands, generating a level file, validating it and building
 * match tables from it. The layout test compares the printed positions with the game's own
 * geometry, which needs the director set up before the board layout is applied.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <sstream>

#include "engine/scene/Director.h"
#include "game/play/BoardGeometry.h"
#include "tools/levels/Cli.h"
#include "tools/levels/LevelFile.h"

namespace fs = std::filesystem;
using namespace qv::levels;

namespace {

// GoogleTest builds a new fixture object for each test, so neither the streams nor the directory
// carry over from one to the next.
class Cli : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests apart when several processes run them at
        // once.
        dir_ = fs::temp_directory_path() /
               ("qv_levels_cli_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process id may have left behind.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Returns the full path as a string because the tool prints a path as it was given, and the
    // tests compare whole lines that contain it.
    std::string file(const std::string& name, const std::string& text) {
        const std::string path = (dir_ / name).string();
        writeTextFile(path, text);
        return path;
    }

    // The arguments start with the command itself; there is no program name in front.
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
    EXPECT_EQ(out_.str(), "{\"summary\":true,\"files\":1,\"levels\":2,\"notes\":0,\"problems\":0}\n");
    // bad.json's level 1 repeats good.json's; repeats have their own test.
    EXPECT_EQ(run({"validate", "--no-repeat-check", good, bad, junk}), kExitProblem);
    // Problem lines come in the order of the arguments, good.json adding none, and the summary
    // comes last.
    std::istringstream lines(out_.str());
    std::string first, second, third, fourth;
    std::getline(lines, first);
    std::getline(lines, second);
    std::getline(lines, third);
    // A failing fourth read proves that there are exactly three lines.
    EXPECT_FALSE(std::getline(lines, fourth));
    EXPECT_EQ(first, "{\"file\":\"" + bad + "\",\"level\":2,\"problem\":\"cell 2 (1,1) is not next to cell 1 (0,0)\"}");
    // rfind with position 0 matches only at the start of the line. The parser's own message after
    // "not JSON" is left open.
    EXPECT_EQ(second.rfind("{\"file\":\"" + junk + "\",\"problem\":\"not JSON", 0), 0u) << second;
    // The unreadable file counts among the files but adds no levels: 2 + 2 + 0 = 4.
    EXPECT_EQ(third, "{\"summary\":true,\"files\":3,\"levels\":4,\"notes\":0,\"problems\":2}");
}

TEST_F(Cli, MissingOrUnreadableInputsExitWithTwoAndSaySo) {
    const std::string good = file("good.json", R"({"1":[[0,0],[1,0]]})");
    const std::string missing = (dir_ / "missing.json").string();
    for (const char* cmd : {"validate", "solve"}) {
        SCOPED_TRACE(cmd);
        // The good file comes first on purpose: if inputs were handled one by one, it would have
        // printed something before the missing one was noticed.
        EXPECT_EQ(run({cmd, good, missing}), kExitUsage);
        EXPECT_EQ(err_.str(), "quorvel-levels: " + missing + ": not found\n");
        EXPECT_EQ(out_.str(), "");  // nothing is checked before every input is there
        EXPECT_EQ(run({cmd, dir_.string()}), kExitUsage);
        EXPECT_NE(err_.str().find("is a directory, not a file"), std::string::npos) << err_.str();
    }
    EXPECT_EQ(run({"generate", "--cells", "4-9", "--count", "3", "--seed", "1", "--out", (dir_ / "o.json").string(),
                   "--avoid", missing}),
              kExitUsage);
    EXPECT_EQ(err_.str(), "quorvel-levels: --avoid " + missing + ": not found\n");
    // This file can be read but holds a level that cannot be won, so the exit code is the one for
    // problems, where a missing --avoid file gives the usage code.
    const std::string broken = file("broken.json", R"({"1":[[0,0]]})");
    EXPECT_EQ(run({"generate", "--cells", "4-9", "--count", "3", "--seed", "1", "--out", (dir_ / "o.json").string(),
                   "--avoid", broken}),
              kExitProblem);
    EXPECT_NE(err_.str().find("level 1: a single cell"), std::string::npos) << err_.str();
    EXPECT_EQ(run({"match-tables", "--levels", (dir_ / "nope").string(), "--out", dir_.string()}), kExitUsage);
    EXPECT_NE(err_.str().find("not found"), std::string::npos) << err_.str();
}

TEST_F(Cli, SolveTakesSeveralFilesAndSumsThemUp) {
    const std::string a = file("a.json", R"({"1":[[0,0],[1,0]],"2":[[0,0]]})");
    const std::string b = file("b.json", R"({"1":[[0,0],[0,1],[1,1]]})");
    // One unsolvable level among three is enough to turn the exit code of the whole run.
    EXPECT_EQ(run({"solve", a, b}), kExitProblem);
    std::istringstream lines(out_.str());
    std::vector<std::string> got;
    for (std::string l; std::getline(lines, l);) got.push_back(l);
    ASSERT_EQ(got.size(), 4u) << out_.str();
    EXPECT_EQ(got[0].rfind("{\"file\":\"" + a + "\",\"level\":1,", 0), 0u) << got[0];
    // One cell is full before the first step and the game never calls it won: no solution,
    // as validate says.
    EXPECT_NE(got[1].find("\"level\":2,\"cells\":1,\"width\":1,\"height\":1,\"solutions\":0"), std::string::npos)
        << got[1];
    // Level numbers start again in each file, so the file field is what tells this level 1 from
    // the one in a.json.
    EXPECT_EQ(got[2].rfind("{\"file\":\"" + b + "\",\"level\":1,", 0), 0u) << got[2];
    EXPECT_EQ(got[3], "{\"summary\":true,\"files\":2,\"levels\":3,\"solved\":2,\"unsolved\":1,\"unfinished\":0}");
    EXPECT_EQ(run({"validate", a}), kExitProblem);
    EXPECT_NE(out_.str().find("can never be won"), std::string::npos);
}

TEST_F(Cli, UsageErrorsExitWithTwoAndHelpWithZero) {
    EXPECT_EQ(run({}), kExitUsage);
    EXPECT_EQ(run({"frobnicate"}), kExitUsage);
    EXPECT_EQ(run({"validate"}), kExitUsage);
    EXPECT_EQ(run({"validate", "--bogus", "x.json"}), kExitUsage);
    EXPECT_EQ(run({"solve"}), kExitUsage);
    EXPECT_EQ(run({"solve", "x.json", "--limit", "0"}), kExitUsage);
    EXPECT_EQ(run({"solve", "x.json", "--level", "two"}), kExitUsage);
    EXPECT_EQ(run({"solve", "x.json", "--budget", "-1"}), kExitUsage);
    // The generate cases fail on one argument each: a range that runs backwards, then no --seed,
    // then an upper bound of 200 cells, where a full board of 9 by 12 has 108.
    EXPECT_EQ(run({"generate", "--cells", "9-4", "--count", "3", "--seed", "1", "--out", "x"}), kExitUsage);
    EXPECT_EQ(run({"generate", "--cells", "4-9", "--count", "3", "--out", "x"}), kExitUsage);
    EXPECT_EQ(run({"generate", "--cells", "4-200", "--count", "3", "--seed", "1", "--out", "x"}), kExitUsage);
    EXPECT_EQ(run({"match-tables", "--levels", "x"}), kExitUsage);
    // run() clears the streams, so this looks at the match-tables call just above and not at the
    // earlier ones.
    EXPECT_FALSE(err_.str().empty());
    for (const char* cmd : {"validate", "solve", "generate", "match-tables"}) {
        EXPECT_EQ(run({cmd, "--help"}), kExitOk) << cmd;
        // Help goes to the output stream and must start with the usage line, not merely contain
        // it.
        EXPECT_EQ(out_.str().rfind(std::string("usage: quorvel-levels ") + cmd, 0), 0u) << cmd;
    }
    EXPECT_EQ(run({"--help"}), kExitOk);
}

// A search stopped by the budget says so: its counts are lower bounds, and a level with no
// solution found yet is unfinished, not unsolvable.
TEST_F(Cli, SolveStoppedByTheBudgetReportsAnUnfinishedCount) {
    // 4 x 4 from a corner: many solutions, found only after some moves.
    std::string cells;
    // Odd rows run from right to left, so that each cell touches the one before: row 0 ends at
    // (3,0) and row 1 starts at (3,1). A plain row-by-row list would jump back and not be a valid
    // path.
    for (int y = 0; y < 4; ++y)
        for (int i = 0; i < 4; ++i) cells += std::string(cells.empty() ? "" : ",") + "[" + std::to_string(y % 2 ? 3 - i : i) + "," + std::to_string(y) + "]";
    const std::string f = file("open.json", "{\"1\":[" + cells + "]}");
    // A budget of 0 does not stop the search at once: the count comes out exact and complete.
    EXPECT_EQ(run({"solve", f, "--limit", "1000", "--budget", "0"}), kExitOk);
    EXPECT_NE(out_.str().find("\"exact\":true,\"complete\":true"), std::string::npos) << out_.str();
    // Five nodes cannot fill sixteen cells, so no solution has been found when the search stops.
    // The level goes under unfinished and the exit code reports a problem.
    EXPECT_EQ(run({"solve", f, "--limit", "1000", "--budget", "5"}), kExitProblem);
    EXPECT_NE(out_.str().find("\"solutions\":0,\"exact\":false,\"complete\":false"), std::string::npos) << out_.str();
    EXPECT_NE(out_.str().find("\"nodes\":5,"), std::string::npos) << out_.str();
    EXPECT_NE(out_.str().find("\"rated\":false,"), std::string::npos) << out_.str();
    // The total of 52 is still printed after a search of five nodes, so it does not come from that
    // search.
    EXPECT_NE(out_.str().find("\"all\":52,"), std::string::npos) << out_.str();
    EXPECT_NE(out_.str().find("\"solved\":0,\"unsolved\":0,\"unfinished\":1}"), std::string::npos) << out_.str();
    // The exact count does not hang on the search's budget: only the rating is unfinished.
    EXPECT_EQ(run({"solve", f, "--budget", "5"}), kExitOk);
    EXPECT_NE(out_.str().find("\"solutions\":52,\"exact\":true,\"complete\":false"), std::string::npos) << out_.str();
}

TEST_F(Cli, SolvePrintsOneJsonLinePerLevel) {
    // Level 2 starts inside a line and cannot be solved.
    const std::string f = file("l.json", R"({"1":[[0,0],[1,0],[1,1],[0,1]],"2":[[1,0],[0,0],[2,0]]})");
    EXPECT_EQ(run({"solve", f}), kExitProblem);
    const std::string at = "{\"file\":\"" + f + "\",";
    // Level 1 is a 2 by 2 square walked from a corner. The first step is the one choice, either
    // way round; the two steps after it are forced, which gives two solutions, choices 1 and
    // forced 2. Level 2 has no solution and is printed with class 10 and 9999 as both rating and
    // difficulty. The whole text is compared, so a new, renamed or reordered field has to be
    // changed here too.
    EXPECT_EQ(out_.str(),
              at + "\"level\":1,\"cells\":4,\"width\":2,\"height\":2,\"solutions\":2,\"exact\":true,"
                   "\"complete\":true,\"hardness\":2,\"nodes\":6,\"class\":1,\"rating\":0,\"chance\":1,\"all\":2,"
                   "\"decisions\":1,\"traps\":0,\"rated\":true,\"difficulty\":0,\"parts\":{\"forced\":2,\"end\":0,"
                   "\"through\":0,\"reach\":0,\"cut\":0,\"parity\":0,\"choices\":1,\"guesses\":0,\"wrongMoves\":0,"
                   "\"deepest\":0}}\n" +
                  at + "\"level\":2,\"cells\":3,\"width\":3,\"height\":1,\"solutions\":0,\"exact\":true,"
                       "\"complete\":true,\"hardness\":0,\"nodes\":0,\"class\":10,\"rating\":9999,\"chance\":0,"
                       "\"all\":0,\"decisions\":0,\"traps\":0,\"rated\":true,\"difficulty\":9999,\"parts\":{"
                       "\"forced\":0,\"end\":0,\"through\":0,\"reach\":0,\"cut\":0,\"parity\":0,\"choices\":0,"
                       "\"guesses\":0,\"wrongMoves\":0,\"deepest\":0}}\n"
                       "{\"summary\":true,\"files\":1,\"levels\":2,\"solved\":1,\"unsolved\":1,\"unfinished\":0}\n");
    // With --level the unsolvable level 2 is neither printed nor counted against the exit code, so
    // the same file that failed above now succeeds.
    EXPECT_EQ(run({"solve", f, "--level", "1", "--limit", "10"}), kExitOk);
    EXPECT_NE(out_.str().find("\"solutions\":2,\"exact\":true,\"complete\":true,\"hardness\":2"), std::string::npos) << out_.str();
    EXPECT_EQ(out_.str().find("\"level\":2"), std::string::npos);
    // A level number that is not in the file is a usage error for solve; the layout command
    // answers the same mistake with the problem code.
    EXPECT_EQ(run({"solve", f, "--level", "3"}), kExitUsage);
    EXPECT_EQ(run({"solve", file("j.json", "[")}), kExitProblem);
    EXPECT_EQ(run({"solve", file("n.json", R"({"1":[[0,0],[-1,0]]})")}), kExitProblem);
    EXPECT_NE(out_.str().find("\"error\""), std::string::npos);
}

TEST_F(Cli, GenerateWritesAFileThatValidatesAndMatchTablesAgree) {
    // The name matters: match-tables is given the directory, not the file, and looks for
    // Level1.json in it.
    const std::string levels = (dir_ / "Level1.json").string();
    ASSERT_EQ(run({"generate", "--cells", "6-20", "--count", "40", "--seed", "9", "--out", levels, "--intro"}),
              kExitOk)
        << err_.str();
    // The teaching levels and everything generated after them are new up to symmetry, and every
    // board fits the screen.
    EXPECT_EQ(run({"validate", levels}), kExitOk) << out_.str();
    EXPECT_NE(out_.str().find("\"problems\":0}"), std::string::npos) << out_.str();
    const auto data = readLevelFile(levels);
    ASSERT_EQ(data.levels.size(), 40u);

    // The classes are tenths of the match levels by effort, so even forty small levels feed
    // every rank's range: the tables are written and agree.
    EXPECT_EQ(run({"match-tables", "--levels", dir_.string(), "--out", dir_.string(), "--design"}), kExitOk)
        << out_.str();
    // The classes hold 4 + 9 x 3 = 31 levels, so nine of the forty belong to none. Split in ten,
    // 31 gives three to each class and the one left over goes to the first.
    EXPECT_NE(out_.str().find("\"perClass\":[4,3,3,3,3,3,3,3,3,3]"), std::string::npos) << out_.str();
    std::string lv;
    ASSERT_TRUE(readTextFile((dir_ / "matchLv.json").string(), lv));
    // The sum counts all forty levels, including the nine without a class.
    EXPECT_NE(lv.find("\"sum\":40"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir_ / "matchAI.json"));

    // Run again without --design and with a match.json that lacks baseInfo: the command now reads
    // that file and reports the gap as a problem line on the output stream.
    file("match.json", R"({"passLvNum":3})");
    EXPECT_EQ(run({"match-tables", "--levels", dir_.string(), "--out", dir_.string()}), kExitProblem);
    EXPECT_NE(out_.str().find(R"({"problem":"match.json \"baseInfo\" = missing: not an object"})"), std::string::npos) << out_.str();
}

TEST_F(Cli, MatchTablesNeedsLevels) {
    // The directory exists but is empty, so the complaint names the first level file and not the
    // directory.
    EXPECT_EQ(run({"match-tables", "--levels", dir_.string(), "--out", dir_.string()}), kExitUsage);
    EXPECT_NE(err_.str().find("Level1.json: not found"), std::string::npos) << err_.str();
}

TEST_F(Cli, NoScreenCheckDropsOnlyTheCentringRuleNotTheBoardLimits) {
    // The game refuses a board wider than 9 columns, so validate always does too.
    const std::string wide = file("wide.json", R"({"1":[[0,0],[1,0],[2,0],[3,0],[4,0],[5,0],[6,0],[7,0],[8,0],[9,0]]})");
    // A valid two-cell path whose box starts at (1,1) rather than (0,0). It breaks the centring
    // rule and nothing else, so the flag alone decides whether it passes.
    const std::string offCentre = file("off.json", R"({"1":[[1,1],[2,1]]})");
    EXPECT_EQ(run({"validate", "--no-screen-check", wide}), kExitProblem);
    EXPECT_NE(out_.str().find("10 columns wide"), std::string::npos) << out_.str();
    EXPECT_EQ(run({"validate", offCentre}), kExitProblem);
    EXPECT_EQ(run({"validate", "--no-screen-check", offCentre}), kExitOk) << out_.str();
}

TEST_F(Cli, AFileOfMoreThan150LevelsIsRefused) {
    // One level over the limit. The levels are all the same line, so the test looks for the
    // message about the count and leaves room for others.
    std::vector<Level> levels(151, Level{{0, 0}, {1, 0}});
    const std::string f = file("long.json", writeLevelFile(levels));
    EXPECT_EQ(run({"validate", f}), kExitProblem);
    EXPECT_NE(out_.str().find("151 levels; a path file holds 150"), std::string::npos) << out_.str();
}

TEST_F(Cli, ReportTablesASetAndSetCommandsRefuseBadArguments) {
    // 24 lines: the first chapter of 3 to 5 cells, then a chapter of 2-cell lines, smaller than
    // the one before and all the same board.
    std::string text = "{";
    for (int k = 1; k <= 24; ++k) {
        // In the first chapter k % 3 gives 4, 5, 3, 4, 5, 3 and so on, three lines of each length,
        // so the median is 4 cells. From level 10 on the lines have 2 cells.
        const int n = k < 10 ? 3 + k % 3 : 2;
        std::string cells = "[";
        for (int x = 0; x < n; ++x) cells += (x > 0 ? ",[" : "[") + std::to_string(x) + ",0]";
        text += (k > 1 ? ",\"" : "\"") + std::to_string(k) + "\":" + cells + "]";
    }
    file("Level1.json", text + "}");
    ASSERT_EQ(run({"report", dir_.string(), "--threads", "2"}), kExitOk) << err_.str();
    EXPECT_NE(out_.str().find("{\"chapter\":1,\"first\":1,\"levels\":9,\"cells\":4,\"rating\":0,"), std::string::npos)
        << out_.str();
    EXPECT_NE(out_.str().find("{\"chapter\":2,\"first\":10,\"levels\":15,\"cells\":2,"), std::string::npos) << out_.str();
    // The set has four different boards, lines of 2, 3, 4 and 5 cells, so 24 - 4 = 20 levels
    // repeat an earlier one. The median falls once, from 4 cells to 2.
    EXPECT_NE(out_.str().find("{\"summary\":true,\"levels\":24,\"repeats\":20,\"fallingMedians\":1,"), std::string::npos)
        << out_.str();

    EXPECT_EQ(run({"report"}), kExitUsage);
    EXPECT_EQ(run({"report", (dir_ / "none").string()}), kExitUsage);
    EXPECT_EQ(run({"generate-set"}), kExitUsage);
    // The directory is valid here and in the next call, so the refusal comes from the thread count
    // of zero and then from --seed without a value.
    EXPECT_EQ(run({"generate-set", "--out", dir_.string(), "--threads", "0"}), kExitUsage);
    EXPECT_EQ(run({"generate-set", "--out", dir_.string(), "--seed"}), kExitUsage);
    EXPECT_EQ(run({"generate-set", "--out", (dir_ / "none").string()}), kExitUsage);
}

// The centres the layout command prints are where the game's play screen puts the cells, and the
// visible rectangle it prints takes them to the window pixels the director maps them to.
TEST_F(Cli, LayoutPrintsTheCellCentresThePlayScreenUses) {
    // A 9 x 12 serpentine, the largest board the game takes, and a 2 x 2 square.
    std::string big = "[";
    // The same back-and-forth path as a 4 by 4 board needs, here 9 wide: row 0 ends at (8,0) and
    // row 1 starts at (8,1).
    for (int r = 0; r < 12; ++r)
        for (int k = 0; k < 9; ++k)
            big += (big.size() > 1 ? ",[" : "[") + std::to_string(r % 2 ? 8 - k : k) + "," + std::to_string(r) + "]";
    const std::string f = file("levels.json", "{\"1\":[[0,0],[1,0],[1,1],[0,1]],\"2\":" + big + "]}");
    // Width over height is about 0.56, 0.45 and 0.75: a frame of the same shape as the 750 by 1334
    // design, a narrower one and a wider one.
    const struct {
        int level;
        float width, height;
    } cases[] = {{2, 750.f, 1334.f}, {2, 1080.f, 2400.f}, {1, 1536.f, 2048.f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " on " + std::to_string(c.width));
        // Cast to int because to_string on a float would write 750.000000 into the --frame
        // argument.
        ASSERT_EQ(run({"layout", f, "--level", std::to_string(c.level), "--frame",
                       std::to_string(static_cast<int>(c.width)) + "x" + std::to_string(static_cast<int>(c.height))}),
                  kExitOk)
            << err_.str();
        rapidjson::Document d;
        // RapidJSON rejects anything but white space after the first value, so this also proves
        // that the command printed a single object.
        d.Parse(out_.str().c_str());
        ASSERT_TRUE(d.IsObject()) << out_.str();
        const int columns = d["columns"].GetInt(), rows = d["rows"].GetInt();
        EXPECT_EQ(columns, c.level == 2 ? 9 : 2);
        EXPECT_EQ(rows, c.level == 2 ? 12 : 2);
        qv::Director* director = qv::Director::getInstance();
        // The director gets the same frame as the command. This has to come before the geometry
        // calls below, which are compared with figures worked out for that frame.
        director->setFrameSize(c.width, c.height);
        director->setDesignResolutionSize(750.f, 1334.f, qv::ResolutionPolicy::NoBorder);
        // Takes the highest column and row index, not the counts: 8 and 11 for the 9 by 12 board.
        // The call must stay ahead of the loop, because MapLogicAxisToPixelPoint is given only a
        // cell and has to learn the board's size from here.
        EXPECT_NEAR(d["scale"].GetDouble(), applyBoardLayout(columns - 1, rows - 1), 1e-5);
        const auto& v = d["visible"].GetArray();
        const float vx = v[0].GetFloat(), vy = v[1].GetFloat(), vw = v[2].GetFloat(), vh = v[3].GetFloat();
        const auto& centres = d["centres"].GetArray();
        // Fatal, since the loop turns each index back into a cell and a wrong count would make
        // those comparisons meaningless.
        ASSERT_EQ(centres.Size(), static_cast<unsigned>(d["cells"].GetInt()));
        for (unsigned k = 0; k < centres.Size(); ++k) {
            // Works out the k-th cell of the path without reading the file again. On the large
            // board k = 10 is row 1, which runs backwards, so the column is 8 - 1 = 7. On the
            // square the path is (0,0), (1,0), (1,1), (0,1), so column 1 belongs to k 1 and 2, and
            // row 1 to k 2 and 3.
            const int col = c.level == 2 ? (k / 9 % 2 ? 8 - static_cast<int>(k % 9) : static_cast<int>(k % 9))
                                         : (k == 1 || k == 2 ? 1 : 0);
            const int row = c.level == 2 ? static_cast<int>(k / 9) : (k >= 2 ? 1 : 0);
            const qv::Vec2 game = MapLogicAxisToPixelPoint({static_cast<float>(col), static_cast<float>(row)});
            const float x = centres[k][0].GetFloat(), y = centres[k][1].GetFloat();
            EXPECT_NEAR(x, game.x, 0.01f);
            EXPECT_NEAR(y, game.y, 0.01f);
            const qv::Vec2 pixel = director->convertDesignToFrame(game);
            // Scales the printed centre from the visible rectangle to the frame, as a reader of
            // the output would. Across, the distance is taken from the left edge.
            EXPECT_NEAR((x - vx) * c.width / vw, pixel.x, 0.1f);
            // Down the frame the distance is taken from the top edge, vy + vh, because y grows
            // upwards in the design and downwards in window pixels.
            EXPECT_NEAR((vy + vh - y) * c.height / vh, pixel.y, 0.1f);
        }
        // Drops the director so that the next case sets up its own. The loop fetches the instance
        // again in each pass and must not keep the old pointer past this line.
        qv::Director::purge();
    }
    EXPECT_EQ(run({"layout", f, "--level", "3"}), kExitProblem);
    EXPECT_NE(err_.str().find("level 3: not in the file"), std::string::npos) << err_.str();
    // A frame needs both a width and a height, and the last call shows that layout does not fall
    // back to some level when --level is absent.
    EXPECT_EQ(run({"layout", f, "--level", "1", "--frame", "750"}), kExitUsage);
    EXPECT_EQ(run({"layout", f}), kExitUsage);
}
