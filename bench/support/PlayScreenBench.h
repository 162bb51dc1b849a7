// The real game on a throw-away record, showing one level on the play screen, for benchmarks
// that drive a finger along the level's solution frame by frame.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/system/FileUtils.h"
#include "engine/system/UserDefault.h"
#include "game/data/ConfigData.h"
#include "game/data/MgrChapter.h"
#include "game/play/BoardGeometry.h"
#include "game/play/BoardModel.h"
#include "game/screens/GameLayer.h"
#include "game/shell/GameScene.h"
#include "game/shell/GameState.h"

namespace qvbench {

// Sets up a complete game in a temporary directory, takes it to one level's play screen and then
// lets a benchmark step frames and move a finger. Order matters in the constructor: search paths,
// writable path, fake clock and user store are in place before the first scene is made, and the
// level is opened only after some frames have run. After that, moveFinger and holdFinger post
// touch moves while frame advances the clock and the Director together. The finger's place is an
// index into the solution path copied from the board, and the destructor lifts the finger at that
// same place.
struct PlayScreenSetup {
    unsigned chapter = 1, level = 1;
    // When set, replaces the shipped "config/Level1.json" (a level of the benchmark's own).
    std::string levelFile;
    // Share of the solution drawn before the benchmark starts, finger still down at the head.
    float drawnShare = 0.f;
    // The finger turns back when it reaches this cell of the solution.
    int firstCell = 0;
};

class PlayScreenBench {
public:
    static constexpr float kFrame = 1.f / 60.f;

    explicit PlayScreenBench(const PlayScreenSetup& setup) : firstCell_(setup.firstCell) {
        std::string pattern = (std::filesystem::temp_directory_path() / "qvbench-XXXXXX").string();
        // mkdtemp writes the real name over the six X's in this buffer, so pattern is the created
        // directory afterwards.
        if (::mkdtemp(pattern.data())) dir_ = pattern;
        std::vector<std::string> search;
        if (!setup.levelFile.empty()) {
            std::filesystem::create_directories(dir_ / "assets/config");
            std::ofstream(dir_ / "assets/config/Level1.json") << setup.levelFile;
            // Pushed before the shipped assets, so the benchmark's own Level1.json is the one
            // found.
            search.push_back((dir_ / "assets").string());
        }
        search.push_back((std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets").string());
        search.push_back((exeDir().parent_path() / "assets-gen").string());

        qv::log::setQuiet(true);
        auto& fu = qv::FileUtils::getInstance();
        // Kept for the destructor, which hands them to resetGameState.
        startSearchPaths_ = fu.getSearchPaths();
        fu.setSearchPaths(search);
        fu.setWritablePath((dir_ / "data").string());
        // A fixed starting instant in microseconds, so runs do not depend on the real time. The
        // 64-bit type is needed because the product is 1.7e15.
        clock_ = std::make_shared<qv::FakeClock>(int64_t{1700000000} * 1000000);
        qv::Clock::set(clock_);
        qv::UserDefault::resetInstance((dir_ / "store.sqlite").string());
        qv::UserDefault::getInstance().setBoolForKey("newcome_flag", false);

        director_ = qv::Director::getInstance();
        director_->setDesignResolutionSize(750, 1334, qv::ResolutionPolicy::NoBorder);
        director_->setFrameSize(750, 1334);
        director_->runWithScene(GameScene::createScene());
        GameScene::getSharedLayer()->closeLoading();
        for (int i = 0; i < 40; ++i) frame();
        GameScene::getSharedLayer()->jumpToGameLayer(setup.chapter, setup.level);
        play_ = dynamic_cast<GameLayer*>(GameScene::getSharedLayer()->getScreen(kLayerGame));
        for (int i = 0; i < 60; ++i) frame();  // the pop-in is over
        if (!play_) return;
        path_ = play_->getBoardModel()->getMap();
        if (path_.empty()) return;
        // With 20 cells and a share of 0.5 the finger stops at index 10; a share of 1 gives 20,
        // which the next line caps at 19, the last valid index.
        const auto drawn = static_cast<std::size_t>(static_cast<float>(path_.size()) * setup.drawnShare);
        cell_ = static_cast<int>(std::min(drawn, path_.size() - 1));
        auto* events = director_->getEventDispatcher();
        events->handleTouchBegan(1, MapLogicAxisToPixelPoint(path_[0]));
        // Every cell up to the head gets its own move, in order, with no frames run in between.
        for (int i = 1; i <= cell_; ++i) events->handleTouchMoved(1, MapLogicAxisToPixelPoint(path_[static_cast<std::size_t>(i)]));
        for (int i = 0; i < 30; ++i) frame();
        qv::AutoreleasePool::getInstance().clear();
    }
    ~PlayScreenBench() {
        // A path that is not empty means the constructor got as far as pressing touch 1, so there
        // is a touch to end.
        if (!path_.empty())
            director_->getEventDispatcher()->handleTouchEnded(1, MapLogicAxisToPixelPoint(path_[static_cast<std::size_t>(cell_)]));
        resetGameState(startSearchPaths_);
        qv::log::setQuiet(false);
        std::error_code ec;
        // The error_code form reports a failed removal through ec instead of throwing out of the
        // destructor.
        std::filesystem::remove_all(dir_, ec);
    }
    PlayScreenBench(const PlayScreenBench&) = delete;
    PlayScreenBench& operator=(const PlayScreenBench&) = delete;

    void frame() {
        // The clock counts whole microseconds, so a frame advances it by 16666 while the Director
        // gets the unrounded 1/60 s.
        clock_->advanceMicros(static_cast<int64_t>(kFrame * 1e6f));
        director_->mainLoop(kFrame);
    }
    // One cell on along the solution or one back, turning before the last cell (no win).
    void moveFinger() {
        cell_ += forward_ ? 1 : -1;
        // With 10 cells and firstCell_ 3, a finger that starts between the two ends runs up to 8,
        // then back to 3, and so on; index 9 is not entered.
        if (cell_ >= static_cast<int>(path_.size()) - 2) forward_ = false;
        if (cell_ <= firstCell_) forward_ = true;
        director_->getEventDispatcher()->handleTouchMoved(1, MapLogicAxisToPixelPoint(path_[static_cast<std::size_t>(cell_)]));
    }
    // The finger moves onto the cell it is on already.
    void holdFinger() {
        director_->getEventDispatcher()->handleTouchMoved(1, MapLogicAxisToPixelPoint(path_[static_cast<std::size_t>(cell_)]));
    }
    // The constructor returns early without an error when the play screen or its path is missing,
    // so check this before moving the finger.
    bool ready() const { return play_ && play_->getState() == 1 && path_.size() > 4; }
    GameLayer* play() const { return play_; }

private:
    static std::filesystem::path exeDir() {
        char buf[PATH_MAX];
        // readlink adds no terminator, hence the byte held back for it.
        const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
        if (n <= 0) return {};
        buf[n] = '\0';
        return std::filesystem::path(buf).parent_path();
    }

    std::filesystem::path dir_;
    std::vector<std::string> startSearchPaths_;
    std::shared_ptr<qv::FakeClock> clock_;
    qv::Director* director_ = nullptr;
    GameLayer* play_ = nullptr;
    std::vector<qv::Vec2> path_;
    int cell_ = 0;
    int firstCell_ = 0;
    bool forward_ = true;
};

}  // namespace qvbench
