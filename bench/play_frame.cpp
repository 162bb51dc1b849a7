// One frame of the play screen while a finger drags back and forth along the solution of a
// 12 x 12 level: each frame the finger moves one cell on (the cat grows) or one cell back (the
// cat is cut), the body animates, the frame runs and the scene is turned into its draw list.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/DrawList.h"
#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/system/FileUtils.h"
#include "engine/system/UserDefault.h"
#include "game/data/ConfigData.h"
#include "game/data/MgrChapter.h"
#include "game/play/BoardGeometry.h"
#include "game/play/GameLayer.h"
#include "game/shell/GameScene.h"

namespace {

constexpr int kSide = 12;
constexpr float kFrame = 1.f / 60.f;

// Row by row, turning at the ends: one stroke over the whole board.
std::vector<qv::Vec2> snake() {
    std::vector<qv::Vec2> map;
    for (int y = 0; y < kSide; ++y)
        for (int i = 0; i < kSide; ++i)
            map.emplace_back(static_cast<float>(y % 2 == 0 ? i : kSide - 1 - i), static_cast<float>(y));
    return map;
}

std::filesystem::path exeDir() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    buf[n] = '\0';
    return std::filesystem::path(buf).parent_path();
}

// The game scene on a throw-away record, showing the 12 x 12 level.
class PlayFrame {
public:
    PlayFrame() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qvbench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) dir_ = pattern;
        std::filesystem::create_directories(dir_ / "assets/config");
        std::ofstream level(dir_ / "assets/config/Level1.json");
        level << "{\"1\":[";
        const auto map = snake();
        for (std::size_t i = 0; i < map.size(); ++i)
            level << (i ? "," : "") << "[" << map[i].x << "," << map[i].y << "]";
        level << "]}";
        level.close();

        qv::log::setQuiet(true);
        auto& fu = qv::FileUtils::getInstance();
        fu.setSearchPaths({(dir_ / "assets").string(),
                           (std::filesystem::path(__FILE__).parent_path().parent_path() / "assets").string(),
                           (exeDir().parent_path() / "assets-gen").string()});
        fu.setWritablePath((dir_ / "data").string());
        clock_ = std::make_shared<qv::FakeClock>(int64_t{1700000000} * 1000000);
        qv::Clock::set(clock_);
        qv::UserDefault::resetInstance((dir_ / "store.sqlite").string());
        qv::UserDefault::getInstance().setBoolForKey("newcome_flag", false);

        director_ = qv::Director::getInstance();
        director_->runWithScene(GameScene::createScene());
        GameScene::getSharedLayer()->closeLoading();
        for (int i = 0; i < 40; ++i) frame();
        GameScene::getSharedLayer()->jumpToGameLayer(1, 1);
        play_ = static_cast<GameLayer*>(GameScene::getSharedLayer()->getScreen(kLayerGame));
        frame();
        path_ = map;
        director_->getEventDispatcher()->handleTouchBegan(1, MapLogicAxisToPixelPoint(path_[0]));
    }
    ~PlayFrame() {
        director_->getEventDispatcher()->handleTouchEnded(1, MapLogicAxisToPixelPoint(path_[0]));
        qv::Director::purge();
        qv::MainThreadQueue::shared().drain();
        ConfigData::destroyInstance();
        MgrChapter::destroyInstance();
        qv::UserDefault::resetInstance("");
        qv::Clock::set(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    void frame() {
        clock_->advanceMicros(static_cast<int64_t>(kFrame * 1e6f));
        director_->mainLoop(kFrame);
    }

    // The finger moves one cell along the solution, turning before the last cell (no win).
    void moveFinger() {
        cell_ += forward_ ? 1 : -1;
        if (cell_ >= static_cast<int>(path_.size()) - 2) forward_ = false;
        if (cell_ <= 0) forward_ = true;
        director_->getEventDispatcher()->handleTouchMoved(1, MapLogicAxisToPixelPoint(path_[static_cast<std::size_t>(cell_)]));
    }

    GameLayer* play() const { return play_; }

private:
    std::filesystem::path dir_;
    std::shared_ptr<qv::FakeClock> clock_;
    qv::Director* director_ = nullptr;
    GameLayer* play_ = nullptr;
    std::vector<qv::Vec2> path_;
    int cell_ = 0;
    bool forward_ = true;
};

void BM_PlayFrameDragging(benchmark::State& state) {
    PlayFrame p;
    if (!p.play() || p.play()->getState() != 1) {
        state.SkipWithError("the level did not start");
        return;
    }
    std::size_t commands = 0;
    for (auto _ : state) {
        p.moveFinger();
        p.frame();
        qv::DrawList list = qv::buildDrawList();
        commands += list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["draws"] = benchmark::Counter(static_cast<double>(commands), benchmark::Counter::kAvgIterations);
    if (p.play()->getState() != 1) state.SkipWithError("the level ended");
}
BENCHMARK(BM_PlayFrameDragging)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
