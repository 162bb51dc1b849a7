#include "tools/levels/SetPlan.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>
#include <mutex>
#include <thread>

#include "tools/levels/Carver.h"
#include "tools/levels/ChapterReport.h"
#include "tools/levels/Generator.h"
#include "tools/levels/LevelSet.h"
#include "tools/levels/Symmetry.h"

namespace qv::levels {

namespace {

constexpr Theme kThemeOrder[kThemeCount] = {Theme::Open,       Theme::Holes,  Theme::Corridors,
                                            Theme::Silhouette, Theme::Middle, Theme::Rooms};

// Sizes around the chapter's median, in an order whose every prefix from six levels on keeps
// the median: a short last chapter does not fall below the one before.
constexpr int kSizeOffsets[15] = {0, 1, -1, 2, -2, 0, 1, -1, 2, -2, 0, 1, -1, 0, 0};

constexpr int kAttempts = 36;
// The attempts of a level, in turn: its chapter's theme, then a plain box, then a wider band,
// then any difficulty, and late in the set a few solutions more (at most kLateMaxSolutions).
constexpr int kPlainFrom = 6;
constexpr int kWiderFrom = 12;
constexpr int kAnyFrom = 18;
constexpr int kFewMoreFrom = 24;
constexpr int kRepairAttempts = 1000;
constexpr int kRepairWindows = 16;
constexpr int kRepairWindow = 4;
// Lifting a chapter replaces one level a round.
constexpr int kRepairRounds = 4;
constexpr int kRecarveRounds = 40;
// A small picture gives few boards of one size: past these rounds a near-repeat is carved
// again as a plain box, which has many more.
constexpr int kRecarvePlainFrom = 10;
// Boards smaller than this are too few to keep apart by two cells (validate's rule).
constexpr int kNearCells = 12;

uint64_t mix(uint64_t a, uint64_t b) {
    uint64_t z = a * 0x9E3779B97F4A7C15ull + b + 0x632BE59BD9B4E019ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

struct Job {
    const ChapterPlan* chapter = nullptr;
    int level = 0;  // global
    int index = 0;  // in the chapter
    int minDifficulty = -1;  // a raised floor, or -1 for the chapter's own
    int cells = 0;           // a set size, or 0 for the chapter's size pattern
    bool plain = false;      // a plain box whatever the theme: it reaches the highest difficulty
};

struct Carved {
    SetLevel level;
    int attempt = 0;
};

// Portrait screens: a board is shown taller than wide.
Level upright(const Level& cells) {
    return levelWidth(cells) > levelHeight(cells) ? transformLevel(cells, 1) : cells;
}

int jobCells(const Job& job) {
    const ChapterPlan& c = *job.chapter;
    return job.cells > 0 ? job.cells
                         : std::clamp(c.cells + kSizeOffsets[job.index % 15], 4, kMaxScreenColumns * kMaxScreenRows);
}

// The first board of the attempts; `fits` may refuse one (a repeat).
std::optional<Carved> carveJob(const Job& job, uint64_t seed, int firstAttempt, int attempts,
                               const std::function<bool(const Level&)>& fits = {}) {
    const ChapterPlan& c = *job.chapter;
    const int cells = jobCells(job);
    for (int attempt = firstAttempt; attempt < firstAttempt + attempts; ++attempt) {
        const uint64_t s = mix(mix(seed, static_cast<uint64_t>(job.level)), static_cast<uint64_t>(attempt));
        const int phase = attempt - firstAttempt;
        const bool repair = job.minDifficulty >= 0;
        // A theme that gives nothing at this size leaves the later attempts to a plain box.
        const Theme theme = job.plain || (phase >= kPlainFrom && (phase < kWiderFrom || phase % 2)) ? Theme::Open : c.theme;
        CarveGoal g = themeGoal(theme, cells, s);
        g.seed = mix(s, 1);
        g.maxSolutions = c.maxSolutions;
        g.minDifficulty = repair ? job.minDifficulty : c.minDifficulty;
        g.maxDifficulty = repair ? std::max(c.maxDifficulty, 3 * job.minDifficulty + 10) : c.maxDifficulty;
        // Big boards: fewer steps a try, more tries.
        g.steps = cells >= 60 ? 4000 : 6000;
        if (!repair && phase >= kWiderFrom) {
            g.minDifficulty = g.minDifficulty * 3 / 5;
            g.maxDifficulty = g.maxDifficulty * 3 / 2 + 10;
        }
        if (!repair && phase >= kAnyFrom) {
            g.minDifficulty = 0;
            g.maxDifficulty = 100000;
        }
        if (!repair && phase >= kFewMoreFrom && job.level >= kFewSolutionsFrom) g.maxSolutions = kLateMaxSolutions;
        auto r = carveLevel(g);
        if (!r) continue;
        Carved out;
        out.level.cells = upright(r->cells);
        out.level.theme = theme;
        out.level.rating = r->rating;
        out.attempt = attempt;
        if (fits && !fits(out.level.cells)) continue;
        return out;
    }
    return std::nullopt;
}

// Runs `work(k)` for k in 0 .. count-1 on the threads; each k is independent of the others.
void parallelFor(int threads, size_t count, const std::function<void(size_t)>& work) {
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t k = next++; k < count; k = next++) work(k);
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < std::min<int>(threads, static_cast<int>(count)); ++t) pool.emplace_back(worker);
    worker();
    for (auto& t : pool) t.join();
}

double medianDifficulty(const std::vector<SetLevel>& levels, size_t from, size_t count) {
    std::vector<double> r;
    for (size_t i = from; i < from + count; ++i) r.push_back(levels[i].rating.difficulty);
    return medianOf(r);
}

std::string figure(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

void sortChapter(std::vector<SetLevel>& levels, size_t from, size_t count) {
    std::stable_sort(levels.begin() + static_cast<std::ptrdiff_t>(from),
                     levels.begin() + static_cast<std::ptrdiff_t>(from + count), [](const auto& a, const auto& b) {
                         if (a.rating.difficulty != b.rating.difficulty) return a.rating.difficulty < b.rating.difficulty;
                         return a.cells.size() < b.cells.size();
                     });
}

// Levels that repeat an earlier one or lie near it (validate's rule), in level order.
std::vector<size_t> nearOnes(const std::vector<SetLevel>& levels, size_t from) {
    std::vector<Level> cells;
    for (const auto& l : levels) cells.push_back(l.cells);
    const std::vector<NearRepeat> near = findNearRepeats(cells, kNearCells);
    std::set<std::string> seen;
    std::vector<size_t> out;
    for (size_t i = 0; i < levels.size(); ++i) {
        const bool repeat = !seen.insert(canonicalKey(cells[i])).second;
        if (i >= from && (repeat || near[i].other >= 0)) out.push_back(i);
    }
    return out;
}

}  // namespace

std::vector<ChapterPlan> setPlan() {
    std::vector<ChapterPlan> plan;
    ChapterPlan first;
    first.levels = kFirstChapterLevels;
    plan.push_back(first);
    int next = first.levels + 1;
    const int chapters = 1 + (kSetLevels - first.levels + kChapterLevels - 1) / kChapterLevels;
    for (int ch = 2; next <= kSetLevels; ++ch) {
        ChapterPlan c;
        c.chapter = ch;
        c.firstLevel = next;
        c.levels = std::min(kChapterLevels, kSetLevels - next + 1);
        c.theme = kThemeOrder[(ch - 2) % kThemeCount];
        const double t = static_cast<double>(ch - 2) / (chapters - 2);
        // From 10 cells to 61 at level 601 (the chapter holding it), on to kLateCells in the
        // chapter that holds the last 50 levels' first, then a cell a chapter to kLastCells.
        const double kAt601 = static_cast<double>((601 - first.levels - 1) / kChapterLevels) / (chapters - 2);
        const int lateChapter = 2 + (kSetLevels - 50 - first.levels) / kChapterLevels;
        const double kAtLate = static_cast<double>(lateChapter - 2) / (chapters - 2);
        if (t <= kAt601)
            c.cells = static_cast<int>(std::lround(10.0 + 51.0 * std::pow(t / kAt601, 0.9)));
        else if (t <= kAtLate)
            c.cells = static_cast<int>(std::lround(61.0 + (kLateCells - 61.0) * (t - kAt601) / (kAtLate - kAt601)));
        else
            c.cells = std::min(kLastCells, kLateCells + (ch - lateChapter));
        // The band every theme aims into: the same for all, so corridors and rooms chapters
        // are no rest between the others.
        const double difficulty = 3.0 + 350.0 * std::pow(t, 2.2);
        c.minDifficulty = static_cast<int>(std::lround(difficulty * 0.6));
        c.maxDifficulty = static_cast<int>(std::lround(difficulty * 2.5 + 10.0));
        if (c.firstLevel + c.levels - 1 >= kFewSolutionsFrom)
            c.maxSolutions = 1;
        else
            c.maxSolutions = ch <= 6 ? 4 : 2;
        plan.push_back(c);
        next += c.levels;
    }
    return plan;
}

std::vector<SetLevel> generateSet(const SetOptions& options, std::string& error) {
    const std::vector<ChapterPlan> plan = setPlan();
    std::vector<SetLevel> out;
    int done = 0;
    for (const Level& cells : introLevels()) {
        if (static_cast<int>(out.size()) >= plan.front().levels) break;
        SetLevel l;
        l.cells = cells;
        l.rating = ratePlayer(cells);
        out.push_back(std::move(l));
        if (options.progress) options.progress(++done, kSetLevels);
    }
    if (static_cast<int>(out.size()) != plan.front().levels) {
        error = "the hand-made first chapter is short of levels";
        return out;
    }
    const int threads = std::max(1, options.threads);
    const size_t chapters = options.chapters > 0 ? std::min(plan.size(), static_cast<size_t>(options.chapters)) : plan.size();
    // Every level's carving depends on its own seed only, so all of them run at once and the
    // threads change nothing but the time; repeats are settled afterwards in level order.
    std::vector<Job> jobs;
    for (size_t ci = 1; ci < chapters; ++ci)
        for (int i = 0; i < plan[ci].levels; ++i) jobs.push_back({&plan[ci], plan[ci].firstLevel + i, i, -1});
    std::vector<std::optional<Carved>> carved(jobs.size());
    std::mutex progressLock;
    parallelFor(threads, jobs.size(), [&](size_t k) {
        carved[k] = carveJob(jobs[k], options.seed, 0, kAttempts);
        const std::lock_guard<std::mutex> lock(progressLock);
        if (options.progress) options.progress(++done, kSetLevels);
    });
    const size_t first = out.size();
    std::vector<int> attemptOf;
    for (size_t k = 0; k < jobs.size(); ++k) {
        if (!carved[k]) {
            error = "no board for level " + std::to_string(jobs[k].level) + " (chapter " +
                    std::to_string(jobs[k].chapter->chapter) + ", " + themeName(jobs[k].chapter->theme) + ")";
            return out;
        }
        attemptOf.push_back(carved[k]->attempt);
        out.push_back(std::move(carved[k]->level));
    }
    // Near-repeats carved again from the next attempts on, all at once, until none is left.
    for (int round = 0; round < kRecarveRounds; ++round) {
        const std::vector<size_t> near = nearOnes(out, first);
        if (near.empty()) break;
        if (options.note)
            options.note(std::to_string(near.size()) + " levels repeat or lie near an earlier one; carving them again");
        std::vector<std::optional<Carved>> again(near.size());
        parallelFor(threads, near.size(), [&](size_t k) {
            const size_t at = near[k] - first;
            Job job = jobs[at];
            job.plain = round >= kRecarvePlainFrom;
            again[k] = carveJob(job, options.seed, attemptOf[at] + 1, kAttempts);
        });
        for (size_t k = 0; k < near.size(); ++k) {
            const size_t at = near[k] - first;
            // Nothing else found: the level stays as it is (validate notes it).
            if (!again[k]) continue;
            attemptOf[at] = again[k]->attempt;
            out[near[k]] = std::move(again[k]->level);
        }
    }
    size_t from = first;
    for (size_t ci = 1; ci < chapters; ++ci) {
        const size_t count = static_cast<size_t>(plan[ci].levels);
        sortChapter(out, from, count);
        // The chapter's median difficulty never below the one before: its easiest levels are
        // carved again, plain boxes with the earlier median as their floor.
        const size_t before = ci == 1 ? 0 : from - static_cast<size_t>(plan[ci - 1].levels);
        const double floor = medianDifficulty(out, before, from - before);
        if (options.note && medianDifficulty(out, from, count) < floor)
            options.note("chapter " + std::to_string(plan[ci].chapter) + ": median difficulty " +
                         figure(medianDifficulty(out, from, count)) + " under " + figure(floor) +
                         " of the chapter before; lifting its easiest levels");
        for (int round = 0; round < kRepairRounds && medianDifficulty(out, from, count) < floor; ++round) {
            // The same size as the level it replaces, so the size median stays. A fixed number
            // of attempt windows per round, whatever the threads, keeps the result the same.
            Job job = jobs[from - first];
            job.minDifficulty = static_cast<int>(std::ceil(floor));
            job.cells = static_cast<int>(out[from].cells.size());
            job.plain = true;
            std::vector<std::optional<Carved>> tries(kRepairWindows);
            parallelFor(threads, tries.size(), [&](size_t k) {
                tries[k] = carveJob(job, options.seed,
                                    kRepairAttempts + (round * kRepairWindows + static_cast<int>(k)) * kRepairWindow,
                                    kRepairWindow);
            });
            // Against the whole set: a board near a later chapter's is no better.
            const size_t nearBefore = nearOnes(out, first).size();
            for (auto& t : tries) {
                if (!t) continue;
                std::vector<SetLevel> trial = out;
                trial[from] = t->level;
                if (nearOnes(trial, first).size() > nearBefore) continue;
                out[from] = std::move(t->level);
                break;
            }
            sortChapter(out, from, count);
        }
        if (options.note && medianDifficulty(out, from, count) < floor)
            options.note("chapter " + std::to_string(plan[ci].chapter) + " stays at median difficulty " +
                         figure(medianDifficulty(out, from, count)));
        from += count;
    }
    return out;
}

}  // namespace qv::levels
