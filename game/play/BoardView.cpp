/*
 * Puts one BoardModel on a qv layer and keeps the nodes in step with it. Touches are converted to
 * the layer's coordinates and handed to the model, which answers through the BoardHooks overrides,
 * and these animate the cells, body, head and tail. Slot i of cells_ stands for cell i of the
 * model, so a hook finds its node by index alone. Call attach first, since the other operations
 * use the screen, body and cover it sets up, then layOut for each level. A win goes from
 * onWinReached to onWinBoardCleared and ends at the delegate.
 */
#include "game/play/BoardView.h"

#include "engine/scene/ActionInstant.h"
#include "engine/scene/ActionInterval.h"
#include "engine/scene/Director.h"
#include "engine/core/Event.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/scene/Layer.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "game/data/ConfigData.h"
#include "game/play/BoardGeometry.h"
#include "game/play/Cell.h"
#include "game/play/SkinUtils.h"

namespace {
constexpr float kPopIn = 0.3f;
constexpr float kPulse = 0.1f;
constexpr float kTailDrop = 2.f;
// Where a newly built head or tail waits when there is no earlier node to take a position from.
const qv::Vec2 kOffBoard{-100.f, -100.f};

qv::EventDispatcher* dispatcher() { return qv::Director::getInstance()->getEventDispatcher(); }
}  // namespace

BoardView::~BoardView() = default;

void BoardView::attach(qv::Layer* screen, int parentKind, BoardViewDelegate* delegate) {
    screen_ = screen;
    delegate_ = delegate;
    body_ = RectFillPath::create();
    screen_->addChild(body_, kBodyZ);
    body_->initWithParent(this, parentKind);

    cover_ = qv::NineSliceSprite::create();
    cover_->setScale9Enabled(true);
    cover_->setVisible(false);
    screen_->addChild(cover_, kCoverZ);

    // Comes after the cover is created, because it sets the cover's picture and colour as well as
    // adding the head and tail to the screen.
    addDragonAni();

    // One-by-one touches at the screen's place in the tree, not swallowed: the buttons drawn
    // above the board take theirs first.
    listener_ = qv::EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(false);
    listener_->onTouchBegan = [this](qv::Touch* t, qv::Event* e) { return onTouchBegan(t, e); };
    listener_->onTouchMoved = [this](qv::Touch* t, qv::Event* e) { onTouchMoved(t, e); };
    listener_->onTouchEnded = [this](qv::Touch* t, qv::Event* e) { onTouchEnded(t, e); };
    listener_->onTouchCancelled = [this](qv::Touch* t, qv::Event* e) { onTouchCancelled(t, e); };
    dispatcher()->addEventListenerWithSceneGraphPriority(listener_, screen_);
}

// The listener is registered against screen_, so pausing and resuming by that target reaches it.
void BoardView::pauseTouches() { dispatcher()->pauseEventListenersForTarget(screen_); }
void BoardView::resumeTouches() { dispatcher()->resumeEventListenersForTarget(screen_); }

// ---- a level

void BoardView::layOut(int chapter, const std::vector<qv::Vec2>& map) {
    removeCells();
    chapter_ = chapter;
    // The model calls no hook while laying out, so the cell nodes, the start cell's look and the
    // body are all set up by hand below.
    model_.beginLevel(map);
    cells_.reserve(map.size());
    for (const auto& p : map) {
        // Chapters count from 1 and colour indexes from 0: chapter 3 uses colour 2.
        Cell* cell = Cell::createWithColorIndex(chapter - 1);
        if (!cell) {
            // The model still counts the cell; an empty slot keeps indexes in step.
            cells_.push_back(nullptr);
            continue;
        }
        cell->setColumn(static_cast<int>(p.x));
        cell->setRow(static_cast<int>(p.y));
        cell->setPosition(MapLogicAxisToPixelPoint(p));
        screen_->addChild(cell, kCellZ);
        cells_.push_back(cell);
    }
    // The cat begins on map[0], so that cell is covered at once, without the shrinking animation.
    // An empty map or an empty first slot skips this.
    if (!cells_.empty() && cells_[0]) {
        cells_[0]->setCovered(true);
        cells_[0]->updateLook();
    }
    body_->stopDrawAct(false);
    body_->setFillRectPath(model_.getPath(), false);
    clearHintBookkeeping();
}

