#include "app/runner/Script.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

#include "game/data/ConfigDataKeys.h"

namespace runner {

const char* const kCommands = "wait, down, move, up, tap, drag, cell, stroke, press, play, select, match, solve, matchover, achieve, key, host, store, language, state, shot";

const char* const kHostUsage =
    "host video RECEIVER KIND RESULT | host inter KIND RESULT | host videoready A B 0|1 | "
    "host interready A B 0|1 | host oppologin TOKEN SSOID | host vivologin NAME | host vivovideo 0|1 | "
    "host nativeload N | host nativeclose | host away SECONDS | host ads complete|close|fail | "
    "host hold on|off | host deliver";

namespace {

constexpr double kMaxWait = 86400.0;
constexpr double kMaxCoordinate = 1e6;
constexpr int kMaxDragSteps = 10000;

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

bool number(const std::string& w, double& out) {
    if (w.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(w.c_str(), &end);
    if (end != w.c_str() + w.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool wholeNumber(const std::string& w, double& out) {
    return number(w, out) && std::floor(out) == out && std::fabs(out) <= 2147483647.0;
}

bool safeName(const std::string& name) {
    if (name.empty() || name.size() > 100 || name[0] == '.') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// Arguments of the host subcommands: 'i' a whole number, 'n' any number >= 0, 'b' 0 or 1,
// 'w' a word.
const std::map<std::string, std::string>& hostForms() {
    static const std::map<std::string, std::string> forms = {
        {"video", "iii"},     {"inter", "ii"},   {"videoready", "iib"}, {"interready", "iib"},
        {"oppologin", "ww"},  {"vivologin", "w"}, {"vivovideo", "b"},    {"nativeload", "i"},
        {"nativeclose", ""},  {"away", "n"},      {"ads", "w"},          {"hold", "w"},
        {"deliver", ""},
    };
    return forms;
}

}  // namespace

bool parseScript(const std::string& text, const std::string& fileName, std::vector<Command>& out,
                 std::string& error) {
    out.clear();
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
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
        const std::string& verb = w[0];
        const size_t argc = w.size() - 1;

        // n numbers after the verb; whole numbers when `whole`.
        auto numbers = [&](size_t from, size_t count, bool whole) {
            for (size_t i = from; i < from + count; ++i) {
                double v = 0;
                if (!(whole ? wholeNumber(w[i], v) : number(w[i], v))) return false;
                if (std::fabs(v) > kMaxCoordinate && !whole) return false;
                c.numbers.push_back(v);
            }
            return true;
        };

        if (verb == "wait") {
            c.kind = Command::Kind::Wait;
            if (argc != 1 || !numbers(1, 1, false) || c.numbers[0] < 0 || c.numbers[0] > kMaxWait)
                return fail("wait wants one number of seconds from 0 to 86400");
        } else if (verb == "down" || verb == "move" || verb == "up" || verb == "tap") {
            c.kind = verb == "down" ? Command::Kind::Down
                     : verb == "move" ? Command::Kind::Move
                     : verb == "up"   ? Command::Kind::Up
                                      : Command::Kind::Tap;
            if (argc != 2 || !numbers(1, 2, false)) return fail(verb + " wants a point: X Y");
        } else if (verb == "drag") {
            c.kind = Command::Kind::Drag;
            if (argc != 5 || !numbers(1, 4, false) || !numbers(5, 1, true) || c.numbers[4] < 1 ||
                c.numbers[4] > kMaxDragSteps)
                return fail("drag wants X1 Y1 X2 Y2 and a count of moves from 1 to 10000");
        } else if (verb == "cell") {
            c.kind = Command::Kind::Cell;
            if (argc != 2 || !numbers(1, 2, true)) return fail("cell wants a column and a row: C R");
        } else if (verb == "stroke") {
            c.kind = Command::Kind::Stroke;
            if (argc < 2 || argc % 2 != 0 || !numbers(1, argc, true))
                return fail("stroke wants pairs of column and row: C1 R1 C2 R2 ...");
        } else if (verb == "press") {
            c.kind = Command::Kind::Press;
            if (argc != 1) return fail("press wants one widget name");
            c.word = w[1];
        } else if (verb == "play") {
            c.kind = Command::Kind::Play;
            if (argc != 2 || !numbers(1, 2, true) || c.numbers[0] < 1 || c.numbers[1] < 1)
                return fail("play wants a chapter and a level, both from 1");
        } else if (verb == "select") {
            c.kind = Command::Kind::Select;
            if (argc != 1 || !numbers(1, 1, true) || c.numbers[0] < 1)
                return fail("select wants a chapter, from 1");
        } else if (verb == "solve") {
            c.kind = Command::Kind::Solve;
            if (argc > 1 || (argc == 1 && (!numbers(1, 1, true) || c.numbers[0] < 1)))
                return fail("solve wants nothing or a count of cells from 1");
        } else if (verb == "match") {
            c.kind = Command::Kind::Match;
            if (argc != 0) return fail("match takes no arguments");
        } else if (verb == "matchover") {
            c.kind = Command::Kind::MatchOver;
            if (argc != 1 || !numbers(1, 1, true) || (c.numbers[0] != 0 && c.numbers[0] != 1))
                return fail("matchover wants the result: 0 the player won, 1 the opponent won");
        } else if (verb == "achieve") {
            c.kind = Command::Kind::Achieve;
            if (argc != 0) return fail("achieve takes no arguments");
        } else if (verb == "key") {
            c.kind = Command::Kind::Key;
            if (argc != 1 || w[1] != "back") return fail("key knows only: key back");
            c.word = w[1];
        } else if (verb == "host") {
            c.kind = Command::Kind::Host;
            if (argc < 1) return fail(std::string("host wants what it answers: ") + kHostUsage);
            auto form = hostForms().find(w[1]);
            if (form == hostForms().end()) return fail(std::string("unknown host answer; known: ") + kHostUsage);
            c.word = w[1];
            c.args.assign(w.begin() + 2, w.end());
            const std::string& f = form->second;
            if (argc - 1 != f.size()) return fail(std::string("wrong arguments; known: ") + kHostUsage);
            for (size_t i = 0; i < f.size(); ++i) {
                const std::string& a = w[i + 2];
                double v = 0;
                switch (f[i]) {
                    case 'i':
                        if (!wholeNumber(a, v)) return fail("\"" + a + "\" is not a whole number");
                        c.numbers.push_back(v);
                        break;
                    case 'n':
                        if (!number(a, v) || v < 0 || v > 1e9) return fail("\"" + a + "\" is not a number of seconds");
                        c.numbers.push_back(v);
                        break;
                    case 'b':
                        if (a != "0" && a != "1") return fail("\"" + a + "\" is not 0 or 1");
                        c.numbers.push_back(a == "1" ? 1 : 0);
                        break;
                    default:
                        c.numbers.push_back(0);
                        break;
                }
            }
            // The word arguments stay in the text; check the ones with a fixed choice here.
            if (c.word == "ads" && w[2] != "complete" && w[2] != "close" && w[2] != "fail")
                return fail("host ads wants complete, close or fail");
            if (c.word == "hold" && w[2] != "on" && w[2] != "off") return fail("host hold wants on or off");
        } else if (verb == "state") {
            c.kind = Command::Kind::State;
            if (argc != 0) return fail("state takes no arguments");
        } else if (verb == "store") {
            c.kind = Command::Kind::Store;
            const size_t eq = argc == 1 ? w[1].find('=') : std::string::npos;
            if (eq == std::string::npos || !ConfigDataKeys::findKey(w[1].substr(0, eq)))
                return fail("store wants KEY=VALUE with a key the game keeps");
            c.word = w[1];
        } else if (verb == "language") {
            c.kind = Command::Kind::Language;
            if (argc != 1) return fail("language wants one language code (zh, en)");
            c.word = w[1];
        } else if (verb == "shot") {
            c.kind = Command::Kind::Shot;
            if (argc != 1 || !safeName(w[1]))
                return fail("shot wants one file name of letters, digits, '_', '-' and '.'");
            c.word = w[1];
        } else {
            return fail("unknown command \"" + verb + "\"; the commands are " + kCommands);
        }
        out.push_back(std::move(c));
    }
    return true;
}

}  // namespace runner
