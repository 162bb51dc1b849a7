#include "app/runner/HeadlessRunner.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/runner/StateDump.h"
#include "app/runner/StoreKeys.h"
#include "engine/core/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/scene/Scene.h"
#include "engine/system/HttpClient.h"
#include "engine/system/UserDefault.h"
#include "engine/ui/Widget.h"
#include "game/data/ConfigData.h"
#include "game/data/Language.h"
#include "game/match/MatchConfig.h"
#include "game/platform/NativeCallbacks.h"
#include "game/play/BoardModel.h"
#include "game/shell/AppDelegate.h"
#include "game/shell/BaseFrame.h"
#include "game/shell/GameLanguage.h"
#include "game/shell/GameScene.h"
#include "game/shell/ScreenRoles.h"
#include "host/DesktopHost.h"

#include "app/desktop/SdlBackend.h"

namespace runner {

namespace {

constexpr int kTouchId = 0;

qv::EventDispatcher* dispatcher() { return qv::Director::getInstance()->getEventDispatcher(); }

// Widgets named `name` in drawing order (a node's own pictures and children below zero, the
// node, then the rest), so the last one is the front-most. Own pictures count because widgets
// moved onto a button's face live under it.
void collectWidgets(qv::Node* node, const std::string& name, std::vector<qv::ui::Widget*>& out) {
    if (!node || !node->isVisible()) return;
    const auto& own = node->getProtectedChildren();
    const auto& children = node->getChildren();
    size_t p = 0, i = 0;
    for (; p < own.size() && own[p]->getLocalZOrder() < 0; ++p) collectWidgets(own[p], name, out);
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) collectWidgets(children[i], name, out);
    if (node->getName() == name)
        if (auto* w = dynamic_cast<qv::ui::Widget*>(node)) out.push_back(w);
    for (; p < own.size(); ++p) collectWidgets(own[p], name, out);
    for (; i < children.size(); ++i) collectWidgets(children[i], name, out);
}

BaseFrame* frontScreen() {
    GameScene* scene = GameScene::getSharedLayer();
    if (!scene) return nullptr;
    const int front = scene->getFrontScreenName();
    return front < 0 ? nullptr : scene->getScreen(static_cast<RegisterLayerName>(front));
}

// Web answers come from a worker on wall time; holding the script until each one is posted
// makes it reach the game at the same frame on every run, however loaded the machine.
void waitForWebAnswers() { qv::HttpClient::getInstance().waitIdle(); }

}  // namespace

// Every log line since the last state, from any thread.
struct HeadlessRunner::LogBuffer {
    std::mutex mutex;
    std::vector<std::string> lines;
    std::vector<std::string> take() {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }
};

long peakResidentKb() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return usage.ru_maxrss;  // kB on Linux
}

HeadlessRunner::HeadlessRunner(AppOptions options, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), out_(out), err_(err), log_(std::make_shared<LogBuffer>()) {}

HeadlessRunner::~HeadlessRunner() {
    session_.reset();
    removeTemporaryDataDir();
    qv::log::setSink({});
    qv::log::setQuiet(false);
}

double HeadlessRunner::virtualSeconds() const {
    return static_cast<double>(frames_) / kFramesPerSecond + awaySeconds_;
}

int HeadlessRunner::run() {
    // A directory opens like a file and reads as nothing: it would run an empty script.
    std::error_code ec;
    if (std::filesystem::is_directory(options_.script, ec)) {
        err_ << "quorvel: the script \"" << options_.script << "\" cannot be read: it is a directory\n";
        return 2;
    }
    std::ifstream in(options_.script, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        err_ << "quorvel: the script \"" << options_.script << "\" cannot be read\n";
        return 2;
    }
    return runScript(text.str(), options_.script);
}

