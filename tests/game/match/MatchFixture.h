// MatchConfig on a throw-away store and asset root (ConfigDataFixture: 100 levels in
// chapters of 9 then 15), with small match files written per test and the draws taken from a
// seeded or scripted source instead of std::rand.
//
// The default tables: 3 levels a match; levels 1 .. 100 in classes 1 .. 4 of 25 levels each
// (level l is class 1 + (l - 1) / 25); every rank draws classes 1 .. 2 unless a test says
// otherwise; every opponent rank takes [10 * c, 10 * c + 5] seconds for class c.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "game/data/ConfigDataFixture.h"
#include "game/match/MatchConfig.h"
#include "game/match/MatchLadder.h"

class MatchFixture : public ConfigDataFixture {
protected:
    void SetUp() override {
        ConfigDataFixture::SetUp();
        writeMatchFiles();
    }

public:
    // ---- the files (public: parameter tables build them too)
    // Every rank key of the ladder (30 sub-levels and King).
    static std::vector<std::string> allRankKeys() {
        std::vector<std::string> keys;
        for (int i = 0; i < 31; ++i) {
            const auto r = MatchLadder::rankOfIndex(i, 0);
            keys.push_back(MatchLadder::rankKey(r.tier, r.sub));
        }
        return keys;
    }
    // "match": terms [10 + index, 100 + index, 60 + index], hardship 1 + 5 * tier + sub (31 at most),
    // reward [1000 + index, index, index % 3]; ranges by rank key, [1, 2] when not given.
    static std::string matchJson(const std::map<std::string, std::string>& ranges = {}, const std::string& extra = "",
                                 int perMatch = 3) {
        std::string s = "{";
        if (perMatch >= 0) s += "\"passLvNum\":" + std::to_string(perMatch) + ",";
        for (int t = 0; t < 7; ++t) {
            s += "\"Lv_" + std::to_string(t) + "\":{";
            for (int k = 1; k <= 5; ++k)
                s += (k > 1 ? "," : "") + std::string("\"L") + std::to_string(k) + "\":" + std::to_string(std::min(31, 1 + 5 * t + k - 1));
            s += "},";
        }
        const auto keys = allRankKeys();
        const auto section = [&](const char* name, const std::function<std::string(int, const std::string&)>& value) {
            s += std::string("\"") + name + "\":{";
            for (int i = 0; i < 31; ++i) {
                const std::string& key = keys[static_cast<size_t>(i)];
                s += (i > 0 ? "," : "") + ("\"" + key + "\":") + value(i, key);
            }
            s += "}";
        };
        section("baseInfo", [](int i, const std::string&) {
            return "[" + std::to_string(10 + i) + "," + std::to_string(100 + i) + "," + std::to_string(60 + i) + "]";
        });
        s += ",";
        section("HardLV", [&](int, const std::string& key) {
            auto it = ranges.find(key);
            return it == ranges.end() ? std::string("[1,2]") : it->second;
        });
        s += ",";
        section("achieve", [](int i, const std::string&) {
            return "[" + std::to_string(1000 + i) + "," + std::to_string(i) + "," + std::to_string(i % 3) + "]";
        });
        return s + extra + "}";
    }
    static int defaultClass(int level) { return 1 + (level - 1) / 25; }
    static std::string matchLvJson(const std::function<int(int)>& classOf = defaultClass, int levels = 100,
                                   const std::string& keys = "[1,2,3,4]") {
        std::string s = "{\"keys\":" + keys + ",\"sum\":" + std::to_string(levels) + ",\"HDC\":{";
        for (int l = 1; l <= levels; ++l)
            s += (l > 1 ? "," : "") + ("\"" + std::to_string(l) + "\":") + std::to_string(classOf(l));
        return s + "}}";
    }
    // Every opponent key (King under all five) with `table` as its classes.
    static std::string matchAIJson(const std::string& table = defaultAITable()) {
        std::string s = "{";
        bool first = true;
        for (int t = 0; t <= 6; ++t)
            for (int sub = 0; sub < 5; ++sub) {
                s += (first ? "" : ",") + ("\"" + MatchLadder::opponentKey(t, sub) + "\":") + table;
                first = false;
            }
        return s + "}";
    }
    static std::string defaultAITable() {
        return R"({"1":[10,15],"2":[20,25],"3":[30,35],"4":[40,45]})";
    }
protected:
    void writeMatchFiles(const std::string& match = matchJson(), const std::string& lv = matchLvJson(),
                         const std::string& ai = matchAIJson()) {
        writeConfig("match", match);
        writeConfig("matchLv", lv);
        writeConfig("matchAI", ai);
    }

    // ---- the match state
    MatchConfig& match() { return *MatchConfig::getInstance(); }
    // The same store read afresh, as after a restart.
    MatchConfig& restartMatch() {
        MatchConfig::destroyInstance();
        ConfigData::destroyInstance();
        return match();
    }
    // A player standing at this rank from the start of the run.
    MatchConfig& startAt(int tier, int sub, int stars) {
        MatchConfig::destroyInstance();
        store().setStringForKey("rankvalue", rankText(tier, sub, stars));
        return match();
    }
    static std::string rankText(int tier, int sub, int stars) {
        return "rd_" + std::to_string(tier) + "_" + std::to_string(sub) + "_" + std::to_string(stars);
    }
    static MatchLadder::Rank playerRank(MatchConfig& m) {
        int t = 0, s = 0, st = 0;
        m.saveRankValueToOther(t, s, st);
        return {t, s, st};
    }
    static MatchLadder::Rank aiRank(MatchConfig& m) { return {m.getAITier(), m.getAISubLevel(), m.getAIStarExNum()}; }

    // ---- the draws
    // The draw n that gives r = n / 2^31.
    static int unit(double r) { return static_cast<int>(r * (static_cast<double>(RAND_MAX) + 1.0)); }
    void seeded(unsigned seed) {
        auto gen = std::make_shared<std::mt19937>(seed);
        match().setRandom([gen] { return static_cast<int>((*gen)() % (static_cast<unsigned>(RAND_MAX) + 1u)); });
    }
    // The values in turn, then the last one again and again.
    void scripted(std::vector<int> values) {
        auto state = std::make_shared<std::pair<std::vector<int>, size_t>>(std::move(values), 0);
        match().setRandom([state] {
            auto& [v, i] = *state;
            const int n = v[std::min(i, v.size() - 1)];
            ++i;
            return n;
        });
    }
};

namespace MatchLadder {
[[maybe_unused]] static void PrintTo(const Rank& r, std::ostream* os) {
    *os << "(tier " << r.tier << ", sub " << r.sub << ", stars " << r.stars << ")";
}
}  // namespace MatchLadder
