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
//   host ...                    a host answer or a host setting (see hostUsage())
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

class HeadlessRunner;
struct Command;

// How a command's words (the name first) become a Command: false with the reason, which the
// parser puts after "FILE:LINE: ".
using CommandParser = bool (*)(const std::vector<std::string>& words, Command& c, std::string& why);
// What a command does in a run: false stops the run with exit code `code`.
using CommandHandler = bool (HeadlessRunner::*)(const Command& c, const std::string& scriptName, int& code);

// One row of the runner's command table (Commands.cpp): the parser, the list of commands in
// messages and the run all read it, and docs/SCRIPTING.md is checked against it.
struct CommandSpec {
    const char* name;
    const char* arguments;  // as the guide writes them after the name ("X Y"); "" for none
    const char* help;
    CommandParser parse;
    CommandHandler handle;
};

// The host subcommands: 'i' a whole number, 'n' any number >= 0, 'b' 0 or 1, 'w' a word.
struct HostCommandSpec {
    const char* name;
    const char* form;
    const char* arguments;  // as the guide writes them after "host NAME"
};

const std::vector<CommandSpec>& commandTable();
const std::vector<HostCommandSpec>& hostCommandTable();
// The row named `name`; nullptr for none.
const CommandSpec* findCommand(const std::string& name);
const HostCommandSpec* findHostCommand(const std::string& name);

struct Command {
    const CommandSpec* spec = nullptr;
    int line = 0;
    std::vector<double> numbers;  // the numeric arguments, in order
    std::string word;             // press, shot: the name; key: the key; host: what; language: the code
    std::vector<std::string> args;  // host: its arguments as written
    std::string text;             // the line as written, without its comment

    bool is(const std::string& name) const { return spec && name == spec->name; }
};

// The command words, for messages: "wait, down, ...".
std::string commandNames();
// The host subcommands and their arguments, for messages: "host video RECEIVER KIND RESULT | ...".
std::string hostUsage();

// Parses a whole script. On the first bad line: false, with error naming fileName and the
// line number.
bool parseScript(const std::string& text, const std::string& fileName, std::vector<Command>& out,
                 std::string& error);

}  // namespace runner
