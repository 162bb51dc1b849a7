/*
 * Turns the text of a level file into cell lists with a report of what is wrong in them, and turns
 * cell lists back into text. Reading runs from disk to string, through the game's reader, and then
 * through the rules of play, with reader notes and rule breaks merged into one list of problems.
 * Bad content is reported through that list and not by a failure code, so a caller has to look at
 * it before using the levels. Nothing is kept between calls.
 */
#include "tools/levels/LevelFile.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

namespace qv::levels {

namespace {

std::string cellText(const Cell& c) {
    return "(" + std::to_string(c.x) + "," + std::to_string(c.y) + ")";
}

void add(std::vector<Problem>& problems, int level, std::string reason) {
    problems.push_back({level, std::move(reason)});
}

}  // namespace

// Counts from column 0 and not from the leftmost cell, so cells (2,0) and (3,0) give 4.
// Coordinates are taken as not negative.
int levelWidth(const Level& cells) {
    if (cells.empty()) return 0;
    int m = 0;
    for (const auto& c : cells) m = std::max(m, c.x);
    return m + 1;
}

int levelHeight(const Level& cells) {
    if (cells.empty()) return 0;
    int m = 0;
    for (const auto& c : cells) m = std::max(m, c.y);
    return m + 1;
}

// Keeps going after most problems so that one call can report several. An empty level and a
// negative coordinate end it at once, because the later steps read the first cell and take
// coordinates as zero or more.
void checkLevel(const Level& cells, int level, const ParseOptions& options,
                std::vector<Problem>& problems) {
    if (cells.empty()) {
        add(problems, level, "empty level");
        return;
    }
    if (cells.size() == 1) add(problems, level, "a single cell is full from the start and can never be won");
    // Maps a position to the index of the first cell that used it.
    std::map<std::pair<int, int>, size_t> seen;
    for (size_t i = 0; i < cells.size(); ++i) {
        const Cell& c = cells[i];
        const std::string name = "cell " + std::to_string(i + 1) + " " + cellText(c);
        if (c.x < 0 || c.y < 0) {
            add(problems, level, name + " has a negative coordinate");
            return;
        }
        // emplace leaves an existing entry alone, so a third visit to a position is still reported
        // against the first one.
        auto [it, fresh] = seen.emplace(std::make_pair(c.x, c.y), i);
        if (!fresh) add(problems, level, name + " repeats cell " + std::to_string(it->second + 1));
        if (i > 0) {
            const Cell& p = cells[i - 1];
            // Widened to 64 bits before subtracting, since coordinates far apart could overflow an
            // int. From (1,3) to (2,3) the distance is 1 and passes; to (2,4) it is 2 and fails. A
            // cell repeated on the spot has distance 0 and is reported here as well as above.
            const int64_t dist = std::abs(int64_t{c.x} - p.x) + std::abs(int64_t{c.y} - p.y);
            if (dist != 1)
                add(problems, level,
                    name + " is not next to cell " + std::to_string(i) + " " + cellText(p));
        }
    }
    // Leaving here skips the centring rule too, whatever checkCentring says.
    if (!options.checkScreenFit) return;
    // The same limits the game refuses a level by; the messages below say which side is off.
    if (cells.size() > static_cast<size_t>(LevelFileReader::kMaxCells))
        add(problems, level, LevelFileReader::boardLimitProblem(cells));
    // The maxima can start at 0 because negative coordinates have already returned; the minima
    // need a real cell to start from.
    int minX = cells[0].x, minY = cells[0].y, maxX = 0, maxY = 0;
    for (const auto& c : cells) {
        minX = std::min(minX, c.x);
        minY = std::min(minY, c.y);
        maxX = std::max(maxX, c.x);
        maxY = std::max(maxY, c.y);
    }
    // The sum is done in 64 bits because the largest int plus one would overflow. A largest column
    // of 6 means 7 columns.
    if (int64_t{maxX} + 1 > kMaxScreenColumns)
        add(problems, level, "board is " + std::to_string(int64_t{maxX} + 1) +
                                 " columns wide; at most " + std::to_string(kMaxScreenColumns) +
                                 " fit the screen");
    if (int64_t{maxY} + 1 > kMaxScreenRows)
        add(problems, level, "board is " + std::to_string(int64_t{maxY} + 1) +
                                 " rows high; at most " + std::to_string(kMaxScreenRows) +
                                 " fit the screen");
    // The board is centred from its largest column and row, so an unused column 0 or row 0
    // shifts it off the middle of the screen.
    if (!options.checkCentring) return;
    if (minX > 0) add(problems, level, "no cell in column 0; the board would sit off centre");
    if (minY > 0) add(problems, level, "no cell in row 0; the board would sit off centre");
}

// Merges two sources of problems: the notes the reader made on the format, and checkLevel's
// findings on the cells it could read.
LevelFileData parseLevelFile(const std::string& text, const ParseOptions& options) {
    using LevelFileReader::Finding;
    LevelFileData data;
    // The game's own reader: whatever it makes of the text is what is checked here.
    LevelFileReader::Content content = LevelFileReader::parse(text);
    const int count = static_cast<int>(content.levels.size());
    // Problems are collected per level first so the report lists levels in order.
    std::map<int, std::vector<Problem>> byLevel;
    // Marks levels with an unreadable cell, which then skip checkLevel. With the middle cell of
    // (0,0), (1,0), (2,0) left out, the outer two would be reported as not adjacent, a false
    // second problem.
    std::vector<bool> cellsBroken(static_cast<size_t>(count), false);
    for (const auto& n : content.notes) {
        switch (n.finding) {
        // Key 0 collects what concerns the whole file and sorts ahead of the levels.
        case Finding::NotJson: add(byLevel[0], 0, "not JSON: " + n.detail); break;
        case Finding::RootNotObject: add(byLevel[0], 0, "the root is not an object"); break;
        case Finding::TrailingText:
            add(byLevel[0], 0, "not JSON after the root object " + n.detail + "; the game ignores that text");
            break;
        case Finding::StrayMember:
            add(byLevel[0], 0,
                "member \"" + n.detail + "\" is not a level key \"1\"..\"" + std::to_string(count) +
                    "\" and is never read");
            break;
        case Finding::DuplicateKey: add(byLevel[n.level], n.level, "duplicate key"); break;
        case Finding::LevelNotArray: add(byLevel[n.level], n.level, "not an array of cells"); break;
        case Finding::BadCell:
        case Finding::LongCell:
            add(byLevel[n.level], n.level, "cell " + std::to_string(n.cell + 1) + " is not a pair of integers");
            // Levels count from 1 and slots from 0, and the cell index in a note counts from 0 as
            // well, hence the shifts in both directions.
            cellsBroken[static_cast<size_t>(n.level - 1)] = true;
            break;
        }
    }
    if (content.readable && count == 0) add(byLevel[0], 0, "the file holds no levels");
    if (count > LevelFileReader::kPathFileLevels)
        add(byLevel[0], 0,
            "the file holds " + std::to_string(count) + " levels; a path file holds " +
                std::to_string(LevelFileReader::kPathFileLevels) + ", so a level file may hold at most that many");
    for (int k = 1; k <= count; ++k) {
        const size_t slot = static_cast<size_t>(k - 1);
        if (!content.present[slot]) {
            // A level the reader already complained about, such as one that is not an array, keeps
            // that reason and is not also called missing.
            if (byLevel[k].empty()) add(byLevel[k], k, "missing; the game reads it as an empty level");
        } else if (!cellsBroken[slot]) {
            checkLevel(content.levels[slot], k, options, byLevel[k]);
        }
    }
    // Moved out only now, as the loop above still reads the cells.
    data.levels = std::move(content.levels);
    // The map runs in ascending key order, which puts file problems first and then level 1, 2 and
    // so on.
    for (auto& [k, list] : byLevel)
        for (auto& p : list) data.problems.push_back(std::move(p));
    return data;
}

// Leaves `out` untouched on failure. Binary mode keeps line endings as they are on disk.
bool readTextFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    // Only the input stream is tested: copying an empty file sets the fail bit on `ss`, yet an
    // empty file counts as read and gives an empty string.
    if (in.bad()) return false;
    out = ss.str();
    return true;
}

bool writeTextFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text;
    // Closed before the state is tested, so that an error while flushing the last buffered bytes
    // also returns false.
    out.close();
    return static_cast<bool>(out);
}

LevelFileData readLevelFile(const std::string& path, const ParseOptions& options) {
    std::string text;
    if (!readTextFile(path, text)) {
        LevelFileData data;
        add(data.problems, 0, "cannot read the file");
        return data;
    }
    return parseLevelFile(text, options);
}

// Keys follow the position in the list, starting at 1. One level of (0,0) and (1,0) becomes
// {"1":[[0,0],[1,0]]} and a newline. The levels are written without being checked.
std::string writeLevelFile(const std::vector<Level>& levels) {
    std::string s = "{";
    for (size_t i = 0; i < levels.size(); ++i) {
        if (i > 0) s += ",\n";
        s += "\"" + std::to_string(i + 1) + "\":[";
        for (size_t j = 0; j < levels[i].size(); ++j) {
            if (j > 0) s += ",";
            s += "[" + std::to_string(levels[i][j].x) + "," + std::to_string(levels[i][j].y) + "]";
        }
        s += "]";
    }
    s += "}\n";
    return s;
}

}  // namespace qv::levels
