// Figures of a level set chapter by chapter, as a designer reads a set: the median board size,
// player's rating, solution count and decisions, how many levels have one solution, and the
// most solutions any has.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/levels/Rating.h"

namespace qv::levels {

struct ChapterRow {
    int chapter = 1;
    int firstLevel = 1;
    int levels = 0;
    double cells = 0;
    double rating = 0;
    double solutions = 0;
    double decisions = 0;
    double traps = 0;
    int oneSolution = 0;
    uint64_t mostSolutions = 0;
};

double medianOf(std::vector<double> values);

// sizes[i] and ratings[i] belong to global level i + 1; chapters as the game groups them.
std::vector<ChapterRow> chapterTable(const std::vector<int>& sizes, const std::vector<PlayerRating>& ratings);

// One JSON line for a row.
std::string chapterRowJson(const ChapterRow& row);

}  // namespace qv::levels
