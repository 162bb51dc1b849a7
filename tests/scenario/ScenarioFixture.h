// Runs the real game headless, in this process, the way `quorvel --headless` does: a fresh data
// directory per test (kept across runs of one test, as a player's phone keeps it across
// starts), a pinned start time and time zone, and the state lines parsed back into JSON.
#pragma once

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/runner/HeadlessRunner.h"
#include "engine/system/FileUtils.h"
#include "game/shell/GameState.h"
#include "game/shell/ScreenFactory.h"
#include "support/TempDir.h"

struct ScenarioRun {
    int code = -1;
    std::vector<rapidjson::Document> states;
    std::string out;
    std::string err;

    const rapidjson::Value& state(size_t i) const { return states.at(i); }
    bool logHas(const std::string& part) const {
        for (const auto& s : states)
            for (const auto& l : s["log"].GetArray())
                if (std::string(l.GetString()).find(part) != std::string::npos) return true;
        return false;
    }
    bool eventSent(const std::string& id) const {
        for (const auto& s : states)
            for (const auto& e : s["events"].GetArray())
                if (id == e.GetString()) return true;
        return false;
    }
};

class ScenarioTest : public ::testing::Test {
protected:
    static constexpr int64_t kStart = 1700000000;  // 14 November 2023, 22:13:20 UTC

    void SetUp() override {
        ASSERT_TRUE(data_.ok());
        const char* tz = std::getenv("TZ");
        hadTz_ = tz != nullptr;
        oldTz_ = tz ? tz : "";
        setenv("TZ", "UTC0", 1);
        tzset();
        // A session takes down what it set up; this also covers a test that stops half-way.
        startSearchPaths_ = qv::FileUtils::getInstance().getSearchPaths();
        resetGameState(startSearchPaths_);
        ScreenFactory::clearOverrides();
    }
    void TearDown() override {
        resetGameState(startSearchPaths_);
        ScreenFactory::clearOverrides();
        if (hadTz_) setenv("TZ", oldTz_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

    runner::AppOptions options(std::vector<std::string> sets = {}) const {
        runner::AppOptions o;
        o.headless = true;
        o.quiet = true;
        o.dataDir = data_.path();
        o.startTime = kStart;
        o.sets = std::move(sets);
        return o;
    }

    ScenarioRun run(const std::string& script, const runner::AppOptions& o) {
        std::ostringstream out, err;
        ScenarioRun r;
        {
            runner::HeadlessRunner headless(o, out, err);
            r.code = headless.runScript(script, "test.txt");
        }
        r.out = out.str();
        r.err = err.str();
        std::istringstream lines(r.out);
        std::string line;
        while (std::getline(lines, line)) {
            rapidjson::Document d;
            d.Parse(line.c_str(), line.size());
            EXPECT_FALSE(d.HasParseError()) << line.substr(0, 200);
            if (!d.HasParseError()) r.states.push_back(std::move(d));
        }
        return r;
    }
    ScenarioRun run(const std::string& script) { return run(script, options()); }

    // Virtual second of state line i.
    static double t(const ScenarioRun& r, size_t i) { return r.state(i)["t"].GetDouble(); }
    // An int or a text of the store in state line i; 0 or "" when the key was never written.
    static int storeInt(const ScenarioRun& r, size_t i, const char* key) {
        const auto& store = r.state(i)["store"];
        return store.HasMember(key) && store[key].IsInt() ? store[key].GetInt() : 0;
    }
    static std::string storeText(const ScenarioRun& r, size_t i, const char* key) {
        const auto& store = r.state(i)["store"];
        return store.HasMember(key) && store[key].IsString() ? store[key].GetString() : "";
    }

    // A stroke over the level's own cell order, which is its solution.
    static std::string strokeOver(const rapidjson::Value& map) {
        std::string s = "stroke";
        for (const auto& p : map.GetArray()) s += " " + std::to_string(p[0].GetInt()) + " " + std::to_string(p[1].GetInt());
        return s + "\n";
    }

    qvtest::TempDir data_;

private:
    bool hadTz_ = false;
    std::string oldTz_;
    std::vector<std::string> startSearchPaths_;
};
