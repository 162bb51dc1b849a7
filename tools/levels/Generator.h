// Makes levels: a random self-avoiding stroke is grown inside a box, bending back on itself
// (backbite moves) whenever both of its ends are stuck, and its cells become the board. The
// cells the stroke leaves out are the holes and notches of the shape, and the stroke itself is
// the listed solution, so every level is solvable by construction; the solver still checks
// each one and rates it. Of several candidates per level the generator keeps the one whose
// hardness fits the level's place in the file, so hardness rises through a file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/levels/LevelFile.h"

namespace qv::levels {

struct GenerateOptions {
    int minCells = 4;
    int maxCells = 20;
    int count = 10;
    uint64_t seed = 1;
    int maxWidth = kMaxScreenColumns;
    int maxHeight = kMaxScreenRows;
    // Start the file with the hand-made teaching levels (a bend, lines, a P-shape, a square ...).
    bool intro = false;
    // Hardness band of the generated levels: every one lies inside it, the pick aims from the
    // low end at the first level to the high end at the last, and the levels are written in
    // rising hardness. 0 and 0 keep the middle candidate of each draw and the drawn order.
    uint64_t minHardness = 0;
    uint64_t maxHardness = 0;
    // The same by the player's rating (Rating.h) in place of the solver's hardness; not with a
    // hardness band.
    int minRating = 0;
    int maxRating = 0;
    // Candidates drawn per level; the pick among them follows the hardness curve.
    int candidates = 12;
    // A candidate whose rating needs more solver moves than this is dropped, so every shipped
    // level can be rated in milliseconds.
    uint64_t nodeBudget = 100000;
    // Most solutions a level may have, counted exactly; 0 for no limit.
    uint64_t maxSolutions = 0;
    // Boards already shipped elsewhere (same cells and start, turned or mirrored), never made
    // again.
    std::vector<Level> avoid;
};

struct GeneratedLevel {
    Level cells;
    uint64_t solutions = 0;  // up to 2, or exact up to the maximum when one is set
    uint64_t hardness = 0;
    int rating = 0;  // the player's rating
};

using ProgressFn = std::function<void(int done, int total)>;

// The teaching levels that open the first chapter; the first one is the tutorial level.
const std::vector<Level>& introLevels();

// False with a reason for options that cannot be met (cells outside 2 .. box area, a count
// below 1, a box over the screen limits ...).
bool checkGenerateOptions(const GenerateOptions& options, std::string& reason);

// Deterministic for equal options. Every level returned passes checkLevel and has at least
// one solution; fewer than `count` levels come back only when the options cannot be met
// (a hardness band no board of those sizes reaches, or too few distinct small boards).
std::vector<GeneratedLevel> generateLevels(const GenerateOptions& options,
                                           const ProgressFn& progress = {});

// One stroke of exactly `cells` cells inside a width x height box, normalised to start at
// column 0 and row 0; empty when the growth gives up (it practically never does).
Level growStroke(int cells, int width, int height, uint64_t seed);

}  // namespace qv::levels
