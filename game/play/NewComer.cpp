/*
 * Loops the hand along the points last given to updateData. The actions are built when showLedView
 * is called, so new points take effect at its next call.
 */
#include "game/play/NewComer.h"

#include "engine/scene/ActionInstant.h"
#include "engine/scene/ActionInterval.h"
#include "engine/scene/Sprite.h"

NewComer* NewComer::create() { return qv::createAutoreleased<NewComer>(); }

bool NewComer::init() {
    if (!qv::Layer::init()) return false;
    hand_ = qv::Sprite::createWithSpriteFrameName("com/new_comer.png");
    if (!hand_) return false;
    hand_->setAnchorPoint({0.f, 1.f});
    hand_->setVisible(false);
    addChild(hand_);
    return true;
}

void NewComer::showLedView() {
    if (points_.size() < 2) return;
    // The hand starts halfway between the first two points, so three points make two moves and a
    // rest, 2 seconds a round.
    const qv::Vec2 begin = (points_[0] + points_[1]) * 0.5f;
    hand_->stopAllActions();
    hand_->setPosition(begin);
    hand_->setVisible(true);
    std::vector<qv::FiniteTimeAction*> steps;
    for (std::size_t i = 1; i < points_.size(); ++i) steps.push_back(qv::MoveTo::create(kStepSeconds, points_[i]));
    steps.push_back(qv::DelayTime::create(kRestSeconds));
    // MoveTo targets are absolute, so without this jump the next round would slide back from the
    // last point.
    steps.push_back(qv::Place::create(begin));
    hand_->runAction(qv::RepeatForever::create(qv::Sequence::createWithVector(steps)));
}

void NewComer::stopLed() {
    hand_->stopAllActions();
    hand_->setVisible(false);
}
