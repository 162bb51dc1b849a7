/*
 * Checks the match files against each other and against the levels they refer to. The command
 * loads the texts, stopping at the first file it cannot read, and hands them to a check that works
 * on text alone. That check reads the level classes first, because the later steps need them: the
 * rank check uses the class of each level, and the range check uses the list of keys.
 * Disagreements are collected as they are found instead of ending the run, and their number
 * decides the exit code.
 */
#include "tools/levels/CheckMatch.h"

#include <rapidjson/document.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <set>

#include "tools/levels/Cli.h"
#include "tools/levels/CliSupport.h"
#include "tools/levels/LevelSet.h"
#include "tools/levels/MatchTables.h"

namespace qv::levels {

namespace {

const char* kHelp =
    "usage: quorvel-levels check-match --config DIR\n"
    "\n"
    "Checks DIR/matchLv.json, match.json and matchAI.json as the game reads them against the\n"
    "levels of DIR/Level1.json .. Level6.json: every level \"HDC\" names exists and has a class\n"
    "of \"keys\", \"HDC\" covers 1..\"sum\" but the first chapter (9 teaching levels no match\n"
    "draws), every rank has its terms, a hardness range of listed\n"
    "classes with at least a match's worth of levels, and a reward, and every opponent rank has\n"
    "a time for every class. Prints one {\"problem\":\"...\"} line per disagreement, then\n"
    "{\"summary\":true,\"levels\":N,\"problems\":P}.\n"
    "Exit 0 when everything agrees, 1 otherwise, 2 for a usage error or a missing file.\n";

// Levels named in one problem line before the rest are counted.
constexpr size_t kListed = 5;

// A canonical positive decimal name, as the game takes level and class numbers.
bool decimal(const std::string& name, int& out) {
    // Nine digits at most keep the value inside an int. Refusing a leading zero leaves each number
    // a single spelling, so "07" is not level 7. On failure out may hold a partial value.
    if (name.empty() || name.size() > 9 || name[0] == '0') return false;
    out = 0;
    for (char c : name) {
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

// Seven levels from 10 to 16 give "10, 11, 12, 13, 14 and 2 more".
std::string someOf(const std::vector<int>& levels) {
    std::string s;
    for (size_t i = 0; i < levels.size() && i < kListed; ++i) s += (i > 0 ? ", " : "") + std::to_string(levels[i]);
    if (levels.size() > kListed) s += " and " + std::to_string(levels.size() - kListed) + " more";
    return s;
}

// The classes the game reads from matchLv.json: classes[g - 1] for level g, 0 for none.
std::vector<int> readLevelClasses(const std::string& text, int levelCount, std::vector<int>& keys,
                                  std::vector<std::string>& out) {
    const auto problem = [&](const std::string& what) { out.push_back("matchLv.json: " + what); };
    // Stays all zeros when the text is no object or has no usable "HDC"; the caller still gets one
    // entry per level.
    std::vector<int> classes(static_cast<size_t>(std::max(levelCount, 0)), 0);
    rapidjson::Document doc;
    // The iterative parser keeps deeply nested input from using up the call stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        problem("not a JSON object");
        return classes;
    }
    auto k = doc.FindMember("keys");
    if (k == doc.MemberEnd() || !k->value.IsArray() || k->value.Empty()) {
        problem("\"keys\" is missing or not a non-empty array");
    } else {
        for (const auto& v : k->value.GetArray()) {
            if (!v.IsInt()) {
                problem("\"keys\" holds something that is not an integer");
                continue;
            }
            // Equal neighbours are reported too. The key is kept either way, so one slip in the
            // order does not make every level of that class look wrong as well.
            if (!keys.empty() && v.GetInt() <= keys.back()) problem("\"keys\" is not in rising order");
            keys.push_back(v.GetInt());
        }
        for (int c : keys)
            if (c < 1 || c > kHardnessClasses)
                problem("\"keys\" class " + std::to_string(c) + " is outside the classes 1.." +
                        std::to_string(kHardnessClasses) + " that have opponent times");
    }
    auto s = doc.FindMember("sum");
    // Stays 0 when "sum" is unusable, and then every member of "HDC" is reported as out of range.
    int sum = 0;
    if (s == doc.MemberEnd() || !s->value.IsInt() || s->value.GetInt() < 0) problem("\"sum\" is missing or not a count");
    else sum = s->value.GetInt();
    if (sum > levelCount)
        problem("\"sum\" " + std::to_string(sum) + " counts more levels than the " + std::to_string(levelCount) +
                " of the level files");
    auto h = doc.FindMember("HDC");
    if (h == doc.MemberEnd() || !h->value.IsObject()) {
        problem("\"HDC\" is missing or not an object");
        return classes;
    }
    const std::set<int> keySet(keys.begin(), keys.end());
    std::set<int> named;
    std::vector<int> missingLevels, badClass;
    for (const auto& m : h->value.GetObject()) {
        // Built with its length, so a name with a zero character inside is not cut short.
        const std::string name(m.name.GetString(), m.name.GetStringLength());
        int level = 0;
        if (!decimal(name, level) || level > sum) {
            problem("\"HDC\" member \"" + name + "\" is not a level number 1.." + std::to_string(sum) +
                    "; the game never reads it");
            continue;
        }
        // The parser keeps repeated members, so they have to be caught here; the class of the
        // first one stands. The level is noted before its class is checked, so a level with a bad
        // class is not listed again as uncovered.
        if (!named.insert(level).second) {
            problem("\"HDC\" names level " + name + " twice");
            continue;
        }
        if (level > levelCount) {
            missingLevels.push_back(level);
            continue;
        }
        if (!m.value.IsInt() || !keySet.count(m.value.GetInt())) {
            badClass.push_back(level);
            continue;
        }
        // The tests above have put the level within 1..levelCount, so the index is in range.
        classes[static_cast<size_t>(level - 1)] = m.value.GetInt();
    }
    if (!missingLevels.empty())
        problem("\"HDC\" names levels no level file holds: " + someOf(missingLevels));
    if (!badClass.empty()) problem("\"HDC\" gives levels a class that \"keys\" lacks: " + someOf(badClass));
    // Stops at the smaller of "sum" and the real level count: with a "sum" of 300 and 280 levels
    // it looks up to 280, and the surplus has its own problem line above.
    std::vector<int> uncovered;
    // The first chapter teaches and is kept out of every match; every later level needs a class.
    for (int l = firstMatchLevel(); l <= std::min(sum, levelCount); ++l)
        if (!named.count(l)) uncovered.push_back(l);
    if (!uncovered.empty()) problem("\"HDC\" gives no class to levels " + someOf(uncovered));
    return classes;
}

// Every class a rank's range reads must be a listed class: the opponent's times are looked up
// only between the first and the last key.
void checkRangesAgainstKeys(const std::string& matchText, const std::vector<int>& keys, std::vector<std::string>& out) {
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(matchText.c_str(), matchText.size());
    if (doc.HasParseError() || !doc.IsObject()) return;  // reported by checkMatchFiles
    auto hard = doc.FindMember("HardLV");
    if (hard == doc.MemberEnd() || !hard->value.IsObject()) return;
    const std::set<int> keySet(keys.begin(), keys.end());
    for (int r = 0; r < kRankCount; ++r) {
        // Five steps to a group, and from rank 30 on the step is 0: rank 17 gives rankKey(3, 2)
        // and rank 30 gives rankKey(6, 0).
        const std::string key = rankKey(r / 5, r >= 30 ? 0 : r % 5);
        auto it = hard->value.FindMember(key.c_str());
        // A missing or malformed range has no classes to compare, so it is passed over.
        if (it == hard->value.MemberEnd() || !it->value.IsArray() || it->value.Size() != 2 || !it->value[0].IsInt() ||
            !it->value[1].IsInt())
            continue;
        const int lo = it->value[0].GetInt(), hi = it->value[1].GetInt();
        // Clamped to the real classes, which also keeps a huge upper bound from making a long
        // loop. A range whose low end is above its high end yields nothing.
        for (int c = std::max(lo, 1); c <= std::min(hi, kHardnessClasses); ++c)
            if (!keySet.count(c))
                out.push_back("match.json: \"HardLV\" \"" + key + "\" reads class " + std::to_string(c) +
                              ", which matchLv.json \"keys\" lacks");
    }
}

// A directory or a path that cannot be examined gives false; the error_code form does so without
// throwing.
bool readAll(const std::string& path, std::string& out) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && readTextFile(path, out);
}

}  // namespace

// Problems come out in a fixed order: level classes, then the match and opponent files, then the
// ranges against the keys.
std::vector<std::string> checkMatchConfig(const std::string& levelClassesText, const std::string& matchText,
                                          const std::string& opponentText, int levelCount) {
    std::vector<std::string> out;
    std::vector<int> keys;
    const std::vector<int> classes = readLevelClasses(levelClassesText, levelCount, keys, out);
    for (auto& p : checkMatchFiles(matchText, opponentText, classes)) out.push_back(std::move(p));
    checkRangesAgainstKeys(matchText, keys, out);
    return out;
}

int runCheckMatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string dir;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            out << kHelp;
            return kExitOk;
        }
        // A --config with nothing after it falls through to the unknown-argument message. When the
        // option is repeated, the last one counts.
        if (args[i] == "--config" && i + 1 < args.size()) {
            dir = args[++i];
        } else {
            err << "quorvel-levels: unknown argument " << args[i] << "\n\n" << kHelp;
            return kExitUsage;
        }
    }
    if (dir.empty()) {
        err << "quorvel-levels: check-match needs --config DIR\n\n" << kHelp;
        return kExitUsage;
    }
    namespace fs = std::filesystem;
    std::map<std::string, std::string> text;
    // Level1.json is read here only to make sure it is there; its text is not used again, as
    // readLevelSet reads the levels from the directory.
    for (const char* name : {"matchLv.json", "match.json", "matchAI.json", "Level1.json"}) {
        const std::string path = (fs::path(dir) / name).string();
        if (std::string t; readAll(path, t)) {
            text[name] = std::move(t);
        } else {
            err << "quorvel-levels: " << path << ": not found or unreadable\n";
            return kExitUsage;
        }
    }
    const LevelSet set = readLevelSet(dir);
    size_t problems = 0;
    const auto problem = [&](const std::string& what) {
        out << "{\"problem\":" << jsonString(what) << "}\n";
        ++problems;
    };
    // Faults in the level files themselves count too, and are printed before those of the match
    // files.
    for (const auto& p : set.problems) problem(p);
    for (const auto& p : checkMatchConfig(text["matchLv.json"], text["match.json"], text["matchAI.json"],
                                          static_cast<int>(set.levels.size())))
        problem(p);
    out << "{\"summary\":true,\"levels\":" << set.levels.size() << ",\"problems\":" << problems << "}\n" << std::flush;
    return problems == 0 ? kExitOk : kExitProblem;
}

}  // namespace qv::levels
