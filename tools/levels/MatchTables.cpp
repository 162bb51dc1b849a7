#include "tools/levels/MatchTables.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "game/match/MatchFileReader.h"
#include "tools/levels/LevelSet.h"
#include "tools/levels/Rating.h"

namespace qv::levels {

namespace {

constexpr int kRatingBounds[kHardnessClasses - 1] = {5, 12, 20, 28, 36, 46, 56, 68, 82};

// Six tiers of five ranks, 0 to 29, and King as tier 6 with the single rank 30.
constexpr int kTiers = 7;
constexpr int kKingTier = 6;

// The opponent's seconds a cell at Bronze 5 and at King, the ranks between on a geometric
// curve. The opponent only moves on while the player stays on one level (each level the
// player starts restarts the opponent's), so a player quicker on one level of the three
// mostly wins: Bronze is slower than a slow player of 1.5 s a cell, so only one who is also
// stuck on the boards loses there, and the King's opponent is quicker than a King of 0.4 s a
// cell on most levels.
constexpr double kBronzePace = 2.0;
constexpr double kKingPace = 0.3;
// The opponent's least and most time around its pace: a fifth below, a quarter above.
constexpr double kLeastShare = 0.8;
constexpr double kMostShare = 1.25;

// Rank 17 is tier 3, sub-level 2; rank 30 gives tier 6.
int tierOf(int rank) { return rank / 5; }
int subOf(int rank) { return rank >= 30 ? 0 : rank % 5; }

std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

std::string list(std::initializer_list<int> values) {
    std::string s = "[";
    bool first = true;
    for (int v : values) {
        if (!first) s += ",";
        s += std::to_string(v);
        first = false;
    }
    return s + "]";
}

// Every rank key the player can hold: the 30 sub-levels and King.
std::vector<std::string> playerRankKeys() {
    std::vector<std::string> keys;
    for (int r = 0; r < kRankCount; ++r) keys.push_back(rankKey(tierOf(r), subOf(r)));
    return keys;
}

// What the game refuses, through its own reader; the rest is the set's design.
void checkMatch(const std::string& text, const std::vector<int>& classes, std::vector<std::string>& out) {
    rapidjson::Document doc;
    if (const auto bad = MatchFileReader::parse(text, MatchFileReader::kMatchFile, doc)) {
        out.push_back(bad->text());
        return;
    }
    const auto report = [&](const MatchFileReader::Problem& p) { out.push_back(p.text()); };
    int perMatch = 0;
    if (const auto n = MatchFileReader::levelsPerMatch(doc)) perMatch = *n.value;
    else report(n.problem);
    // Every tier and sub-level key, once: a missing tier is one problem, not five.
    for (int t = 0; t < kTiers; ++t) {
        const std::string tier = "Lv_" + std::to_string(t);
        for (int s = 1; s <= 5; ++s) {
            const auto h = MatchFileReader::hardship(doc, tier, "L" + std::to_string(s));
            if (h) continue;
            report(h.problem);
            if (h.problem.key == "\"" + tier + "\"") break;
        }
    }
    // A section that is missing or no object is one problem too.
    std::set<std::string> brokenSections;
    const auto once = [&](const MatchFileReader::Problem& p) {
        if (p.key.find(' ') == std::string::npos && !brokenSections.insert(p.key).second) return;
        report(p);
    };
    for (const std::string& key : playerRankKeys()) {
        if (const auto t = MatchFileReader::terms(doc, key); !t) once(t.problem);
        if (const auto r = MatchFileReader::hardnessRange(doc, key); !r) {
            once(r.problem);
        } else {
            const int lo = r.value->low, hi = r.value->high;
            if (hi > kHardnessClasses) {
                out.push_back("match.json: \"HardLV\" \"" + key + "\" range " + std::to_string(lo) + ".." +
                              std::to_string(hi) + " is not inside the classes 1.." + std::to_string(kHardnessClasses));
            } else {
                const auto pool =
                    std::count_if(classes.begin(), classes.end(), [&](int k) { return k >= lo && k <= hi; });
                if (pool < perMatch)
                    out.push_back("match.json: \"HardLV\" \"" + key + "\" range holds " + std::to_string(pool) +
                                  " levels, fewer than a match of " + std::to_string(perMatch));
            }
        }
        if (const auto a = MatchFileReader::reward(doc, key); !a) once(a.problem);
    }
}

void checkOpponent(const std::string& text, std::vector<std::string>& out) {
    rapidjson::Document doc;
    if (const auto bad = MatchFileReader::parse(text, MatchFileReader::kOpponentFile, doc)) {
        out.push_back(bad->text());
        return;
    }
    // The matchmaking draw reaches rank index 31, which reads as King with sub-level 1, so
    // every King key has to be there, not only the one a player can hold.
    std::vector<std::string> keys;
    for (int r = 0; r < 30; ++r) keys.push_back(opponentKey(tierOf(r), subOf(r)));
    for (int s = 0; s < 5; ++s) keys.push_back(opponentKey(kKingTier, s));
    for (const std::string& key : keys) {
        const auto times = MatchFileReader::opponentTimes(doc, key);
        if (!times) {
            out.push_back(times.problem.text());
            continue;
        }
        if (times.value->size() != static_cast<size_t>(kHardnessClasses))
            out.push_back("matchAI.json: \"" + key + "\" has " + std::to_string(times.value->size()) +
                          " classes, not one per class 1.." + std::to_string(kHardnessClasses));
    }
}

}  // namespace

int ratingClass(int rating) {
    int cls = 1;
    while (cls < kHardnessClasses && rating > kRatingBounds[cls - 1]) ++cls;
    return cls;
}

MatchLevelStats matchLevelStats(const Level& cells) {
    return matchLevelStats(static_cast<int>(cells.size()), ratePlayer(cells));
}

MatchLevelStats matchLevelStats(int cells, const PlayerRating& rating) {
    MatchLevelStats out;
    out.cells = cells;
    out.difficulty = rating.difficulty;
    return out;
}

double levelEffort(const MatchLevelStats& level) { return level.cells + kThinkSeconds * level.difficulty; }

int firstMatchLevel() { return kFirstChapterLevels + 1; }

std::vector<int> effortClasses(const std::vector<MatchLevelStats>& levels) {
    std::vector<int> classes(levels.size(), 0);
    std::vector<size_t> order;
    for (size_t i = static_cast<size_t>(firstMatchLevel() - 1); i < levels.size(); ++i) order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return levelEffort(levels[a]) < levelEffort(levels[b]); });
    const size_t n = order.size();
    for (size_t pos = 0; pos < n; ++pos)
        classes[order[pos]] = 1 + static_cast<int>(pos * kHardnessClasses / n);
    return classes;
}

