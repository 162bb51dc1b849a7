/*
 * Sets up the director, starts the game's scene, and stops or restarts the frame loop as the app
 * leaves and returns.
 */
#include "game/shell/AppDelegate.h"

#include "engine/core/Director.h"
#include "engine/nodes/Scene.h"
#include "game/shell/GameScene.h"

bool AppDelegate::applicationDidFinishLaunching() {
    qv::Director* director = qv::Director::getInstance();
    director->setAnimationInterval(kFrameInterval);
    // Must come before createScene(): GameScene reads the visible size while it builds its exit
    // dialog.
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight, qv::ResolutionPolicy::NoBorder);
    director->runWithScene(GameScene::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() { qv::Director::getInstance()->stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() { qv::Director::getInstance()->startAnimation(); }
