// The largest boards in the real game on every frame of today's phones and tablets: the shots of
// scripts/shots-fit.txt for the full 9 x 12 board, the widest and the tallest, and a stroke over
// each board's solution on that frame winning the level (every touch took the cell it was on).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <ostream>
#include <string>

#include "ScenarioFixture.h"

namespace {

struct Case {
    const char* frame;
    int width, height;
};
// Named by the frame in test listings.
void PrintTo(const Case& f, std::ostream* os) { *os << f.frame; }

struct Board {
    const char* name;
    int columns, rows;
};
const Board kBoards[] = {{"full", 9, 12}, {"wide", 9, 1}, {"tall", 1, 12}};

std::string snake(int columns, int rows) {
    std::string s = "[";
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            s += (s.size() > 1 ? ",[" : "[") + std::to_string(y % 2 ? columns - 1 - x : x) + "," + std::to_string(y) + "]";
    return s + "]";
}

class BoardFitShots : public ScenarioTest, public ::testing::WithParamInterface<Case> {
protected:
    // Level files with the board in every level, so any level the game or a match picks is it.
    void writeBoard(const Board& b) {
        std::filesystem::create_directories(assets_.path() + "/config");
        const std::string cells = snake(b.columns, b.rows);
        std::string text = "{";
        for (int k = 1; k <= 150; ++k) text += (k > 1 ? ",\"" : "\"") + std::to_string(k) + "\":" + cells;
        text += "}";
        for (int file = 1; file <= 6; ++file)
            std::ofstream(assets_.file("config/Level" + std::to_string(file) + ".json")) << text;
    }
    // A fresh player for each run: the tutorial comes up at the start.
    runner::AppOptions frameOptions(const std::string& shots) {
        runner::AppOptions o = options();
        o.dataDir = data_.path() + "/run" + std::to_string(++runs_);
        std::filesystem::create_directories(o.dataDir);
        o.frameWidth = GetParam().width;
        o.frameHeight = GetParam().height;
        o.frameGiven = true;
        o.assetsDir = assets_.path();
        o.shotsDir = shots;
        return o;
    }
    qvtest::TempDir assets_, shots_;
    int runs_ = 0;
};

}  // namespace

TEST_P(BoardFitShots, TheLargestBoardsShowAndPlayOnThisFrame) {
    std::ifstream in(std::string(QV_SOURCE_DIR) + "/scripts/shots-fit.txt");
    ASSERT_TRUE(in);
    std::stringstream script;
    script << in.rdbuf();
    for (const Board& b : kBoards) {
        SCOPED_TRACE(std::string(b.name) + " on " + GetParam().frame);
        writeBoard(b);
        const std::string dir = shots_.path() + "/" + GetParam().frame + "-" + b.name;
        std::filesystem::create_directories(dir);
        ScenarioRun shots = run(script.str() + "state\n", frameOptions(dir));
        ASSERT_EQ(shots.code, 0) << shots.err;
        for (const char* name : {"fit-tutorial", "fit-select", "fit-level", "fit-match"})
            EXPECT_TRUE(std::filesystem::exists(dir + "/" + name + ".png")) << name;
        // The match's level is the board.
        EXPECT_EQ(shots.state(0)["screen"].GetInt(), 9);
        EXPECT_EQ(shots.state(0)["map"].Size(), static_cast<rapidjson::SizeType>(b.columns * b.rows));

        ScenarioRun first = run("wait 3.3\nplay 2 1\nwait 1\nstate\n", frameOptions(dir));
        ASSERT_EQ(first.code, 0) << first.err;
        const rapidjson::Value& map = first.state(0)["map"];
        ASSERT_EQ(map.Size(), static_cast<rapidjson::SizeType>(b.columns * b.rows));
        ScenarioRun won = run("wait 3.3\nplay 2 1\nwait 1\n" + strokeOver(map) + "wait 0.1\nstate\n", frameOptions(dir));
        ASSERT_EQ(won.code, 0) << won.err;
        EXPECT_EQ(won.state(0)["path"].Size(), map.Size());
        EXPECT_EQ(won.state(0)["playState"].GetInt(), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, BoardFitShots,
                         ::testing::Values(Case{"750x1334", 750, 1334}, Case{"1080x2340", 1080, 2340},
                                           Case{"1080x2400", 1080, 2400}, Case{"1080x2520", 1080, 2520},
                                           Case{"1536x2048", 1536, 2048}),
                         [](const ::testing::TestParamInfo<Case>& c) { return std::string("f") + c.param.frame; });
