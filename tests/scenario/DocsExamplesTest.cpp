// Every example of docs/SCRIPTING.md and README.md, run as written by the real binary, and what
// the text says of it checked. A fenced block is a script or command lines. A script block is
// saved under the name the next command gives it (`--script level2.txt`); a command runs from a
// scratch directory that stands for the repository's top (its scripts/ linked in, paths under
// /tmp/ moved into it). Stated there: `"key": value` in a comment after `state` (that state
// line's member), `quorvel: ...` in a comment (a line of standard error; `(...)` is any text),
// `# exit code N` after a command (else 0). Each `state` run gives a line, each `shot` a picture.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/runner/Script.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The commands that build or serve the project; a test runs inside such a build.
const std::set<std::string> kBuilders = {"scripts/run", "scripts/test", "scripts/web"};

// A file that can't be opened reads as empty text, so callers notice it through their own checks,
// such as the one for an empty document.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A newline at the very end adds no empty last line: "a\nb\n" gives two lines. The count of state
// lines depends on this.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

// Splits at white space only and knows no quoting, so an argument with a space in it would become
// two words.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

struct Block {
    int line = 0;  // of the opening fence
    std::vector<std::string> lines;
};

// A line that starts with three backticks switches between inside and outside, whatever language
// name follows it. An indented fence is not seen, and a block left open runs to the end of the
// text.
std::vector<Block> fencedBlocks(const std::string& text) {
    std::vector<Block> out;
    bool inside = false;
    int n = 0;
    for (const std::string& line : splitLines(text)) {
        ++n;
        if (line.rfind("```", 0) == 0) {
            if (!inside) out.push_back(Block{n, {}});
            inside = !inside;
        } else if (inside) {
            out.back().lines.push_back(line);
        }
    }
    return out;
}

// What a script says of its own run, from its comments.
struct Stated {
    struct State {
        int line = 0;
        std::string comment;
    };
    // In script order, since they are later matched by position with the lines the run printed.
    std::vector<State> states;
    std::vector<std::pair<int, std::string>> shots;
    std::vector<std::pair<int, std::string>> messages;  // from "quorvel:" on
};

Stated statedBy(const std::string& script, const std::vector<runner::Command>& commands) {
    const std::vector<std::string> lines = splitLines(script);
    // Command lines count from 1, the vector from 0. The comment starts after the first # of the
    // line, and a line without one gives an empty string.
    auto comment = [&](int line) {
        const std::string& raw = lines.at(static_cast<size_t>(line - 1));
        const size_t hash = raw.find('#');
        return hash == std::string::npos ? std::string() : raw.substr(hash + 1);
    };
    Stated s;
    // Only lines that hold a command are looked at, so a claim in a comment on a line of its own
    // is not checked.
    for (const runner::Command& c : commands) {
        const std::string said = comment(c.line);
        if (c.is("state")) s.states.push_back({c.line, said});
        if (c.is("shot")) s.shots.emplace_back(c.line, c.word);
        const size_t q = said.find("quorvel:");
        // The expected message runs to the end of the script line, so nothing else may be written
        // after it.
        if (q != std::string::npos) s.messages.emplace_back(c.line, said.substr(q));
    }
    return s;
}

// Each `"key": value` of a comment against the state line's member.
void checkMembers(const std::string& comment, const rapidjson::Document& state, const std::string& where) {
    static const std::regex key("\"([A-Za-z_][A-Za-z0-9_]*)\":\\s*");
    for (auto it = std::sregex_iterator(comment.begin(), comment.end(), key); it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1];
        const std::string rest = comment.substr(static_cast<size_t>(it->position() + it->length()));
        rapidjson::Document want;
        // Parsing stops after one complete value. For a comment such as "a": 3, "b": 4 the text
        // after the first key is 3, "b": 4, and only the 3 is taken; the next round finds the
        // other key.
        want.Parse<rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseIterativeFlag>(rest.c_str());
        ASSERT_FALSE(want.HasParseError()) << where << ": the value stated for \"" << name << "\" is not JSON";
        ASSERT_TRUE(state.HasMember(name.c_str())) << where << ": a state line has no \"" << name << "\"";
        // The written form is only for the failure message. The comparison is between parsed
        // values, so spacing in the comment doesn't matter, nor whether a number is written 1 or
        // 1.0.
        rapidjson::StringBuffer got;
        rapidjson::Writer<rapidjson::StringBuffer> writer(got);
        state[name.c_str()].Accept(writer);
        EXPECT_TRUE(state[name.c_str()] == want)
            << where << ": \"" << name << "\" is " << got.GetString() << ", not as stated: " << rest;
    }
}

