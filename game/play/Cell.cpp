/*
 * Builds a cell from three sprites and switches between its looks. initWithColorIndex must succeed
 * before anything else is called, since the other methods use the sprites unchecked. The covering,
 * leaving and hint methods set flags first and then animate whichever sprite animatedSprite()
 * picks from them. Each of those stops the old scaling before it sets a start scale, so a new
 * animation never competes with an earlier one.
 */
#include "game/play/Cell.h"

#include <new>

#include "engine/scene/ActionInstant.h"
#include "engine/scene/ActionInterval.h"
#include "engine/scene/Sprite.h"

namespace {
constexpr float kShrunk = 0.75f;       // covered floors stay at this part of their rest scale
constexpr float kPopIn = 0.3f;         // every floor grows in when a level is laid out
constexpr float kArrowStart = 0.7f;    // a new hint arrow grows from this part of the rest scale
constexpr float kArrowPopIn = 0.2f;
}  // namespace

float Cell::scaleFactor = 1.f;

const char* Cell::floorFrameName(int colorIndex) {
    static const char* const names[] = {"game/bg_01.png", "game/bg_02.png", "game/bg_03.png", "game/bg_04.png"};
    // The remainder of a negative number is negative in C++, so -1 gives -1 here and the next line
    // turns it into 3, the fourth picture.
    int i = colorIndex % 4;
    if (i < 0) i += 4;
    return names[i];
}

Cell* Cell::createWithColorIndex(const int& colorIndex) {
    Cell* cell = new (std::nothrow) Cell();
    if (cell && cell->initWithColorIndex(colorIndex)) {
        cell->autorelease();
        return cell;
    }
    delete cell;
    return nullptr;
}

bool Cell::initWithColorIndex(int colorIndex) {
    if (!qv::Layer::init()) return false;
    marked_ = covered_ = hintShown_ = false;

    floor_ = qv::Sprite::createWithSpriteFrameName(floorFrameName(colorIndex));
    nextMarker_ = qv::Sprite::createWithSpriteFrameName("game/bg_11.png");
    hintMarker_ = qv::Sprite::createWithSpriteFrameName("game/bg_10.png");
    if (!floor_ || !nextMarker_ || !hintMarker_) return false;

    addChild(floor_);
    const qv::Size picture = floor_->getContentSize();
    // The scale is read once here, so a later setCellScaleFactor leaves cells that already exist
    // at their old size.
    setContentSize(picture * scaleFactor);
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint({0.5f, 0.5f});
    const qv::Vec2 middle(getContentSize().width * 0.5f, getContentSize().height * 0.5f);

    // The floor rests slightly below the cell scale: a factor of 1 gives 0.99, and a covered floor
    // then shrinks to 0.99 * 0.75 = 0.7425.
    defaultScale_ = scaleFactor * 0.99f;
    floor_->setPosition(middle);
    floor_->setScale(0.f);
    floor_->runAction(qv::ScaleTo::create(kPopIn, defaultScale_));

    for (qv::Sprite* marker : {nextMarker_, hintMarker_}) {
        marker->setPosition(middle);
        marker->setScale(scaleFactor);
        marker->setVisible(false);
        addChild(marker);
    }
    return true;
}

void Cell::updateLook() {
    nextMarker_->setVisible(marked_ && !covered_);
    hintMarker_->setVisible(hintShown_);
}

qv::Sprite* Cell::animatedSprite() const { return hintShown_ ? hintMarker_ : floor_; }

void Cell::runForwardShow(const float& duration) {
    covered_ = true;
    marked_ = false;
    nextMarker_->setVisible(false);
    floor_->stopAllActions();
    hintMarker_->stopAllActions();
    qv::Sprite* s = animatedSprite();
    // Stopping the pop-in may have left the sprite half grown, so the shrink starts from the full
    // rest scale.
    s->setScale(defaultScale_);
    s->runAction(qv::ScaleTo::create(duration, defaultScale_ * kShrunk));
}

void Cell::runShow(const float& duration) {
    marked_ = false;
    covered_ = false;
    nextMarker_->setVisible(false);
    // Hidden first whatever the flag says; the Show action below brings the arrow back when
    // hintShown_ makes it the animated sprite.
    hintMarker_->setVisible(false);
    hintMarker_->stopAllActions();
    floor_->stopAllActions();
    qv::Sprite* s = animatedSprite();
    s->setScale(defaultScale_ * kShrunk);
    // "show" brings a hidden arrow back when the cell still carries one.
    s->runAction(qv::Sequence::create(qv::Show::create(), qv::ScaleTo::create(duration, defaultScale_)));
}

void Cell::recoverDefualtScale(float duration) {
    // Works on the floor even when the cell carries an arrow, unlike runShow.
    floor_->setScale(defaultScale_ * kShrunk);
    floor_->runAction(qv::Sequence::create(qv::Show::create(), qv::ScaleTo::create(duration, defaultScale_)));
}

void Cell::showTipPath(const float& angle) {
    hintShown_ = true;
    updateLook();
    hintMarker_->setRotation(angle);
    hintMarker_->setVisible(true);
    hintMarker_->stopAllActions();
    hintMarker_->setScale(defaultScale_ * kArrowStart);
    hintMarker_->runAction(qv::ScaleTo::create(kArrowPopIn, defaultScale_));
}
