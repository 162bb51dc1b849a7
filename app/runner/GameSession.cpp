/*
 * Moves the process from one game run to the next by changing engine singletons: the file search
 * paths, the store, the clock and the director. Because these are shared by the whole process,
 * prepare, start and close must run in that order, one session at a time. prepare does everything
 * that can fail before it makes the settings active and installs the host. The prepared_ flag
 * tells close whether there is anything to undo.
 */
#include "app/runner/GameSession.h"

#include <filesystem>
#include <system_error>

#include "app/runner/StoreKeys.h"
#include "engine/core/Clock.h"
#include "engine/scene/Director.h"
#include "engine/system/FileUtils.h"
#include "engine/system/HttpClient.h"
#include "engine/system/UserDefault.h"
#include "game/data/Language.h"
#include "game/platform/CrossSDK.h"
#include "game/shell/AppDelegate.h"
#include "game/shell/GameSettings.h"
#include "game/shell/GameState.h"
#include "host/DesktopHost.h"

#ifndef QV_SOURCE_ASSETS_DIR
#define QV_SOURCE_ASSETS_DIR "assets"
#endif
#ifndef QV_GENERATED_ASSETS_DIR
#define QV_GENERATED_ASSETS_DIR "assets-gen"
#endif

namespace runner {

namespace {
constexpr const char* kLanguageSetting = "language=";
}  // namespace

std::vector<std::string> GameSession::shippedAssetDirs() { return {QV_SOURCE_ASSETS_DIR, QV_GENERATED_ASSETS_DIR}; }

GameSession::~GameSession() { close(); }

// errors must come in empty: the check after the store assignments fails on any message in it,
// including one left by the caller.
bool GameSession::prepare(const AppOptions& options, bool headless, std::vector<std::string>& errors) {
    close();
    // Later sources win: defaults, then the settings file, then the command line. With "a" as the
    // file's data directory and "b" in options.dataDir, the result is "b"; with neither,
    // defaultDataDir() fills it in.
    GameSettings settings;
    if (!options.settingsFile.empty() && !GameSettings::loadFile(options.settingsFile, settings, errors)) return false;
    if (!options.dataDir.empty()) settings.dataDir = options.dataDir;
    if (!options.assetsDir.empty()) settings.assetsDir = options.assetsDir;
    if (!options.platform.empty()) settings.platform.platform = options.platform;
    if (settings.dataDir.empty()) settings.dataDir = GameSettings::defaultDataDir();
    // "--set language=..." is the language setting, not a store key; the last one given counts.
    for (const std::string& assignment : options.sets)
        if (assignment.rfind(kLanguageSetting, 0) == 0) settings.language = assignment.substr(std::string(kLanguageSetting).size());
    settings.language = Language::choose(settings.language,
                                         options.systemLocale.empty() ? Language::desktopLocale() : options.systemLocale);
    dataDir_ = settings.dataDir;

    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    if (ec || !std::filesystem::is_directory(dataDir_)) {
        errors.push_back("the data directory \"" + dataDir_ + "\" cannot be made: " + ec.message());
        return false;
    }
    std::string lockError;
    // Taken before the store is opened or a singleton is changed, so a refusal can return without
    // any teardown.
    if (!lock_.acquire(dataDir_, lockError)) {
        errors.push_back(lockError);
        return false;
    }

    auto& files = qv::FileUtils::getInstance();
    // Kept for close, which hands these paths to resetGameState.
    savedSearchPaths_ = files.getSearchPaths();
    std::vector<std::string> paths;
    if (!settings.assetsDir.empty()) paths.push_back(settings.assetsDir);
    for (const std::string& dir : shippedAssetDirs()) paths.push_back(dir);
    files.setSearchPaths(paths);
    files.setWritablePath(dataDir_);

    qv::UserDefault::resetInstance((std::filesystem::path(dataDir_) / qv::UserDefault::kDefaultFileName).string());
    // Set before the assignments are applied, because a bad one ends in close(), which would
    // otherwise return at once and leave the lock held and the search paths changed.
    prepared_ = true;
    for (const std::string& assignment : options.sets) {
        std::string error;
        if (assignment.rfind(kLanguageSetting, 0) == 0) continue;
        // Bad assignments are collected rather than stopping at the first, so one run reports them
        // all.
        if (!applyStoreSetting(qv::UserDefault::getInstance(), assignment, error)) errors.push_back(error);
    }
    if (!errors.empty()) {
        close();
        return false;
    }

    qv::Director* director = qv::Director::getInstance();
    if (headless) {
        // Whole seconds, turned into microseconds below: a start of 5 sets the clock to 5000000. A
        // given start of 0 counts as given.
        const int64_t start = options.startTime ? *options.startTime : qv::Clock::get().nowSeconds();
        clock_ = std::make_shared<qv::FakeClock>(start * 1000000);
        qv::Clock::set(clock_);
        director->setFrameSize(static_cast<float>(options.frameWidth), static_cast<float>(options.frameHeight));
    } else if (options.frameGiven) {
        director->setFrameSize(static_cast<float>(options.frameWidth), static_cast<float>(options.frameHeight));
    }

    GameSettings::setActive(settings);
    CrossSDK::resetState();
    qvhost::HostOptions hostOptions;
    hostOptions.settings = settings.platform;
    hostOptions.dataDir = dataDir_;
    // A headless run never starts a web browser; the host still records the address.
    if (headless) hostOptions.urlOpener = "true";
    host_ = std::make_unique<qvhost::DesktopHost>(hostOptions);
    host_->install();
    return true;
}

void GameSession::start() {
    AppDelegate app;
    app.applicationDidFinishLaunching();
}

void GameSession::close() {
    if (!prepared_) return;
    prepared_ = false;
    // An answer still on its way belongs to this session; the next one must not get it.
    qv::HttpClient::getInstance().cancelAll();
    // The scene goes first: its last moments may still ask the host. The host's last answers
    // are then drained by the reset.
    qv::Director::purge();
    // Null when prepare failed on a store assignment, before the host was made.
    if (host_) {
        host_->waitIdle();
        host_->uninstall();
        host_.reset();
    }
    resetGameState(savedSearchPaths_);
    clock_.reset();
    // Released last, so no other game can take the directory while this teardown is still running.
    lock_.release();
}

}  // namespace runner
