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
    // The strong player's difficulty and its guessing parts, and the careful player's
    // backtracking (when rated fully).
    double difficulty = 0;
    double guesses = 0;
    double wrongMoves = 0;
    double backtrack = 0;
};

// The same figures over a theme's chapters, with the medians of every difficulty part.
struct ThemeRow {
    std::string theme;
    int chapters = 0;
    int levels = 0;
    double cells = 0;
    double rating = 0;
    double difficulty = 0;
    double backtrack = 0;
    double meanBacktrack = 0;
    std::vector<double> parts;  // forced, the rules in order, choices, guesses, wrongMoves, deepest
};

// Rank correlation (Spearman) of two equally long series; 0 when either is constant.
double rankCorrelation(const std::vector<double>& a, const std::vector<double>& b);

double medianOf(std::vector<double> values);

// sizes[i] and ratings[i] belong to global level i + 1; chapters as the game groups them.
std::vector<ChapterRow> chapterTable(const std::vector<int>& sizes, const std::vector<PlayerRating>& ratings);

// One JSON line for a row.
std::string chapterRowJson(const ChapterRow& row);

// One row per theme, in order of first appearance; `themeOf[i]` names level i's theme.
std::vector<ThemeRow> themeTable(const std::vector<int>& sizes, const std::vector<PlayerRating>& ratings,
                                 const std::vector<std::string>& themeOf);
std::string themeRowJson(const ThemeRow& row);

}  // namespace qv::levels
