// The host bridge under test: a running scene with a fake game layer named "mainGameLayer"
// that records what reaches it, a fake host that records every call it is sent, a throw-away
// store and asset root; the bridge's fields, the registry and the settings start and end at
// their start values through the game's reset (GameDirs).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/system/HostMethods.h"
#include "engine/system/UserDefault.h"
#include "game/data/ConfigData.h"
#include "game/data/GameDirs.h"
#include "game/platform/AdResultReceiver.h"
#include "game/platform/CrossSDK.h"
#include "game/platform/PlatformSettings.h"

// Records every result and return it is given, in order.
class FakeGameLayer : public qv::Layer, public AdResultReceiver {
public:
    static FakeGameLayer* create() { return qv::createAutoreleased<FakeGameLayer>(); }
    void onADSccussCallFunc(const int& receiver, const int& kind, const int& result) override {
        results.emplace_back(receiver, kind, result);
    }
    void appWillEnerForground(long long secondsAway) override { returns.push_back(secondsAway); }

    std::vector<std::tuple<int, int, int>> results;
    std::vector<long long> returns;
};

struct HostCall {
    std::string method;
    std::string signature;
    qv::HostArgs args;
};

class BridgeFixture : public GameDirs {
protected:
    void SetUp() override {
        GameDirs::SetUp();
        qv::UserDefault::resetInstance((root_ / "store.sqlite").string());
        writeLevelFile(1, levelsJson(20));

        director = qv::Director::getInstance();
        scene = qv::Scene::create();
        layer = FakeGameLayer::create();
        layer->setName("mainGameLayer");
        scene->addChild(layer);
        director->runWithScene(scene);
    }

    void frame() { director->mainLoop(1.f / 60.f); }

    // Runs frames until pred holds or about five seconds pass (answers from real sockets).
    template <typename Pred>
    bool framesUntil(Pred pred) {
        for (int i = 0; i < 5000 && !pred(); ++i) {
            frame();
            if (!pred()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return pred();
    }

    // A host method that records its calls and answers `result`.
    void hostMethod(const std::string& method, const std::string& signature, qv::HostValue result = {}) {
        qv::HostMethods::getInstance().registerMethod(AppActivityCalssName, method, signature,
                                                      [this, method, signature, result](const qv::HostArgs& args) {
                                                          std::lock_guard<std::mutex> lock(callsMutex_);
                                                          calls_.push_back({method, signature, args});
                                                          return result;
                                                      });
    }
    void hostPlatform(const std::string& platform) {
        hostMethod("getNativePlatform", "()Ljava/lang/String;", qv::HostValue{platform});
    }
    std::vector<HostCall> calls() {
        std::lock_guard<std::mutex> lock(callsMutex_);
        return calls_;
    }
    // The calls other than the platform queries the bridge makes on its own.
    std::vector<HostCall> requests() {
        std::vector<HostCall> out;
        for (auto& c : calls())
            if (c.method != "getNativePlatform") out.push_back(c);
        return out;
    }
    void clearCalls() {
        std::lock_guard<std::mutex> lock(callsMutex_);
        calls_.clear();
    }

    // Counts the dispatches of a custom event.
    int* countEvent(const std::string& name) {
        counters_.push_back(std::make_unique<int>(0));
        int* n = counters_.back().get();
        director->getEventDispatcher()->addCustomEventListener(name, [n](qv::EventCustom*) { ++*n; });
        return n;
    }

    qv::Director* director = nullptr;
    qv::Scene* scene = nullptr;
    FakeGameLayer* layer = nullptr;

private:
    std::mutex callsMutex_;
    std::vector<HostCall> calls_;
    std::vector<std::unique_ptr<int>> counters_;
};
