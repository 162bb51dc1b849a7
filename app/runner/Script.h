// The headless runner's script language: plain text, one command a line, "#" starts a comment.
//
// Each command, its arguments and a line of help is a row of commandTable() (Script.cpp), the
// host answers and settings rows of hostCommandTable(); docs/SCRIPTING.md tells each in full.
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

// One row of the runner's command table (Script.cpp): the parser, the list of commands in
// messages and the run all read it, and docs/SCRIPTING.md is checked against it.
struct CommandRow {
    const char* name;
    const char* arguments;  // as the guide writes them after the name ("X Y"); "" for none
    const char* help;
    CommandParser parse;
    CommandHandler handle;
};

// The host subcommands: 'i' a whole number, 'n' any number >= 0, 'b' 0 or 1, 'w' a word.
struct HostCommandRow {
    const char* name;
    const char* form;
    const char* arguments;  // as the guide writes them after "host NAME"
};

const std::vector<CommandRow>& commandTable();
const std::vector<HostCommandRow>& hostCommandTable();
// The row named `name`; nullptr for none.
const CommandRow* findCommand(const std::string& name);
const HostCommandRow* findHostCommand(const std::string& name);

struct Command {
    const CommandRow* row = nullptr;
    int line = 0;
    std::vector<double> numbers;  // the numeric arguments, in order
    std::string word;             // press, shot: the name; key: the key; host: what; language: the code
    std::vector<std::string> args;  // host: its arguments as written
    std::string text;             // the line as written, without its comment

    bool is(const std::string& name) const { return row && name == row->name; }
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
