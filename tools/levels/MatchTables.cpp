#include "tools/levels/MatchTables.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "game/match/MatchFileReader.h"
#include "tools/levels/LevelSet.h"

namespace qv::levels {

namespace {

// Upper rating bounds of classes 1 .. 9. The shipped ratings rise from 0 to about 100 through
// the set; the classes are about even in rating, so each holds a few chapters' worth.
constexpr int kClassBounds[kHardnessClasses - 1] = {5, 12, 20, 28, 36, 46, 56, 68, 82};

constexpr int kTiers = 7;
constexpr int kKingTier = 6;

int tierOf(int rank) { return rank / 5; }
int subOf(int rank) { return rank >= 30 ? 0 : rank % 5; }

// How much slower than that the opponent of a rank plays: three times at Bronze 5, about
// half at King, so low ranks are easily won and the top is a race.
double opponentPace(int rank) {
    const double t = std::min(rank, 30) / 30.0;
    return 3.0 * std::pow(0.55 / 3.0, t);
}

int lowClass(int rank) { return 1 + 7 * rank / 30; }
int highClass(int rank) { return std::min(kHardnessClasses, lowClass(rank) + (rank < 5 ? 1 : 2)); }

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
    while (cls < kHardnessClasses && rating > kClassBounds[cls - 1]) ++cls;
    return cls;
}

int firstMatchLevel() { return kFirstChapterLevels + 1; }

double levelSeconds(int cells, int rating) { return 2.0 + 0.3 * cells + 0.35 * rating; }

std::vector<double> classSeconds(const std::vector<int>& classes, const std::vector<int>& cells,
                                 const std::vector<int>& ratings) {
    std::vector<std::vector<double>> per(kHardnessClasses);
    for (size_t i = 0; i < classes.size() && i < cells.size() && i < ratings.size(); ++i)
        if (classes[i] >= 1 && classes[i] <= kHardnessClasses)
            per[static_cast<size_t>(classes[i] - 1)].push_back(levelSeconds(cells[i], ratings[i]));
    std::vector<double> out;
    for (auto& v : per) {
        if (v.empty()) {
            out.push_back(out.empty() ? levelSeconds(10, 0) : out.back() * 1.25);
            continue;
        }
        std::sort(v.begin(), v.end());
        out.push_back(v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2.0);
    }
    return out;
}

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
        if (classes[i] < 1) continue;
        s += (first ? "\n" : ",\n") + std::string("\"") + std::to_string(i + 1) + "\":" + std::to_string(classes[i]);
        first = false;
    }
    return s + "}}\n";
}

std::string designMatchFile(const std::vector<double>& seconds) {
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
    const auto reference = [&](int cls) { return seconds.at(static_cast<size_t>(cls - 1)); };
    section("baseInfo", [&](int r) {
        const int cost = 50 + 10 * r;
        const int win = 100 + 30 * r;
        // Room for a slow player, and for the opponent to finish its slowest levels first.
        const double slowest = kLevelsPerMatch * reference(highClass(r)) * std::max(1.6, 1.5 * opponentPace(r));
        const int limit = std::max(60, static_cast<int>(std::ceil(slowest / 10.0)) * 10);
        return list({cost, win, limit});
    });
    section("HardLV", [](int r) { return list({lowClass(r), highClass(r)}); });
    section("achieve", [](int r) {
        if (r == 30) return list({2000, 10, 2});
        const int tier = tierOf(r), sub = subOf(r);
        // Entering a new tier brings a skin.
        return list({100 * (tier + 1) + 20 * sub, 1 + tier, sub == 0 && tier > 0 ? 1 : 0});
    });
    return s + "\n}\n";
}

std::string designOpponentFile(const std::vector<double>& seconds) {
    std::string s = "{";
    auto table = [&](int rank, const std::string& key, bool first) {
        s += (first ? "\n" : ",\n") + std::string("\"") + key + "\":{";
        for (int cls = 1; cls <= kHardnessClasses; ++cls) {
            const double mid = seconds.at(static_cast<size_t>(cls - 1)) * opponentPace(rank);
            s += (cls > 1 ? "," : "") + std::string("\"") + std::to_string(cls) + "\":[" + num(mid * 0.8) + "," +
                 num(mid * 1.25) + "]";
        }
        s += "}";
    };
    for (int r = 0; r < 30; ++r) table(r, opponentKey(tierOf(r), subOf(r)), r == 0);
    for (int sub = 4; sub >= 0; --sub) table(30, opponentKey(kKingTier, sub), false);
    return s + "\n}\n";
}

std::vector<std::string> checkMatchFiles(const std::string& matchText, const std::string& opponentText,
                                         const std::vector<int>& classes) {
    std::vector<std::string> out;
    checkMatch(matchText, classes, out);
    checkOpponent(opponentText, out);
    return out;
}

}  // namespace qv::levels
