// The shell on a real engine: a throw-away player record (ConfigDataFixture: store, fake clock,
// recorded sounds and analytics ids), the shell's own layouts from the repository, a fake host
// that records every call, and stand-in screens put in the screen factory's place, which write
// what they are told into one journal so tests can check the order of the calls.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "engine/system/FileUtils.h"
#include "engine/system/HostMethods.h"
#include "game/data/ConfigDataFixture.h"
#include "game/play/BoardModel.h"
#include "game/play/SkinUtils.h"
#include "game/shell/BaseFrame.h"
#include "game/shell/GameScene.h"
#include "game/shell/GameSettings.h"
#include "game/shell/ScreenFactory.h"
#include "game/shell/ScreenRoles.h"
#include "game/shell/Utils.h"

using Journal = std::vector<std::string>;

// A screen that writes "<name>:<call>" for each call and shows and hides itself as real screens
// do (shown by resetView, hidden by onLeft).
class FakeScreen : public BaseFrame {
public:
    FakeScreen(std::string name, Journal* journal) : name_(std::move(name)), journal_(journal) {}
    bool init() override {
        if (!BaseFrame::init()) return false;
        setVisible(false);
        return true;
    }
    void resetView() override {
        note("resetView");
        setVisible(true);
    }
    void onLeft() override {
        note("onLeft");
        setVisible(false);
    }
    void onAdmob(const int& kind, const int& result) override {
        note("onAdmob " + std::to_string(kind) + " " + std::to_string(result));
    }
    void updateOnlieProfit() override { note("updateOnlieProfit"); }

protected:
    void note(const std::string& what) { journal_->push_back(name_ + ":" + what); }

private:
    std::string name_;
    Journal* journal_;
};

class FakeChapterScreen : public FakeScreen, public LevelSelectScreen {
public:
    using FakeScreen::FakeScreen;
    using FakeScreen::resetView;
    void setChapterNum(const int& c) override { note("setChapterNum " + std::to_string(c)); }
    void initCurMoveNum(const int& p) override { note("initCurMoveNum " + std::to_string(p)); }
    void resetView(const int& c, const int& p) override {
        note("resetView " + std::to_string(c) + " " + std::to_string(p));
    }
};

class FakeOnlineWidget : public FakeScreen, public OnlineRewardWidget {
public:
    using FakeScreen::FakeScreen;
    void updatePos(const int& where) override { note("updatePos " + std::to_string(where)); }
    void onShow() override {
        note("onShow z" + std::to_string(getLocalZOrder()));
        setVisible(true);
    }
    void doFirsAppearAni(bool withAnimation) override { note(std::string("doFirsAppearAni ") + (withAnimation ? "1" : "0")); }
};

class FakePlayScreen : public FakeScreen, public LevelPlayScreen, public BoardScreen {
public:
    using FakeScreen::FakeScreen;
    using FakeScreen::resetView;
    void resetView(const unsigned& c, const unsigned& l) override {
        chapter_ = static_cast<int>(c);
        level_ = static_cast<int>(l);
        note("resetView " + std::to_string(c) + " " + std::to_string(l));
    }
    const BoardModel* getBoardModel() const override { return &model_; }
    int getBoardChapter() const override { return chapter_; }
    int getBoardLevel() const override { return level_; }
    BoardModel model_;

private:
    int chapter_ = 0, level_ = 0;
};

class FakeMatchScreen : public FakeScreen, public MatchPlayScreen {
public:
    using FakeScreen::FakeScreen;
    using FakeScreen::resetView;
    void resetView(const unsigned& c, const unsigned& l) override {
        note("resetView " + std::to_string(c) + " " + std::to_string(l));
    }
    void startProgressTimer() override { note("startProgressTimer"); }
    void appEnterBackground() override { note("appEnterBackground"); }
    bool canDirectlyJumpOver(long long secondsAway) override { return secondsAway > 60; }
    void longTimeBackOver() override { note("longTimeBackOver"); }
};

struct HostCallRecord {
    std::string method;
    qv::HostArgs args;
};

class ShellFixture : public ConfigDataFixture {
protected:
    void SetUp() override {
        ConfigDataFixture::SetUp();
        const std::filesystem::path shipped = root_ / "shipped";
        std::filesystem::create_directories(shipped / "config");
        const std::filesystem::path source = std::filesystem::path(QV_SOURCE_DIR) / "assets";
        std::error_code ec;
        std::filesystem::create_directory_symlink(source / "ui", shipped / "ui", ec);
        std::filesystem::copy_file(source / "config/loadingNotices.json", shipped / "config/loadingNotices.json", ec);
        std::filesystem::copy_file(source / "config/strings.json", shipped / "config/strings.json", ec);
        qv::FileUtils::getInstance().addSearchPath(shipped.string());
        ScreenFactory::clearOverrides();
        director = qv::Director::getInstance();
    }
    // The game's reset (GameDirs) takes the scene, caches, singletons and settings; the
    // stand-ins are this fixture's own.
    void TearDown() override {
        ConfigDataFixture::TearDown();
        ScreenFactory::clearOverrides();
    }

    // A stand-in of class T for the registry name.
    template <class T>
    void fake(RegisterLayerName name, const std::string& label) {
        Journal* j = &journal;
        ScreenFactory::setOverride(name, [label, j]() -> BaseFrame* { return qv::createAutoreleased<T>(label, j); });
    }

    // A host method that records its calls (after the platform queries) and answers `result`.
    void hostMethod(const std::string& method, const std::string& signature, qv::HostValue result = {}) {
        qv::HostMethods::getInstance().registerMethod(AppActivityCalssName, method, signature,
                                                      [this, method, result](const qv::HostArgs& args) {
                                                          hostCalls.push_back({method, args});
                                                          return result;
                                                      });
    }
    void hostPlatform(const std::string& platform) {
        qv::HostMethods::getInstance().registerMethod(AppActivityCalssName, "getNativePlatform", "()Ljava/lang/String;",
                                                      [platform](const qv::HostArgs&) { return qv::HostValue{platform}; });
    }
    int hostCallCount(const std::string& method) const {
        int n = 0;
        for (const auto& c : hostCalls) n += c.method == method;
        return n;
    }

    // Builds and runs the game's scene; the shared GameScene layer is returned.
    GameScene* startScene() {
        director->runWithScene(GameScene::createScene());
        return GameScene::getSharedLayer();
    }

    void frame(float dt = 1.f / 60.f) {
        clock_->advanceMicros(static_cast<int64_t>(dt * 1e6f + 0.5f));
        director->mainLoop(dt);
    }
    void seconds(float s) {
        const int n = static_cast<int>(s * 60.f + 0.5f);
        for (int i = 0; i < n; ++i) frame();
    }
    qv::EventDispatcher* dispatcher() { return director->getEventDispatcher(); }
    void tap(const qv::Vec2& p) {
        dispatcher()->handleTouchBegan(1, p);
        dispatcher()->handleTouchEnded(1, p);
    }
    // The world centre of a node's own rectangle.
    static qv::Vec2 centreOf(const qv::Node* node) {
        const qv::Rect b = node->getLocalBounds();
        return node->convertToWorldSpace(qv::Vec2(b.midX(), b.midY()));
    }
    // Journal entries that begin with prefix.
    std::vector<std::string> entries(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& e : journal)
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }

    qv::Director* director = nullptr;
    Journal journal;
    std::vector<HostCallRecord> hostCalls;
};
