// Level files as the game reads them: one JSON object whose members "1".."N" each hold the
// cells of one level in the order of its solution stroke, [column, row] pairs. This module
// reads such a file into plain cell lists, reports every way a file can break the format or
// the rules of play, and writes level files back in the shape the game expects.
#pragma once

#include <string>
#include <vector>

#include "game/data/LevelFileReader.h"

namespace qv::levels {

// The game's cell type: the tool reads level files through the game's own reader.
using Cell = LevelFileReader::Cell;

using Level = std::vector<Cell>;

// One problem of a file; level 0 means the file as a whole.
struct Problem {
    int level = 0;
    std::string reason;
};

// The play screens shrink a large board's cells until it fits between their bars, down to the
// 9 x 12 board; the game refuses a larger one (LevelFileReader's board limits).
constexpr int kMaxScreenColumns = LevelFileReader::kMaxColumns;
constexpr int kMaxScreenRows = LevelFileReader::kMaxRows;

struct ParseOptions {
    // The board limits the game plays by (9 columns, 12 rows), and with them the centring rule.
    bool checkScreenFit = true;
    // Column 0 and row 0 in use, so the board sits in the middle of the screen.
    bool checkCentring = true;
};

struct LevelFileData {
    // Slot k-1 holds level "k" as the game reads it: a missing level is empty, a cell that is
    // not a pair of integers is left out (and reported).
    std::vector<Level> levels;
    std::vector<Problem> problems;
    bool ok() const { return problems.empty(); }
};

// Checks one level's cells against the rules of play: at least two cells (a one-cell board is
// full before the first touch and can never be won), no negative coordinate, no repeated
// cell, every cell an orthogonal step from the one before. Appends problems for `level`.
void checkLevel(const Level& cells, int level, const ParseOptions& options,
                std::vector<Problem>& problems);

// Parses the text of a level file. Never throws; a text that is not JSON is one problem.
LevelFileData parseLevelFile(const std::string& text, const ParseOptions& options = {});

// Reads and parses a file from disk; an unreadable file is one problem.
LevelFileData readLevelFile(const std::string& path, const ParseOptions& options = {});

// Compact JSON, one level per line so that content diffs stay readable.
std::string writeLevelFile(const std::vector<Level>& levels);

// Whole-file helpers for the tool (plain std::filesystem paths, not the game's search paths).
bool readTextFile(const std::string& path, std::string& out);
bool writeTextFile(const std::string& path, const std::string& text);

// Largest column and row plus one; {0, 0} for an empty level.
int levelWidth(const Level& cells);
int levelHeight(const Level& cells);

}  // namespace qv::levels
