#include "tools/levels/Cli.h"

#include <charconv>
#include <filesystem>
#include <ostream>

#include "tools/levels/Board.h"
#include "tools/levels/Generator.h"
#include "tools/levels/LevelFile.h"
#include "tools/levels/LevelSet.h"
#include "tools/levels/MatchTables.h"
#include "tools/levels/Solver.h"

namespace qv::levels {

namespace {

const char* kMainHelp =
    "usage: quorvel-levels COMMAND [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  validate FILE...     check level files against the format and the rules of play\n"
    "  solve FILE           count each level's one-stroke solutions and rate its hardness\n"
    "  generate             write a level file of generated, solver-checked levels\n"
    "  match-tables         write matchLv.json from the shipped levels and check the match files\n"
    "\n"
    "Run 'quorvel-levels COMMAND --help' for the options of a command.\n"
    "Exit codes: 0 all good, 1 a problem was found, 2 a usage error.\n";

const char* kValidateHelp =
    "usage: quorvel-levels validate [--no-screen-check] FILE...\n"
    "\n"
    "Checks every level of each file: keys \"1\"..\"N\", cells of two integers, no empty level,\n"
    "and the listed cells form one orthogonal stroke with no repeated cell. Unless\n"
    "--no-screen-check is given, boards must also fit the play screen (at most 7 columns and 9\n"
    "rows, using column 0 and row 0). Prints one line per problem as 'FILE: level K: reason'\n"
    "('FILE: reason' for the file as a whole). Exit 0 when all is valid, 1 otherwise.\n";

const char* kSolveHelp =
    "usage: quorvel-levels solve FILE [--level K] [--limit N]\n"
    "\n"
    "For each level (or level K only) counts the one-stroke solutions from the start cell,\n"
    "exactly, up to N (default 2), and prints one JSON line per level:\n"
    "  level, cells, width, height, solutions, exact (false when the count stopped at N),\n"
    "  hardness, class, nodes\n"
    "hardness counts the guesses the solver makes to settle whether a level has one solution\n"
    "or several, following forced moves for free; class is its match hardness class (1..10).\n"
    "Exit 0 when every level has a solution, 1 otherwise.\n";

const char* kGenerateHelp =
    "usage: quorvel-levels generate --cells A-B --count N --seed S --out FILE\n"
    "                              [--hardness H1-H2] [--intro] [--candidates M]\n"
    "                              [--avoid FILE]...\n"
    "\n"
    "Writes N levels whose boards grow from about A to B cells through the file, inside 7\n"
    "columns and 9 rows. The same options give the same file. Each level is checked by the\n"
    "solver before it is written.\n"
    "  --hardness H1-H2  keep every level's hardness inside H1..H2, aiming from H1 at the first\n"
    "                    level to H2 at the last, and write the levels in rising hardness\n"
    "  --intro           start with the hand-made teaching levels (the first is the tutorial)\n"
    "  --candidates M    boards drawn per level to pick from (default 12)\n"
    "  --avoid FILE      never repeat a board of FILE (same cells, same start); repeatable\n";

const char* kMatchHelp =
    "usage: quorvel-levels match-tables --levels DIR --out DIR [--design]\n"
    "\n"
    "Rates every level of DIR/Level1.json .. Level6.json, writes OUT/matchLv.json with the\n"
    "hardness class of each global level, and checks match.json and matchAI.json (those in\n"
    "OUT, else those in DIR) against those classes. --design first writes both into OUT from\n"
    "the built-in design curves.\n"
    "Exit 0 when everything agrees, 1 otherwise.\n";

bool parseUnsigned(const std::string& text, uint64_t& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

bool parseInt(const std::string& text, int& out, int lo, int hi) {
    uint64_t v = 0;
    if (!parseUnsigned(text, v) || v < static_cast<uint64_t>(lo) || v > static_cast<uint64_t>(hi)) return false;
    out = static_cast<int>(v);
    return true;
}

bool parseRange(const std::string& text, uint64_t& a, uint64_t& b) {
    const auto dash = text.find('-');
    if (dash == std::string::npos) return false;
    return parseUnsigned(text.substr(0, dash), a) && parseUnsigned(text.substr(dash + 1), b) && a <= b;
}

int usage(std::ostream& err, const std::string& message, const char* help) {
    err << "quorvel-levels: " << message << "\n\n" << help;
    return kExitUsage;
}

bool wantsHelp(const std::vector<std::string>& args) {
    for (const auto& a : args)
        if (a == "--help" || a == "-h") return true;
    return false;
}

// Takes the value after option i; false when it is missing.
bool value(const std::vector<std::string>& args, size_t& i, std::string& out) {
    if (i + 1 >= args.size()) return false;
    out = args[++i];
    return true;
}

int cmdValidate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (wantsHelp(args)) {
        out << kValidateHelp;
        return kExitOk;
    }
    ParseOptions options;
    std::vector<std::string> files;
    for (const auto& a : args) {
        if (a == "--no-screen-check")
            options.checkScreenFit = false;
        else if (a.rfind("--", 0) == 0)
            return usage(err, "unknown option " + a, kValidateHelp);
        else
            files.push_back(a);
    }
    if (files.empty()) return usage(err, "validate needs at least one FILE", kValidateHelp);
    bool clean = true;
    for (const auto& f : files) {
        const LevelFileData data = readLevelFile(f, options);
        for (const auto& p : data.problems) {
            out << f << ": ";
            if (p.level > 0) out << "level " << p.level << ": ";
            out << p.reason << "\n";
        }
        clean = clean && data.ok();
    }
    return clean ? kExitOk : kExitProblem;
}

int cmdSolve(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (wantsHelp(args)) {
        out << kSolveHelp;
        return kExitOk;
    }
    std::string file, v;
    int only = 0;
    uint64_t limit = 2;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--level") {
            if (!value(args, i, v) || !parseInt(v, only, 1, 1 << 30))
                return usage(err, "--level needs a level number from 1", kSolveHelp);
        } else if (a == "--limit") {
            if (!value(args, i, v) || !parseUnsigned(v, limit) || limit < 1)
                return usage(err, "--limit needs a count from 1", kSolveHelp);
        } else if (a.rfind("--", 0) == 0) {
            return usage(err, "unknown option " + a, kSolveHelp);
        } else if (file.empty()) {
            file = a;
        } else {
            return usage(err, "solve takes one FILE", kSolveHelp);
        }
    }
    if (file.empty()) return usage(err, "solve needs a FILE", kSolveHelp);
    ParseOptions options;
    options.checkScreenFit = false;
    const LevelFileData data = readLevelFile(file, options);
    for (const auto& p : data.problems)
        if (p.level == 0) err << file << ": " << p.reason << "\n";
    if (data.levels.empty()) return kExitProblem;
    if (only > static_cast<int>(data.levels.size())) {
        return usage(err, "level " + std::to_string(only) + " is not in " + file + " (it has " +
                              std::to_string(data.levels.size()) + ")",
                     kSolveHelp);
    }
    bool allSolved = true;
    for (size_t i = 0; i < data.levels.size(); ++i) {
        const int k = static_cast<int>(i) + 1;
        if (only > 0 && k != only) continue;
        Board board;
        std::string reason;
        if (!Board::build(data.levels[i], board, reason)) {
            out << "{\"level\":" << k << ",\"error\":\"" << reason << "\"}\n";
            allSolved = false;
            continue;
        }
        const SolveStats count = countSolutions(board, limit);
        const uint64_t hardness = limit == 2 ? count.hardness : rateHardness(board);
        out << "{\"level\":" << k << ",\"cells\":" << board.cellCount() << ",\"width\":" << board.width()
            << ",\"height\":" << board.height() << ",\"solutions\":" << count.solutions
            << ",\"exact\":" << (count.exact ? "true" : "false") << ",\"hardness\":" << hardness
            << ",\"class\":" << hardnessClass(hardness) << ",\"nodes\":" << count.nodes << "}\n";
        allSolved = allSolved && count.solutions > 0;
    }
    return allSolved ? kExitOk : kExitProblem;
}

