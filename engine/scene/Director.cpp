/*
 * Drives one frame at a time for a single shared object: it swaps in a queued scene, drains the
 * main-thread queue, advances timers and then actions, and finally empties the autorelease pool.
 * It also fits a fixed design area into the frame and converts points between the two. Scene
 * changes requested while a scene is running wait in nextScene_, which holds its own reference
 * until the next frame picks it up. Shutdown is likewise deferred: a flag is set, and the main
 * loop tears everything down at a point where no timer or action is executing.
 */
#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/ActionManager.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Ref.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/Scene.h"

namespace qv {
namespace {
Director* g_instance = nullptr;
}

Director* Director::getInstance() {
    if (!g_instance) g_instance = new Director();
    return g_instance;
}

Director* Director::peekInstance() { return g_instance; }

void Director::purge() {
    if (!g_instance) return;
    g_instance->teardown();
    // Anything released while the parts go away must not reach back into a half-gone director.
    Director* d = g_instance;
    g_instance = nullptr;
    delete d;
}

Director::Director()
    : scheduler_(new Scheduler()), actionManager_(new ActionManager()), eventDispatcher_(new EventDispatcher()) {
    updateViewport();
}

Director::~Director() {
    delete eventDispatcher_;
    delete actionManager_;
    delete scheduler_;
}

// ----- screen -----

void Director::setFrameSize(float width, float height) {
    frameSize_ = Size(width, height);
    updateViewport();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // The negated comparison also rejects NaN, which a plain <= 0 test would let through.
    if (!(width > 0.f) || !(height > 0.f)) {
        QV_LOG("Director::setDesignResolutionSize: invalid size %g x %g", static_cast<double>(width),
               static_cast<double>(height));
        return;
    }
    designSize_ = Size(width, height);
    policy_ = policy;
    updateViewport();
}

void Director::updateViewport() {
    const float fw = frameSize_.width, fh = frameSize_.height;
    const float dw = designSize_.width, dh = designSize_.height;
    // With no usable size the scale falls back to 1, so the conversions never divide by zero.
    if (!(fw > 0.f) || !(fh > 0.f) || !(dw > 0.f) || !(dh > 0.f)) {
        scaleX_ = scaleY_ = 1.f;
        visibleSize_ = designSize_;
        visibleOrigin_ = Vec2();
        viewportOrigin_ = Vec2();
        return;
    }
    const float rx = fw / dw, ry = fh / dh;
    switch (policy_) {
        case ResolutionPolicy::NoBorder:
            scaleX_ = scaleY_ = std::max(rx, ry);
            break;
        case ResolutionPolicy::ShowAll:
            scaleX_ = scaleY_ = std::min(rx, ry);
            break;
        case ResolutionPolicy::ExactFit:
            scaleX_ = rx;
            scaleY_ = ry;
            break;
    }
    // Negative when the scaled design overflows the frame. A 500 x 500 design in a 1000 x 500
    // frame gets scale 2 under NoBorder and origin (0, -250); ShowAll gives scale 1 and origin
    // (250, 0), leaving side bars.
    viewportOrigin_ = Vec2((fw - dw * scaleX_) * 0.5f, (fh - dh * scaleY_) * 0.5f);
    if (policy_ == ResolutionPolicy::NoBorder) {
        // In that NoBorder case the visible part is 500 x 250 design units starting at (0, 125).
        visibleSize_ = Size(fw / scaleX_, fh / scaleY_);
        visibleOrigin_ = Vec2((dw - visibleSize_.width) * 0.5f, (dh - visibleSize_.height) * 0.5f);
    } else {
        visibleSize_ = designSize_;
        visibleOrigin_ = Vec2();
    }
}

Vec2 Director::convertFrameToDesign(const Vec2& framePixel) const {
    // Frame y grows downwards and design y upwards, hence the flip; this must stay the inverse of
    // getDesignToFrameTransform.
    return Vec2((framePixel.x - viewportOrigin_.x) / scaleX_,
                (frameSize_.height - framePixel.y - viewportOrigin_.y) / scaleY_);
}

Vec2 Director::convertDesignToFrame(const Vec2& designPoint) const {
    return getDesignToFrameTransform().apply(designPoint);
}

Affine Director::getDesignToFrameTransform() const {
    Affine t;
    t.a = scaleX_;
    t.d = -scaleY_;
    t.tx = viewportOrigin_.x;
    t.ty = frameSize_.height - viewportOrigin_.y;
    return t;
}

void Director::setAnimationInterval(double seconds) {
    if (!(seconds > 0.0)) {
        QV_LOG("Director::setAnimationInterval: invalid interval %f", seconds);
        return;
    }
    animationInterval_ = seconds;
}

// ----- scenes -----

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        QV_LOG("Director::runWithScene: scene is null");
        return;
    }
    if (runningScene_) {
        replaceScene(scene);
        return;
    }
    switchToScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        QV_LOG("Director::replaceScene: scene is null");
        return;
    }
    if (!runningScene_) {
        switchToScene(scene);
        return;
    }
    // Retain before release, since the same scene may already be the queued one. A later request
    // in the same frame replaces the earlier.
    scene->retain();
    if (nextScene_) nextScene_->release();
    nextScene_ = scene;
}