// `expected` in one line of `text`, "(...)" standing for any text.
bool hasMessage(const std::string& text, const std::string& expected) {
    // The expected text is cut at each "(...)" and the pieces must occur in one line in this
    // order. "no (...) here" becomes "no " and " here", which matches "no file here". The line may
    // hold more before and after.
    std::vector<std::string> parts;
    size_t from = 0;
    // The 5 is the length of "(...)".
    for (size_t at; (at = expected.find("(...)", from)) != std::string::npos; from = at + 5)
        parts.push_back(expected.substr(from, at - from));
    parts.push_back(expected.substr(from));
    for (const std::string& line : splitLines(text)) {
        size_t pos = 0;
        bool all = true;
        for (const std::string& p : parts) {
            // Taking the earliest place for a piece leaves the most room for those after it, so
            // there is no need to go back and try a later one.
            const size_t found = line.find(p, pos);
            if (found == std::string::npos) {
                all = false;
                break;
            }
            pos = found + p.size();
        }
        if (all) return true;
    }
    return false;
}

struct Finished {
    // Remains -1 if no process could be started, which no documented exit code matches.
    int code = -1;
    std::string out, err;
};

// Runs the program with `cwd` as its directory and waits for it. Output goes to files instead of
// pipes, so a run that prints a lot can't block on a full pipe while the parent is waiting. The
// files are overwritten by the next run in the same directory.
Finished spawn(const std::string& cwd, const std::vector<std::string>& argv) {
    const std::string outPath = cwd + "/.example-out", errPath = cwd + "/.example-err";
    Finished f;
    const pid_t pid = ::fork();
    if (pid < 0) return f;
    if (pid == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The child leaves by _exit so that it doesn't run the test process's exit handlers or
        // flush its copied output buffers a second time. 127 is the shell's customary code for a
        // command that couldn't be run.
        if (out < 0 || err < 0 || ::chdir(cwd.c_str()) != 0) ::_exit(127);
        ::dup2(out, 1);
        ::dup2(err, 2);
        std::vector<char*> args;
        // execv wants pointers to non-const characters. They point into `argv`, which lives until
        // the program is replaced, and the list must end with a null pointer.
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A run ended by a signal gets 128 plus its number, as a shell reports it: signal 11 gives
    // 139.
    f.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    f.out = readFile(outPath);
    f.err = readFile(errPath);
    return f;
}

// Works through a document from top to bottom, collecting script blocks until a command line uses
// them. Commands of one document share the scratch directory, so files left by one are there for
// the next.
class DocsExamples : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch_.ok());
        // With the link in place, paths such as scripts/... work from the scratch directory as
        // they do from the repository's top.
        fs::create_symlink(std::string(QV_SOURCE_DIR) + "/scripts", scratch_.file("scripts"));
    }

    // Runs every example of `doc`; the number of commands run.
    int runExamples(const std::string& doc) {
        const std::string text = readFile(std::string(QV_SOURCE_DIR) + "/" + doc);
        EXPECT_FALSE(text.empty()) << doc;
        struct Script {
            // Line of the block's fence, or 0 for a script read from the repository.
            int line;
            std::string text;
            // Set once a command has run the script; a block still unused at the end is reported.
            bool used = false;
        };
        std::vector<Script> scripts;
        int ran = 0;
        for (const Block& b : fencedBlocks(text)) {
            std::string first;
            for (const std::string& l : b.lines)
                if (!words(l).empty()) {
                    first = words(l)[0];
                    break;
                }
            const std::string where = doc + ":" + std::to_string(b.line);
            // The first word decides what a block is: commands are written with a path, such as
            // build/app/quorvel, and script commands have no slash there. A block that opens with
            // a shell comment therefore counts as a script.
            if (first.find('/') == std::string::npos) {
                std::string body;
                for (const std::string& l : b.lines) body += l + "\n";
                std::vector<runner::Command> commands;
                std::string error;
                // Parsed right away, so a mistake is reported at the block itself even if no
                // command uses it.
                EXPECT_TRUE(runner::parseScript(body, "example", commands, error)) << where << ": " << error;
                scripts.push_back({b.line, body});
                continue;
            }
            for (size_t i = 0; i < b.lines.size(); ++i) {
                std::vector<std::string> w = words(b.lines[i]);
                if (w.empty() || w[0][0] == '#') continue;
                std::string comment;
                // Everything from the first word starting with # is moved out of the arguments
                // into `comment`, where a stated exit code is looked for later.
                for (size_t k = 0; k < w.size(); ++k)
                    if (w[k][0] == '#') {
                        for (size_t j = k; j < w.size(); ++j) comment += " " + w[j];
                        w.resize(k);
                        break;
                    }
                const std::string at = doc + ":" + std::to_string(b.line + 1 + static_cast<int>(i));
                // Skipped commands aren't counted in the returned number.
                if (kBuilders.count(w[0])) continue;
                EXPECT_EQ(w[0], "build/app/quorvel") << at << ": an example this test cannot run";
                if (w[0] != "build/app/quorvel") continue;
                Script* script = nullptr;
                for (size_t k = 1; k + 1 < w.size(); ++k) {
                    if (w[k] != "--script") continue;
                    const std::string named = w[k + 1];
                    // A name that exists in the repository means that very file. For other names
                    // the nearest unused script block above is taken and saved in the scratch
                    // directory under this name.
                    if (fs::exists(std::string(QV_SOURCE_DIR) + "/" + named)) {
                        scripts.push_back({0, readFile(std::string(QV_SOURCE_DIR) + "/" + named), true});
                        // The pointer is good only until the next push_back, which may move the
                        // elements. It is used up within this command, before another script is
                        // added.
                        script = &scripts.back();
                    } else {
                        for (auto it = scripts.rbegin(); it != scripts.rend() && !script; ++it)
                            if (!it->used && it->line > 0) script = &*it;
                        EXPECT_TRUE(script) << at << ": no script block above for " << named;
                        if (!script) break;
                        script->used = true;
                        // The temporary stream closes at the end of this statement, so the script
                        // is completely written before the program reads it.
                        std::ofstream(scratch_.file(named)) << script->text;
                    }
                }
                EXPECT_TRUE(script) << at << ": no --script";
                if (!script) continue;
                int code = 0;
                std::smatch m;
                if (std::regex_search(comment, m, std::regex("exit code (\\d+)"))) code = std::stoi(m[1]);
                runCommand(w, script->text, code, at);
                ++ran;
            }
        }
        for (const Script& s : scripts) EXPECT_TRUE(s.used) << doc << ":" << s.line << ": a script no command runs";
        return ran;
    }

