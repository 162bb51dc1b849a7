/*
 * Runs the level tool's commands: each takes the arguments after its name, writes results to one
 * stream and complaints to another, and returns the exit code. The commands share a shape: parse
 * the options, test that the input files can be read, do the work, then print JSON lines or write
 * files. Input that cannot be used is mostly rejected before any result is printed, so output
 * normally means the arguments were accepted. The work itself is done by the solver, generator,
 * rating and match modules; the code here joins them and decides what counts as a problem. No
 * state is kept between calls.
 */
#include "tools/levels/Cli.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <ostream>

#include "game/play/BoardGeometry.h"
#include "tools/levels/Board.h"
#include "tools/levels/CheckMatch.h"
#include "tools/levels/CliSupport.h"
#include "tools/levels/Generator.h"
#include "tools/levels/LevelFile.h"
#include "tools/levels/LevelSet.h"
#include "tools/levels/MatchSimulation.h"
#include "tools/levels/MatchTables.h"
#include "tools/levels/PathCounter.h"
#include "tools/levels/Rating.h"
#include "tools/levels/ScreenFit.h"
#include "tools/levels/SetCommand.h"
#include "tools/levels/Solver.h"
#include "tools/levels/Symmetry.h"

namespace qv::levels {

namespace {

const char* kMainHelp =
    "usage: quorvel-levels COMMAND [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  validate FILE...     check level files against the format and the rules of play\n"
    "  solve FILE...        count each level's one-stroke solutions and rate its hardness\n"
    "  generate             write a level file of generated, solver-checked levels\n"
    "  generate-set         write the six shipped level files from the built-in plan\n"
    "  report DIR           the chapter table of a level set: sizes, ratings, solutions\n"
    "  match-tables         write matchLv.json from the shipped levels and check the match files\n"
    "  check-match          check the match files as shipped against each other and the levels\n"
    "  match-sim            play the match files against model players: wins by rank and speed\n"
    "  layout FILE          where the play screen puts a level's cells\n"
    "\n"
    "Run 'quorvel-levels COMMAND --help' for the options of a command.\n"
    "validate, solve and match-tables print JSON lines on stdout, one per finding and a last\n"
    "one with \"summary\"; long runs show their progress on stderr when it is a terminal.\n"
    "Files are read exactly as the game reads them (a UTF-8 byte-order mark is allowed).\n"
    "Exit codes: 0 all good, 1 a problem was found, 2 a usage error or an input file that is\n"
    "missing or unreadable.\n";

const char* kValidateHelp =
    "usage: quorvel-levels validate [--no-screen-check] [--no-repeat-check] [--no-fit-check] FILE...\n"
    "\n"
    "Checks every level of each file: keys \"1\"..\"N\" with N at most 150 (a path file holds\n"
    "150), cells of two integers, no empty level, at least two cells, and the listed cells form\n"
    "one orthogonal stroke with no repeated cell. Boards must fit the play screen (at most 9\n"
    "columns and 12 rows; the game refuses a larger board) and use column 0 and row 0;\n"
    "--no-screen-check drops only the column 0 / row 0 rule. A level that repeats an earlier one\n"
    "of the files, turned or mirrored (same shape, same start cell), is a problem, and so is a\n"
    "board that the play screen would lay out under its top bar, over its bottom buttons or past\n"
    "its sides on the 750x1334 design frame. Near repeats are noted: the same shape as an\n"
    "earlier level with another start, and, between boards of 12 cells or more, shapes that\n"
    "differ in at most two cells, turned or mirrored (--no-repeat-check drops these and the\n"
    "repeats). So are the frames of today's phones and tablets (1080x2340, 1080x2400, 1080x2520,\n"
    "1536x2048) that would cut the board, sides included (--no-fit-check drops these and the\n"
    "design frame's check). Prints one JSON line per problem and per note,\n"
    "  {\"file\":F,\"level\":K,\"problem\":\"...\"}   (no \"level\" for the file as a whole)\n"
    "  {\"file\":F,\"level\":K,\"note\":\"...\"}\n"
    "then {\"summary\":true,\"files\":N,\"levels\":L,\"notes\":M,\"problems\":P}.\n"
    "Exit 0 when all is valid (notes allowed), 1 otherwise, 2 when a FILE is missing or\n"
    "unreadable.\n";

// Boards smaller than this are too few to avoid lying near each other.
constexpr int kNearRepeatCells = 12;

// Moves tried per level before solve gives up on it: a few seconds of search.
constexpr uint64_t kDefaultSolveBudget = 100000000;

const char* kSolveHelp =
    "usage: quorvel-levels solve FILE... [--level K] [--limit N] [--budget M]\n"
    "\n"
    "For each level of each file (or level K only) counts the one-stroke solutions from the\n"
    "start cell, exactly (or up to N with --limit), and prints one JSON line per level:\n"
    "  file, level, cells, width, height, solutions, exact (false when the count stopped at N\n"
    "  or at the budget), complete, hardness, nodes, and the player's side: class, rating,\n"
    "  chance, all (every solution, exact), decisions, traps, rated (false when the rating or\n"
    "  the difficulty ran out of budget), difficulty and its parts\n"
    "or file, level, error for a level that is no board; then {\"summary\":true,\"files\":N,\n"
    "\"levels\":L,\"solved\":S,\"unsolved\":U,\"unfinished\":F}. A single cell has no solution:\n"
    "the game checks for a win only after a step. The count is the search's where it settles\n"
    "the level quickly, else a frontier count across the board's narrower side (boards up to\n"
    "14 cells across). hardness counts the guesses the solver makes to settle whether a level\n"
    "has one solution or several, following forced moves for free; rating is the luck a\n"
    "careful random player needs, in tenths of a bit; difficulty is what a strong player's\n"
    "reasoning costs, from parts: forced moves, the moves each rule decides (end, through,\n"
    "reach, cut, parity), choices, guesses, wrongMoves and deepest (docs/ASSETS.md). Both are\n"
    "the same for a board turned or mirrored. class is the rating's class (1..10) on fixed\n"
    "bounds; the classes matches draw by are the set's tenths by effort (match-tables).\n"
    "  --budget M  stop a level's search after M moves tried (default 100000000, 0 for no\n"
    "              budget). A level stopped so has \"complete\":false: its hardness is what was\n"
    "              found so far (a lower bound), and so are its solutions with --limit. One\n"
    "              with no solution found then counts as unfinished, not as unsolved.\n"
    "Exit 0 when every level has a solution, 1 otherwise (unfinished levels included), 2 when a\n"
    "FILE is missing or unreadable.\n";

const char* kGenerateHelp =
    "usage: quorvel-levels generate --cells A-B --count N --seed S --out FILE\n"
    "                              [--hardness H1-H2] [--intro] [--candidates M]\n"
    "                              [--rating R1-R2] [--max-solutions K]\n"
    "                              [--avoid FILE]...\n"
    "\n"
    "Writes N levels whose boards grow from about A to B cells through the file, inside 9\n"
    "columns and 12 rows. The same options give the same file. Each level is checked by the\n"
    "solver before it is written.\n"
    "  --hardness H1-H2  keep every level's hardness inside H1..H2, aiming from H1 at the first\n"
    "                    level to H2 at the last, and write the levels in rising hardness\n"
    "  --rating R1-R2    the same by the player's rating (as solve prints it) in place of the\n"
    "                    hardness; not together with --hardness\n"
    "  --intro           start with the hand-made teaching levels (the first is the tutorial)\n"
    "  --candidates M    boards drawn per level to pick from (default 12)\n"
    "  --max-solutions K keep only boards with at most K solutions, counted exactly (the\n"
    "                    teaching levels are kept as they are)\n"
    "  --avoid FILE      never repeat a board of FILE (same cells, same start, turned or\n"
    "                    mirrored); repeatable\n"
    "Exit 2 when an --avoid FILE is missing or unreadable, 1 when it is not a valid level file.\n";

const char* kMatchHelp =
    "usage: quorvel-levels match-tables --levels DIR --out DIR [--design]\n"
    "\n"
    "Rates every level of DIR/Level1.json .. Level6.json, writes OUT/matchLv.json with the\n"
    "hardness class of each global level, the match levels cut into ten equal shares by effort\n"
    "(cells + difficulty / 2; none for the first chapter, which no match draws), and checks\n"
    "match.json and matchAI.json (those in OUT, else those in DIR) against those classes.\n"
    "--design first writes both into OUT from the built-in curves and the classes' median\n"
    "cells (docs/ASSETS.md).\n"
    "Prints {\"written\":PATH,\"levels\":N,\"perClass\":[...]}, one {\"problem\":\"...\"} line per\n"
    "disagreement, then {\"summary\":true,\"levels\":N,\"problems\":P}.\n"
    "Exit 0 when everything agrees, 1 otherwise, 2 when DIR or DIR/Level1.json is missing.\n";

// Works in two passes: every file is read first, then every level is reported on. Near repeats are
// looked for across all files at once, so no level can be judged until the last file is in.
// Problems decide the exit code, notes do not.
int cmdValidate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool progress) {
    if (wantsHelp(args)) {
        out << kValidateHelp;
        return kExitOk;
    }
    ParseOptions options;
    std::vector<std::string> files;
    bool repeatCheck = true, fitCheck = true;
    // Options and files may be mixed in any order. Only a leading "--" marks an option, so "-x" is
    // taken for a file name.
    for (const auto& a : args) {
        if (a == "--no-screen-check")
            options.checkCentring = false;
        else if (a == "--no-repeat-check")
            repeatCheck = false;
        else if (a == "--no-fit-check")
            fitCheck = false;
        else if (a.rfind("--", 0) == 0)
            return usage(err, "unknown option " + a, kValidateHelp);
        else
            files.push_back(a);
    }
    if (files.empty()) return usage(err, "validate needs at least one FILE", kValidateHelp);
    // Runs before any file is parsed, so one missing file stops the whole command without a
    // partial report.
    if (const int status = checkInputs(files, err); status != kExitOk) return status;
    size_t levels = 0, problems = 0, notes = 0;
    std::map<std::string, std::string> firstSeen;  // canonical board -> "FILE level K"
    std::vector<LevelFileData> read;
    std::vector<Level> all;                              // every level of every file, in order
    std::vector<std::pair<size_t, int>> origin;          // file and level number of each
    for (size_t i = 0; i < files.size(); ++i) {
        read.push_back(readLevelFile(files[i], options));
        // Empty levels are added as well: the position in `all` has to match the running index
        // `at` of the second pass.
        for (size_t k = 0; k < read.back().levels.size(); ++k) {
            all.push_back(read.back().levels[k]);
            origin.push_back({i, static_cast<int>(k) + 1});
        }
    }
    // The list stays empty when the check is off, which is fine because near[at] is read only
    // under the same flag.
    const std::vector<NearRepeat> near = repeatCheck ? findNearRepeats(all, kNearRepeatCells) : std::vector<NearRepeat>{};
    size_t at = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string& f = files[i];
        LevelFileData& data = read[i];
        levels += data.levels.size();
        std::vector<Problem> found;
        // `at` advances in the loop header, so the `continue` for an empty level still moves it
        // on. Were it advanced at the end of the body, each empty level would shift all later near
        // repeats by one.
        for (size_t k = 0; k < data.levels.size(); ++k, ++at) {
            const Level& level = data.levels[k];
            if (level.empty()) continue;
            const int number = static_cast<int>(k) + 1;
            if (fitCheck) {
                // Added to the problems the parser found, so both kinds are counted and printed by
                // the same code below.
                if (std::string why = screenFitProblem(level); !why.empty()) data.problems.push_back({number, why});
                // Findings that mention the first checked frame by name are left out of the notes.
                // The match is by substring, so no other frame's finding may contain that name.
                for (const auto& why : frameFitFindings(level))
                    if (why.find(checkedFrames().front().name) == std::string::npos) found.push_back({number, why});
            }
            if (repeatCheck) {
                const std::string where = f + " level " + std::to_string(number);
                // emplace leaves an existing entry alone, so the map keeps the first place a board
                // was seen. If levels 2, 5 and 9 are the same board, both 5 and 9 are reported as
                // repeating level 2.
                const auto [seen, fresh] = firstSeen.emplace(canonicalKey(level), where);
                if (!fresh) data.problems.push_back({number, "repeats " + seen->second + " up to turning and mirroring"});
                // A negative `other` means no near neighbour. Otherwise it is a position in `all`,
                // which `origin` turns back into a file and a level number within that file.
                if (const NearRepeat& n = near[at]; n.other >= 0) {
                    const auto [file, other] = origin[static_cast<size_t>(n.other)];
                    const std::string there = files[file] + " level " + std::to_string(other);
                    found.push_back({number, n.sameShape ? "the board of " + there + " with another start"
                                                         : "differs from " + there +
                                                               " in at most two cells, up to turning and mirroring"});
                }
            }
        }
        // Counted only after the loop above, since that loop still adds to both lists.
        problems += data.problems.size();
        notes += found.size();
        for (const auto& p : data.problems) {
            std::string line = "{\"file\":" + jsonString(f);
            // Level 0 stands for the file as a whole, and such a line carries no level number.
            if (p.level > 0) line += ",\"level\":" + std::to_string(p.level);
            emit(out, line + ",\"problem\":" + jsonString(p.reason) + "}");
        }
        for (const auto& p : found)
            emit(out, "{\"file\":" + jsonString(f) + ",\"level\":" + std::to_string(p.level) + ",\"note\":" +
                          jsonString(p.reason) + "}");
        // Progress moves by file, so a single file would have nothing to show.
        showProgress(err, progress && files.size() > 1, "validating", i + 1, files.size());
    }
    emit(out, "{\"summary\":true,\"files\":" + std::to_string(files.size()) + ",\"levels\":" +
                  std::to_string(levels) + ",\"notes\":" + std::to_string(notes) + ",\"problems\":" +
                  std::to_string(problems) + "}");
    return problems == 0 ? kExitOk : kExitProblem;
}

