// The play screen's pieces on a real engine: a fresh Director running a scene, a throw-away
// player record (ConfigDataFixture), the shipped assets and the generated art behind a scratch
// asset folder, and frames that move the fake wall clock together with the engine, since the
// body renderer times its steps on the wall clock. The scene, caches and skin registry go with
// the game's reset (GameDirs).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/core/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/system/FileUtils.h"
#include "game/data/ConfigDataFixture.h"
#include "game/play/SkinUtils.h"

class PlayFixture : public ConfigDataFixture {
protected:
    void SetUp() override {
        ConfigDataFixture::SetUp();
        // The shipped layouts and the generated art, but not the shipped levels: each test
        // writes the levels it plays.
        const std::filesystem::path shipped = root_ / "shipped";
        std::filesystem::create_directories(shipped);
        for (const char* dir : {"ui"}) {
            const std::filesystem::path from = std::filesystem::path(QV_SOURCE_DIR) / "assets" / dir;
            std::error_code ec;
            if (std::filesystem::exists(from)) std::filesystem::create_directory_symlink(from, shipped / dir, ec);
        }
        // The texts the layouts and screens name.
        std::error_code ec;
        std::filesystem::create_directories(shipped / "config", ec);
        std::filesystem::copy_file(std::filesystem::path(QV_SOURCE_DIR) / "assets/config/strings.json",
                                   shipped / "config/strings.json", ec);
        auto& fu = qv::FileUtils::getInstance();
        fu.addSearchPath(shipped.string());
        fu.addSearchPath(std::string(QV_BINARY_DIR) + "/assets-gen");
        director = qv::Director::getInstance();
        scene = qv::Scene::create();
        director->runWithScene(scene);
        qv::SpriteFrameCache::getInstance().addSpriteFramesWithFile("res/drawline.plist");
    }

    // One frame of dt seconds: the wall clock moves first, as it does on a device.
    void frame(float dt = 1.f / 60.f) {
        clock_->advanceMicros(static_cast<int64_t>(dt * 1e6f + 0.5f));
        director->mainLoop(dt);
    }
    void frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i) frame(dt);
    }
    void seconds(float s) {
        const int n = static_cast<int>(s * 60.f + 0.5f);
        frames(n);
    }
    qv::EventDispatcher* dispatcher() { return director->getEventDispatcher(); }

    qv::Director* director = nullptr;
    qv::Scene* scene = nullptr;
};
