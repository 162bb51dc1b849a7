#include "tools/levels/SetPlan.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>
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

constexpr int kAttempts = 60;
// Attempts from here on may widen the rating band a little and, late in the set, take a
// board with up to kLateMaxSolutions solutions.
constexpr int kRelaxFrom = 20;
constexpr int kRepairAttempts = 1000;
constexpr int kRepairWindows = 16;
constexpr int kRepairWindow = 4;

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
    int minRating = -1;  // a raised floor, or -1 for the chapter's own
    int cells = 0;       // a set size, or 0 for the chapter's size pattern
    bool plain = false;  // a plain box whatever the theme: it reaches the highest ratings
};

struct Carved {
    SetLevel level;
    int attempt = 0;
};

// Portrait screens: a board is shown taller than wide.
Level upright(const Level& cells) {
    return levelWidth(cells) > levelHeight(cells) ? transformLevel(cells, 1) : cells;
}

// The first board of the attempts that `avoid` does not hold already.
std::optional<Carved> carveJob(const Job& job, uint64_t seed, int firstAttempt, int attempts,
                               const std::set<std::string>& avoid) {
    const ChapterPlan& c = *job.chapter;
    const int cells = job.cells > 0 ? job.cells : std::clamp(c.cells + kSizeOffsets[job.index % 15], 4, 54);
    for (int attempt = firstAttempt; attempt < firstAttempt + attempts; ++attempt) {
        const uint64_t s = mix(mix(seed, static_cast<uint64_t>(job.level)), static_cast<uint64_t>(attempt));
        // A theme that gives nothing at this size leaves the last attempts to a plain box.
        const Theme theme = job.plain || attempt - firstAttempt >= attempts / 2 ? Theme::Open : c.theme;
        CarveGoal g = themeGoal(theme, cells, s);
        g.seed = mix(s, 1);
        g.maxSolutions = c.maxSolutions;
        g.minRating = job.minRating >= 0 ? job.minRating : c.minRating;
        g.maxRating = c.maxRating;
        if (attempt - firstAttempt >= kRelaxFrom && job.minRating < 0) {
            g.minRating = g.minRating * 4 / 5;
            g.maxRating = g.maxRating * 5 / 4 + 4;
            if (job.level >= kFewSolutionsFrom) g.maxSolutions = kLateMaxSolutions;
        }
        auto r = carveLevel(g);
        if (!r || avoid.count(canonicalKey(r->cells))) continue;
        Carved out;
        out.level.cells = upright(r->cells);
        out.level.theme = theme;
        out.level.rating = r->rating;
        out.attempt = attempt;
        return out;
    }
    return std::nullopt;
}