private:
    // Runs one documented command and holds its exit code, messages, state lines and pictures
    // against what the script's comments say. The script is parsed again here for the line numbers
    // of its commands.
    void runCommand(std::vector<std::string> argv, const std::string& script, int code, const std::string& at) {
        argv[0] = std::string(QV_BINARY_DIR) + "/app/quorvel";
        std::string stateOut, shots = scratch_.path();
        // A path like /tmp/s.jsonl becomes the same path below the scratch directory. This has to
        // come before the options are read, so that the places looked at later are the ones the
        // program was given.
        for (size_t k = 1; k < argv.size(); ++k)
            if (argv[k].rfind("/tmp/", 0) == 0) argv[k] = scratch_.path() + argv[k];
        for (size_t k = 1; k < argv.size(); ++k) {
            if (k + 1 < argv.size() && argv[k] == "--state-out") stateOut = argv[k + 1];
            if (k + 1 < argv.size() && argv[k] == "--shots") shots = argv[k + 1];
        }
        // The program ran in the scratch directory, so its relative paths are resolved from there,
        // not from the test's own directory.
        auto inScratch = [&](const std::string& p) { return p.empty() || p[0] == '/' ? p : scratch_.file(p); };
        const Finished f = spawn(scratch_.path(), argv);
        std::string own;  // the runner's own messages, among the game's log lines
        for (const std::string& l : splitLines(f.err))
            if (l.rfind("quorvel:", 0) == 0) own += l + "\n";
        EXPECT_EQ(f.code, code) << at << "\n" << own;

        std::vector<runner::Command> commands;
        std::string error;
        ASSERT_TRUE(runner::parseScript(script, "example", commands, error)) << at << ": " << error;
        const Stated said = statedBy(script, commands);
        // A run that stops at a stated message runs nothing after it.
        int lastLine = 1 << 30;
        for (const auto& [line, message] : said.messages) {
            EXPECT_TRUE(hasMessage(f.err, message)) << at << ": no \"" << message << "\" in\n" << f.err.substr(0, 2000);
            if (code != 0) lastLine = std::min(lastLine, line);
        }

        // State lines are on standard output unless the command sends them to a file.
        const std::string states = stateOut.empty() ? f.out : readFile(inScratch(stateOut));
        std::vector<rapidjson::Document> lines;
        for (const std::string& l : splitLines(states)) {
            rapidjson::Document d;
            d.Parse<rapidjson::kParseIterativeFlag>(l.c_str(), l.size());
            EXPECT_FALSE(d.HasParseError()) << at << ": " << l.substr(0, 200);
            // A line that failed to parse is kept too, so the lines after it still meet their own
            // `state` commands.
            lines.push_back(std::move(d));
        }
        size_t n = 0;
        for (const Stated::State& s : said.states) {
            if (s.line >= lastLine) break;
            ASSERT_LT(n, lines.size()) << at << ": no state line for script line " << s.line;
            // Matched by position: the first state line belongs to the first `state` command, and
            // so on.
            checkMembers(s.comment, lines[n++], at + " (script line " + std::to_string(s.line) + ")");
        }
        // A surplus line is an error as well, for example from a run that went on past the point
        // where it should have stopped.
        EXPECT_EQ(lines.size(), n) << at << ": state lines";
        for (const auto& [line, name] : said.shots) {
            if (line >= lastLine) continue;
            // Only the picture's presence is checked, not what it shows.
            EXPECT_TRUE(fs::exists(inScratch(shots) + "/" + name + ".png")) << at << ": " << name;
        }
    }

    qvtest::TempDir scratch_;
};