int cmdGenerate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool progress) {
    if (wantsHelp(args)) {
        out << kGenerateHelp;
        return kExitOk;
    }
    GenerateOptions o;
    std::string outFile, v;
    bool haveCells = false, haveCount = false, haveSeed = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        uint64_t x = 0, y = 0;
        if (a == "--cells") {
            if (!value(args, i, v) || !parseRange(v, x, y) || y > 10000)
                return usage(err, "--cells needs a range A-B", kGenerateHelp);
            o.minCells = static_cast<int>(x);
            o.maxCells = static_cast<int>(y);
            haveCells = true;
        } else if (a == "--count") {
            if (!value(args, i, v) || !parseInt(v, o.count, 1, 100000))
                return usage(err, "--count needs a number from 1", kGenerateHelp);
            haveCount = true;
        } else if (a == "--seed") {
            if (!value(args, i, v) || !parseUnsigned(v, o.seed))
                return usage(err, "--seed needs a non-negative integer", kGenerateHelp);
            haveSeed = true;
        } else if (a == "--out") {
            if (!value(args, i, outFile)) return usage(err, "--out needs a FILE", kGenerateHelp);
        } else if (a == "--hardness") {
            if (!value(args, i, v) || !parseRange(v, x, y) || y == 0)
                return usage(err, "--hardness needs a range H1-H2 with H2 above 0", kGenerateHelp);
            o.minHardness = x;
            o.maxHardness = y;
        } else if (a == "--candidates") {
            if (!value(args, i, v) || !parseInt(v, o.candidates, 1, 1000))
                return usage(err, "--candidates needs a number from 1 to 1000", kGenerateHelp);
        } else if (a == "--intro") {
            o.intro = true;
        } else if (a == "--avoid") {
            if (!value(args, i, v)) return usage(err, "--avoid needs a FILE", kGenerateHelp);
            const LevelFileData other = readLevelFile(v);
            if (!other.ok()) {
                err << "quorvel-levels: " << v << " is not a valid level file\n";
                return kExitProblem;
            }
            o.avoid.insert(o.avoid.end(), other.levels.begin(), other.levels.end());
        } else {
            return usage(err, "unknown argument " + a, kGenerateHelp);
        }
    }
    if (!haveCells || !haveCount || !haveSeed || outFile.empty())
        return usage(err, "generate needs --cells, --count, --seed and --out", kGenerateHelp);
    std::string reason;
    if (!checkGenerateOptions(o, reason)) return usage(err, reason, kGenerateHelp);
    ProgressFn report;
    if (progress)
        report = [&](int done, int total) {
            err << "\rgenerating " << outFile << ": " << done << "/" << total << std::flush;
            if (done == total) err << "\n";
        };
    const auto generated = generateLevels(o, report);
    if (static_cast<int>(generated.size()) != o.count) {
        err << "quorvel-levels: could only make " << generated.size() << " of " << o.count << " levels\n";
        return kExitProblem;
    }
    std::vector<Level> levels;
    for (const auto& g : generated) levels.push_back(g.cells);
    // Re-read what is about to be written: the file must pass the validator as shipped.
    const std::string text = writeLevelFile(levels);
    ParseOptions check;
    check.checkScreenFit = o.maxWidth <= kMaxScreenColumns && o.maxHeight <= kMaxScreenRows;
    const LevelFileData again = parseLevelFile(text, check);
    if (!again.ok()) {
        err << "quorvel-levels: generated level " << again.problems[0].level << " is invalid: "
            << again.problems[0].reason << "\n";
        return kExitProblem;
    }
    if (!writeTextFile(outFile, text)) {
        err << "quorvel-levels: cannot write " << outFile << "\n";
        return kExitProblem;
    }
    return kExitOk;
}

