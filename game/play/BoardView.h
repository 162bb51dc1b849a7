// The board on screen, shared by both play screens. It holds the one BoardModel of the screen
// and presents every change the model reports: the Cell nodes, the cat's body (RectFillPath), the
// head and tail animations and the body cover. It also takes the screen's touches and shows the
// hints the model gives (BoardViewHints.cpp). The play screen and the match play screen each own one and differ
// only in what a won level leads to, which they say through BoardViewDelegate.
//
// Every node it makes is a child of the screen at the screen's z-orders (cells at 0, body at 10,
// cover 98, head 99, tail 100), so the tree owns them and the board only points at them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Types.h"
#include "game/play/BoardModel.h"
#include "game/play/RectFillPath.h"

namespace qv {
class Event;
class EventListenerTouchOneByOne;
class Layer;
class NineSliceSprite;
class Node;
class SkeletonNode;
class Touch;
namespace ui {
class Widget;
}
}  // namespace qv

class Cell;

// What differs between the screens that embed a board.
class BoardViewDelegate {
public:
    virtual ~BoardViewDelegate() = default;
    // The cat took a step (the tutorial hand stops here).
    virtual void onBoardStep() {}
    // The board is full: touches are paused and the body stopped. Record the win here.
    virtual void onBoardWon(const std::vector<qv::Vec2>& /*path*/) {}
    // The win effects have played and half a second has passed: move on.
    virtual void onBoardWinShown() {}
};

class BoardView : public BoardHooks, public RectFillPathParent {
public:
    // Head animation kinds.
    enum _AniTag { kAniIdle = 1, kAniMove = 2, kAniSpecial = 3 };
    static constexpr int kCellZ = 0;
    static constexpr int kBodyZ = 10;
    static constexpr int kCoverZ = 98;
    static constexpr int kHeadZ = 99;
    static constexpr int kTailZ = 100;
    static constexpr float kWinWait = 0.5f;

    BoardView() = default;
    ~BoardView() override;
    BoardView(const BoardView&) = delete;
    BoardView& operator=(const BoardView&) = delete;

    // Builds the body renderer (parent kind 0 for the play screen, 1 for the match screen), the
    // cover and the head and tail on the screen, and starts listening to its touches.
    void attach(qv::Layer* screen, int parentKind, BoardViewDelegate* delegate);

    // ---- a level
    // Lays the current map out (cells coloured by chapter), the cat on the start cell, state 1.
    void layOut(int chapter, const std::vector<qv::Vec2>& map);
    // Removes the cells, resets the body and empties map and path (the screen is left).
    void clear();
    void resumeTouches();
    void pauseTouches();

    // ---- touch rules (the screen's listener calls these)
    bool onTouchBegan(qv::Touch* touch, qv::Event* event);
    void onTouchMoved(qv::Touch* touch, qv::Event* event);
    void onTouchEnded(qv::Touch* touch, qv::Event* event);
    void onTouchCancelled(qv::Touch* touch, qv::Event* event);
    bool checkWin() { return model_.checkWin(); }
    void recoverToOrginal() { model_.recoverToOrginal(); }
    void closeTipPath() { model_.closeTipPath(); }

    // ---- hints (BoardViewHints.cpp; the rules are the model's)
    // The hint button: a hint paid by the player record when it can pay, else a video asked for
    // with lockButton locked for half a second (sender runs the wait, receiver gets the result).
    void pressTip(qv::ui::Widget* lockButton, qv::Node* sender, int receiver);
    // Shows the next hint without paying; true when the hint counts and is to be paid.
    bool onTipPass();
    // Pays for a hint just shown, in the player record's order, and refreshes the counters.
    void onTipCost();
    // Shows the whole solution at once (the tutorial level).
    void onAutoTipPass();
    // Asks the host for a hint video for receiver, locking lockButton for half a second.
    void askHintVideo(qv::ui::Widget* lockButton, qv::Node* sender, int receiver);
    // The counters the hint code refreshes: price, free-count badge and its number, coins (any
    // of them may be null).
    void setHintCounters(qv::Node* price, qv::Node* badge, qv::Node* freeCount, qv::Node* coins);
    void refreshCounters();
    void clearHintBookkeeping();

    // ---- head and tail
    // Builds them for the worn skin's group (kept when the group did not change).
    void addDragonAni();
    // The skin was changed elsewhere: rebuild, pose and redraw the body in the new colour.
    void onUseSkin();
    void updateCatHeadPos(const qv::Vec2& pixel, const float& rotation) override;
    void onShowCover(bool show) override;
    // 1 move, 2 idle, 3 special.
    void playAniMation(const int& which) override;
    void playHeadAni(_AniTag kind);
    float getCatHeadRotation() const;
    void updateCatHeadRotaion(const float& rotation);
    void onPassWinEffect();
    // Head and tail stand on the start cell, popping in.
    void placeCatOnStart(bool popIn);

    // ---- parts
    BoardModel& model() { return model_; }
    const BoardModel& model() const { return model_; }
    const std::vector<Cell*>& cells() const { return cells_; }
    Cell* cellAt(std::size_t i) const { return i < cells_.size() ? cells_[i] : nullptr; }
    RectFillPath* body() const { return body_; }
    qv::SkeletonNode* head() const { return head_; }
    qv::SkeletonNode* tail() const { return tail_; }
    qv::NineSliceSprite* cover() const { return cover_; }
    qv::Layer* screen() const { return screen_; }
    int getWornSkin() const { return wornSkin_; }
    int getChapter() const { return chapter_; }
    const std::vector<qv::Vec2>& getTipPath() const { return model_.getTipPath(); }

    // Index of the cell standing at grid point p, or -1.
    int cellIndexOf(const qv::Vec2& p) const { return model_.cellIndexOf(p); }

    // ---- BoardHooks
    void onPlayEffect(int kind) override;
    void onCellForwardShow(std::size_t cell, float duration) override;
    void onCellShow(std::size_t cell, float duration) override;
    void onCellLookChanged(std::size_t cell) override;
    void onRedrawBody(const std::vector<qv::Vec2>& path) override;
    void onTurnTail(float degrees) override;
    void onStepShown() override;
    void onHintWithdrawn() override;
    void onRecoveredToStart() override;
    void onWinReached(const std::vector<qv::Vec2>& path) override;
    void onWinBoardCleared() override;
    void onCellRegrow(std::size_t cell, float duration) override;
    void onHintArrowDue(std::size_t cell, float angle, float delay) override;
    void onHintArrowShown(std::size_t cell, float angle) override;
    void onHintCharged() override;
    void onHintVideoWanted() override;

private:
    void removeCells();
    qv::Vec2 touchPoint(const qv::Touch* touch) const;

    BoardModel model_{this};
    qv::Layer* screen_ = nullptr;
    BoardViewDelegate* delegate_ = nullptr;
    qv::EventListenerTouchOneByOne* listener_ = nullptr;  // the dispatcher retains it
    std::vector<Cell*> cells_;                            // children of the screen
    RectFillPath* body_ = nullptr;
    qv::NineSliceSprite* cover_ = nullptr;
    qv::SkeletonNode* head_ = nullptr;
    qv::SkeletonNode* tail_ = nullptr;
    int wornSkin_ = 0;
    int chapter_ = 0;
    // The hint button being pressed, for the video it may ask for.
    qv::ui::Widget* tipButton_ = nullptr;
    qv::Node* tipSender_ = nullptr;
    int tipReceiver_ = 0;
    qv::Node* price_ = nullptr;
    qv::Node* badge_ = nullptr;
    qv::Node* freeCount_ = nullptr;
    qv::Node* coins_ = nullptr;
};