// The strong player's reasoning, as JSON members after a comma.
std::string difficultyFields(const PlayerRating& r) {
    const DeductionStats& d = r.deduction;
    std::string parts = "{\"forced\":" + std::to_string(d.forced);
    // The rule names become JSON keys as they are, in rule order between `forced` and `choices`.
    for (int k = 0; k < kDeductionRules; ++k)
        parts += std::string(",\"") + deductionRuleName(k) + "\":" + std::to_string(d.byRule[static_cast<size_t>(k)]);
    parts += ",\"choices\":" + std::to_string(d.choices) + ",\"guesses\":" + std::to_string(d.guesses) +
             ",\"wrongMoves\":" + std::to_string(d.guessMoves) + ",\"deepest\":" + std::to_string(d.deepest) + "}";
    return ",\"difficulty\":" + std::to_string(r.difficulty) + ",\"parts\":" + parts;
}

// The player's side of a level, as JSON members after a comma.
std::string playerFields(const PlayerRating& r) {
    // std::to_string would print six fixed decimals and turn a chance of 1e-9 into 0.000000; %.6g
    // keeps it as 1e-09.
    char chance[32];
    std::snprintf(chance, sizeof chance, "%.6g", r.chance);
    // "rated" needs both halves to have finished: the rating itself, and the deduction without
    // running into its cap.
    return ",\"class\":" + std::to_string(ratingClass(r.rating)) + ",\"rating\":" + std::to_string(r.rating) +
           ",\"chance\":" + chance +
           ",\"all\":" + std::to_string(r.solutions) + ",\"decisions\":" + std::to_string(r.decisions) +
           ",\"traps\":" + std::to_string(r.traps) + ",\"rated\":" + (r.complete && !r.deduction.capped ? "true" : "false") +
           difficultyFields(r);
}