int HeadlessRunner::runScript(const std::string& text, const std::string& name) {
    std::vector<Command> commands;
    std::string error;
    if (!parseScript(text, name, commands, error)) {
        err_ << "quorvel: " << error << "\n";
        return 2;
    }
    if (!options_.stateOut.empty()) {
        stateFile_ = std::make_unique<std::ofstream>(options_.stateOut, std::ios::binary | std::ios::trunc);
        if (!*stateFile_) {
            err_ << "quorvel: the state file \"" << options_.stateOut << "\" cannot be written\n";
            return 2;
        }
    }

    std::weak_ptr<LogBuffer> weak = log_;
    qv::log::setQuiet(options_.quiet);
    qv::log::setSink([weak](const std::string& line) {
        if (auto buffer = weak.lock()) {
            std::lock_guard<std::mutex> lock(buffer->mutex);
            buffer->lines.push_back(line);
        }
    });

    // A run without --data-dir never touches the player's own save.
    if (options_.dataDir.empty()) {
        if (!makeTemporaryDataDir()) {
            err_ << "quorvel: no temporary data directory could be made; give one with --data-dir\n";
            return 2;
        }
        QV_LOG("runner: data directory %s (removed at the end)", options_.dataDir.c_str());
    }

    session_ = std::make_unique<GameSession>();
    std::vector<std::string> errors;
    if (!session_->prepare(options_, true, errors)) {
        for (const auto& e : errors) err_ << "quorvel: " << e << "\n";
        session_.reset();
        removeTemporaryDataDir();
        return 2;
    }
    startMicros_ = session_->clock()->nowMicros();
    std::error_code ec;
    analyticsOffset_ = std::filesystem::exists(session_->host()->analyticsPath(), ec)
                           ? std::filesystem::file_size(session_->host()->analyticsPath(), ec)
                           : 0;
    session_->start();

    const int code = execute(commands, name);
    session_.reset();
    removeTemporaryDataDir();
    // Read last: closing the session (store flush, teardown) can still raise the high-water mark.
    if (options_.peakRss) reportPeakMemory();
    return code;
}

bool HeadlessRunner::makeTemporaryDataDir() {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) return false;
    std::string pattern = (base / "quorvel-run-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return false;
    temporaryDataDir_ = pattern;
    options_.dataDir = pattern;
    return true;
}

