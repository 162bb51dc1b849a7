/*
 * Condenses per-level ratings into rows for a designer, one per chapter or one per theme, and
 * prints each row as a single JSON line. Both tables gather a figure per level into plain lists
 * and reduce each list with medianOf, so one extreme level hardly moves a row. A level is its
 * index in the parallel input lists, which therefore have to share one order. rankCorrelation
 * stands apart from the rows and compares two series by order alone. Nothing is kept between
 * calls.
 */
#include "tools/levels/ChapterReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/levels/LevelSet.h"

namespace qv::levels {

// The list is taken by value because it gets sorted, so the caller's order survives. An even count
// averages the middle two: {10, 1, 4, 3} sorts to {1, 3, 4, 10} and gives 3.5. An empty list gives
// 0, which a reader of the row cannot tell from a true median of 0.
double medianOf(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

std::vector<ChapterRow> chapterTable(const std::vector<int>& sizes, const std::vector<PlayerRating>& ratings) {
    std::vector<ChapterRow> rows;
    // Levels beyond the end of the shorter list are ignored.
    const size_t total = std::min(sizes.size(), ratings.size());
    size_t at = 0;
    int chapter = 1;
    // `at` is the 0-based index of the chapter's first level and moves on by `count` each round.
    // The sizes must add up to no more than `total`, because both lists are indexed without a
    // check.
    for (const int count : chapterSizes(static_cast<int>(total))) {
        ChapterRow row;
        row.chapter = chapter++;
        row.firstLevel = static_cast<int>(at) + 1;
        row.levels = count;
        std::vector<double> cells, rating, solutions, decisions, traps, difficulty, guesses, wrong, backtrack;
        for (size_t i = at; i < at + static_cast<size_t>(count); ++i) {
            const PlayerRating& r = ratings[i];
            difficulty.push_back(r.difficulty);
            guesses.push_back(static_cast<double>(r.deduction.guesses));
            wrong.push_back(static_cast<double>(r.deduction.guessMoves));
            backtrack.push_back(r.backtrack);
            cells.push_back(sizes[i]);
            rating.push_back(r.rating);
            solutions.push_back(static_cast<double>(r.solutions));
            decisions.push_back(static_cast<double>(r.decisions));
            traps.push_back(static_cast<double>(r.traps));
            // The comparison counts as 0 or 1, so this tallies the levels whose `count` is exactly
            // one.
            row.oneSolution += r.count == 1;
            row.mostSolutions = std::max(row.mostSolutions, r.solutions);
        }
        row.cells = medianOf(cells);
        row.rating = medianOf(rating);
        row.solutions = medianOf(solutions);
        row.decisions = medianOf(decisions);
        row.traps = medianOf(traps);
        row.difficulty = medianOf(difficulty);
        row.guesses = medianOf(guesses);
        row.wrongMoves = medianOf(wrong);
        row.backtrack = medianOf(backtrack);
        rows.push_back(row);
        at += static_cast<size_t>(count);
    }
    return rows;
}

std::string chapterRowJson(const ChapterRow& r) {
    char buf[480];
    // snprintf cuts the text at the buffer's size instead of overrunning it, so a new field needs
    // a look at that size. The order of the arguments must follow the format, and the cast makes
    // the 64-bit count match %llu on every platform.
    std::snprintf(buf, sizeof buf,
                  "{\"chapter\":%d,\"first\":%d,\"levels\":%d,\"cells\":%g,\"rating\":%g,\"solutions\":%g,"
                  "\"decisions\":%g,\"traps\":%g,\"oneSolution\":%d,\"mostSolutions\":%llu,\"difficulty\":%g,"
                  "\"guesses\":%g,\"wrongMoves\":%g,\"backtrack\":%.3g}",
                  r.chapter, r.firstLevel, r.levels, r.cells, r.rating, r.solutions, r.decisions, r.traps,
                  r.oneSolution, static_cast<unsigned long long>(r.mostSolutions), r.difficulty, r.guesses,
                  r.wrongMoves, r.backtrack);
    return buf;
}

namespace {

// Gives each value its 0-based place in sorted order, with equal values sharing the mean of the
// places they fill. {10, 20, 20, 30} gives {0, 1.5, 1.5, 3}.
std::vector<double> ranks(const std::vector<double>& v) {
    std::vector<size_t> order(v.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Indexes are sorted instead of values, so a rank can be written back to the value's own
    // position. The sort may leave equal values in either order, which the averaging below makes
    // harmless.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return v[a] < v[b]; });
    std::vector<double> r(v.size());
    for (size_t i = 0; i < order.size();) {
        size_t j = i;
        while (j + 1 < order.size() && v[order[j + 1]] == v[order[i]]) ++j;
        for (size_t k = i; k <= j; ++k) r[order[k]] = (static_cast<double>(i) + static_cast<double>(j)) / 2.0;
        i = j + 1;
    }
    return r;
}

}  // namespace

// Computes the ordinary linear correlation on ranks instead of values, so only the order matters,
// not the distances. Fewer than two pairs give 0.
double rankCorrelation(const std::vector<double>& a, const std::vector<double>& b) {
    const size_t n = std::min(a.size(), b.size());
    if (n < 2) return 0.0;
    const std::vector<double> ra = ranks(a), rb = ranks(b);
    double ma = 0, mb = 0;
    for (size_t i = 0; i < n; ++i) {
        ma += ra[i];
        mb += rb[i];
    }
    ma /= static_cast<double>(n);
    mb /= static_cast<double>(n);
    double sab = 0, saa = 0, sbb = 0;
    for (size_t i = 0; i < n; ++i) {
        sab += (ra[i] - ma) * (rb[i] - mb);
        saa += (ra[i] - ma) * (ra[i] - ma);
        sbb += (rb[i] - mb) * (rb[i] - mb);
    }
    // A constant series has all ranks equal and a spread of 0, which would divide by zero. For {1,
    // 2, 3} against {5, 7, 6} the ranks are 0, 1, 2 and 0, 2, 1, so sab is 1, saa and sbb are 2,
    // and the result is 0.5.
    return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0.0;
}

std::vector<ThemeRow> themeTable(const std::vector<int>& sizes, const std::vector<PlayerRating>& ratings,
                                 const std::vector<std::string>& themeOf) {
    std::vector<ThemeRow> rows;
    // members[k] holds the level indexes of rows[k]; the two lists grow together.
    std::vector<std::vector<size_t>> members;
    const size_t total = std::min({sizes.size(), ratings.size(), themeOf.size()});
    for (size_t i = 0; i < total; ++i) {
        size_t k = 0;
        while (k < rows.size() && rows[k].theme != themeOf[i]) ++k;
        if (k == rows.size()) {
            rows.push_back({});
            rows.back().theme = themeOf[i];
            members.emplace_back();
        }
        members[k].push_back(i);
    }
    for (size_t k = 0; k < rows.size(); ++k) {
        ThemeRow& row = rows[k];
        row.levels = static_cast<int>(members[k].size());
        std::vector<double> cells, rating, difficulty, backtrack;
        // One list for `forced`, one per rule and four for the figures after the rules, hence the
        // 5. The pushes below fix the order that themeRowJson reads back by position.
        std::vector<std::vector<double>> parts(kDeductionRules + 5);
        double sum = 0;
        for (const size_t i : members[k]) {
            const PlayerRating& r = ratings[i];
            cells.push_back(sizes[i]);
            rating.push_back(r.rating);
            difficulty.push_back(r.difficulty);
            backtrack.push_back(r.backtrack);
            sum += r.backtrack;
            const DeductionStats& d = r.deduction;
            size_t p = 0;
            parts[p++].push_back(static_cast<double>(d.forced));
            for (const uint64_t n : d.byRule) parts[p++].push_back(static_cast<double>(n));
            parts[p++].push_back(static_cast<double>(d.choices));
            parts[p++].push_back(static_cast<double>(d.guesses));
            parts[p++].push_back(static_cast<double>(d.guessMoves));
            parts[p++].push_back(static_cast<double>(d.deepest));
        }
        row.cells = medianOf(cells);
        row.rating = medianOf(rating);
        row.difficulty = medianOf(difficulty);
        row.backtrack = medianOf(backtrack);
        row.meanBacktrack = row.levels > 0 ? sum / row.levels : 0;
        for (auto& p : parts) row.parts.push_back(medianOf(p));
    }
    return rows;
}

std::string themeRowJson(const ThemeRow& r) {
    std::string line = "{\"theme\":\"" + r.theme + "\",\"levels\":" + std::to_string(r.levels);
    char buf[64];
    const auto add = [&](const char* name, double v) {
        std::snprintf(buf, sizeof buf, ",\"%s\":%.3g", name, v);
        line += buf;
    };
    add("cells", r.cells);
    add("rating", r.rating);
    add("difficulty", r.difficulty);
    add("backtrack", r.backtrack);
    add("meanBacktrack", r.meanBacktrack);
    // Walks `parts` in the order themeTable filled it, without checking its length, so the row
    // must hold all kDeductionRules + 5 medians.
    size_t p = 0;
    add("forced", r.parts[p++]);
    for (int k = 0; k < kDeductionRules; ++k) add(deductionRuleName(k), r.parts[p++]);
    add("choices", r.parts[p++]);
    add("guesses", r.parts[p++]);
    add("wrongMoves", r.parts[p++]);
    add("deepest", r.parts[p++]);
    return line + "}";
}

}  // namespace qv::levels