// Reads every file first, then handles the chosen levels one by one, printing each result as it is
// ready. A level ends up in exactly one of three tallies: solved, unsolved or unfinished.
int cmdSolve(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool progress) {
    if (wantsHelp(args)) {
        out << kSolveHelp;
        return kExitOk;
    }
    std::vector<std::string> files;
    std::string v;
    // 0 means all levels. It cannot clash with a given number, because --level accepts nothing
    // below 1.
    int only = 0;
    uint64_t limit = 0;  // none: the exact count
    uint64_t budget = kDefaultSolveBudget;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--budget") {
            if (!value(args, i, v) || !parseUnsigned(v, budget))
                return usage(err, "--budget needs a count of moves (0 for none)", kSolveHelp);
            // A user's 0 means no budget, so it is swapped for the solver's own marker instead of
            // being passed on as zero moves.
            if (budget == 0) budget = kNoNodeBudget;
        } else if (a == "--level") {
            if (!value(args, i, v) || !parseInt(v, only, 1, 1 << 30))
                return usage(err, "--level needs a level number from 1", kSolveHelp);
        } else if (a == "--limit") {
            if (!value(args, i, v) || !parseUnsigned(v, limit) || limit < 1)
                return usage(err, "--limit needs a count from 1", kSolveHelp);
        } else if (a.rfind("--", 0) == 0) {
            return usage(err, "unknown option " + a, kSolveHelp);
        } else {
            files.push_back(a);
        }
    }
    if (files.empty()) return usage(err, "solve needs a FILE", kSolveHelp);
    if (const int status = checkInputs(files, err); status != kExitOk) return status;
    ParseOptions options;
    // A level is solved whether or not it fits the play screen, so that rule is switched off for
    // reading.
    options.checkScreenFit = false;
    std::vector<LevelFileData> all;
    for (const auto& f : files) {
        // The level number is checked against every file before the first level is solved. With
        // --level 30, a second file of only 20 levels ends the command with no result line printed
        // for the first.
        all.push_back(readLevelFile(f, options));
        if (only > static_cast<int>(all.back().levels.size()))
            return usage(err, "level " + std::to_string(only) + " is not in " + f + " (it has " +
                                  std::to_string(all.back().levels.size()) + ")",
                         kSolveHelp);
    }
    // With --level each file adds exactly 1, since the loop above has made sure that the level
    // exists in all of them.
    size_t total = 0;
    for (const auto& data : all) total += only > 0 ? 1 : data.levels.size();
    size_t done = 0, solved = 0, unsolved = 0, unfinished = 0;
    bool fileBroken = false;
    for (size_t fi = 0; fi < files.size(); ++fi) {
        const std::string& file = files[fi];
        const LevelFileData& data = all[fi];
        const std::string head = "{\"file\":" + jsonString(file);
        // Only problems of the file as a whole are printed here; a bad level gets its own error
        // line below, with the reason Board::build gives. A file problem changes the exit code by
        // itself only when the file yields no levels at all.
        for (const auto& p : data.problems) {
            if (p.level != 0) continue;
            emit(out, head + ",\"problem\":" + jsonString(p.reason) + "}");
            if (data.levels.empty()) fileBroken = true;
        }
        for (size_t i = 0; i < data.levels.size(); ++i) {
            const int k = static_cast<int>(i) + 1;
            if (only > 0 && k != only) continue;
            const std::string at = head + ",\"level\":" + std::to_string(k);
            Board board;
            std::string reason;
            // A level that is no board counts as unsolved, so it makes the command fail like one
            // without a solution.
            if (!Board::build(data.levels[i], board, reason)) {
                emit(out, at + ",\"error\":" + jsonString(reason) + "}");
                ++unsolved;
            } else {
                // The rating counts every solution on the way (exactly, by the search or the
                // frontier counter); --limit asks for the search's count up to N instead.
                const SolvedLevel work = solveLevel(data.levels[i], board, budget);
                const PlayerRating& player = work.player;
                const SolveStats& rating = work.hardness;
                // A second search runs only for a limit other than 2. Without a limit, or with a
                // limit of 2, the statistics of the hardness search serve as they are. Everything
                // below that depends on the limit chooses between the player's count and this one.
                const SolveStats count = limit > 0 && limit != 2 ? countSolutions(board, limit, budget) : rating;
                // `counted` says that the count did not run out of budget, `exact` that the number
                // is the true total. With --limit 10, a level with 50 solutions stops at 10: it is
                // counted but not exact, and "complete" can still be true.
                const bool counted = limit == 0 ? player.countKnown : !count.capped;
                const bool exact = limit == 0 ? player.countKnown : count.exact;
                const std::string solutions = limit == 0 ? toDecimal(player.count) : std::to_string(count.solutions);
                const bool any = limit == 0 ? player.count > 0 : count.solutions > 0;
                // The hardness search must have finished too, so a level can have its full count
                // and still be printed with "complete" false.
                const bool complete = counted && !rating.capped;
                emit(out, at + ",\"cells\":" + std::to_string(board.cellCount()) +
                              ",\"width\":" + std::to_string(board.width()) +
                              ",\"height\":" + std::to_string(board.height()) +
                              ",\"solutions\":" + solutions +
                              ",\"exact\":" + (exact ? "true" : "false") +
                              ",\"complete\":" + (complete ? "true" : "false") +
                              ",\"hardness\":" + std::to_string(rating.hardness) +
                              ",\"nodes\":" + std::to_string(count.nodes) + playerFields(player) + "}");
                // The nested choice picks the counter to increase. One solution is enough for
                // solved, even if the budget then ran out; with none found, it is unfinished when
                // the count was cut short and unsolved when the count went through.
                ++(any ? solved : !counted ? unfinished : unsolved);
            }
            showProgress(err, progress, "solving", ++done, total);
        }
    }
    emit(out, "{\"summary\":true,\"files\":" + std::to_string(files.size()) + ",\"levels\":" +
                  std::to_string(solved + unsolved + unfinished) + ",\"solved\":" + std::to_string(solved) +
                  ",\"unsolved\":" + std::to_string(unsolved) + ",\"unfinished\":" + std::to_string(unfinished) +
                  "}");
    // Unfinished levels fail the command as well: running out of budget does not show that a level
    // can be solved.
    return unsolved == 0 && unfinished == 0 && !fileBroken ? kExitOk : kExitProblem;
}