int cmdMatchTables(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (wantsHelp(args)) {
        out << kMatchHelp;
        return kExitOk;
    }
    std::string levelsDir, outDir;
    bool design = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--levels") {
            if (!value(args, i, levelsDir)) return usage(err, "--levels needs a DIR", kMatchHelp);
        } else if (args[i] == "--out") {
            if (!value(args, i, outDir)) return usage(err, "--out needs a DIR", kMatchHelp);
        } else if (args[i] == "--design") {
            design = true;
        } else {
            return usage(err, "unknown argument " + args[i], kMatchHelp);
        }
    }
    if (levelsDir.empty() || outDir.empty()) return usage(err, "match-tables needs --levels and --out", kMatchHelp);
    const LevelSet set = readLevelSet(levelsDir);
    for (const auto& p : set.problems) err << p << "\n";
    if (set.files.empty()) {
        err << "quorvel-levels: no " << levelFilePath(levelsDir, 1) << "\n";
        return kExitProblem;
    }
    if (!set.problems.empty()) return kExitProblem;
    std::vector<int> classes;
    std::vector<int> perClass(kHardnessClasses + 1, 0);
    for (const auto& level : set.levels) {
        Board board;
        std::string reason;
        Board::build(level, board, reason);
        classes.push_back(hardnessClass(rateHardness(board)));
        ++perClass[static_cast<size_t>(classes.back())];
    }
    namespace fs = std::filesystem;
    const auto path = [&](const char* name) { return (fs::path(outDir) / name).string(); };
    bool ok = writeTextFile(path("matchLv.json"), writeMatchLevels(classes));
    if (design)
        ok = ok && writeTextFile(path("match.json"), designMatchFile()) &&
             writeTextFile(path("matchAI.json"), designOpponentFile());
    if (!ok) {
        err << "quorvel-levels: cannot write into " << outDir << "\n";
        return kExitProblem;
    }
    out << "matchLv.json: " << classes.size() << " levels; per class";
    for (int k = 1; k <= kHardnessClasses; ++k) out << " " << perClass[static_cast<size_t>(k)];
    out << "\n";
    // The match files beside the new matchLv.json, or else those shipped with the levels.
    const auto source = [&](const char* name) {
        std::error_code ec;
        return fs::is_regular_file(path(name), ec) ? path(name) : (fs::path(levelsDir) / name).string();
    };
    std::string matchText, opponentText;
    if (!readTextFile(source("match.json"), matchText) || !readTextFile(source("matchAI.json"), opponentText)) {
        err << "quorvel-levels: neither " << outDir << " nor " << levelsDir
            << " holds match.json and matchAI.json (write them with --design)\n";
        return kExitProblem;
    }
    const auto problems = checkMatchFiles(matchText, opponentText, classes);
    for (const auto& p : problems) out << p << "\n";
    return problems.empty() ? kExitOk : kExitProblem;
}

}  // namespace

int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool progress) {
    if (args.empty()) return usage(err, "no command", kMainHelp);
    const std::string& cmd = args[0];
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (cmd == "--help" || cmd == "-h" || cmd == "help") {
        out << kMainHelp;
        return kExitOk;
    }
    if (cmd == "validate") return cmdValidate(rest, out, err);
    if (cmd == "solve") return cmdSolve(rest, out, err);
    if (cmd == "generate") return cmdGenerate(rest, out, err, progress);
    if (cmd == "match-tables") return cmdMatchTables(rest, out, err);
    return usage(err, "unknown command " + cmd, kMainHelp);
}

}  // namespace qv::levels