double medianRating(const std::vector<SetLevel>& levels, size_t from, size_t count) {
    std::vector<double> r;
    for (size_t i = from; i < from + count; ++i) r.push_back(levels[i].rating.rating);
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
                         if (a.rating.rating != b.rating.rating) return a.rating.rating < b.rating.rating;
                         return a.cells.size() < b.cells.size();
                     });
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
        c.cells = static_cast<int>(std::lround(10.0 + 34.0 * std::pow(t, 0.8)));
        // The late bands stay below what boards of one solution in 7 x 8 reach at all, so a
        // chapter can always be lifted to the median of the one before.
        const double rating = 3.0 + 62.0 * t;
        c.minRating = static_cast<int>(std::lround(std::max(0.0, rating * 0.75 - 2.0)));
        c.maxRating = static_cast<int>(std::lround(rating * 1.25 + 5.0));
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
    std::set<std::string> used;
    int done = 0;
    for (const Level& cells : introLevels()) {
        if (static_cast<int>(out.size()) >= plan.front().levels) break;
        SetLevel l;
        l.cells = cells;
        l.rating = ratePlayer(cells);
        used.insert(canonicalKey(cells));
        out.push_back(std::move(l));
        if (options.progress) options.progress(++done, kSetLevels);
    }
    if (static_cast<int>(out.size()) != plan.front().levels) {
        error = "the hand-made first chapter is short of levels";
        return out;
    }
    const int threads = std::max(1, options.threads);
    const size_t chapters = options.chapters > 0 ? std::min(plan.size(), static_cast<size_t>(options.chapters)) : plan.size();
    for (size_t ci = 1; ci < chapters; ++ci) {
        const ChapterPlan& c = plan[ci];
        std::vector<Job> jobs;
        for (int i = 0; i < c.levels; ++i) jobs.push_back({&c, c.firstLevel + i, i, -1});
        // Each level's carving depends on its own seed only, so the threads change nothing
        // but the time; repeats are settled afterwards in level order.
        std::vector<std::optional<Carved>> carved(jobs.size());
        std::atomic<size_t> nextJob{0};
        auto worker = [&] {
            for (size_t k = nextJob++; k < jobs.size(); k = nextJob++)
                carved[k] = carveJob(jobs[k], options.seed, 0, kAttempts, used);
        };
        std::vector<std::thread> pool;
        for (int t = 1; t < std::min<int>(threads, static_cast<int>(jobs.size())); ++t) pool.emplace_back(worker);
        worker();
        for (auto& t : pool) t.join();
        const size_t from = out.size();
        for (size_t k = 0; k < jobs.size(); ++k) {
            std::optional<Carved> r = std::move(carved[k]);
            // Only another level of this chapter can have taken the board meanwhile.
            if (r && used.count(canonicalKey(r->level.cells)))
                r = carveJob(jobs[k], options.seed, r->attempt + 1, kAttempts, used);
            if (!r) {
                error = "no board for level " + std::to_string(jobs[k].level) + " (chapter " + std::to_string(c.chapter) +
                        ", " + themeName(c.theme) + ")";
                return out;
            }
            used.insert(canonicalKey(r->level.cells));
            out.push_back(std::move(r->level));
            if (options.progress) options.progress(++done, kSetLevels);
        }
        sortChapter(out, from, jobs.size());
        // The chapter's median rating never below the one before: its easiest levels are
        // carved again with the earlier median as their floor.
        const size_t before = ci == 1 ? 0 : from - static_cast<size_t>(plan[ci - 1].levels);
        const double floor = medianRating(out, before, from - before);
        if (options.note && medianRating(out, from, jobs.size()) < floor)
            options.note("chapter " + std::to_string(c.chapter) + ": median rating " +
                         figure(medianRating(out, from, jobs.size())) + " under " + figure(floor) +
                         " of the chapter before; lifting its easiest levels");
        for (int round = 0; medianRating(out, from, jobs.size()) < floor; ++round) {
            // The same size as the level it replaces, so the size median stays. A fixed number
            // of attempt windows per round, whatever the threads, keeps the result the same.
            Job job = jobs[0];
            job.minRating = static_cast<int>(std::ceil(floor));
            job.cells = static_cast<int>(out[from].cells.size());
            job.plain = true;
            std::vector<std::optional<Carved>> tries(kRepairWindows);
            std::atomic<size_t> nextTry{0};
            auto repairer = [&] {
                for (size_t k = nextTry++; k < tries.size(); k = nextTry++)
                    tries[k] = carveJob(job, options.seed,
                                        kRepairAttempts + (round * kRepairWindows + static_cast<int>(k)) * kRepairWindow,
                                        kRepairWindow, used);
            };
            std::vector<std::thread> helpers;
            for (int t = 1; t < std::min(threads, kRepairWindows); ++t) helpers.emplace_back(repairer);
            repairer();
            for (auto& t : helpers) t.join();
            std::optional<Carved> r;
            for (auto& t : tries)
                if (t) {
                    r = std::move(t);
                    break;
                }
            if (!r || round > 10) {
                error = "chapter " + std::to_string(c.chapter) + " cannot reach the rating of the one before";
                return out;
            }
            used.erase(canonicalKey(out[from].cells));
            used.insert(canonicalKey(r->level.cells));
            out[from] = std::move(r->level);
            sortChapter(out, from, jobs.size());
        }
    }
    return out;
}

}  // namespace qv::levels