const char* kLayoutHelp =
    "usage: quorvel-levels layout FILE --level K [--frame WxH]\n"
    "\n"
    "Lays out level K of FILE as the play screens do on a window of W x H pixels (default\n"
    "750x1334, the design frame) and prints one JSON line: file, level, columns, rows, cells,\n"
    "visible (the window's rectangle in design units, [x, y, width, height], y up), scale (the\n"
    "cell scale) and centres, the centre of each cell in design units in the level's stroke\n"
    "order. Exit 1 when level K is no board, 2 on a usage error or an unreadable FILE.\n";

// Prints the positions the layout code gives for one level and one window size, so placement can
// be inspected without starting the game.
int cmdLayout(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (wantsHelp(args)) {
        out << kLayoutHelp;
        return kExitOk;
    }
    std::string file, v;
    int only = 0, width = 750, height = 1334;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--level") {
            if (!value(args, i, v) || !parseInt(v, only, 1, 1 << 30))
                return usage(err, "--level needs a level number from 1", kLayoutHelp);
        } else if (a == "--frame") {
            // A missing value and a value without an "x" both end as npos and give the same
            // message. "1080x2340" splits at position 4 into the width 1080 and the height 2340.
            const size_t x = value(args, i, v) ? v.find('x') : std::string::npos;
            if (x == std::string::npos || !parseInt(v.substr(0, x), width, 1, 1 << 16) ||
                !parseInt(v.substr(x + 1), height, 1, 1 << 16))
                return usage(err, "--frame needs WxH in pixels", kLayoutHelp);
        } else if (a.rfind("--", 0) == 0 || !file.empty()) {
            // A second FILE ends up here too, because this command lays out one level of one file.
            return usage(err, "unknown argument " + a, kLayoutHelp);
        } else {
            file = a;
        }
    }
    if (file.empty() || only == 0) return usage(err, "layout needs a FILE and --level", kLayoutHelp);
    if (const int status = checkInputs({file}, err); status != kExitOk) return status;
    ParseOptions options;
    // Lets a board too large for the play screen be read all the same, so its layout can be looked
    // at.
    options.checkScreenFit = false;
    const LevelFileData data = readLevelFile(file, options);
    // Null when the file has fewer levels than asked for. `only` is at least 1 here, so the index
    // cannot go below zero.
    const Level* cells = only <= static_cast<int>(data.levels.size()) ? &data.levels[static_cast<size_t>(only - 1)] : nullptr;
    Board board;
    std::string reason = "not in the file";
    // With a null pointer Board::build is never called, so `reason` still says "not in the file";
    // otherwise the reason comes from the build.
    if (!cells || !Board::build(*cells, board, reason)) {
        err << "quorvel-levels: " << file << " level " << only << ": " << reason << "\n";
        return kExitProblem;
    }
    // The layout takes the highest column and row index, not the counts: a board 5 wide and 7 high
    // passes 4 and 6, and the line printed below adds the 1 back.
    const int maxX = levelWidth(*cells) - 1, maxY = levelHeight(*cells) - 1;
    // The frame's name is left empty because nothing printed here uses it.
    const FrameLayout l = layoutOnFrame(maxX, maxY, {"", static_cast<float>(width), static_cast<float>(height)});
    char buf[96];
    // The text starts inside the "visible" member and runs on into "scale", so the line built next
    // must place it straight after "visible". The same buffer is used again for each centre once
    // this text has been copied into the line.
    std::snprintf(buf, sizeof buf, "[%.2f,%.2f,%.2f,%.2f],\"scale\":%.6g", l.visibleOrigin.x, l.visibleOrigin.y,
                  l.visibleSize.width, l.visibleSize.height, l.scale);
    std::string line = "{\"file\":" + jsonString(file) + ",\"level\":" + std::to_string(only) + ",\"columns\":" +
                       std::to_string(maxX + 1) + ",\"rows\":" + std::to_string(maxY + 1) + ",\"cells\":" +
                       std::to_string(cells->size()) + ",\"visible\":" + buf + ",\"centres\":[";
    for (size_t k = 0; k < cells->size(); ++k) {
        const Cell& c = (*cells)[k];
        const qv::Vec2 p = board::gridToPixel(l.origin, l.scale, {static_cast<float>(c.x), static_cast<float>(c.y)});
        std::snprintf(buf, sizeof buf, "%s[%.2f,%.2f]", k ? "," : "", p.x, p.y);
        line += buf;
    }
    emit(out, line + "]}");
    return kExitOk;
}

