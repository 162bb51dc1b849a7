/*
 * Turns the argument list into an AppOptions in one pass from left to right, writing each field as
 * its option is met, then applies two rules that need the whole list: headless-only options want
 * --headless, and --headless wants a script. The first problem ends the parse with a message in
 * error, and fields written before it keep their new values. Files and directories named by the
 * options are not opened or checked here.
 */
#include "app/runner/Options.h"

#include <cerrno>
#include <cstdlib>

namespace runner {

namespace {

// Splits at the first 'x', so 750x1334 gives 750 and 1334, while in 750x1334x2 the second part
// still holds a letter and fails. The width is written before the height is checked, so w can
// change even when the result is false.
bool parseSize(const std::string& text, int& w, int& h) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    auto part = [](const std::string& s, int& out) {
        // Five characters are enough for 16384 and keep atoi well inside int, where an overflow
        // would be undefined.
        if (s.empty() || s.size() > 5) return false;
        for (char c : s)
            if (c < '0' || c > '9') return false;
        out = std::atoi(s.c_str());
        return out >= 16 && out <= 16384;
    };
    return part(text.substr(0, x), w) && part(text.substr(x + 1), h);
}

// Writes out only on success. Empty text is refused first because strtoll would stop at its start,
// which is also its end, and the text would pass as 0.
bool parseEpoch(const std::string& text, int64_t& out) {
    if (text.empty()) return false;
    // strtoll reports overflow through errno but does not clear it on success, so a value left by
    // an earlier call would refuse a good number.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // Up to the year 9999: local-time conversions stay defined.
    if (errno != 0 || end != text.c_str() + text.size() || v < 0 || v > 253402300799LL) return false;
    out = v;
    return true;
}

}  // namespace

// The options listed as headless only are the ones parseOptions watches for; a new one belongs in
// both places.
std::string usageText() {
    return "usage: quorvel [options]\n"
           "       quorvel --headless --script FILE [options]\n"
           "\n"
           "  --settings FILE      settings (JSON; see settings.example.json)\n"
           "  --data-dir DIR       where the store and the path files live; without it the game\n"
           "                       uses the settings' data_dir, else $XDG_DATA_HOME/quorvel or\n"
           "                       ~/.local/share/quorvel, and a headless run a fresh temporary\n"
           "                       directory removed at the end. One game at a time per directory.\n"
           "  --assets DIR         searched before the shipped assets (its files override theirs)\n"
           "  --platform NAME      the host's platform channel (e.g. VivoNative)\n"
           "  --set KEY=VALUE      write a store key before the game starts (repeatable);\n"
           "                       --set language=zh|en sets the language on screen instead\n"
           "  --frame WxH          the frame in pixels (headless: default 750x1334)\n"
           "  --quiet              no log lines on standard error (nor the audio library's)\n"
           "\n"
           "headless only (refused without --headless):\n"
           "  --script FILE        the script to play (one command a line; docs/SCRIPTING.md)\n"
           "  --state-out FILE     where `state` lines go (default: standard output)\n"
           "  --shots DIR          where `shot NAME` writes NAME.png (default: .)\n"
           "  --start-time EPOCH   wall-clock seconds the virtual clock starts at\n"
           "  --peak-rss           print the peak resident memory at the end\n"
           "\n"
           "exit codes: 0 done; 1 no window, or a script line names what is not there (a widget,\n"
           "            a cell); 2 a bad option, script or settings file, or a data directory in use\n";
}

bool parseOptions(const std::vector<std::string>& args, AppOptions& out, std::string& error) {
    // The first option given that only the headless runner uses; the window would ignore it.
    std::string headlessOnly;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Only noted here and judged after the loop, because --headless may still follow:
        // --peak-rss --headless --script F is accepted.
        if (headlessOnly.empty() &&
            (a == "--script" || a == "--state-out" || a == "--shots" || a == "--start-time" || a == "--peak-rss"))
            headlessOnly = a;
        // Takes the next argument as it stands, even one that starts with dashes, and moves i past
        // it so the loop does not read it as an option.
        auto value = [&](std::string& field) {
            if (i + 1 >= args.size()) {
                error = a + " wants a value";
                return false;
            }
            field = args[++i];
            return true;
        };
        if (a == "--help" || a == "-h") out.help = true;
        else if (a == "--headless") out.headless = true;
        else if (a == "--quiet") out.quiet = true;
        else if (a == "--peak-rss") out.peakRss = true;
        else if (a == "--script") { if (!value(out.script)) return false; }
        else if (a == "--state-out") { if (!value(out.stateOut)) return false; }
        else if (a == "--shots") { if (!value(out.shotsDir)) return false; }
        else if (a == "--data-dir") { if (!value(out.dataDir)) return false; }
        else if (a == "--assets") { if (!value(out.assetsDir)) return false; }
        else if (a == "--settings") { if (!value(out.settingsFile)) return false; }
        else if (a == "--platform") { if (!value(out.platform)) return false; }
        else if (a == "--set") {
            std::string s;
            if (!value(s)) return false;
            out.sets.push_back(s);
        } else if (a == "--frame") {
            std::string s;
            if (!value(s)) return false;
            if (!parseSize(s, out.frameWidth, out.frameHeight)) {
                error = "--frame wants WxH in pixels (16 to 16384 each), got \"" + s + "\"";
                return false;
            }
            // Tells a size asked for from the default, even when both are 750x1334.
            out.frameGiven = true;
        } else if (a == "--start-time") {
            std::string s;
            if (!value(s)) return false;
            int64_t t = 0;
            if (!parseEpoch(s, t)) {
                error = "--start-time wants seconds since the epoch, got \"" + s + "\"";
                return false;
            }
            out.startTime = t;
        } else {
            error = "unknown option \"" + a + "\"";
            return false;
        }
    }
    // --help lifts both closing checks, so usage can be asked for with an otherwise incomplete
    // line.
    if (!out.headless && !headlessOnly.empty() && !out.help) {
        error = headlessOnly + " is an option of the headless runner; add --headless";
        return false;
    }
    if (out.headless && out.script.empty() && !out.help) {
        error = "--headless wants --script FILE";
        return false;
    }
    return true;
}

}  // namespace runner
