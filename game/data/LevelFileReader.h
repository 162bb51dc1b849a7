// The one reader of level files ("config/Level%d.json"). The game (through JsonTool) and the
// level tool both parse level text here, so a file the tool passes is a file the game plays
// the same way. It knows only the text: no engine, no file search, no logging; each side words
// the findings in its own messages.
//
// The format: one JSON object, member "k" is level k for k in 1 .. N with N the member count,
// each level an array of [column, row] integer pairs in the order of its solution stroke.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace LevelFileReader {

// Path files are made for 150 levels; the shipped files hold exactly that many.
constexpr int kPathFileLevels = 150;
// The play screen fits at most 7 columns and 9 rows; a larger board runs off the screen, so the
// game refuses it (and a board with more cells than that has repeated cells).
constexpr int kMaxColumns = 9;
constexpr int kMaxRows = 12;
constexpr int kMaxCells = kMaxColumns * kMaxRows;

struct Cell {
    int x = 0;
    int y = 0;
    bool operator==(const Cell&) const = default;
};

enum class Finding {
    NotJson,         // the text is not JSON (detail: the parser's message and offset)
    RootNotObject,   // parsed, but the root is not an object
    TrailingText,    // text after the root object; it is ignored (detail: where it starts)
    StrayMember,     // a member whose name is not a level key 1..N (detail: the name)
    DuplicateKey,    // a level key given twice; the first one is read
    LevelNotArray,   // the level's value is not an array
    BadCell,         // a cell that is not an array of two integers; skipped
    LongCell,        // a cell with more than two elements; only the first two are read
};

struct Note {
    Finding finding;
    int level = 0;  // 0 for the file as a whole
    int cell = -1;  // 0-based element of the level for the cell findings
    std::string detail;
};

struct Content {
    // JSON with an object root; false means the file holds nothing (see the notes).
    bool readable = false;
    // Slot k-1 holds the cells read for level "k"; a missing or unreadable level is empty.
    // There are as many slots as the object has members.
    std::vector<std::vector<Cell>> levels;
    // Levels that were given as arrays (even with bad cells skipped): slot k-1 for level k.
    std::vector<bool> present;
    std::vector<Note> notes;
};

// Parses level-file text. A UTF-8 byte-order mark at the start is skipped, text after the
// complete root object is ignored, and nesting of any depth is a parse error, not a stack
// overflow. Never throws.
Content parse(std::string_view text);

// Why a level lies outside the board limits (columns 0..6, rows 0..8, at most 63 cells), or
// an empty string when it lies inside. The game refuses such a level.
std::string boardLimitProblem(const std::vector<Cell>& cells);

}  // namespace LevelFileReader
