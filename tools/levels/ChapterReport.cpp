/*
 * Condenses the sizes and player ratings of a level set into one row per chapter, and prints a row
 * as JSON. The table walks the levels once in global order, taking as many as each chapter holds.
 */
#include "tools/levels/ChapterReport.h"

#include <algorithm>
#include <cstdio>

#include "tools/levels/LevelSet.h"

namespace qv::levels {

// Works on its own copy, since it sorts. An even count averages the middle two: 2, 4, 10 and 20
// give 7. An empty list gives 0.
double medianOf(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

std::vector<ChapterRow> chapterTable(const std::vector<int>& sizes, const std::vector<PlayerRating>& ratings) {
    std::vector<ChapterRow> rows;
    // The shorter list sets the total. The chapter sizes must not add up to more, or the inner
    // loop would read past the end.
    const size_t total = std::min(sizes.size(), ratings.size());
    size_t at = 0;
    int chapter = 1;
    for (const int count : chapterSizes(static_cast<int>(total))) {
        ChapterRow row;
        row.chapter = chapter++;
        row.firstLevel = static_cast<int>(at) + 1;
        row.levels = count;
        std::vector<double> cells, rating, solutions, decisions, traps;
        for (size_t i = at; i < at + static_cast<size_t>(count); ++i) {
            const PlayerRating& r = ratings[i];
            cells.push_back(sizes[i]);
            rating.push_back(r.rating);
            solutions.push_back(static_cast<double>(r.solutions));
            decisions.push_back(static_cast<double>(r.decisions));
            traps.push_back(static_cast<double>(r.traps));
            row.oneSolution += r.solutions == 1;
            row.mostSolutions = std::max(row.mostSolutions, r.solutions);
        }
        row.cells = medianOf(cells);
        row.rating = medianOf(rating);
        row.solutions = medianOf(solutions);
        row.decisions = medianOf(decisions);
        row.traps = medianOf(traps);
        rows.push_back(row);
        at += static_cast<size_t>(count);
    }
    return rows;
}

std::string chapterRowJson(const ChapterRow& r) {
    // snprintf cuts a row that would not fit. %g keeps six significant digits, so 1234567 prints
    // as 1.23457e+06.
    char buf[320];
    std::snprintf(buf, sizeof buf,
                  "{\"chapter\":%d,\"first\":%d,\"levels\":%d,\"cells\":%g,\"rating\":%g,\"solutions\":%g,"
                  "\"decisions\":%g,\"traps\":%g,\"oneSolution\":%d,\"mostSolutions\":%llu}",
                  r.chapter, r.firstLevel, r.levels, r.cells, r.rating, r.solutions, r.decisions, r.traps,
                  r.oneSolution, static_cast<unsigned long long>(r.mostSolutions));
    return buf;
}

}  // namespace qv::levels
