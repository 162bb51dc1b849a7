/*
 * Turns script text into a list of checked commands and holds the tables that define the script
 * language. parseScript finds each line's first word in commandTable, and that row's parser checks
 * the arguments and stores them in the Command as numbers, a word or args; the row also carries
 * the HeadlessRunner handler for running it later. The host command has a second table of its own,
 * whose form strings drive parseHost. Nothing is run here, so a malformed line is found without
 * the game, while names and board cells that depend on its state pass through unchecked.
 */
#include "app/runner/Script.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "app/runner/HeadlessRunner.h"
#include "game/data/ConfigDataKeys.h"

namespace runner {

namespace {

// One day, which is 5184000 frames of 1/60 s.
constexpr double kMaxWait = 86400.0;
constexpr double kMaxCoordinate = 1e6;
constexpr int kMaxDragSteps = 10000;

// Splits on runs of white space. There is no quoting, so an argument cannot contain a space.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// The whole word must be a finite number: 1.5 and 1e3 pass, while 5s, inf and nan do not. out is
// left alone on failure.
bool number(const std::string& w, double& out) {
    if (w.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(w.c_str(), &end);
    if (end != w.c_str() + w.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Judges the value and not its spelling, so 3.0 and 1e3 count as whole. The bound keeps a later
// conversion to a 32-bit int defined.
bool wholeNumber(const std::string& w, double& out) {
    return number(w, out) && std::floor(out) == out && std::fabs(out) <= 2147483647.0;
}

// The permitted characters leave out path separators, and the first may not be a dot, so the name
// cannot hold a directory part or be "..".
bool safeName(const std::string& name) {
    if (name.empty() || name.size() > 100 || name[0] == '.') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}



using Words = std::vector<std::string>;

// Lets a parser set its message and fail in a single return statement.
bool refuse(std::string& why, std::string text) {
    why = std::move(text);
    return false;
}

// `count` numbers from w[from] on into c.numbers; whole numbers when `whole`.
bool numbers(const Words& w, Command& c, size_t from, size_t count, bool whole) {
    // w is indexed without a bounds check, so callers test w.size() first and rely on || to stop
    // there. A failure part way leaves the earlier numbers in c.
    for (size_t i = from; i < from + count; ++i) {
        double v = 0;
        if (!(whole ? wholeNumber(w[i], v) : number(w[i], v))) return false;
        // Whole numbers skip this limit, as wholeNumber has already held them to the int range.
        if (std::fabs(v) > kMaxCoordinate && !whole) return false;
        c.numbers.push_back(v);
    }
    return true;
}

bool parseWait(const Words& w, Command& c, std::string& why) {
    if (w.size() != 2 || !numbers(w, c, 1, 1, false) || c.numbers[0] < 0 || c.numbers[0] > kMaxWait)
        return refuse(why, "wait wants one number of seconds from 0 to 86400");
    return true;
}

bool parsePoint(const Words& w, Command& c, std::string& why) {
    if (w.size() != 3 || !numbers(w, c, 1, 2, false)) return refuse(why, w[0] + " wants a point: X Y");
    return true;
}

// The two calls append in turn, so drag 0 0 100 50 5 leaves 0, 0, 100, 50, 5 and the count of
// moves is numbers[4]. It is read separately because it must be whole while the points need not
// be.
bool parseDrag(const Words& w, Command& c, std::string& why) {
    if (w.size() != 6 || !numbers(w, c, 1, 4, false) || !numbers(w, c, 5, 1, true) || c.numbers[4] < 1 ||
        c.numbers[4] > kMaxDragSteps)
        return refuse(why, "drag wants X1 Y1 X2 Y2 and a count of moves from 1 to 10000");
    return true;
}

// Takes any whole numbers, negative ones too; whether the cell exists depends on the board in
// front when the command runs.
bool parseCell(const Words& w, Command& c, std::string& why) {
    if (w.size() != 3 || !numbers(w, c, 1, 2, true)) return refuse(why, "cell wants a column and a row: C R");
    return true;
}

// Leaves column and row alternating in numbers, the same layout as parseCell, which lets both
// commands share one handler. stroke 0 0 1 0 has four arguments and so two cells; a single pair is
// accepted. The subtraction cannot wrap, since parseScript skips lines without words.
bool parseStroke(const Words& w, Command& c, std::string& why) {
    const size_t argc = w.size() - 1;
    if (argc < 2 || argc % 2 != 0 || !numbers(w, c, 1, argc, true))
        return refuse(why, "stroke wants pairs of column and row: C1 R1 C2 R2 ...");
    return true;
}

bool parsePress(const Words& w, Command& c, std::string& why) {
    if (w.size() != 2) return refuse(why, "press wants one widget name");
    c.word = w[1];
    return true;
}

// Sets only the lower bounds; a chapter or level past the last one still parses.
bool parsePlay(const Words& w, Command& c, std::string& why) {
    if (w.size() != 3 || !numbers(w, c, 1, 2, true) || c.numbers[0] < 1 || c.numbers[1] < 1)
        return refuse(why, "play wants a chapter and a level, both from 1");
    return true;
}

bool parseSelect(const Words& w, Command& c, std::string& why) {
    if (w.size() != 2 || !numbers(w, c, 1, 1, true) || c.numbers[0] < 1)
        return refuse(why, "select wants a chapter, from 1");
    return true;
}

// Without a count c.numbers stays empty, which is how the handler can tell "all" from a number.
bool parseSolve(const Words& w, Command& c, std::string& why) {
    if (w.size() > 2 || (w.size() == 2 && (!numbers(w, c, 1, 1, true) || c.numbers[0] < 1)))
        return refuse(why, "solve wants nothing or a count of cells from 1");
    return true;
}

bool parseNothing(const Words& w, Command&, std::string& why) {
    if (w.size() != 1) return refuse(why, w[0] + " takes no arguments");
    return true;
}

bool parseMatchOver(const Words& w, Command& c, std::string& why) {
    if (w.size() != 2 || !numbers(w, c, 1, 1, true) || (c.numbers[0] != 0 && c.numbers[0] != 1))
        return refuse(why, "matchover wants the result: 0 the player won, 1 the opponent won");
    return true;
}

bool parseKey(const Words& w, Command& c, std::string& why) {
    if (w.size() != 2 || w[1] != "back") return refuse(why, "key knows only: key back");
    c.word = w[1];
    return true;
}

// Checks the arguments against the row's form, one letter for each: i a whole number, n seconds, b
// 0 or 1, anything else a word. Each argument is kept twice, as text in args and as a value in
// numbers, both in script order. host video 3 1 2 matches iii and gives the numbers 3, 1 and 2.
bool parseHost(const Words& w, Command& c, std::string& why) {
    if (w.size() < 2) return refuse(why, "host wants what it answers: " + hostUsage());
    const HostCommandRow* row = findHostCommand(w[1]);
    if (!row) return refuse(why, "unknown host answer; known: " + hostUsage());
    c.word = w[1];
    c.args.assign(w.begin() + 2, w.end());
    const std::string f = row->form;
    // Both sides count arguments only. The subtraction cannot wrap because at least two words were
    // required above, and the match is what makes w[i + 2] and the later w[2] valid.
    if (w.size() - 2 != f.size()) return refuse(why, "wrong arguments; known: " + hostUsage());
    for (size_t i = 0; i < f.size(); ++i) {
        const std::string& a = w[i + 2];
        double v = 0;
        switch (f[i]) {
            case 'i':
                if (!wholeNumber(a, v)) return refuse(why, "\"" + a + "\" is not a whole number");
                c.numbers.push_back(v);
                break;
            case 'n':
                if (!number(a, v) || v < 0 || v > 1e9) return refuse(why, "\"" + a + "\" is not a number of seconds");
                c.numbers.push_back(v);
                break;
            case 'b':
                if (a != "0" && a != "1") return refuse(why, "\"" + a + "\" is not 0 or 1");
                c.numbers.push_back(a == "1" ? 1 : 0);
                break;
            default:
                // A word takes up a place with 0, so numbers[i] and args[i] speak of the same
                // argument.
                c.numbers.push_back(0);
                break;
        }
    }
    // The word arguments stay in the text; check the ones with a fixed choice here.
    if (c.word == "ads" && w[2] != "complete" && w[2] != "close" && w[2] != "fail")
        return refuse(why, "host ads wants complete, close or fail");
    if (c.word == "hold" && w[2] != "on" && w[2] != "off") return refuse(why, "host hold wants on or off");
    return true;
}

bool parseStore(const Words& w, Command& c, std::string& why) {
    // A wrong word count and a missing '=' both end as npos, so one test covers them and w[1] is
    // not read when it is absent. The first '=' ends the key, so the value may contain more of
    // them or be empty.
    const size_t eq = w.size() == 2 ? w[1].find('=') : std::string::npos;
    if (eq == std::string::npos || !ConfigDataKeys::findKey(w[1].substr(0, eq)))
        return refuse(why, "store wants KEY=VALUE with a key the game keeps");
    c.word = w[1];
    return true;
}

// Any single word passes, since a code other than zh or en has a meaning too: English.
bool parseLanguage(const Words& w, Command& c, std::string& why) {
    if (w.size() != 2) return refuse(why, "language wants one language code (zh, en)");
    c.word = w[1];
    return true;
}

bool parseShot(const Words& w, Command& c, std::string& why) {
    if (w.size() != 2 || !safeName(w[1]))
        return refuse(why, "shot wants one file name of letters, digits, '_', '-' and '.'");
    c.word = w[1];
    return true;
}

}  // namespace

// Add a command here, give HeadlessRunner its handler and docs/SCRIPTING.md its row.
const std::vector<CommandRow>& commandTable() {
    using R = HeadlessRunner;
    // Built on the first call and kept for the life of the program, so row pointers held in
    // commands stay valid. The handlers are private members, and their addresses can be taken here
    // because HeadlessRunner names this function a friend.
    static const std::vector<CommandRow> table = {
        {"wait", "S", "advance S seconds of virtual time in frames of 1/60 s", parseWait, &R::runWait},
        {"down", "X Y", "a touch begins at a world point (design units, y up)", parsePoint, &R::runDown},
        {"move", "X Y", "the touch moves to a world point", parsePoint, &R::runMove},
        {"up", "X Y", "the touch ends at a world point", parsePoint, &R::runUp},
        {"tap", "X Y", "down and up at a world point", parsePoint, &R::runTap},
        {"drag", "X1 Y1 X2 Y2 N", "down, N evenly spaced moves, up", parseDrag, &R::runDrag},
        {"cell", "C R",
         "tap the centre of a cell of the front screen's board (one it does not have stops the run, exit 1)",
         parseCell, &R::runCells},
        {"stroke", "C1 R1 C2 R2 ...", "down on the first cell, through the others' centres, up", parseStroke,
         &R::runCells},
        {"press", "NAME",
         "tap the centre of the front-most visible widget named NAME; what lies on top takes the tap as from a "
         "finger, and a tap the widget does not get stops the run (exit 1)",
         parsePress, &R::runPress},
        {"play", "C L", "open level L of chapter C as the level select would", parsePlay, &R::runPlay},
        {"select", "C", "open the level select on chapter C", parseSelect, &R::runSelect},
        {"match", "", "open matchmaking as the main menu's match entry would", parseNothing, &R::runMatch},
        {"solve", "[N]", "one stroke through the first N cells (all when left out) of the front board's own solution",
         parseSolve, &R::runSolve},
        {"matchover", "R",
         "finish a ranked match with result R (0 the player won, 1 the opponent) against a freshly drawn "
         "opponent and show its result",
         parseMatchOver, &R::runMatchOver},
        {"achieve", "", "open the rank achievements", parseNothing, &R::runAchieve},
        {"key", "back", "the back key", parseKey, &R::runKey},
        {"host", "...", "a host answer or a host setting (hostCommandTable)", parseHost, &R::runHost},
        {"store", "KEY=VALUE", "write a store key as --set does and read the player's record afresh", parseStore,
         &R::runStore},
        {"language", "CODE",
         "the language on screen from now on (zh, en; any other English): the game starts over from its loading "
         "screen in it, store kept",
         parseLanguage, &R::runLanguage},
        {"state", "", "one JSON line describing the game", parseNothing, &R::runState},
        {"shot", "NAME", "NAME.png of the screen in the shots directory", parseShot, &R::runShot},
    };
    return table;
}

// The second column is the form read by parseHost and the third is the text shown to the user.
// They must agree: iib goes with three arguments, A B 0|1, and an empty form with empty text.
const std::vector<HostCommandRow>& hostCommandTable() {
    static const std::vector<HostCommandRow> table = {
        {"video", "iii", "RECEIVER KIND RESULT"}, {"inter", "ii", "KIND RESULT"},
        {"videoready", "iib", "A B 0|1"},         {"interready", "iib", "A B 0|1"},
        {"oppologin", "ww", "TOKEN SSOID"},       {"vivologin", "w", "NAME"},
        {"vivovideo", "b", "0|1"},                {"nativeload", "i", "N"},
        {"nativeclose", "", ""},                  {"away", "n", "SECONDS"},
        {"ads", "w", "complete|close|fail"},      {"hold", "w", "on|off"},
        {"deliver", "", ""},
    };
    return table;
}

// Compares exactly, case included, and returns null for an unknown name.
const CommandRow* findCommand(const std::string& name) {
    for (const CommandRow& row : commandTable())
        if (name == row.name) return &row;
    return nullptr;
}

const HostCommandRow* findHostCommand(const std::string& name) {
    for (const HostCommandRow& row : hostCommandTable())
        if (name == row.name) return &row;
    return nullptr;
}

std::string commandNames() {
    std::string out;
    for (const CommandRow& row : commandTable()) out += (out.empty() ? "" : ", ") + std::string(row.name);
    return out;
}

// Joins the rows as "host NAME ARGUMENTS" with bars between them. Rows with empty argument text,
// such as nativeclose, get no trailing space.
std::string hostUsage() {
    std::string out;
    for (const HostCommandRow& row : hostCommandTable()) {
        if (!out.empty()) out += " | ";
        out += std::string("host ") + row.name;
        if (*row.arguments) out += std::string(" ") + row.arguments;
    }
    return out;
}

// Stops at the first bad line with a message giving file, line and reason; out then still holds
// the commands before it. A text with only blank lines and comments succeeds with an empty list.
bool parseScript(const std::string& text, const std::string& fileName, std::vector<Command>& out,
                 std::string& error) {
    out.clear();
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        // Counted before blank and comment lines are skipped, so messages match the numbering of
        // an editor.
        ++lineNo;
        // getline removes only the newline, so a file with CRLF endings would keep the '\r' in the
        // text quoted by messages.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        // A '#' starts a comment anywhere, even inside a word: store K=a#b is read as K=a.
        const size_t hash = raw.find('#');
        const std::string line = hash == std::string::npos ? raw : raw.substr(0, hash);
        const std::vector<std::string> w = words(line);
        if (w.empty()) continue;

        auto fail = [&](const std::string& why) {
            error = fileName + ":" + std::to_string(lineNo) + ": " + why + " (\"" + line + "\")";
            return false;
        };
        Command c;
        c.line = lineNo;
        c.text = line;
        c.row = findCommand(w[0]);
        if (!c.row) return fail("unknown command \"" + w[0] + "\"; the commands are " + commandNames());
        std::string why;
        // The parser knows only the reason; fail adds the file name, line number and text around
        // it.
        if (!c.row->parse(w, c, why)) return fail(why);
        out.push_back(std::move(c));
    }
    return true;
}

}  // namespace runner