// Stopping the actions also drops hint arrows still waiting for their delay. Their callbacks hold
// a cell index, which would mean a different cell once the next level is laid out.
void BoardView::removeCells() {
    for (Cell* c : cells_) {
        if (!c) continue;
        c->stopAllActions();
        c->removeFromParentAndCleanup(true);
    }
    cells_.clear();
}

// The head, tail, body and cover nodes stay on the screen for the next level; only the cells are
// destroyed.
void BoardView::clear() {
    removeCells();
    body_->resetView();
    model_.clear();
    clearHintBookkeeping();
}

// ---- touches

qv::Vec2 BoardView::touchPoint(const qv::Touch* touch) const { return screen_->convertTouchToNodeSpace(touch); }

bool BoardView::onTouchBegan(qv::Touch* touch, qv::Event* /*event*/) {
    // A hidden screen has no board to touch.
    if (!screen_->isVisible()) return false;
    // The cells are children of the screen, so the converted point can be compared directly with
    // their centres. Returning false means this touch brings no move or end calls.
    return model_.touchBegan(touchPoint(touch));
}

void BoardView::onTouchMoved(qv::Touch* touch, qv::Event* /*event*/) { model_.touchMoved(touchPoint(touch)); }

void BoardView::onTouchEnded(qv::Touch* /*touch*/, qv::Event* /*event*/) { model_.touchEnded(); }

void BoardView::onTouchCancelled(qv::Touch* /*touch*/, qv::Event* /*event*/) { model_.touchCancelled(); }

// ---- what the model reports

void BoardView::onPlayEffect(int kind) { ConfigData::getInstance()->playEffect(kind); }

void BoardView::onCellForwardShow(std::size_t cell, float duration) {
    // cellAt gives null for an empty slot or an index out of range, so the animation is skipped
    // while the model carries on.
    if (Cell* c = cellAt(cell)) c->runForwardShow(duration);
}

void BoardView::onCellShow(std::size_t cell, float duration) {
    if (Cell* c = cellAt(cell)) c->runShow(duration);
}

void BoardView::onCellLookChanged(std::size_t cell) {
    Cell* c = cellAt(cell);
    if (!c) return;
    // The model changes its state before calling the hook, so these flags are already the new
    // ones. The hint flag is not copied here.
    const BoardCell& m = model_.getCells()[cell];
    c->setCovered(m.covered);
    c->setMarked(m.marked);
    c->updateLook();
}

void BoardView::onRedrawBody(const std::vector<qv::Vec2>& path) { body_->setFillRectPath(path, false); }

void BoardView::onTurnTail(float degrees) {
    if (tail_) tail_->setRotation(degrees);
}

void BoardView::onStepShown() {
    if (delegate_) delegate_->onBoardStep();
}

void BoardView::onHintWithdrawn() {
    for (std::size_t i = 1; i < cells_.size(); ++i) {
        Cell* c = cells_[i];
        if (!c) continue;
        // An arrow still waiting for its delay would otherwise appear after the hint was withdrawn
        // and set the model's flag again.
        c->stopAllActions();
        c->setHintShown(false);
        c->updateLook();
    }
}

// A hidden screen refuses touches in onTouchBegan, so showing it also makes the board playable
// again.
void BoardView::onRecoveredToStart() { screen_->setVisible(true); }

void BoardView::onWinReached(const std::vector<qv::Vec2>& path) {
    body_->stopDrawAct(true);
    // Touches stay paused until resumeTouches is called; layOut does not do it.
    pauseTouches();
    if (delegate_) delegate_->onBoardWon(path);
}