// Makes the levels in memory, writes them as text, parses that text again and only then touches
// the output file. A run that fails before the write leaves an existing file as it was.
int cmdGenerate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool progress) {
    if (wantsHelp(args)) {
        out << kGenerateHelp;
        return kExitOk;
    }
    GenerateOptions o;
    std::string outFile, v;
    // These flags are needed because the options hold usable values from the start, so a value
    // alone does not tell whether the user gave it. A seed of 0 is a valid choice, for example.
    bool haveCells = false, haveCount = false, haveSeed = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        uint64_t x = 0, y = 0;
        if (a == "--cells") {
            // The upper end is limited before it is narrowed from 64 bits to int.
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
            // An upper end of 0 is refused, while the lower end may be 0.
            if (!value(args, i, v) || !parseRange(v, x, y) || y == 0)
                return usage(err, "--hardness needs a range H1-H2 with H2 above 0", kGenerateHelp);
            o.minHardness = x;
            o.maxHardness = y;
        } else if (a == "--rating") {
            // The same kind of bound as for --cells: R2 must lie in 1..9000 before the values are
            // stored as int.
            if (!value(args, i, v) || !parseRange(v, x, y) || y == 0 || y > 9000)
                return usage(err, "--rating needs a range R1-R2 with R2 from 1 to 9000", kGenerateHelp);
            o.minRating = static_cast<int>(x);
            o.maxRating = static_cast<int>(y);
        } else if (a == "--max-solutions") {
            if (!value(args, i, v) || !parseUnsigned(v, o.maxSolutions) || o.maxSolutions < 1)
                return usage(err, "--max-solutions needs a count from 1", kGenerateHelp);
        } else if (a == "--candidates") {
            if (!value(args, i, v) || !parseInt(v, o.candidates, 1, 1000))
                return usage(err, "--candidates needs a number from 1 to 1000", kGenerateHelp);
        } else if (a == "--intro") {
            o.intro = true;
        } else if (a == "--avoid") {
            if (!value(args, i, v)) return usage(err, "--avoid needs a FILE", kGenerateHelp);
            // A file that cannot be read is a usage error, while one that reads but breaks the
            // format or the rules counts as a problem, so the two give different exit codes.
            if (const std::string why = inputProblem(v); !why.empty()) {
                err << "quorvel-levels: --avoid " << v << ": " << why << "\n";
                return kExitUsage;
            }
            const LevelFileData other = readLevelFile(v);
            // One bad level rejects the whole file, instead of leaving a gap in the boards to
            // avoid. The message gives the first problem and counts the others: three problems
            // print the first and "(and 2 more)".
            if (!other.ok()) {
                const Problem& p = other.problems[0];
                err << "quorvel-levels: --avoid " << v << " is not a valid level file: "
                    << (p.level > 0 ? "level " + std::to_string(p.level) + ": " : "") << p.reason;
                if (other.problems.size() > 1) err << " (and " << other.problems.size() - 1 << " more)";
                err << "\n";
                return kExitProblem;
            }
            // Levels are appended, so repeated --avoid options build up one common list.
            o.avoid.insert(o.avoid.end(), other.levels.begin(), other.levels.end());
        } else {
            return usage(err, "unknown argument " + a, kGenerateHelp);
        }
    }
    if (!haveCells || !haveCount || !haveSeed || outFile.empty())
        return usage(err, "generate needs --cells, --count, --seed and --out", kGenerateHelp);
    std::string reason;
    // Checked once all options are read, so rules between options hold whatever their order on the
    // command line.
    if (!checkGenerateOptions(o, reason)) return usage(err, reason, kGenerateHelp);
    // Left empty when progress is off, so generateLevels has to accept an empty function.
    ProgressFn report;
    if (progress)
        report = [&](int done, int total) {
            // The carriage return redraws the same terminal line, and the newline after the last
            // level keeps later messages from landing on it.
            err << "\rgenerating " << outFile << ": " << done << "/" << total << std::flush;
            if (done == total) err << "\n";
        };
    const auto generated = generateLevels(o, report);
    // Fewer levels than asked for is a failure, and the ones that were made are dropped instead of
    // written as a short file.
    if (static_cast<int>(generated.size()) != o.count) {
        err << "quorvel-levels: could only make " << generated.size() << " of " << o.count << " levels\n";
        return kExitProblem;
    }
    std::vector<Level> levels;
    for (const auto& g : generated) levels.push_back(g.cells);
    // Re-read what is about to be written: the file must pass the validator as shipped.
    const std::string text = writeLevelFile(levels);
    ParseOptions check;
    // The screen rule applies only when the generator was itself held to the screen's size. With
    // wider limits, boards over that size are to be expected and must not fail the check.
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

