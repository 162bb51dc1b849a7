// The screen a level is played on. It lays out the board (BoardView: cells, body, head and tail,
// touches, hints) and carries the heads-up display around it: the level number, the play clock,
// the three-stage countdown bar that shows which grade is still reachable, the cat coins, the
// hint and video-hint buttons and the home button. It also hosts the tutorial hand on the first
// level, the decorations around the board, the embedded reward-box dialog, advertisement results
// for receiver 2 and, on vivo, the native-advertisement timer.
//
// The widgets come from "viewGame.csb"; "bg" holds the four corner and edge groups "n_tl",
// "n_tc", "n_tr" and "n_bc", which the screen pins to the visible edges.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Types.h"
#include "game/data/ConfigData.h"
#include "game/play/BoardView.h"
#include "game/play/RewardDialogSlot.h"
#include "game/shell/BaseFrame.h"
#include "game/shell/ScreenRoles.h"

namespace qv {
class ProgressTimer;
class Sprite;
namespace ui {
class Button;
class Layout;
class Widget;
}  // namespace ui
}  // namespace qv

class AroundTools;
class NewComer;

class GameLayer : public BaseFrame, public LevelPlayScreen, public BoardScreen, public BoardViewDelegate {
public:
    enum _BtnTag { kBtnTip = 1, kBtnVideo = 2, kBtnHome = 3 };
    // Head animation kinds: 1 idle, 2 move, 3 special.
    using _AniTag = BoardView::_AniTag;
    static constexpr int kRewardWorkTag = 5;
    static constexpr int kHintReceiver = 2;
    static constexpr const char* kNativeTimerKey = "openVivoNativeTime";
    static constexpr const char* kCountdownAnimation = "newAnimation";

    GameLayer() = default;
    ~GameLayer() override;

    // Chooses the cell scale for the loaded level and applies it everywhere (the level number
    // plays no part); then the board origin.
    static void setCellScaleFactor(const unsigned& level);

    bool init() override;
    // Lays out and starts a level (after GameScene brought the screen to the front).
    void resetView(const unsigned& chapter, const unsigned& level) override;
    void resetView() override;
    void onLeft() override;
    bool onClickReturn(qv::Ref* sender) override;
    void onClickBtnVideo(qv::Ref* sender);
    void onAdmob(const int& kind, const int& result) override;
    void updateOnlieProfit() override;
    // The flying number of a coin reward, from `from` to the coin counter.
    void onRewardEffect(const ConfigData::_BoxRewardMain& reward, const qv::Vec2& from, const qv::Vec2& to);
    void onUseSkin();
    void addDragonAni() { board_.addDragonAni(); }
    void checkChangeSkin() { board_.addDragonAni(); }
    bool checkShowNewcome();
    void startClock();
    void startProgressTimer();
    void openVivoNativeTime();

    // ---- the board (BoardView does the work)
    bool onTouchBegan(qv::Touch* touch, qv::Event* event) { return board_.onTouchBegan(touch, event); }
    void onTouchMoved(qv::Touch* touch, qv::Event* event) { board_.onTouchMoved(touch, event); }
    void onTouchEnded(qv::Touch* touch, qv::Event* event) { board_.onTouchEnded(touch, event); }
    bool checkWin() { return board_.checkWin(); }
    void recoverToOrginal() { board_.recoverToOrginal(); }
    void closeTipPath() { board_.closeTipPath(); }
    bool onTipPass() { return board_.onTipPass(); }
    void onTipCost() { board_.onTipCost(); }
    void onAutoTipPass() { board_.onAutoTipPass(); }
    void updateCatHeadPos(const qv::Vec2& pixel, const float& rotation) { board_.updateCatHeadPos(pixel, rotation); }
    void playAniMation(const int& which) { board_.playAniMation(which); }
    void onShowCover(bool show) { board_.onShowCover(show); }
    float getCatHeadRotation() const { return board_.getCatHeadRotation(); }
    void updateCatHeadRotaion(const float& rotation) { board_.updateCatHeadRotaion(rotation); }
    void onPassWinEffect() { board_.onPassWinEffect(); }

    // ---- BoardScreen
    const BoardModel* getBoardModel() const override { return &board_.model(); }
    int getBoardChapter() const override { return chapter_; }
    int getBoardLevel() const override { return level_; }

    // ---- BoardViewDelegate
    void onBoardStep() override;
    void onBoardWon(const std::vector<qv::Vec2>& path) override;
    void onBoardWinShown() override;

    // The reward-box dialog; the screen owns it. Null until one is plugged in.
    void setRewardDialog(std::unique_ptr<RewardDialogSlot> dialog);
    RewardDialogSlot* getRewardDialog() const { return rewardDialog_.get(); }

    // ---- read access (tests, the headless runner)
    BoardView& getBoard() { return board_; }
    const BoardView& getBoard() const { return board_; }
    int getState() const { return board_.model().getState(); }
    int getClockSeconds() const { return clockSeconds_; }
    bool isTutorialLevel() const { return tutorial_; }
    NewComer* getNewComer() const { return hand_; }
    AroundTools* getAroundTools() const { return around_; }
    qv::Sprite* getCountdownFrame() const { return barFrame_; }
    qv::ProgressTimer* getCountdownBar() const { return bar_; }
    qv::SkeletonNode* getCountdownAni() const { return countdown_; }
    qv::ui::Button* getButton(_BtnTag tag) const;
    // A widget of the layout by name (searched through the whole tree).
    qv::Node* findWidget(const std::string& name) const;

private:
    static std::unique_ptr<RewardDialogSlot> makeRewardDialog(GameLayer* screen);
    void buildCountdownBar();
    // The level is won: clock and countdown stand where they are, so the result is graded on the
    // time of the win and no stage ends (with its sound) during the win effects.
    void stopClock();
    void stopCountdown();
    void endStage(int fromFrame, int toFrame);
    void showClock();

    BoardView board_;
    int chapter_ = 0;
    int level_ = 0;
    int clockSeconds_ = 0;
    bool tutorial_ = false;
    std::unique_ptr<RewardDialogSlot> rewardDialog_;

    // Nodes of the screen's tree (the tree owns them).
    AroundTools* around_ = nullptr;
    NewComer* hand_ = nullptr;
    qv::Node* root_ = nullptr;
    qv::ui::Button* btnHome_ = nullptr;
    qv::ui::Button* btnTip_ = nullptr;
    qv::ui::Button* btnVideo_ = nullptr;
    qv::Node* lvPanel_ = nullptr;
    qv::Node* lvNum_ = nullptr;
    qv::Node* clockPanel_ = nullptr;
    qv::Node* timeNum_ = nullptr;
    qv::Node* catNum_ = nullptr;
    qv::Node* price_ = nullptr;
    qv::Node* badge_ = nullptr;
    qv::Node* freeNum_ = nullptr;
    qv::Sprite* barFrame_ = nullptr;
    qv::ProgressTimer* bar_ = nullptr;
    qv::SkeletonNode* countdown_ = nullptr;
};
