// One `state` line of the headless runner: a JSON object describing the game as it stands.
//
//   "t"         virtual seconds since the start
//   "loading"   the loading screen is up
//   "screen"    RegisterLayerName of the front screen, -1 when none
//   "exitDialog" the exit dialog is shown
//   "chapter", "level", "playState"  of the board on the front screen (null when none)
//   "map", "path"  that board's cells and the cat's path as [x, y] lists
//   "levelSelect" the level select in front (null otherwise): chapter, slot, stripX, restX,
//               tip, pages (chapter per panel, 0 empty), locked, scroll, rowHeight, tiles
//               (n, open, stars, rects, marker per tile of the shown chapter)
//   "coins"     cat coins
//   "toasts"    the texts of the floating tips up now
//   "store"     every key of the key-value store with its value
//   "events"    analytics event ids sent since the previous state
//   "log"       log lines since the previous state
//   "host"      what the desktop host shows: banner, native slot, ads shown, pages opened
#pragma once

#include <string>
#include <vector>

#include "host/DesktopHost.h"

namespace runner {

struct StateInputs {
    double seconds = 0.0;
    std::vector<std::string> events;
    std::vector<std::string> log;
    qvhost::HostState host;
};

// The line, without its newline; reads the running game (main thread).
std::string buildStateLine(const StateInputs& in);

// The event id of one line of the host's analytics log, or "" when the line is not one.
std::string eventIdOfAnalyticsLine(const std::string& line);

}  // namespace runner
