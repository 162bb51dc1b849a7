// The game without a window: the real game, started by a GameSession on a virtual clock, driven
// by a script (Script.h) in frames of 1/60 s. Host answers are made deterministic by letting the
// host's thread finish after every frame, so whatever a frame asked of the host is answered at
// the start of the next one.
//
// Without --data-dir the run gets a fresh temporary data directory, removed at the end, so a
// script never plays on the player's own save.
//
// Exit codes: 0 when the script ends or the game ends itself; 1 when a line names something that
// is not there (a widget, a cell of the board) or a press whose tap another node took; 2 for a
// script that cannot be read or is malformed, a bad option, a settings error or a data
// directory in use by another game.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/runner/GameSession.h"
#include "app/runner/Options.h"
#include "app/runner/Script.h"
#include "engine/core/Types.h"

namespace qv {
class Node;
}

namespace runner {

class HeadlessRunner {
public:
    static constexpr int kFramesPerSecond = 60;

    // out: state lines when no --state-out is given; err: the runner's own messages.
    HeadlessRunner(AppOptions options, std::ostream& out, std::ostream& err);
    ~HeadlessRunner();
    HeadlessRunner(const HeadlessRunner&) = delete;
    HeadlessRunner& operator=(const HeadlessRunner&) = delete;

    // Reads options.script and runs it.
    int run();
    // Runs script text; name only names it in messages.
    int runScript(const std::string& text, const std::string& name);

    // Virtual seconds since the start.
    double virtualSeconds() const;

private:
    struct LogBuffer;

    int execute(const std::vector<Command>& commands, const std::string& name);
    // false: stop with exit code `code`.
    bool step(const Command& c, const std::string& name, int& code);
    void frame();
    void frames(long count);
    bool ended() const;

    void touchDown(const qv::Vec2& p);
    void touchMove(const qv::Vec2& p);
    void touchUp(const qv::Vec2& p);
    // The command table's handlers (Script.cpp), one per command; false stops the run with `code`.
    friend const std::vector<CommandRow>& commandTable();
    bool runWait(const Command& c, const std::string& name, int& code);
    bool runDown(const Command& c, const std::string& name, int& code);
    bool runMove(const Command& c, const std::string& name, int& code);
    bool runUp(const Command& c, const std::string& name, int& code);
    bool runTap(const Command& c, const std::string& name, int& code);
    bool runDrag(const Command& c, const std::string& name, int& code);
    bool runCells(const Command& c, const std::string& name, int& code);  // cell and stroke
    bool runPress(const Command& c, const std::string& name, int& code);
    bool runPlay(const Command& c, const std::string& name, int& code);
    bool runSelect(const Command& c, const std::string& name, int& code);
    bool runSolve(const Command& c, const std::string& name, int& code);
    bool runMatch(const Command& c, const std::string& name, int& code);
    bool runMatchOver(const Command& c, const std::string& name, int& code);
    bool runAchieve(const Command& c, const std::string& name, int& code);
    bool runKey(const Command& c, const std::string& name, int& code);
    bool runHost(const Command& c, const std::string& name, int& code);
    bool runStore(const Command& c, const std::string& name, int& code);
    bool runLanguage(const Command& c, const std::string& name, int& code);
    bool runState(const Command& c, const std::string& name, int& code);
    bool runShot(const Command& c, const std::string& name, int& code);

    void host(const Command& c);
    bool press(const Command& c, const std::string& name);
    // A ranked match as matchmaking and match play would leave it when it ends with `result`:
    // its levels drawn, an opponent drawn, the result set; then the result screen.
    void finishMatch(int result);
    enum class CellLookup { Found, NoBoard, OffBoard };
    // The world point of a cell of the front screen's board.
    CellLookup cellPoint(int column, int row, qv::Vec2& out) const;
    // A fresh directory for a run without --data-dir, and its removal at the end.
    bool makeTemporaryDataDir();
    void removeTemporaryDataDir();
    void writeState();
    void shot(const std::string& fileName);
    std::vector<std::string> takeEvents();
    void reportPeakMemory();

    AppOptions options_;
    std::ostream& out_;
    std::ostream& err_;
    std::unique_ptr<std::ostream> stateFile_;
    std::unique_ptr<GameSession> session_;
    std::string temporaryDataDir_;  // made by this runner, removed at the end
    std::shared_ptr<LogBuffer> log_;
    int64_t startMicros_ = 0;
    long frames_ = 0;
    double awaySeconds_ = 0.0;
    uint64_t analyticsOffset_ = 0;
};

// The peak resident memory of this process in kB.
long peakResidentKb();

}  // namespace runner