std::vector<double> classCells(const std::vector<int>& classes, const std::vector<MatchLevelStats>& levels) {
    std::vector<std::vector<double>> per(kHardnessClasses);
    for (size_t i = 0; i < classes.size() && i < levels.size(); ++i)
        if (classes[i] >= 1 && classes[i] <= kHardnessClasses)
            per[static_cast<size_t>(classes[i] - 1)].push_back(levels[i].cells);
    std::vector<double> out;
    for (auto& v : per) {
        if (v.empty()) {
            out.push_back(out.empty() ? 10.0 : out.back() * 1.25);
            continue;
        }
        std::sort(v.begin(), v.end());
        out.push_back(v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2.0);
    }
    return out;
}

double opponentPace(int rank) {
    const double t = std::clamp(rank, 0, 30) / 30.0;
    return kBronzePace * std::pow(kKingPace / kBronzePace, t);
}

int lowClass(int rank) { return 1 + 7 * std::clamp(rank, 0, 30) / 30; }
int highClass(int rank) { return std::min(kHardnessClasses, lowClass(rank) + (rank < 5 ? 1 : 2)); }

// The opponent's slowest three levels of the rank's hardest class: a player who falls behind on
// long boards runs out of time now and then before the opponent is through.
int timeLimit(int rank, const std::vector<double>& cells) {
    const double slowest = kLevelsPerMatch * cells.at(static_cast<size_t>(highClass(rank) - 1)) *
                           opponentPace(rank) * kMostShare;
    const int limit = static_cast<int>(std::ceil(slowest / 10.0)) * 10;
    return std::clamp(limit, 60, MatchFileReader::kMaxSeconds);
}

