// The headless runner's script language: plain text, one command a line, "#" starts a comment.
//
//   wait S                      advance S seconds of virtual time in frames of 1/60 s
//   down X Y | move X Y | up X Y | tap X Y
//                               touches at world points (design units, y up)
//   drag X1 Y1 X2 Y2 N          down, N evenly spaced moves, up
//   cell C R                    tap the centre of cell (C, R) of the front screen's board (a
//                               cell the board does not have stops the run with exit code 1)
//   stroke C1 R1 C2 R2 ...      down on the first cell, through the others' centres, up
//   press NAME                  tap the centre of the front-most visible widget named NAME; what
//                               lies on top takes the tap as from a finger, and a tap the widget
//                               does not get stops the run with exit code 1
//   play C L                    open level L of chapter C as the level select would
//   select C                    open the level select on chapter C
//   match                       open matchmaking as the main menu's match entry would
//   solve [N]                   one stroke through the first N cells (all when left out) of the
//                               front board's own solution
//   matchover R                 finish a ranked match with result R (0 the player won, 1 the
//                               opponent) against a freshly drawn opponent and show its result
//   achieve                     open the rank achievements
//   key back                    the back key
//   host ...                    a host answer or a host setting (see kHostUsage)
//   store KEY=VALUE             writes a store key as --set does and reads the player's record
//                               afresh (what it keeps only in memory starts over)
//   language CODE               the language on screen from now on (zh, en; any other English):
//                               the game starts over from its loading screen in it, store kept
//   state                       one JSON line describing the game
//   shot NAME                   NAME.png of the screen in the shots directory
//
// The whole script is checked before anything runs, so a malformed line stops the run before
// the game starts. docs/SCRIPTING.md is the user's guide to the language.
#pragma once

#include <string>
#include <vector>

namespace runner {

struct Command {
    enum class Kind { Wait, Down, Move, Up, Tap, Drag, Cell, Stroke, Press, Play, Select, Match, Solve, MatchOver, Achieve, Key, Host, Store, Language, State, Shot };
    Kind kind = Kind::State;
    int line = 0;
    std::vector<double> numbers;  // the numeric arguments, in order
    std::string word;             // press, shot: the name; key: the key; host: what; language: the code
    std::vector<std::string> args;  // host: its arguments as written
    std::string text;             // the line as written, without its comment
};

// The command words, for messages.
extern const char* const kCommands;
// The host subcommands and their arguments, for messages.
extern const char* const kHostUsage;

// Parses a whole script. On the first bad line: false, with error naming fileName and the
// line number.
bool parseScript(const std::string& text, const std::string& fileName, std::vector<Command>& out,
                 std::string& error);

}  // namespace runner
