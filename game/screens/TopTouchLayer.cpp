/*
 * Forwards touches to the owning ChapterLayer through a listener bound to this layer, which
 * setListening pauses and resumes as the screen needs.
 */
#include "game/screens/TopTouchLayer.h"

#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Ref.h"
#include "game/screens/ChapterLayer.h"

TopTouchLayer* TopTouchLayer::create(ChapterLayer* owner) { return qv::createAutoreleased<TopTouchLayer>(owner); }

bool TopTouchLayer::init() {
    if (!qv::Layer::init()) return false;
    listener_ = qv::EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(false);
    // The owner's answer decides whether the touch is followed; without an owner it is declined,
    // and its moves and end are not delivered.
    listener_->onTouchBegan = [this](qv::Touch* t, qv::Event* e) { return owner_ ? owner_->onTouchBegan(t, e) : false; };
    listener_->onTouchMoved = [this](qv::Touch* t, qv::Event* e) {
        if (owner_) owner_->onTouchMoved(t, e);
    };
    listener_->onTouchEnded = [this](qv::Touch* t, qv::Event* e) {
        if (owner_) owner_->onTouchEnded(t, e);
    };
    // A cancelled touch ends like a lifted finger, so the owner is not left in the middle of a
    // drag.
    listener_->onTouchCancelled = [this](qv::Touch* t, qv::Event* e) {
        if (owner_) owner_->onTouchEnded(t, e);
    };
    qv::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
    return true;
}

void TopTouchLayer::setListening(bool on) {
    listening_ = on;
    qv::EventDispatcher* dispatcher = qv::Director::getInstance()->getEventDispatcher();
    if (on) dispatcher->resumeEventListenersForTarget(this);
    else dispatcher->pauseEventListenersForTarget(this);
}
