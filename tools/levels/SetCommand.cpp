/*
 * Runs two commands of the level tool: one generates the whole level set and writes it out, the
 * other reads a set back and rates it. Both check their arguments and the directory before the
 * long work starts, then gather board sizes and ratings in level order and print them through the
 * same chapter table. JSON lines go to `out`; progress, notes and errors go to `err`, so the
 * output can be piped. The report adds theme rows for a full set and measures how well difficulty
 * and rating follow the backtracking.
 */
#include "tools/levels/SetCommand.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <ostream>
#include <set>
#include <thread>

#include "tools/levels/ChapterReport.h"
#include "tools/levels/Cli.h"
#include "tools/levels/CliSupport.h"
#include "tools/levels/LevelSet.h"
#include "tools/levels/SetPlan.h"
#include "tools/levels/Symmetry.h"

namespace qv::levels {

// The counts in this text are typed in, not built from kLevelsPerFile or the plan, so a change
// there has to be carried over by hand.
const char* const kGenerateSetHelp =
    "usage: quorvel-levels generate-set --out DIR [--seed S] [--threads N]\n"
    "\n"
    "Writes DIR/Level1.json .. Level6.json (150 levels each, the last 144) from the built-in\n"
    "plan: the hand-made first chapter, then 59 full chapters of 15 built around a theme each\n"
    "(open, holes, corridors, silhouette, middle, rooms) with the board size rising to 9 x 12 and\n"
    "the strong player's difficulty rising from chapter to chapter, every theme in the same band;\n"
    "at most 3 solutions from level 200 on (nearly all one), and no board repeated or near\n"
    "another (the same shape with another start, or within two cells) turned or mirrored. The\n"
    "same seed (default 1) gives the same files whatever N is (default: the machine's cores).\n"
    "Prints one JSON line per chapter (as report does, with the chapter's theme and how many of\n"
    "its levels kept it rather than a plain box), then {\"summary\":true,\"levels\":894}.\n"
    "Exit 1 when the plan cannot be met or DIR cannot be written, 2 on a usage error.\n";

const char* const kReportHelp =
    "usage: quorvel-levels report DIR [--threads N]\n"
    "\n"
    "Rates every level of DIR/Level1.json .. Level6.json and prints one JSON line per chapter:\n"
    "  chapter, first (its first global level), levels, and the medians of cells, rating,\n"
    "  solutions, decisions and traps, then oneSolution (levels with exactly one) and\n"
    "  mostSolutions (solutions counted exactly), and the medians of difficulty, guesses,\n"
    "  wrongMoves and backtrack (the cells a careful player who backs up when stuck takes back)\n"
    "then, for the full set of 894 levels, one line per theme of the built-in plan with the medians of\n"
    "the difficulty's parts, and {\"summary\":true,\"levels\":N,\"repeats\":R,\"fallingMedians\":F,\n"
    "\"difficultyRank\":D,\"ratingRank\":G}, where F counts the chapters whose median cells or\n"
    "difficulty lies below the chapter before, and D and G are the median over chapters of the rank\n"
    "correlation of the difficulty and of the rating with the backtracking.\n"
    "Exit 0, 1 when the files have problems, 2 on a usage error.\n";

namespace {

// hardware_concurrency() may return 0 when the number of cores is unknown; the floor of 1 keeps a
// worker in that case.
int defaultThreads() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

// Prints the chapter rows, each with `extra` fields when given; returns how many chapters have
// a median below the one before.
int printTable(std::ostream& out, const std::vector<int>& sizes, const std::vector<PlayerRating>& ratings,
               const std::function<std::string(const ChapterRow&)>& extra = {}) {
    int falling = 0;
    // Points into `rows`, which is const and does not reallocate, so the pointer stays good from
    // one turn to the next.
    const ChapterRow* before = nullptr;
    const std::vector<ChapterRow> rows = chapterTable(sizes, ratings);
    for (const auto& row : rows) {
        std::string line = chapterRowJson(row);
        // Goes in just before the row's closing brace, so `extra` has to return text that starts
        // with a comma: {"chapter":1} with ,"theme":"x" becomes {"chapter":1,"theme":"x"}.
        if (extra) line.insert(line.size() - 1, extra(row));
        out << line << '\n';
        // A chapter counts once even when both its medians drop, and the first has nothing to be
        // compared with.
        if (before && (row.cells < before->cells || row.difficulty < before->difficulty)) ++falling;
        before = &row;
    }
    out << std::flush;
    return falling;
}

}  // namespace

int cmdGenerateSet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool progress) {
    SetOptions options;
    options.threads = defaultThreads();
    std::string dir;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            out << kGenerateSetHelp;
            return kExitOk;
        }
        uint64_t v = 0;
        if (i + 1 >= args.size()) return usage(err, "missing value for " + a, kGenerateSetHelp);
        // The value is taken before the option's name is looked at, since past --help each
        // accepted option has one.
        const std::string& next = args[++i];
        if (a == "--out") {
            dir = next;
        } else if (a == "--seed") {
            if (!parseUnsigned(next, v)) return usage(err, "--seed needs a whole number", kGenerateSetHelp);
            options.seed = v;
        } else if (a == "--threads") {
            if (!parseUnsigned(next, v) || v < 1 || v > 256)
                return usage(err, "--threads needs 1 .. 256", kGenerateSetHelp);
            options.threads = static_cast<int>(v);
        } else {
            return usage(err, "unknown option " + a, kGenerateSetHelp);
        }
    }
    if (dir.empty()) return usage(err, "generate-set needs --out DIR", kGenerateSetHelp);
    std::error_code ec;
    // The error_code form does not throw: a path that is missing or can't be read comes out as not
    // a directory. The directory is not created here.
    if (!std::filesystem::is_directory(dir, ec)) {
        err << "quorvel-levels: --out " << dir << ": not a directory\n";
        return kExitUsage;
    }
    // Both callbacks hold `err` and `progress` by reference, so `options` must not outlive this
    // call.
    options.progress = [&](int done, int total) { showProgress(err, progress, "carving levels", static_cast<size_t>(done), static_cast<size_t>(total)); };
    options.note = [&](const std::string& line) { err << (progress ? "\n" : "") << "quorvel-levels: " << line << "\n"; };
    std::string error;
    const std::vector<SetLevel> set = generateSet(options, error);
    // Failure is told by the error text, not by an empty set, and is checked before a file is
    // touched.
    if (!error.empty()) {
        err << "quorvel-levels: " << error << "\n";
        return kExitProblem;
    }
    // Parallel to `set`: entry i of both lists belongs to level i, which is how the table matches
    // them.
    std::vector<int> sizes;
    std::vector<PlayerRating> ratings;
    for (const auto& l : set) {
        sizes.push_back(static_cast<int>(l.cells.size()));
        ratings.push_back(l.rating);
    }
    // Cuts the set into runs of kLevelsPerFile, the last one shorter. With 894 levels and 150 to a
    // file, f = 5 starts at 750 and min() stops it at 894, giving 144 levels for Level6.json. A
    // failed write returns at once and leaves the files before it in place.
    for (int f = 0; f * kLevelsPerFile < static_cast<int>(set.size()); ++f) {
        std::vector<Level> file;
        for (int i = f * kLevelsPerFile; i < std::min<int>((f + 1) * kLevelsPerFile, static_cast<int>(set.size())); ++i)
            file.push_back(set[static_cast<size_t>(i)].cells);
        const std::string path = levelFilePath(dir, f + 1);
        if (!writeTextFile(path, writeLevelFile(file))) {
            err << "quorvel-levels: cannot write " << path << "\n";
            return kExitProblem;
        }
    }
    // The chapter's theme, and how many of its levels kept it rather than a plain box.
    const std::vector<ChapterPlan> plan = setPlan();
    printTable(out, sizes, ratings, [&](const ChapterRow& row) {
        // Chapters are numbered from 1 and the plan is indexed from 0; firstLevel below is also
        // 1-based, so a chapter of 15 that starts at level 16 covers indices 15 to 29.
        const Theme theme = plan[static_cast<size_t>(row.chapter - 1)].theme;
        int themed = 0;
        for (int i = row.firstLevel - 1; i < row.firstLevel - 1 + row.levels; ++i)
            themed += set[static_cast<size_t>(i)].theme == theme;
        return std::string(",\"theme\":\"") + (row.chapter == 1 ? "hand-made" : themeName(theme)) +
               "\",\"themed\":" + std::to_string(themed);
    });
    out << "{\"summary\":true,\"levels\":" << set.size() << "}\n";
    return kExitOk;
}

