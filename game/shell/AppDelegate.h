// The application's start and its moves to and from the background: the view settings every
// platform shares (design resolution 750 x 1334 with the no-border policy, a frame every 1/60
// s) and the one scene the game runs. The front ends (the desktop window, the headless runner)
// set the frame size before calling it.
#pragma once

#include "game/data/DesignSize.h"

class AppDelegate {
public:
    static constexpr const char* kTitle = "Quorvel";
    static constexpr float kDesignWidth = DesignSize::kWidth;
    static constexpr float kDesignHeight = DesignSize::kHeight;
    static constexpr double kFrameInterval = 1.0 / 60.0;

    // Applies the view settings and runs GameScene::createScene(). Always true.
    bool applicationDidFinishLaunching();
    // The frame loop stops while in the background and starts again on return; the game's own
    // return logic comes through the host (GameScene::appWillEnerForground).
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
};