// The number of commands is fixed so that an example the parsing no longer recognises can't drop
// out unnoticed. Adding or removing one in the document means changing it here.
TEST_F(DocsExamples, TheScriptingGuideRunsAsWritten) { EXPECT_EQ(runExamples("docs/SCRIPTING.md"), 4); }

TEST_F(DocsExamples, TheReadmeRunsAsWritten) { EXPECT_EQ(runExamples("README.md"), 2); }

}  // namespace

namespace {

// The first cell, in backticks, of every row of the table under `heading` (down to the next
// heading of any level), with Markdown's escaped bars undone.
std::vector<std::string> firstCells(const std::string& doc, const std::string& heading) {
    std::vector<std::string> out;
    // True only between the wanted heading, which must match the whole line, and the next line
    // that starts with #.
    bool in = false;
    for (const std::string& line : splitLines(doc)) {
        if (line.rfind("#", 0) == 0) {
            in = line == heading;
            continue;
        }
        // The table's header and separator rows have no backtick after the bar, so they are passed
        // over here.
        if (!in || line.rfind("| `", 0) != 0) continue;
        // Three characters are skipped, the bar, the space and the backtick: from "| `wait N` |"
        // the second backtick is at 9, which leaves the six characters of "wait N".
        std::string cell = line.substr(3, line.find('`', 3) - 3);
        // Only the backslash is erased, so "a\|b" becomes "a|b", and the loop ends when no escaped
        // bar is left.
        for (size_t at; (at = cell.find("\\|")) != std::string::npos;) cell.erase(at, 1);
        out.push_back(cell);
    }
    return out;
}

// A command without arguments gets no trailing space, which would make it differ from its cell in
// the guide.
std::string usage(const std::string& name, const char* arguments) {
    return *arguments ? name + " " + arguments : name;
}

}  // namespace

// The guide's command tables name every command of the runner's table, in its order, with its
// arguments, and no other.
TEST(ScriptingGuide, NamesEveryCommandAndNoOther) {
    const std::string doc = readFile(std::string(QV_SOURCE_DIR) + "/docs/SCRIPTING.md");
    std::vector<std::string> table;
    for (const runner::CommandRow& row : runner::commandTable()) table.push_back(usage(row.name, row.arguments));
    // Whole lists are compared, so a renamed heading also fails: it gives an empty list.
    EXPECT_EQ(firstCells(doc, "## Commands"), table);

    std::vector<std::string> host;
    for (const runner::HostCommandRow& row : runner::hostCommandTable())
        host.push_back(usage(std::string("host ") + row.name, row.arguments));
    EXPECT_EQ(firstCells(doc, "### Host answers and settings"), host);
}
