/*
 * Checks the match configuration for agreement with itself and with the level files, and reports
 * every disagreement as a line of text. The level classes are read first, because the checks of
 * ranks and opponents need the class of each level and the list of known classes. Problems are
 * collected instead of stopping at the first, so one run shows as many as it can. The command
 * wraps this with argument and file handling and turns the number of problems into the exit code.
 */
#include "tools/levels/CheckMatch.h"

#include <rapidjson/document.h>

#include <filesystem>
#include <map>
#include <ostream>

#include "game/match/MatchFileReader.h"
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
    "a time for every class, each value within what the game takes (the game refuses the same\n"
    "values). Prints one {\"problem\":\"...\"} line per disagreement, then\n"
    "{\"summary\":true,\"levels\":N,\"problems\":P}.\n"
    "Exit 0 when everything agrees, 1 otherwise, 2 for a usage error or a missing file.\n";

// Levels named in one problem line before the rest are counted.
constexpr size_t kListed = 5;

// Seven levels from 10 to 16 read "10, 11, 12, 13, 14 and 2 more"; five or fewer are listed in
// full.
std::string someOf(const std::vector<int>& levels) {
    std::string s;
    for (size_t i = 0; i < levels.size() && i < kListed; ++i) s += (i > 0 ? ", " : "") + std::to_string(levels[i]);
    if (levels.size() > kListed) s += " and " + std::to_string(levels.size() - kListed) + " more";
    return s;
}

// The classes the game reads from matchLv.json, through the game's own reader: classes[g - 1]
// for level g, 0 for none. On top of what the game refuses, the set's design: the classes are
// those the opponent tables time, and every level past the first chapter has one.
std::vector<int> readLevelClasses(const std::string& text, int levelCount, std::vector<int>& keys,
                                  std::vector<std::string>& out) {
    const auto problem = [&](const std::string& what) { out.push_back("matchLv.json: " + what); };
    // Starts with no class for every level, and a negative count is treated as no levels.
    std::vector<int> classes(static_cast<size_t>(std::max(levelCount, 0)), 0);
    rapidjson::Document doc;
    // Text that cannot be parsed leaves `keys` empty and every class 0, and the caller goes on to
    // its other checks with those.
    if (const auto bad = MatchFileReader::parse(text, MatchFileReader::kLevelClassFile, doc)) {
        out.push_back(bad->text());
        return classes;
    }
    std::vector<MatchFileReader::Problem> problems;
    // Problems found by the reader do not end the check; whatever it could read is examined
    // further.
    const MatchFileReader::LevelClasses read = MatchFileReader::levelClasses(doc, levelCount, problems);
    for (const auto& p : problems) out.push_back(p.text());
    keys = read.keys;
    for (int c : keys)
        if (c > kHardnessClasses)
            problem("\"keys\" class " + std::to_string(c) + " is outside the classes 1.." +
                    std::to_string(kHardnessClasses) + " that have opponent times");
    // Records which levels "HDC" mentions, apart from the class number it gives them. The indexing
    // relies on the reader passing on only levels from 1 to the level count.
    std::vector<bool> named(classes.size(), false);
    for (const auto& [cls, levels] : read.levelsByClass)
        for (int l : levels) {
            classes[static_cast<size_t>(l - 1)] = cls;
            named[static_cast<size_t>(l - 1)] = true;
        }
    // The first chapter teaches and is kept out of every match; every later level needs a class.
    std::vector<int> uncovered;
    // `sum` is the last level looked up, so it must not exceed the level count either.
    for (int l = firstMatchLevel(); l <= read.sum; ++l)
        if (!named[static_cast<size_t>(l - 1)]) uncovered.push_back(l);
    if (!uncovered.empty()) problem("\"HDC\" gives no class to levels " + someOf(uncovered));
    return classes;
}

// Every class a rank's range reads must be a listed class: the opponent's times are looked up
// only for listed classes.
void checkRangesAgainstKeys(const std::string& matchText, const std::vector<int>& keys, std::vector<std::string>& out) {
    rapidjson::Document doc;
    if (MatchFileReader::parse(matchText, MatchFileReader::kMatchFile, doc)) return;  // reported by checkMatchFiles
    // Ranks come in groups of five: r = 7 asks for rankKey(1, 2). From 30 on the second argument
    // stays 0, so r = 30 asks for rankKey(6, 0).
    for (int r = 0; r < kRankCount; ++r) {
        const std::string key = rankKey(r / 5, r >= 30 ? 0 : r % 5);
        const auto range = MatchFileReader::hardnessRange(doc, key);
        if (!range) continue;  // reported by checkMatchFiles
        if (const auto outside = MatchFileReader::rangeOutsideClasses(key, *range.value, keys))
            out.push_back(outside->text());
    }
}

// The file type is tested first so that a directory counts as unreadable, and the error code keeps
// the test from throwing.
bool readAll(const std::string& path, std::string& out) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && readTextFile(path, out);
}

}  // namespace

// The order of calls matters: readLevelClasses fills both `classes` and `keys`, which the two
// later checks take as input.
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
    // A --config with nothing after it falls through to the unknown argument message. When the
    // option is repeated, the last directory wins.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            out << kHelp;
            return kExitOk;
        }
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
    // All four files must be readable before anything is checked, so a missing one ends with the
    // usage exit code and no output on `out`. The text of Level1.json is not used here;
    // readLevelSet reads the levels again from the directory.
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
    // Problems in the level files are printed, but the match files are still checked against the
    // levels that were read.
    for (const auto& p : set.problems) problem(p);
    for (const auto& p : checkMatchConfig(text["matchLv.json"], text["match.json"], text["matchAI.json"],
                                          static_cast<int>(set.levels.size())))
        problem(p);
    out << "{\"summary\":true,\"levels\":" << set.levels.size() << ",\"problems\":" << problems << "}\n" << std::flush;
    return problems == 0 ? kExitOk : kExitProblem;
}

}  // namespace qv::levels
