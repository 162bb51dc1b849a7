// One life of the game in this process, for both front ends: reads the settings, points the
// engine at the data and asset directories, opens the store (and writes the --set keys), puts
// the desktop host in place, starts the game (AppDelegate) and, when it goes, takes all of it
// down again so another session can start afresh in the same process (scenario tests).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/runner/DataDirLock.h"
#include "app/runner/Options.h"
#include "host/DesktopHost.h"

namespace qv {
class FakeClock;
}

namespace runner {

class GameSession {
public:
    // The shipped asset directories (source, then generated) the game searches after --assets.
    static std::vector<std::string> shippedAssetDirs();

    GameSession() = default;
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Everything up to the game's start. headless: the virtual clock at --start-time (or the
    // real time now) and the frame size of --frame. False with messages on a settings or --set
    // error, or when another game holds the data directory (nothing of the game has started then).
    bool prepare(const AppOptions& options, bool headless, std::vector<std::string>& errors);
    // Launches the game: the one scene runs.
    void start();
    // Takes everything down (also done by the destructor).
    void close();

    qvhost::DesktopHost* host() const { return host_.get(); }
    qv::FakeClock* clock() const { return clock_.get(); }
    const std::string& dataDir() const { return dataDir_; }

private:
    std::unique_ptr<qvhost::DesktopHost> host_;
    std::shared_ptr<qv::FakeClock> clock_;
    std::string dataDir_;
    DataDirLock lock_;  // held from prepare to close
    std::vector<std::string> savedSearchPaths_;
    bool prepared_ = false;
};

}  // namespace runner