// Goes from levels to statistics, to classes, to files, and then checks the match files against
// the classes just made. The order is fixed: each step needs the one before it, and the check must
// see what --design has written.
int cmdMatchTables(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool progress) {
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
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error code overloads keep a bad path from throwing. The second test only chooses the
    // wording, so that a plain file given as DIR is told apart from a missing one.
    if (!fs::is_directory(levelsDir, ec)) {
        err << "quorvel-levels: --levels " << levelsDir << ": " << (fs::exists(levelsDir, ec) ? "is not a directory" : "not found") << "\n";
        return kExitUsage;
    }
    if (!fs::is_directory(outDir, ec)) {
        err << "quorvel-levels: --out " << outDir << ": " << (fs::exists(outDir, ec) ? "is not a directory" : "not found") << "\n";
        return kExitUsage;
    }
    // Only the first level file is demanded here; what is wrong with the others shows up in the
    // problems of the set.
    if (const int status = checkInputs({levelFilePath(levelsDir, 1)}, err); status != kExitOk) return status;
    const LevelSet set = readLevelSet(levelsDir);
    size_t problems = 0;
    const auto problem = [&](const std::string& text) {
        emit(out, "{\"problem\":" + jsonString(text) + "}");
        ++problems;
    };
    // Reads the problem count when it is called, so it has to come after the last problem has been
    // reported.
    const auto summary = [&](size_t levels) {
        emit(out, "{\"summary\":true,\"levels\":" + std::to_string(levels) + ",\"problems\":" +
                      std::to_string(problems) + "}");
    };
    for (const auto& p : set.problems) problem(p);
    // Stops before anything is written. The classes are shares of the whole set, so a set read
    // with gaps would move levels into other classes.
    if (problems > 0) {
        summary(set.levels.size());
        return kExitProblem;
    }
    // One entry per level in set order: stats[i] belongs to global level i + 1, and the classes
    // below follow the same order.
    std::vector<MatchLevelStats> stats;
    for (const auto& level : set.levels) {
        stats.push_back(matchLevelStats(level));
        showProgress(err, progress, "rating levels", stats.size(), set.levels.size());
    }
    const std::vector<int> classes = effortClasses(stats);
    // Slot 0 collects the levels without a class, which is why there is one slot more than there
    // are classes. The printed list starts at 1 and leaves them out.
    std::vector<int> perClass(kHardnessClasses + 1, 0);
    for (int c : classes) ++perClass[static_cast<size_t>(c)];
    const std::vector<double> cells = classCells(classes, stats);
    const auto path = [&](const char* name) { return (fs::path(outDir) / name).string(); };
    // Written even without --design. The && below skips the later files once a write has failed,
    // but files already written stay in place.
    bool ok = writeTextFile(path("matchLv.json"), writeMatchLevels(classes));
    if (design)
        ok = ok && writeTextFile(path("match.json"), designMatchFile(cells)) &&
             writeTextFile(path("matchAI.json"), designOpponentFile(cells));
    if (!ok) {
        err << "quorvel-levels: cannot write into " << outDir << "\n";
        return kExitProblem;
    }
    std::string line = "{\"written\":" + jsonString(path("matchLv.json")) + ",\"levels\":" +
                       std::to_string(classes.size()) + ",\"perClass\":[";
    for (int k = 1; k <= kHardnessClasses; ++k)
        line += (k > 1 ? "," : "") + std::to_string(perClass[static_cast<size_t>(k)]);
    emit(out, line + "]}");
    // The match files beside the new matchLv.json, or else those shipped with the levels.
    const auto source = [&](const char* name) {
        std::error_code e;
        return fs::is_regular_file(path(name), e) ? path(name) : (fs::path(levelsDir) / name).string();
    };
    std::string matchText, opponentText;
    // Both files are looked for before either is read, so the message can name the one that is
    // missing. By now matchLv.json has been written and its line printed, so this exit still
    // leaves the new class file behind.
    for (const char* name : {"match.json", "matchAI.json"}) {
        if (inputProblem(source(name)).empty()) continue;
        err << "quorvel-levels: " << name << ": not found in " << outDir << " nor in " << levelsDir
            << " (write it with --design)\n";
        return kExitUsage;
    }
    if (!readTextFile(source("match.json"), matchText) || !readTextFile(source("matchAI.json"), opponentText)) {
        err << "quorvel-levels: cannot read match.json or matchAI.json\n";
        return kExitUsage;
    }
    // The classes come from memory, not from the file just written, and each disagreement adds to
    // the count that decides the exit code.
    for (const auto& p : checkMatchFiles(matchText, opponentText, classes)) problem(p);
    summary(classes.size());
    return problems == 0 ? kExitOk : kExitProblem;
}

}  // namespace