int cmdReport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool progress) {
    std::string dir;
    int threads = defaultThreads();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            out << kReportHelp;
            return kExitOk;
        }
        if (a == "--threads") {
            uint64_t v = 0;
            // The order of the tests matters: the bounds check short-circuits before ++i reads the
            // next argument, and `v` is compared only once it has been parsed.
            if (i + 1 >= args.size() || !parseUnsigned(args[++i], v) || v < 1 || v > 256)
                return usage(err, "--threads needs 1 .. 256", kReportHelp);
            threads = static_cast<int>(v);
        } else if (a.rfind("--", 0) == 0 || !dir.empty()) {
            return usage(err, "unknown argument " + a, kReportHelp);
        } else {
            dir = a;
        }
    }
    if (dir.empty()) return usage(err, "report needs a DIR", kReportHelp);
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        err << "quorvel-levels: " << dir << ": not a directory\n";
        return kExitUsage;
    }
    const LevelSet set = readLevelSet(dir);
    // One problem is enough to stop before rating, but the whole list is printed first.
    if (!set.problems.empty()) {
        for (const auto& p : set.problems) err << "quorvel-levels: " << p << "\n";
        return kExitProblem;
    }
    const size_t n = set.levels.size();
    // Sized up front so that each worker writes to its own slot; the vector never grows while
    // threads hold it, and the slots need no lock.
    std::vector<PlayerRating> ratings(n);
    std::atomic<size_t> next{0};
    size_t done = 0;
    std::mutex progressLock;
    auto worker = [&] {
        // The atomic increment hands each index to one worker, and a worker leaves on its first
        // index past the end. With 3 levels and 2 threads, 0, 1 and 2 are rated while 3 and 4 end
        // the loops.
        for (size_t k = next++; k < n; k = next++) {
            // Full depth is needed because the backtrack figure, which the correlations below rest
            // on, is filled in only there. The rating runs outside the lock so that levels are
            // worked on in parallel.
            ratings[k] = ratePlayer(set.levels[k], kDefaultRatingBudget, RateDepth::Full);
            // Guards both `done` and the writes to `err`, so the progress count rises in order.
            const std::lock_guard<std::mutex> lock(progressLock);
            showProgress(err, progress, "rating levels", ++done, n);
        }
    };
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread is a worker too: --threads 4 makes 3 here, and
    // --threads 1 makes none.
    for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    // The ratings may be read only after this, and the workers use locals of this function by
    // reference.
    for (auto& t : pool) t.join();
    std::vector<int> sizes;
    std::set<std::string> seen;
    int repeats = 0;
    for (const auto& l : set.levels) {
        sizes.push_back(static_cast<int>(l.size()));
        // insert() gives false for a key already seen, so three levels that share a canonical key
        // add 2 repeats.
        if (!seen.insert(canonicalKey(l)).second) ++repeats;
    }
    const int falling = printTable(out, sizes, ratings);
    // The built-in plan lines up with the levels only when the set has its full size; a set of
    // another size gets no theme rows.
    if (n == static_cast<size_t>(kSetLevels)) {
        std::vector<std::string> themeOf;
        for (const auto& chapter : setPlan())
            for (int k = 0; k < chapter.levels; ++k)
                themeOf.push_back(chapter.chapter == 1 ? "hand-made" : themeName(chapter.theme));
        for (const auto& row : themeTable(sizes, ratings, themeOf)) out << themeRowJson(row) << "\n";
    }
    // How well each measure orders the levels of a chapter (boards of about one size) by how
    // much a careful player backtracks in them.
    std::vector<double> byDifficulty, byRating;
    // Running offset of the current chapter in `ratings`. The chapter sizes must not add up to
    // more than n, or the inner loop would read past the end.
    size_t at = 0;
    for (const int count : chapterSizes(static_cast<int>(n))) {
        std::vector<double> d, g, b;
        for (size_t i = at; i < at + static_cast<size_t>(count); ++i) {
            // The three lists are filled in step, since the correlation pairs them by position.
            d.push_back(ratings[i].difficulty);
            g.push_back(ratings[i].rating);
            b.push_back(ratings[i].backtrack);
        }
        byDifficulty.push_back(rankCorrelation(d, b));
        byRating.push_back(rankCorrelation(g, b));
        at += static_cast<size_t>(count);
    }
    char ranks[96];
    // Begins with a comma because it is spliced into the summary object ahead of the closing
    // brace. Each figure is the median of one correlation per chapter, so a single odd chapter
    // moves it little.
    std::snprintf(ranks, sizeof ranks, ",\"difficultyRank\":%.2f,\"ratingRank\":%.2f", medianOf(byDifficulty),
                  medianOf(byRating));
    out << "{\"summary\":true,\"levels\":" << n << ",\"repeats\":" << repeats << ",\"fallingMedians\":" << falling
        << ranks << "}\n";
    return kExitOk;
}

}  // namespace qv::levels
