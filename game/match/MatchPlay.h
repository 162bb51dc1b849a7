// The screen a ranked match is played on (screen 9). It embeds the shared BoardView (body parent
// kind 1), so the board, touch rules, hints and body are the play screen's own; around it sit the
// versus panel (both flags, ranks, stars and level markers), the two time bars of the whole
// match, the opponent's clock and the leave-match dialog. It records no progress.
//
// A match ends once: the first of the player's last solved level, the opponent's last level, the
// time-up and a long absence decides it; every later end is ignored, and the result is set and the
// result screen asked for exactly once (finishMatch). The player's last level decides the moment
// the board is full, so a time-up or the opponent's last level inside the 0.5 s + 0.6 s that
// follow change nothing. Leaving through the leave-match dialog abandons the match: no result,
// ranks as they were, the entry cost stays paid.
#pragma once

#include <string>
#include <vector>

#include "game/play/BoardView.h"
#include "game/shell/BaseFrame.h"
#include "game/shell/ScreenRoles.h"

namespace qv {
class ProgressTimer;
class Sprite;
namespace ui {
class Button;
class ImageView;
}  // namespace ui
}  // namespace qv

class AroundTools;

class MatchPlay : public BaseFrame, public MatchPlayScreen, public BoardScreen, public BoardViewDelegate {
public:
    enum _BtnTag { kBtnTip = 1, kBtnVideo = 2, kBtnHome = 3, kBtnSure = 4, kBtnClose = 5 };
    static constexpr int kReceiver = 6;
    static constexpr const char* kAiTimerKey = "onAIproccessTime";
    static constexpr const char* kNativeTimerKey = "openVivoNativeTime";
    static constexpr float kAiWinWait = 0.8f;
    static constexpr float kPlayerWinWait = 0.6f;

    MatchPlay() = default;
    ~MatchPlay() override;

    bool init() override;

    // ---- MatchPlayScreen
    void resetView(const unsigned& chapter, const unsigned& level) override;
    void startProgressTimer() override;
    void appEnterBackground() override;
    bool canDirectlyJumpOver(long long secondsAway) override;
    void longTimeBackOver() override;

    void resetView() override;
    void onLeft() override;
    bool onClickReturn(qv::Ref* sender) override;
    void onClickBtnVideo(qv::Ref* sender);
    void onAdmob(const int& kind, const int& result) override;
    void updateOnlieProfit() override;

    void initUpShowView();
    void addProccess(qv::Node* panel, bool player, int count);
    void setMatchProcessState(int done, int who);
    void startAIProccessClock();
    void onAIproccessTime(float dt);
    void goToNextLevel();
    void updatePlayerWinState();
    void addAndShowEnsureDialog();
    void hideSureDialog();
    void checkBtnVideoTip();
    void playAinBox(qv::Node* box);
    void onClearPreInfo();
    void openVivoNativeTime();

    // ---- BoardScreen
    const BoardModel* getBoardModel() const override { return &board_.model(); }
    int getBoardChapter() const override { return chapter_; }
    int getBoardLevel() const override { return level_; }

    // ---- BoardViewDelegate
    void onBoardWon(const std::vector<qv::Vec2>& path) override;
    void onBoardWinShown() override;

    // ---- read access (tests, the headless runner)
    BoardView& getBoard() { return board_; }
    int getState() const { return board_.model().getState(); }
    // Markers filled on each side.
    int getPlayerDone() const { return playerDone_; }
    int getMarkerCount(int who) const;
    // Seconds of the match clock left (the bars' share of the limit).
    float getTimeLeft() const;
    bool isDecided() const { return decided_; }
    // How often this match asked for its result screen (0 or 1).
    int getResultAsked() const { return resultAsked_; }
    bool isSureDialogShown() const;
    std::string getOpponentFlag() const { return opponentFlag_; }
    std::string getStatusPicture() const { return status_; }
    qv::Node* findWidget(const std::string& name) const;

private:
    void startNativeTimer();
    void setStatus(const char* picture);
    void buildTimeBars(qv::Node* panel);
    void stopTimeBars();
    void stopAiClock();
    // The match is decided: no later end counts, the opponent and the clock stop.
    bool decide();
    // Sets the result and asks for the result screen, once per match.
    void finishMatch(int result);

    BoardView board_;
    int chapter_ = 0;
    int level_ = 0;
    int playerDone_ = 0;
    int opponentDone_ = 0;
    bool decided_ = false;
    int resultAsked_ = 0;
    float dialogScale_ = 1.f;
    std::string opponentFlag_;
    std::string status_;

    // Nodes of the screen's tree (the tree owns them).
    AroundTools* around_ = nullptr;
    qv::Node* root_ = nullptr;
    qv::Node* panel_ = nullptr;
    qv::ui::Button* btnHome_ = nullptr;
    qv::ui::Button* btnTip_ = nullptr;
    qv::ui::Button* btnVideo_ = nullptr;
    qv::Node* price_ = nullptr;
    qv::Node* badge_ = nullptr;
    qv::Node* freeNum_ = nullptr;
    qv::Node* status01_ = nullptr;
    qv::Node* flagMine_ = nullptr;
    qv::Node* flagTheirs_ = nullptr;
    qv::Node* rankIco_[2] = {nullptr, nullptr};
    qv::Node* rankTxt_[2] = {nullptr, nullptr};
    qv::Node* rankNum_[2] = {nullptr, nullptr};
    std::vector<qv::Sprite*> starsMine_;
    std::vector<qv::Sprite*> starsTheirs_;
    std::vector<qv::Sprite*> markersMine_;
    std::vector<qv::Sprite*> markersTheirs_;
    qv::ProgressTimer* bars_[2] = {nullptr, nullptr};
    qv::Node* dialog_ = nullptr;
    qv::Node* dialogBox_ = nullptr;
};
