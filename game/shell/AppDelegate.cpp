/*
 * Start-up sets the frame interval, the design resolution and the language before it creates the
 * scene, because building the scene already reads the visible size and loads layouts; the
 * background and foreground calls only stop and restart the animation.
 */
#include "game/shell/AppDelegate.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/shell/GameLanguage.h"
#include "game/shell/GameScene.h"
#include "game/shell/GameSettings.h"

bool AppDelegate::applicationDidFinishLaunching() {
    qv::Director* director = qv::Director::getInstance();
    director->setAnimationInterval(kFrameInterval);
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight, qv::ResolutionPolicy::NoBorder);
    applyGameLanguage(GameSettings::active().language);
    director->runWithScene(GameScene::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() { qv::Director::getInstance()->stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() { qv::Director::getInstance()->startAnimation(); }
