/*
 * Covers the running scene with a timed layer that swallows touches while the scene beneath stands
 * still. show() attaches the layer and then freezes the scene, and tick() counts frame time until
 * the end. Time running out, leaving the scene and destruction all lead to finish(), which thaws
 * the scene and passes the result to the callback once.
 */
#include "host/AdOverlay.h"

#include <cmath>
#include <utility>

#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"

namespace qvhost {

AdOverlay* AdOverlay::show(const std::string& title, float seconds, Done done) {
    qv::Director* director = qv::Director::peekInstance();
    qv::Scene* scene = director ? director->getRunningScene() : nullptr;
    if (!scene || !scene->isRunning()) return nullptr;
    AdOverlay* overlay = qv::createAutoreleased<AdOverlay>(title, seconds, std::move(done));
    if (!overlay) return nullptr;
    scene->addChild(overlay, kZOrder, kName);
    // Done after attaching, with the overlay passed along as the exception, because its own
    // countdown must keep running.
    overlay->freeze_.freeze(scene, overlay);
    return overlay;
}

AdOverlay::AdOverlay(std::string title, float seconds, Done done)
    : title_(std::move(title)), seconds_(seconds), done_(std::move(done)) {}

AdOverlay::~AdOverlay() { finish(false); }

bool AdOverlay::init() {
    if (!LayerColor::init()) return false;
    qv::Director* director = qv::Director::getInstance();
    const qv::Rect visible = director->getVisibleRect();
    setColor(qv::Color3B(16, 16, 24));
    setOpacity(235);
    setContentSize(visible.size);
    setPosition(visible.origin);

    const qv::Vec2 centre(visible.size.width / 2, visible.size.height / 2);
    qv::Label* title = qv::Label::createWithSystemFont(title_, "Arial", 56);
    countdown_ = qv::Label::createWithSystemFont("", "Arial", 40);
    if (!title || !countdown_) return false;
    title->setPosition(centre + qv::Vec2(0, 60));
    addChild(title);
    countdown_->setPosition(centre - qv::Vec2(0, 40));
    addChild(countdown_);
    countdown_->setString(std::to_string(static_cast<int>(std::ceil(seconds_))));

    // Nothing under an advertisement can be touched.
    auto* listener = qv::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](qv::Touch*, qv::Event*) { return true; };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    schedule([this](float dt) { tick(dt); }, "hostAdOverlayTick");
    return true;
}

void AdOverlay::tick(float dt) {
    elapsed_ += dt;
    const float left = seconds_ - elapsed_;
    if (left <= 0.f) {
        // Must come before the removal: leaving the tree triggers onExit(), whose finish(false)
        // would otherwise report a completed run as cut short.
        finish(true);
        // Out of the tree now, but alive until the frame ends: this is its own timer running.
        retain();
        removeFromParent();
        autorelease();
        return;
    }
    // Rounding up keeps a 1 on show until the time is over: 0.2 seconds left still reads 1.
    countdown_->setString(std::to_string(static_cast<int>(std::ceil(left))));
}

void AdOverlay::onExit() {
    LayerColor::onExit();
    finish(false);
}

void AdOverlay::finish(bool ranToEnd) {
    // The game runs again before it hears how the advertisement went.
    freeze_.thaw();
    if (!done_) return;
    // The callback is taken out and cleared before it is called, so if it removes this overlay,
    // the nested finish() finds nothing left to report.
    Done done = std::move(done_);
    done_ = nullptr;
    done(ranToEnd);
}

}  // namespace qvhost