// Sub-levels count upwards inside the code but downwards in the key: tier 2 runs from "rk_2_5" at
// sub-level 0 to "rk_2_1" at sub-level 4. King, with sub-level 0, is "rk_6_5".
std::string rankKey(int tier, int subLevel) {
    return "rk_" + std::to_string(tier) + "_" + std::to_string(5 - subLevel);
}

std::string opponentKey(int tier, int subLevel) {
    return "AI_" + std::to_string(tier) + "_" + std::to_string(5 - subLevel);
}

std::string writeMatchLevels(const std::vector<int>& classes) {
    std::string s = "{\"keys\":[";
    for (int k = 1; k <= kHardnessClasses; ++k) s += (k > 1 ? "," : "") + std::to_string(k);
    s += "],\n\"sum\":" + std::to_string(classes.size()) + ",\n\"HDC\":{";
    bool first = true;
    for (size_t i = 0; i < classes.size(); ++i) {
        // A class below 1 leaves the level out of "HDC", while "sum" above still counts it. Keys
        // keep the level's own number, so classes 0 and 3 give a sum of 2 and the single entry
        // "2":3.
        if (classes[i] < 1) continue;
        s += (first ? "\n" : ",\n") + std::string("\"") + std::to_string(i + 1) + "\":" + std::to_string(classes[i]);
        first = false;
    }
    return s + "}}\n";
}

std::string designMatchFile(const std::vector<double>& cells) {
    std::string s = "{\n\"passLvNum\":" + std::to_string(kLevelsPerMatch);
    for (int t = 0; t < kTiers; ++t) {
        s += ",\n\"Lv_" + std::to_string(t) + "\":{";
        for (int sub = 0; sub < 5; ++sub) {
            // King has no sub-levels; all five keys read the same so any sub-level finds one.
            const int rank = t == kKingTier ? 30 : t * 5 + sub;
            s += (sub > 0 ? "," : "") + std::string("\"L") + std::to_string(sub + 1) + "\":" + std::to_string(rank + 1);
        }
        s += "}";
    }
    auto section = [&](const char* name, auto&& value) {
        s += ",\n\"" + std::string(name) + "\":{";
        for (int r = 0; r < kRankCount; ++r)
            s += (r > 0 ? ",\n" : "\n") + std::string("\"") + rankKey(tierOf(r), subOf(r)) + "\":" + value(r);
        s += "}";
    };
    section("baseInfo", [&](int r) { return list({50 + 10 * r, 100 + 30 * r, timeLimit(r, cells)}); });
    section("HardLV", [](int r) { return list({lowClass(r), highClass(r)}); });
    section("achieve", [](int r) {
        if (r == 30) return list({2000, 10, 2});
        const int tier = tierOf(r), sub = subOf(r);
        // Entering a new tier brings a skin.
        return list({100 * (tier + 1) + 20 * sub, 1 + tier, sub == 0 && tier > 0 ? 1 : 0});
    });
    return s + "\n}\n";
}

std::string designOpponentFile(const std::vector<double>& cells) {
    std::string s = "{";
    auto table = [&](int rank, const std::string& key, bool first) {
        s += (first ? "\n" : ",\n") + std::string("\"") + key + "\":{";
        for (int cls = 1; cls <= kHardnessClasses; ++cls) {
            const double mid = cells.at(static_cast<size_t>(cls - 1)) * opponentPace(rank);
            s += (cls > 1 ? "," : "") + std::string("\"") + std::to_string(cls) + "\":[" + num(mid * kLeastShare) +
                 "," + num(mid * kMostShare) + "]";
        }
        s += "}";
    };
    for (int r = 0; r < 30; ++r) table(r, opponentKey(tierOf(r), subOf(r)), r == 0);
    for (int sub = 4; sub >= 0; --sub) table(30, opponentKey(kKingTier, sub), false);
    return s + "\n}\n";
}

// `classes` holds one class per level and matters for the pool sizes of the match file only.
// Problems of the match file come first, and an empty result means none were found.
std::vector<std::string> checkMatchFiles(const std::string& matchText, const std::string& opponentText,
                                         const std::vector<int>& classes) {
    std::vector<std::string> out;
    checkMatch(matchText, classes, out);
    checkOpponent(opponentText, out);
    return out;
}

}  // namespace qv::levels
