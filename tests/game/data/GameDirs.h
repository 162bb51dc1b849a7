// A throw-away asset root and writable directory per test, with the log captured, so the level
// and path file code runs against real files without touching anything outside the test. The
// base of every game fixture: the game's and the engine's process-wide state is reset before
// and after each test (resetGameState), and the search paths go back to what they were.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/system/FileUtils.h"
#include "game/data/MgrChapter.h"
#include "game/shell/GameState.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

class GameDirs : public ::testing::Test {
protected:
    void SetUp() override {
        startSearchPaths_ = qv::FileUtils::getInstance().getSearchPaths();
        resetGameState(startSearchPaths_);
        ASSERT_TRUE(tmp_.ok());
        root_ = tmp_.path();
        assets_ = root_ / "assets";
        writable_ = root_ / "writable";
        std::filesystem::create_directories(assets_ / "config");
        auto& fu = qv::FileUtils::getInstance();
        fu.setSearchPaths({assets_.string()});
        fu.setWritablePath(writable_.string());
    }

    void TearDown() override { resetGameState(startSearchPaths_); }

    static void writeText(const std::filesystem::path& p, const std::string& text) {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    static std::string readText(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    void writeLevelFile(int n, const std::string& json) {
        writeText(assets_ / "config" / ("Level" + std::to_string(n) + ".json"), json);
    }
    void writeConfig(const std::string& name, const std::string& json) {
        writeText(assets_ / "config" / (name + ".json"), json);
    }
    void writePathFile(int n, const std::string& json) {
        writeText(writable_ / ("write" + std::to_string(n) + ".json"), json);
    }
    std::string pathFileText(int n) const { return readText(writable_ / ("write" + std::to_string(n) + ".json")); }

    // Level k has k+1 cells, a snake through the 7 columns from (0, shift) row by row, so a
    // level stays inside the board limits up to 84 cells (12 rows, k = 83 with no shift); a
    // larger k makes a level the game refuses. `shift` moves the rows so files can be told apart.
    static std::string levelsJson(int count, int shift = 0) {
        std::string s = "{";
        for (int k = 1; k <= count; ++k) {
            if (k > 1) s += ",";
            s += "\"" + std::to_string(k) + "\":[";
            for (int c = 0; c <= k; ++c) {
                if (c > 0) s += ",";
                const int row = c / 7;
                const int col = row % 2 == 0 ? c % 7 : 6 - c % 7;
                s += "[" + std::to_string(col) + "," + std::to_string(row + shift) + "]";
            }
            s += "]";
        }
        return s + "}";
    }

    bool logged(const std::string& line) const {
        const auto lines = log_.lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    bool loggedStartingWith(const std::string& prefix) const {
        const auto lines = log_.lines();
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }

    qvtest::TempDir tmp_;
    qvtest::LogCapture log_;
    std::filesystem::path root_, assets_, writable_;

private:
    std::vector<std::string> startSearchPaths_;
};

namespace qv {
// Readable failure messages for point lists; internal so no other test's printer can clash.
[[maybe_unused]] static void PrintTo(const Vec2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
}  // namespace qv

inline std::vector<qv::Vec2> pts(std::initializer_list<std::pair<float, float>> list) {
    std::vector<qv::Vec2> out;
    for (const auto& [x, y] : list) out.emplace_back(x, y);
    return out;
}
