// The result screen of a ranked match (RegisterLayerName 10): showing it applies the finished
// match to both ranks and pays the win coins, then offers the double-coins video (a win), the
// keep-rank video (a loss that cost rank from Gold up), a rematch challenge to the same
// opponent, the next match and the way home. While it is up the simulated opponent may
// challenge the player (30 % of showings, online only), and the player's own challenge is
// answered 2 to 5 s after it is sent: accepted while the screen's first ten seconds last,
// refused after. Both invitations run a ten-second countdown dialog.
//
// A finished match is applied once: the result is taken from MatchConfig and consumed there, so
// showing the screen again without a new match moves no rank and pays nothing. Each video pays
// once per showing, whatever the host answers twice, and a rematch starts once.
#pragma once

#include <string>
#include <vector>

#include "game/shell/BaseFrame.h"

namespace qv {
class SkeletonNode;
class Sprite;
namespace ui {
class Button;
class Text;
class TextAtlas;
}  // namespace ui
}  // namespace qv

class MatchOver : public BaseFrame {
public:
    enum _BtnTag {
        kBtnHome = 0,
        kBtnAgain = 1,
        kBtnDouble = 2,
        kBtnKeep = 3,
        kBtnRestart = 4,
        kBtnCancel = 5,
        kBtnRefuse = 6,
        kBtnAccept = 7
    };
    static constexpr int kVideoReceiver = 7;
    // Seconds after the screen appears during which the opponent accepts a challenge.
    static constexpr int inEffectTime = 10;
    // Seconds an invitation dialog counts down.
    static constexpr int kInviteSeconds = 10;

    static MatchOver* create();
    bool init() override;

    void loadUI();
    void resetView() override;
    void onLeft() override;
    void onAdmob(const int& kind, const int& result) override;

    void initInfo();
    void initShowWinGoldNum(const int& result);
    void refreashView();
    void onBtnClick(qv::Ref* sender);
    bool canCheckSend();
    void loadAndShowStart();
    void sendChallengeAI();
    void startRunClock(qv::ui::TextAtlas* counter, const int& n);
    void startRunClockEx(qv::ui::TextAtlas* counter, const int& n, qv::ui::Text* text);
    void stopRunClock();
    void stopRunClockEx();
    void stopPositiveSendDialog();
    void stopPassiveDialog();
    void timerFromeAi(float dt);
    void timerStopInvite(float dt);
    void setMsendFirst(bool on) { sentFirst_ = on; }
    void setPlayerRefuse(bool on) { playerRefused_ = on; }
    void setAIRefuse(bool on) { aiRefused_ = on; }
    void videoGetDouble();
    void videoKeepRank();
    void restartGame();
    void starNewGame();
    void playAinBox(qv::Node* box);

    // The countdown value at which the opponent answers a challenge sent with n seconds on the
    // clock, for an answer t seconds later (t to the nearest second, halves up; never below 0).
    static int answerPointFor(int n, float t);

    // ---- read access (tests, the headless runner)
    int getResult() const { return result_; }
    bool isPlayerRefused() const { return playerRefused_; }
    const std::string& getLastTip() const { return lastTip_; }
    qv::Node* getSendDialog() const { return sendDialog_; }
    qv::Node* getReceiveDialog() const { return receiveDialog_; }
    qv::ui::Button* getButton(int tag) const;
    // A widget of the result layout by name (searched through the whole tree).
    qv::Node* findWidget(const std::string& name) const;

private:
    void tip(const std::string& text);
    void rewardedVideo(int kind);
    // The rematch: a new match for the same opponent, the entry cost, the match screen. Once per
    // showing; refused (logged, nothing paid) when no match can be built.
    void acceptSteps();
    // Loads an invitation dialog from its layout, sized and placed over the screen.
    qv::Node* loadDialog(const char* file);
    bool dialogShown(qv::Node* dialog) const;

    float boxScale_ = 1.f;
    qv::Node* root_ = nullptr;
    qv::Node* box_ = nullptr;
    std::vector<qv::Sprite*> stars_;
    qv::Sprite* rankIco_ = nullptr;
    qv::Sprite* rankTxt_ = nullptr;
    qv::Sprite* rankNum_ = nullptr;
    qv::Sprite* winIco_ = nullptr;
    qv::Sprite* title_ = nullptr;
    qv::ui::Button* btnHome_ = nullptr;
    qv::ui::Button* btnAgain_ = nullptr;
    qv::ui::Button* btnDouble_ = nullptr;
    qv::ui::Button* btnKeep_ = nullptr;
    qv::ui::Button* btnRestart_ = nullptr;
    qv::SkeletonNode* glow_ = nullptr;
    qv::Node* sendDialog_ = nullptr;
    qv::Node* receiveDialog_ = nullptr;

    bool playerRefused_ = false;
    bool aiRefused_ = false;
    bool sentFirst_ = false;
    unsigned countdown_ = 0;
    unsigned answerPoint_ = 0;
    int result_ = -1;
    bool invitationClosed_ = false;
    int savedTier_ = -1;
    int savedSub_ = -1;
    int savedStars_ = -1;

    int paidCoins_ = 0;
    int winCoins_ = 0;
    bool keepOffered_ = false;
    bool doubled_ = false;
    bool rankKept_ = false;
    bool rematchStarted_ = false;
    std::string lastTip_;
};