void HeadlessRunner::removeTemporaryDataDir() {
    if (temporaryDataDir_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(temporaryDataDir_, ec);
    if (ec) err_ << "quorvel: the temporary data directory \"" << temporaryDataDir_ << "\" could not be removed\n";
    options_.dataDir.clear();
    temporaryDataDir_.clear();
}

int HeadlessRunner::execute(const std::vector<Command>& commands, const std::string& name) {
    for (const Command& c : commands) {
        if (ended()) return 0;
        int code = 0;
        if (!step(c, name, code)) return code;
    }
    return 0;
}

bool HeadlessRunner::ended() const {
    const qv::Director* d = qv::Director::peekInstance();
    return !d || d->hasEnded();
}

void HeadlessRunner::frame() {
    ++frames_;
    const int64_t micros = startMicros_ + static_cast<int64_t>(awaySeconds_ * 1e6) +
                           static_cast<int64_t>(frames_) * 1000000 / kFramesPerSecond;
    session_->clock()->setMicros(micros);
    qv::Director::getInstance()->mainLoop(1.f / kFramesPerSecond);
    // What this frame asked of the host and of the web is answered by the start of the next one.
    session_->host()->waitIdle();
    waitForWebAnswers();
}

void HeadlessRunner::frames(long count) {
    for (long i = 0; i < count && !ended(); ++i) frame();
}

void HeadlessRunner::touchDown(const qv::Vec2& p) { dispatcher()->handleTouchBegan(kTouchId, p); }
void HeadlessRunner::touchMove(const qv::Vec2& p) { dispatcher()->handleTouchMoved(kTouchId, p); }
void HeadlessRunner::touchUp(const qv::Vec2& p) { dispatcher()->handleTouchEnded(kTouchId, p); }

bool HeadlessRunner::step(const Command& c, const std::string& name, int& code) {
    return (this->*c.row->handle)(c, name, code);
}

namespace {

qv::Vec2 pointAt(const std::vector<double>& n, size_t i) {
    return qv::Vec2(static_cast<float>(n[i]), static_cast<float>(n[i + 1]));
}

std::string whereIn(const std::string& name, const Command& c) { return name + ":" + std::to_string(c.line) + ": "; }

}  // namespace

bool HeadlessRunner::runWait(const Command& c, const std::string&, int&) {
    frames(std::lround(c.numbers[0] * kFramesPerSecond));
    return true;
}

bool HeadlessRunner::runDown(const Command& c, const std::string&, int&) {
    touchDown(pointAt(c.numbers, 0));
    return true;
}

bool HeadlessRunner::runMove(const Command& c, const std::string&, int&) {
    touchMove(pointAt(c.numbers, 0));
    return true;
}

bool HeadlessRunner::runUp(const Command& c, const std::string&, int&) {
    touchUp(pointAt(c.numbers, 0));
    return true;
}

bool HeadlessRunner::runTap(const Command& c, const std::string&, int&) {
    const qv::Vec2 p = pointAt(c.numbers, 0);
    touchDown(p);
    touchUp(p);
    return true;
}

bool HeadlessRunner::runDrag(const Command& c, const std::string&, int&) {
    const qv::Vec2 from = pointAt(c.numbers, 0);
    const qv::Vec2 to = pointAt(c.numbers, 2);
    const int steps = static_cast<int>(c.numbers[4]);
    touchDown(from);
    for (int i = 1; i <= steps; ++i) touchMove(from + (to - from) * (static_cast<float>(i) / steps));
    touchUp(to);
    return true;
}

bool HeadlessRunner::runCells(const Command& c, const std::string& name, int& code) {
    const auto& n = c.numbers;
    std::vector<qv::Vec2> points;
    for (size_t i = 0; i + 1 < n.size(); i += 2) {
        const int column = static_cast<int>(n[i]), row = static_cast<int>(n[i + 1]);
        qv::Vec2 p;
        switch (cellPoint(column, row, p)) {
            case CellLookup::Found: break;
            case CellLookup::NoBoard:
                // The board comes and goes with the screens: nothing to touch is not a
                // fault of the script.
                err_ << "quorvel: " << whereIn(name, c) << "no board on the front screen; \"" << c.text
                     << "\" does nothing\n";
                QV_LOG("runner: line %d: no board on the front screen", c.line);
                return true;
            case CellLookup::OffBoard:
                // A cell the level does not have names something that is not there,
                // like a widget that is not there.
                err_ << "quorvel: " << whereIn(name, c) << "(" << column << ", " << row
                     << ") is not a cell of the board on the front screen\n";
                code = 1;
                return false;
        }
        points.push_back(p);
    }
    touchDown(points.front());
    for (size_t i = 1; i < points.size(); ++i) touchMove(points[i]);
    touchUp(points.back());
    return true;
}

bool HeadlessRunner::runPress(const Command& c, const std::string& name, int& code) {
    if (press(c, name)) return true;
    code = 1;
    return false;
}

bool HeadlessRunner::runPlay(const Command& c, const std::string&, int&) {
    if (GameScene* scene = GameScene::getSharedLayer()) {
        // The level select is in front when it opens a level, so the play screen was
        // left (onLeft) before it is laid out again; from the play screen itself it must
        // be left here, or the last level's hand and body stay on the new one.
        BaseFrame* front = frontScreen();
        if (front && front == scene->getScreen(kLayerGame)) front->onLeft();
        scene->jumpToGameLayer(static_cast<unsigned>(c.numbers[0]), static_cast<unsigned>(c.numbers[1]));
    }
    return true;
}

bool HeadlessRunner::runSelect(const Command& c, const std::string&, int&) {
    if (GameScene* scene = GameScene::getSharedLayer()) scene->jumpToLevelLayer(static_cast<int>(c.numbers[0]));
    return true;
}

bool HeadlessRunner::runSolve(const Command& c, const std::string& name, int&) {
    // The level's cells are stored in the order of its solution.
    BaseFrame* screen = frontScreen();
    auto* board = dynamic_cast<BoardScreen*>(screen);
    const BoardModel* model = board ? board->getBoardModel() : nullptr;
    std::vector<qv::Vec2> points;
    const size_t want = c.numbers.empty() ? static_cast<size_t>(-1) : static_cast<size_t>(c.numbers[0]);
    if (model)
        for (const qv::Vec2& p : model->getMap()) {
            if (points.size() >= want) break;
            for (const BoardCell& cell : model->getCells())
                if (cell.point == p) points.push_back(screen->convertToWorldSpace(cell.centre));
        }
    if (points.empty()) {
        err_ << "quorvel: " << whereIn(name, c) << "no board on the front screen; \"" << c.text << "\" does nothing\n";
        return true;
    }
    touchDown(points.front());
    for (size_t i = 1; i < points.size(); ++i) touchMove(points[i]);
    touchUp(points.back());
    return true;
}

bool HeadlessRunner::runMatch(const Command&, const std::string&, int&) {
    // The menu's match entry checks coins and the network before it opens matchmaking;
    // this opens it as it is.
    if (GameScene* scene = GameScene::getSharedLayer()) scene->jumpToMatchView();
    return true;
}

bool HeadlessRunner::runMatchOver(const Command& c, const std::string&, int&) {
    finishMatch(static_cast<int>(c.numbers[0]));
    return true;
}

bool HeadlessRunner::runAchieve(const Command&, const std::string&, int&) {
    if (GameScene* scene = GameScene::getSharedLayer()) scene->jumpToAchieveLayer();
    return true;
}

bool HeadlessRunner::runKey(const Command&, const std::string&, int&) {
    dispatcher()->handleKeyPressed(qv::KeyCode::Back);
    dispatcher()->handleKeyReleased(qv::KeyCode::Back);
    return true;
}

bool HeadlessRunner::runHost(const Command& c, const std::string&, int&) {
    host(c);
    return true;
}

bool HeadlessRunner::runStore(const Command& c, const std::string& name, int& code) {
    std::string error;
    if (!applyStoreSetting(qv::UserDefault::getInstance(), c.word, error)) {
        err_ << "quorvel: " << whereIn(name, c) << error << "\n";
        code = 2;
        return false;
    }
    // The player's record is read afresh, as at a start (what it keeps only in memory,
    // such as ad readiness, starts over).
    ConfigData::destroyInstance();
    ConfigData::getInstance();
    // The match mode's rank and records are part of the record too.
    MatchConfig::destroyInstance();
    MatchConfig::getInstance();
    return true;
}

bool HeadlessRunner::runLanguage(const Command& c, const std::string&, int&) {
    // As a start in that language: the store kept, every screen built anew from the
    // loading screen on, so each one speaks it.
    applyGameLanguage(Language::fromLocale(c.word));
    qv::Director::getInstance()->replaceScene(GameScene::createScene());
    return true;
}

bool HeadlessRunner::runState(const Command&, const std::string&, int&) {
    writeState();
    return true;
}

bool HeadlessRunner::runShot(const Command& c, const std::string&, int&) {
    shot(c.word);
    return true;
}

namespace {

// A node as a message names it: its name and the nearest named ancestor's, which places a
// common name such as "bg" (the dialog it belongs to).
std::string describeNode(const qv::Node* node) {
    if (!node) return "a listener on no node";
    std::string out = node->getName().empty() ? "an unnamed node" : "\"" + node->getName() + "\"";
    for (const qv::Node* up = node->getParent(); up; up = up->getParent())
        if (!up->getName().empty()) return out + " in \"" + up->getName() + "\"";
    return out;
}

std::string point(const qv::Vec2& p) {
    std::ostringstream s;
    s << "(" << std::lround(p.x) << ", " << std::lround(p.y) << ")";
    return s.str();
}

}  // namespace

bool HeadlessRunner::press(const Command& c, const std::string& name) {
    std::vector<qv::ui::Widget*> found;
    collectWidgets(qv::Director::getInstance()->getRunningScene(), c.word, found);
    const qv::Director* director = qv::Director::getInstance();
    const qv::Rect screen(director->getVisibleOrigin(), director->getVisibleSize());
    // The front-most one a finger can see: on the screen and not clipped away (a page off to the
    // side, a list item scrolled out of its list). One that would take touches by its own state
    // comes first; whether the tap reaches it is for the touch path to say.
    qv::ui::Widget* target = nullptr;
    qv::Vec2 centre;
    bool targetTakesTouches = false;
    for (auto it = found.rbegin(); it != found.rend() && !targetTakesTouches; ++it) {
        qv::ui::Widget* w = *it;
        if (!w->isRunning() || !w->isVisibleInTree()) continue;
        const qv::Rect bounds = w->getLocalBounds();
        const qv::Vec2 at = w->convertToWorldSpace(qv::Vec2(bounds.midX(), bounds.midY()));
        if (!screen.containsPoint(at) || !w->isClippingParentContainsPoint(at)) continue;
        const bool takes = w->isTouchEnabled() && w->isEnabled() && w->isAncestorsEnabled();
        if (!target || takes) {
            target = w;
            centre = at;
            targetTakesTouches = takes;
        }
    }
    const std::string where = "quorvel: " + name + ":" + std::to_string(c.line) + ": ";
    if (!target) {
        err_ << where << "no visible widget named \"" << c.word << "\"\n";
        return false;
    }
    // A tap at its centre, as `tap` makes one: whatever lies on top (a dialog's mask, another
    // widget) takes it as it would from a finger.
    touchDown(centre);
    const std::vector<qv::Node*> holders = dispatcher()->touchHolders(kTouchId);
    const bool reached = std::find(holders.begin(), holders.end(), target) != holders.end();
    touchUp(centre);
    if (reached) return true;
    err_ << where << "press " << c.word << ": ";
    if (!target->isTouchEnabled()) err_ << "\"" << c.word << "\" takes no touches; ";
    else if (!target->isEnabled() || !target->isAncestorsEnabled()) err_ << "\"" << c.word << "\" is disabled; ";
    err_ << "the tap at its centre " << point(centre);
    if (holders.empty()) err_ << " reached nothing\n";
    else err_ << " was taken by " << describeNode(holders.back()) << "\n";
    return false;
}

void HeadlessRunner::finishMatch(int result) {
    MatchConfig* match = MatchConfig::getInstance();
    match->loadNessaryInfo();
    match->getAIRankIcoRes();
    match->getAIStarNum();
    match->getAIFlagRes(false);
    match->getAISkinUseIndex();
    match->loadEnterGameInfo();
    match->setOverMatch(result);
    if (GameScene* scene = GameScene::getSharedLayer()) {
        // A match is played between two results; from the result itself it is left first, or
        // the rival's challenge still due from the last showing comes up over this one.
        BaseFrame* front = frontScreen();
        if (front && front == scene->getScreen(kLayerMatchOver)) front->onLeft();
        scene->jumpToMatchOver();
    }
}

HeadlessRunner::CellLookup HeadlessRunner::cellPoint(int column, int row, qv::Vec2& out) const {
    BaseFrame* screen = frontScreen();
    auto* board = dynamic_cast<BoardScreen*>(screen);
    const BoardModel* model = board ? board->getBoardModel() : nullptr;
    if (!model || model->getCellCount() == 0) return CellLookup::NoBoard;
    for (const BoardCell& cell : model->getCells()) {
        if (cell.column == column && cell.row == row) {
            out = screen->convertToWorldSpace(cell.centre);
            return CellLookup::Found;
        }
    }
    return CellLookup::OffBoard;
}

void HeadlessRunner::host(const Command& c) {
    const auto& n = c.numbers;
    const auto& a = c.args;
    auto i = [&](size_t k) { return static_cast<int>(n[k]); };
    qvhost::DesktopHost* desktop = session_->host();
    const std::string& what = c.word;
    if (what == "video") onGoThroughVideo(i(0), i(1), i(2));
    else if (what == "inter") onGoInteralVideo(i(0), i(1));
    else if (what == "videoready") onVideoLoadFeedback(i(0), i(1), i(2) != 0);
    else if (what == "interready") onGoInteralVideoSccuss(i(0), i(1), i(2) != 0);
    else if (what == "oppologin") GetTokenAndSsoidCallBack(a[0].c_str(), a[1].c_str());
    else if (what == "vivologin") vivoNativeLoginSuccessCb(a[0].c_str());
    else if (what == "vivovideo") vivoNativeVideoCloseCb(i(0) != 0);
    else if (what == "nativeload") vivoNativeNativeAdLoadCb(i(0));
    else if (what == "nativeclose") vivoNativeNativeAdCloseCb();
    else if (what == "ads") {
        desktop->setAdOutcome(a[0] == "complete" ? qvhost::AdOutcome::Complete
                              : a[0] == "close"  ? qvhost::AdOutcome::CloseEarly
                                                 : qvhost::AdOutcome::Fail);
        return;
    } else if (what == "hold") {
        desktop->setHoldAnswers(a[0] == "on");
        return;
    } else if (what == "deliver") {
        desktop->deliverAnswers();
        desktop->waitIdle();
    } else if (what == "away") {
        // The app goes to the background for that long: the loop stops, touches are lost, the
        // clock runs on, and on return the host reports the absence.
        AppDelegate app;
        if (GameScene* scene = GameScene::getSharedLayer()) scene->appEnterBackground();
        app.applicationDidEnterBackground();
        dispatcher()->cancelAllTouches();
        awaySeconds_ += n[0];
        session_->clock()->advanceMicros(static_cast<int64_t>(n[0] * 1e6));
        app.applicationWillEnterForeground();
        onCloseStartAppAd(static_cast<long long>(n[0]));
    }
    // The answer reaches the game now, as at the start of a frame.
    qv::MainThreadQueue::shared().drain();
    waitForWebAnswers();
}

std::vector<std::string> HeadlessRunner::takeEvents() {
    std::vector<std::string> events;
    session_->host()->waitIdle();
    std::ifstream in(session_->host()->analyticsPath(), std::ios::binary);
    if (!in) return events;
    in.seekg(static_cast<std::streamoff>(analyticsOffset_));
    std::string line;
    while (std::getline(in, line)) {
        if (in.eof()) {
            // A line without its newline is still being written; take it next time.
            break;
        }
        analyticsOffset_ += line.size() + 1;
        const std::string id = eventIdOfAnalyticsLine(line);
        if (!id.empty()) events.push_back(id);
    }
    return events;
}

void HeadlessRunner::writeState() {
    // A touch may have sent a request: its log lines belong to this state on every run.
    waitForWebAnswers();
    StateInputs in;
    in.seconds = virtualSeconds();
    in.events = takeEvents();
    in.log = log_->take();
    in.host = session_->host()->state();
    const std::string line = buildStateLine(in);
    std::ostream& out = stateFile_ ? *stateFile_ : out_;
    out << line << "\n";
    out.flush();
}

void HeadlessRunner::shot(const std::string& fileName) {
    const std::filesystem::path dir = options_.shotsDir.empty() ? std::filesystem::path(".") : std::filesystem::path(options_.shotsDir);
    const std::string path = (dir / (fileName + ".png")).string();
    std::string why;
    const qv::sdlmodule::Api* sdl = frontend::sdlBackend(why);
    if (!sdl) {
        err_ << "quorvel: shot: " << why << "; " << path << " is not written\n";
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const qv::Size frame = qv::Director::getInstance()->getFrameSize();
    if (!sdl->saveScreenshot(path, static_cast<int>(frame.width), static_cast<int>(frame.height)))
        err_ << "quorvel: shot: " << path << " could not be written\n";
}

void HeadlessRunner::reportPeakMemory() {
    const long kb = peakResidentKb();
    err_ << "peak RSS: " << kb << " kB (" << (static_cast<double>(kb) / 1024.0) << " MB)\n";
}

}  // namespace runner