void Director::switchToScene(Scene* scene) {
    if (scene == runningScene_) return;
    // Taken before the old scene exits, in case that scene held the last reference to the new one.
    scene->retain();
    Scene* old = runningScene_;
    if (old) {
        if (old->isRunning()) old->onExit();
        old->cleanup();
    }
    runningScene_ = scene;
    // Released only after the swap, so the old scene's destruction already sees the new one as
    // running.
    if (old) old->release();
    if (!scene->isRunning()) scene->onEnter();
}

void Director::visitScene(DrawContext& ctx) {
    if (runningScene_) runningScene_->visit(ctx, Affine::identity());
}

// ----- loop -----

void Director::mainLoop(float dt) {
    if (ended_) return;
    // Checked before animating_, so end() takes effect even while animation is stopped.
    if (ending_) {
        teardown();
        return;
    }
    if (!animating_) return;
    if (!std::isfinite(dt) || dt < 0.f) dt = 0.f;
    ++frames_;
    totalTime_ += dt;
    deltaTime_ = dt;
    if (nextScene_) {
        // Clearing the field first lets a replaceScene() made during the switch queue for the next
        // frame instead of being lost.
        Scene* next = nextScene_;
        nextScene_ = nullptr;
        switchToScene(next);
        next->release();
    }
    MainThreadQueue::shared().drain();
    // Pausing holds back only timers and actions; scene switches, queued work and the frame
    // counters carry on.
    if (!paused_) {
        scheduler_->update(dt);
        actionManager_->update(dt);
    }
    if (ending_) {
        teardown();
        return;
    }
    AutoreleasePool::getInstance().clear();
}

void Director::pause() { paused_ = true; }
void Director::resume() { paused_ = false; }
void Director::stopAnimation() { animating_ = false; }
void Director::startAnimation() { animating_ = true; }
void Director::end() { ending_ = true; }

void Director::teardown() {
    if (nextScene_) {
        Scene* next = nextScene_;
        nextScene_ = nullptr;
        next->release();
    }
    if (runningScene_) {
        Scene* s = runningScene_;
        if (s->isRunning()) s->onExit();
        s->cleanup();
        runningScene_ = nullptr;
        s->release();
    }
    scheduler_->unscheduleAll();
    actionManager_->removeAllActions();
    eventDispatcher_->removeAllEventListeners();
    // Comes last so that objects autoreleased during the exit and cleanup above are freed too.
    AutoreleasePool::getInstance().clear();
    ending_ = false;
    ended_ = true;
}

}  // namespace qv