void BoardView::onWinBoardCleared() {
    for (Cell* c : cells_) {
        if (!c) continue;
        // The hidden cells are not shown again: the next layOut replaces them with new ones.
        c->setVisible(false);
        c->setCovered(false);
        c->setMarked(false);
        c->setHintShown(false);
        c->updateLook();
    }
    screen_->stopAllActions();
    // The effects start first, and the delegate hears of the end 0.5 s later, which leaves room
    // for the 0.2 s pulse of head and tail. The callbacks use this, so the board must outlive the
    // sequence.
    screen_->runAction(qv::Sequence::create(qv::CallFunc::create([this] {
                                                onPassWinEffect();
                                                body_->showWinEffect();
                                            }),
                                            qv::DelayTime::create(kWinWait), qv::CallFunc::create([this] {
                                                if (delegate_) delegate_->onBoardWinShown();
                                            })));
}

// ---- head and tail

void BoardView::addDragonAni() {
    SkinUtils* skins = SkinUtils::getInstance();
    const int k = skins->getSkinIndex();
    // The nodes are kept only if both exist and the old and new skins share a group. Otherwise
    // both are rebuilt, taking over the old positions and rotations so that a cat in mid-level
    // does not jump.
    const bool keep = head_ && tail_ && SkinUtils::getSkinRouceIdx(k) == SkinUtils::getSkinRouceIdx(wornSkin_);
    if (!keep) {
        qv::Vec2 headPos = kOffBoard, tailPos = kOffBoard;
        float headRot = 0.f, tailRot = 0.f;
        if (head_) {
            headPos = head_->getPosition();
            headRot = head_->getRotation();
            head_->removeFromParentAndCleanup(true);
            head_ = nullptr;
        }
        if (tail_) {
            tailPos = tail_->getPosition();
            tailRot = tail_->getRotation();
            tail_->removeFromParentAndCleanup(true);
            tail_ = nullptr;
        }
        head_ = skins->builDragonInfo(SkinUtils::getDragonHeadDataName(k));
        tail_ = skins->builDragonInfo(SkinUtils::getDragonTailDataName(k));
        // Without a level the new nodes keep their own scale; placeCatOnStart sets it later.
        const bool laidOut = !model_.getCells().empty();
        if (head_) {
            screen_->addChild(head_, kHeadZ);
            head_->setPosition(headPos);
            head_->setRotation(headRot);
            if (laidOut) head_->setScale(GetCellScaleFactor());
        }
        if (tail_) {
            screen_->addChild(tail_, kTailZ);
            tail_->setPosition(tailPos);
            tail_->setRotation(tailRot);
            if (laidOut) tail_->setScale(GetCellScaleFactor());
        }
    }
    // Done for kept nodes too, as skins of one group can still differ in floor colour. wornSkin_
    // must change only after the comparison above has used the old value.
    wornSkin_ = k;
    cover_->setSpriteFrame(RectFillPath::bodyPicture({0.f, 45.f, 135.f, 90.f}));
    cover_->setColor(skins->getLowFloorColor());
}

// Rebuilt nodes have no pose yet, so the idle animations are set after addDragonAni. The body is
// redrawn from the model's current path, so the cat keeps its shape.
void BoardView::onUseSkin() {
    addDragonAni();
    playHeadAni(kAniIdle);
    if (tail_) tail_->play(SkinUtils::getInstance()->getDragonTailIdleName(), 0);
    body_->setFillRectPath(model_.getPath(), true);
}

void BoardView::playHeadAni(_AniTag kind) {
    if (!head_) return;
    SkinUtils* skins = SkinUtils::getInstance();
    switch (kind) {
        // Idle is a still pose held at frame 0, while the other two kinds play.
        case kAniIdle: head_->gotoAndStopByFrame(skins->getDragonHeadIdleName(), 0); break;
        case kAniMove: head_->play(skins->getDragonHeadMoveName(), 0); break;
        case kAniSpecial: head_->gotoAndPlayByFrame(skins->getDragonHeadAniName(), 0, 0); break;
    }
}

