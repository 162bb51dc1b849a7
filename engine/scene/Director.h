// The frame loop and the screen. The Director owns the scheduler, the action manager and the
// event dispatcher, runs one scene, maps the frame (window pixels) onto the design resolution,
// and advances the game by exactly the time it is given: nothing moves except in mainLoop(dt).
//
// One frame (mainLoop): switch to a scene queued by replaceScene, run the functions other
// threads queued for the main thread, then (unless paused) the scheduler's callbacks and timers,
// then the actions, and finally release the objects autoreleased during the frame.
#pragma once

#include <cstdint>

#include "engine/core/Types.h"

namespace qv {

class ActionManager;
class DrawContext;
class EventDispatcher;
class Scene;
class Scheduler;

enum class ResolutionPolicy {
    // Uniform scale that covers the frame; what overflows is cut off (visible area < design).
    NoBorder,
    // Uniform scale that fits the design inside the frame (bars around it).
    ShowAll,
    // Independent x and y scales; the design fills the frame exactly.
    ExactFit,
};

class Director {
public:
    static Director* getInstance();
    // The instance if one exists, else null (for code running during teardown).
    static Director* peekInstance();
    // Orderly teardown of the whole director (as end(), at once) and deletion; the next
    // getInstance() starts afresh. Tests call it between cases.
    static void purge();

    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_; }

    // ----- screen -----
    // The window (or offscreen target) in pixels.
    void setFrameSize(float width, float height);
    Size getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // Pixels per design unit.
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // The design resolution.
    Size getWinSize() const { return designSize_; }
    // The part of the design area that shows on the frame, in design units.
    Size getVisibleSize() const { return visibleSize_; }
    Vec2 getVisibleOrigin() const { return visibleOrigin_; }
    Rect getVisibleRect() const { return Rect(visibleOrigin_, visibleSize_); }
    // Frame pixel (origin top-left, y down) to design point (y up), and back.
    Vec2 convertFrameToDesign(const Vec2& framePixel) const;
    Vec2 convertDesignToFrame(const Vec2& designPoint) const;
    // Design point (y up) to frame pixel (y down) as a transform, for the renderer.
    Affine getDesignToFrameTransform() const;

    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval_; }

    // ----- scenes -----
    // Runs the first scene at once; with a scene already running it acts as replaceScene.
    void runWithScene(Scene* scene);
    // Switches at the start of the next frame, so the old scene is never destroyed under the
    // code that asked for the switch.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return runningScene_; }
    // Draws the running scene (visit from the identity transform).
    void visitScene(DrawContext& ctx);

    // ----- loop -----
    void mainLoop(float dt);
    // Paused: timers and actions stand still; queued main-thread work and input still run.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    // The app went to the background / came back. While stopped, mainLoop does nothing and
    // queued main-thread work waits.
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return animating_; }
    // Ends the game at the next frame boundary: the scene exits and everything is released;
    // then hasEnded() turns true and the app loop quits.
    void end();
    bool isEnding() const { return ending_; }
    bool hasEnded() const { return ended_; }

    uint64_t getTotalFrames() const { return frames_; }
    // Sum of the dt of every frame run (paused frames included).
    double getTotalTime() const { return totalTime_; }
    float getDeltaTime() const { return deltaTime_; }

    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

private:
    Director();
    ~Director();
    void updateViewport();
    void switchToScene(Scene* scene);
    void teardown();

    Scheduler* scheduler_ = nullptr;
    ActionManager* actionManager_ = nullptr;
    EventDispatcher* eventDispatcher_ = nullptr;

    Size frameSize_{750.f, 1334.f};
    Size designSize_{750.f, 1334.f};
    ResolutionPolicy policy_ = ResolutionPolicy::NoBorder;
    float scaleX_ = 1.f;
    float scaleY_ = 1.f;
    Size visibleSize_{750.f, 1334.f};
    Vec2 visibleOrigin_;
    Vec2 viewportOrigin_;  // where the design area's corner sits in the frame, y up
    double animationInterval_ = 1.0 / 60.0;

    Scene* runningScene_ = nullptr;  // retained
    Scene* nextScene_ = nullptr;     // retained
    bool paused_ = false;
    bool animating_ = true;
    bool ending_ = false;
    bool ended_ = false;
    uint64_t frames_ = 0;
    double totalTime_ = 0.0;
    float deltaTime_ = 0.f;
};

}  // namespace qv
