// The command line of the game, shared by the desktop game and the headless runner.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace runner {

struct AppOptions {
    bool help = false;
    bool headless = false;
    std::string script;      // headless: the script to run
    std::string stateOut;    // headless: where state lines go ("" standard output)
    std::string shotsDir;    // headless: where shot NAME writes ("" the current directory)
    std::string dataDir;     // overrides the settings' data directory
    std::string assetsDir;   // searched first, before the settings' and the shipped assets
    std::string settingsFile;
    std::string platform;    // overrides the settings' platform channel
    std::optional<int64_t> startTime;  // headless: epoch seconds the virtual clock starts at
    int frameWidth = 750;
    int frameHeight = 1334;
    bool frameGiven = false;
    std::vector<std::string> sets;  // KEY=VALUE, in order
    // The system's language; "" reads the desktop's locale (LC_ALL, LC_MESSAGES, LANG).
    std::string systemLocale;
    bool quiet = false;      // no log lines on standard error
    bool peakRss = false;    // print the peak resident memory at the end
};

// False with a message for an unknown or incomplete option.
bool parseOptions(const std::vector<std::string>& args, AppOptions& out, std::string& error);
std::string usageText();

}  // namespace runner