// These numbers are not _AniTag values: 1 means move here, but kAniMove is 2. Casting one to the
// other would swap move and idle.
void BoardView::playAniMation(const int& which) {
    switch (which) {
        case 1: playHeadAni(kAniMove); break;
        case 2: playHeadAni(kAniIdle); break;
        case 3: playHeadAni(kAniSpecial); break;
        default: break;
    }
}

void BoardView::updateCatHeadPos(const qv::Vec2& pixel, const float& rotation) {
    if (!head_) return;
    head_->setPosition(pixel);
    head_->setRotation(rotation);
}

float BoardView::getCatHeadRotation() const { return head_ ? head_->getRotation() : 0.f; }

void BoardView::updateCatHeadRotaion(const float& rotation) {
    if (head_) head_->setRotation(rotation);
}

void BoardView::onShowCover(bool show) {
    // Hidden first, so that a short path or a missing head or tail leaves no cover showing.
    cover_->setVisible(false);
    if (!head_ || !tail_) return;
    // A short cat keeps its tail over the head; a longer one lets the head lie on top.
    if (model_.getPath().size() < 4) {
        if (tail_->getLocalZOrder() != kTailZ) tail_->setLocalZOrder(kTailZ);
        if (head_->getLocalZOrder() != kHeadZ) head_->setLocalZOrder(kHeadZ);
    } else {
        // The two z-orders are swapped here. With 3 path points the head is at 99 and the tail at
        // 100; with 4 the head is at 100 and the tail at 99, both still above the cover at 98.
        if (head_->getLocalZOrder() != kTailZ) head_->setLocalZOrder(kTailZ);
        if (tail_->getLocalZOrder() != kHeadZ) tail_->setLocalZOrder(kHeadZ);
        cover_->setVisible(show);
    }
}

void BoardView::onPassWinEffect() {
    if (!head_) return;
    // The head's current scale is taken as the resting size for both nodes, so call this while no
    // scaling runs. At 0.8 they grow to 0.88 in 0.1 s and return to 0.8 in another 0.1 s.
    const float s = head_->getScale();
    for (qv::Node* n : {static_cast<qv::Node*>(head_), static_cast<qv::Node*>(tail_)}) {
        if (!n) continue;
        n->runAction(qv::Sequence::create(qv::ScaleTo::create(kPulse, s * 1.1f), qv::ScaleTo::create(kPulse, s)));
    }
}

void BoardView::placeCatOnStart(bool popIn) {
    // Needs a laid-out level, because the position comes from the start cell's node; without one
    // nothing moves.
    const Cell* start = cellAt(0);
    if (!start) return;
    const float s = GetCellScaleFactor();
    SkinUtils* skins = SkinUtils::getInstance();
    if (head_) {
        // An unfinished pulse or pop-in would go on changing the scale set below.
        head_->stopAllActions();
        head_->setPosition(start->getPosition());
        head_->setRotation(0.f);
        head_->stop();
        head_->gotoAndStopByFrame(skins->getDragonHeadIdleName(), 0);
    }
    if (tail_) {
        tail_->stopAllActions();
        // The tail sits 2 units below the head: with the start cell at y 300 it stands at 298.
        tail_->setPosition(start->getPosition() - qv::Vec2(0.f, kTailDrop));
        tail_->setRotation(0.f);
    }
    for (qv::Node* n : {static_cast<qv::Node*>(head_), static_cast<qv::Node*>(tail_)}) {
        if (!n) continue;
        if (popIn) {
            n->setScale(0.f);
            n->runAction(qv::ScaleTo::create(kPopIn, s));
        } else {
            n->setScale(s);
        }
    }
    if (tail_) tail_->play(skins->getDragonTailIdleName(), 0);
}
