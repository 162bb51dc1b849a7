// The real play screen inside the real game scene: the shell's fixture (throw-away record, fake
// clock, recorded sounds, events and host calls, the shipped layouts) plus the generated art, a
// level file of the test's own, and a stand-in result screen that records what the play screen
// hands it. Touches go through the engine's event dispatcher.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/EventDispatcher.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/skeleton/SkeletonFactory.h"
#include "game/play/BoardGeometry.h"
#include "game/play/Cell.h"
#include "game/platform/CrossSDK.h"
#include "game/screens/GameLayer.h"
#include "game/shell/ShellFixture.h"

class FakeResultScreen : public FakeScreen, public LevelResultScreen {
public:
    using FakeScreen::FakeScreen;
    using FakeScreen::resetView;
    void resetView(const int& c, const int& l, const unsigned long& s) override {
        note("resetView " + std::to_string(c) + " " + std::to_string(l) + " " + std::to_string(s));
    }
};

// Levels 1 to 9 are chapter 1, level 10 is chapter 2, level 1 (cells in solution order).
inline const char* const kPlayLevels = R"({
"1":[[0,0],[1,0],[2,0],[2,1],[2,2]],
"2":[[0,0],[1,0],[2,0],[2,1],[1,1],[0,1],[0,2],[1,2],[2,2]],
"3":[[0,0],[1,0],[2,0],[3,0],[4,0],[4,1],[3,1],[2,1],[1,1],[0,1],[0,2],[1,2],[2,2],[3,2],[4,2],[4,3],[3,3],[2,3],[1,3],[0,3]],
"4":[[0,0],[1,0],[2,0],[3,0],[3,1],[3,2],[3,3]],
"5":[[0,0],[0,1],[0,2],[0,3],[1,3],[1,2],[1,1],[1,0],[2,0],[2,1],[2,2],[2,3]],
"6":[[0,0],[1,0]],"7":[[0,0],[1,0]],"8":[[0,0],[1,0]],"9":[[0,0],[1,0]],
"10":[[0,0],[1,0],[2,0],[2,1],[1,1],[0,1],[0,2],[1,2],[2,2]]
})";

class PlayScreenFixture : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // The generated art: pictures, atlases and the animation data sets.
        qv::FileUtils::getInstance().addSearchPath(std::string(QV_BINARY_DIR) + "/assets-gen");
        writeLevelFile(1, kPlayLevels);
        fake<FakeResultScreen>(kLayerOverOne, "result");
        fake<FakeScreen>(kLayerMain, "main");
        fake<FakeChapterScreen>(kLayerChapter, "chapter");
    }
    void TearDown() override {
        resetNativeAdSettings();
        qv::SkeletonFactory::getInstance().clear();
        Cell::setCellScaleFactor(1.f);
        ShellFixture::TearDown();
    }

    // A fresh game (tutorial pending when newcomer) with the loading screen gone.
    GameScene* start(bool newcomer) {
        store().setBoolForKey("newcome_flag", newcomer);
        if (!newcomer) store().setIntegerForKey("UnlockLeve1_Grade", 5);
        GameScene* s = startScene();
        s->closeLoading();
        // Past the level select's preload, which comes to the front once, 0.5 s after start.
        seconds(0.6f);
        // The configuration requests have no endpoint here; start from the defaults they set.
        resetNativeAdSettings();
        return s;
    }
    static void resetNativeAdSettings() {
        CrossSDK::_enableNativeAdForVivoNative = true;
        CrossSDK::_isShenzhenIp = false;
        CrossSDK::_nativeAdIntervalForVivoNative = 60;
    }
    GameLayer* play(int chapter, int level) {
        GameScene::getSharedLayer()->jumpToGameLayer(static_cast<unsigned>(chapter), static_cast<unsigned>(level));
        frame();
        // The registry holds the real play screen (BaseFrame is its first base).
        return static_cast<GameLayer*>(GameScene::getSharedLayer()->getScreen(kLayerGame));
    }

    // The centre of grid cell (c, r) in world points.
    static qv::Vec2 at(float c, float r) { return MapLogicAxisToPixelPoint({c, r}); }
    void down(qv::Vec2 p) { dispatcher()->handleTouchBegan(1, p); }
    void move(qv::Vec2 p) { dispatcher()->handleTouchMoved(1, p); }
    void up(qv::Vec2 p) { dispatcher()->handleTouchEnded(1, p); }
    void touchCell(float c, float r) {
        down(at(c, r));
        up(at(c, r));
    }
    // Clicks a widget the way a finger would.
    void press(qv::Node* widget) { tap(centreOf(widget)); }

    std::vector<qv::Vec2> path(const GameLayer* g) const { return g->getBoardModel()->getPath(); }
    int hintedCells(const GameLayer* g) const {
        int n = 0;
        for (const Cell* c : g->getBoard().cells()) n += c && c->isHintShown();
        return n;
    }
    int sounds(const std::string& name) const {
        int n = 0;
        for (const auto& s : playedSounds()) n += s == name;
        return n;
    }
};
