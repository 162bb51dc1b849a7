// The game's one teardown: every singleton, the settings and the bridge's fields start afresh,
// and what the old scene and its queued answers still did on the way out does not survive into
// the next session.
#include "game/shell/GameState.h"

#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/scene/Scene.h"
#include "game/data/ConfigDataFixture.h"
#include "game/data/MgrChapter.h"
#include "game/platform/CrossSDK.h"
#include "game/platform/PlatformSettings.h"
#include "game/play/SkinUtils.h"
#include "game/shell/GameSettings.h"
#include "game/shell/Utils.h"

namespace {

// A screen whose last moment records an advertisement's readiness, as a leaving screen may.
class LeavingScreen : public qv::Node {
public:
    void onExit() override {
        qv::Node::onExit();
        ConfigData::getInstance()->adLoadInfo(5, 1, true);
    }
};

class GameStateTest : public ConfigDataFixture {};

TEST_F(GameStateTest, NothingOfASessionIsLeftForTheNext) {
    qv::Director* director = qv::Director::getInstance();
    director->setFrameSize(750, 1000);
    qv::Scene* scene = qv::Scene::create();
    scene->addChild(qv::createAutoreleased<LeavingScreen>());
    director->runWithScene(scene);

    data().adLoadInfo(1, 1, true);
    EXPECT_EQ(MgrChapter::getInstance()->getSumLevels(), 100);
    SkinUtils::getInstance()->changeSkin(9);
    const float oldHeight = Utils::getInstance()->getVisibleSize().height;
    GameSettings settings;
    settings.assetsDir = "/somewhere";
    settings.platform.platform = "VivoNative";
    GameSettings::setActive(settings);
    CrossSDK::iReciever = 7;
    CrossSDK::_iRecieveMType = 3;
    CrossSDK::_isShenzhenIp = true;
    CrossSDK::_enableNativeAdForVivoNative = false;
    CrossSDK::_nativeAdIntervalForVivoNative = 5;
    // An answer the host sent just before it stopped.
    qv::MainThreadQueue::shared().post([] { SkinUtils::getInstance()->changeSkin(23); });

    resetGameState({assets_.string()});

    // The next session: a store of its own, other levels, another window.
    qv::UserDefault::resetInstance((root_ / "next.sqlite").string());
    writeLevelFile(1, levelsJson(30));
    qv::Director::getInstance()->setFrameSize(750, 1600);
    EXPECT_FALSE(ConfigData::getInstance()->isInteralAdLoaded(1, 1));
    EXPECT_FALSE(ConfigData::getInstance()->isInteralAdLoaded(5, 1)) << "the old scene's last moment is gone";
    EXPECT_EQ(MgrChapter::getInstance()->getSumLevels(), 30);
    EXPECT_EQ(SkinUtils::getInstance()->getSkinIndex(), 1) << "the old host's answer is gone";
    EXPECT_NE(Utils::getInstance()->getVisibleSize().height, oldHeight);
    EXPECT_EQ(GameSettings::active().assetsDir, "");
    EXPECT_EQ(PlatformSettings::active().platform, PlatformSettings{}.platform);
    EXPECT_EQ(CrossSDK::iReciever, 0);
    EXPECT_EQ(CrossSDK::_iRecieveMType, -1);
    EXPECT_EQ(CrossSDK::_iRecieveSType, -1);
    EXPECT_FALSE(CrossSDK::_isShenzhenIp);
    EXPECT_TRUE(CrossSDK::_enableNativeAdForVivoNative);
    EXPECT_EQ(CrossSDK::_nativeAdIntervalForVivoNative, 60);
    EXPECT_EQ(qv::FileUtils::getInstance().getSearchPaths(), std::vector<std::string>{assets_.string() + "/"});
}

}  // namespace
