// The software renderer's time for one 750 x 1334 frame of the play screen: a shipped level of a
// later chapter (31 cells on a 5 x 7 grid, decorations, clock, countdown, hint buttons) laid out by the real
// GameLayer with the generated art, half of it covered by the cat, drawn by OffscreenRenderer.
// Variants: the cat at rest (head and tail animations, the clock ticking), and a finger dragging
// one cell on or back every frame (the body animating); both include the frame's own update.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/DesktopWindow.h"
#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Ref.h"
#include "engine/system/FileUtils.h"
#include "engine/system/UserDefault.h"
#include "game/data/ConfigData.h"
#include "game/data/MgrChapter.h"
#include "game/play/BoardGeometry.h"
#include "game/play/BoardModel.h"
#include "game/play/GameLayer.h"
#include "game/shell/GameScene.h"

namespace {

constexpr float kFrame = 1.f / 60.f;
// Chapter 31, level 6: level 450 of the shipped files.
constexpr unsigned kChapter = 31, kLevel = 6;

std::filesystem::path exeDir() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    buf[n] = '\0';
    return std::filesystem::path(buf).parent_path();
}

class PlayScreen {
public:
    PlayScreen() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qvbench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) dir_ = pattern;
        qv::log::setQuiet(true);
        auto& fu = qv::FileUtils::getInstance();
        fu.setSearchPaths({(std::filesystem::path(__FILE__).parent_path().parent_path() / "assets").string(),
                           (exeDir().parent_path() / "assets-gen").string()});
        fu.setWritablePath((dir_ / "data").string());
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
        GameScene::getSharedLayer()->jumpToGameLayer(kChapter, kLevel);
        play_ = dynamic_cast<GameLayer*>(GameScene::getSharedLayer()->getScreen(kLayerGame));
        for (int i = 0; i < 60; ++i) frame();  // the pop-in is over
        if (!play_) return;
        path_ = play_->getBoardModel()->getMap();
        // Half the level drawn, the finger kept down at the head.
        cell_ = static_cast<int>(path_.size() / 2);
        auto* events = director_->getEventDispatcher();
        events->handleTouchBegan(1, MapLogicAxisToPixelPoint(path_[0]));
        for (int i = 1; i <= cell_; ++i) events->handleTouchMoved(1, MapLogicAxisToPixelPoint(path_[static_cast<std::size_t>(i)]));
        for (int i = 0; i < 30; ++i) frame();
        qv::AutoreleasePool::getInstance().clear();
    }
    ~PlayScreen() {
        if (!path_.empty())
            director_->getEventDispatcher()->handleTouchEnded(1, MapLogicAxisToPixelPoint(path_[static_cast<std::size_t>(cell_)]));
        qv::Director::purge();
        qv::MainThreadQueue::shared().drain();
        ConfigData::destroyInstance();
        MgrChapter::destroyInstance();
        qv::UserDefault::resetInstance("");
        qv::Clock::set(nullptr);
        qv::log::setQuiet(false);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    void frame() {
        clock_->advanceMicros(static_cast<int64_t>(kFrame * 1e6f));
        director_->mainLoop(kFrame);
    }
    // One cell on along the solution or one back, turning before the last cell (no win).
    void moveFinger() {
        cell_ += forward_ ? 1 : -1;
        if (cell_ >= static_cast<int>(path_.size()) - 2) forward_ = false;
        if (cell_ <= 1) forward_ = true;
        director_->getEventDispatcher()->handleTouchMoved(1, MapLogicAxisToPixelPoint(path_[static_cast<std::size_t>(cell_)]));
    }
    bool ready() const { return play_ && play_->getState() == 1 && path_.size() > 4; }

private:
    std::filesystem::path dir_;
    std::shared_ptr<qv::FakeClock> clock_;
    qv::Director* director_ = nullptr;
    GameLayer* play_ = nullptr;
    std::vector<qv::Vec2> path_;
    int cell_ = 0;
    bool forward_ = true;
};

void run(benchmark::State& state, bool dragging) {
    PlayScreen p;
    if (!p.ready()) {
        state.SkipWithError("the level did not start");
        return;
    }
    qv::sdl::OffscreenRenderer out(750, 1334);
    if (!out.ok()) {
        state.SkipWithError("no software renderer");
        return;
    }
    out.render();  // pictures and texts uploaded once
    for (auto _ : state) {
        if (dragging) p.moveFinger();
        p.frame();
        out.render();
    }
    if (!p.ready()) state.SkipWithError("the level ended");
}

void BM_PlayRenderAtRest(benchmark::State& state) { run(state, false); }
BENCHMARK(BM_PlayRenderAtRest)->Unit(benchmark::kMillisecond);

void BM_PlayRenderDragging(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_PlayRenderDragging)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