// Chooses the command by its exact name and hands on the remaining arguments, so each command
// parses its own options and its own --help. No command and an unknown one are both usage errors
// shown with the main help.
int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool progress) {
    if (args.empty()) return usage(err, "no command", kMainHelp);
    const std::string& cmd = args[0];
    // The empty case has returned above; without that, begin() + 1 would step past the end.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (cmd == "--help" || cmd == "-h" || cmd == "help") {
        out << kMainHelp;
        return kExitOk;
    }
    if (cmd == "validate") return cmdValidate(rest, out, err, progress);
    if (cmd == "solve") return cmdSolve(rest, out, err, progress);
    if (cmd == "generate") return cmdGenerate(rest, out, err, progress);
    if (cmd == "match-tables") return cmdMatchTables(rest, out, err, progress);
    // check-match, like layout below, takes no progress flag and so shows no progress.
    if (cmd == "check-match") return runCheckMatch(rest, out, err);
    if (cmd == "match-sim") return runMatchSimulation(rest, out, err, progress);
    if (cmd == "generate-set") return cmdGenerateSet(rest, out, err, progress);
    if (cmd == "report") return cmdReport(rest, out, err, progress);
    if (cmd == "layout") return cmdLayout(rest, out, err);
    return usage(err, "unknown command " + cmd, kMainHelp);
}

}  // namespace qv::levels
