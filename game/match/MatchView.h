// The matchmaking screen (screen 8). Showing it builds the coming match's level set and runs a
// simulated search of 3 to 5 s: the player's card at once, the opponent's card with a circling
// magnifier and flags flicking by. When the search ends the opponent's rank, stars and skin are
// drawn, the cards part around the versus sign, and 2.8 s later the entry cost is taken and the
// match starts. The search can be cancelled (nothing is paid); the last 2.8 s cannot.
//
// The entry cost is taken once per showing and only for a match that can be played: a level set
// or opponent time table that could not be built sends the player back to the menu unpaid.
#pragma once

#include <string>
#include <vector>

#include "game/shell/BaseFrame.h"

namespace qv {
class Sprite;
namespace ui {
class Button;
class ImageView;
class Layout;
}  // namespace ui
}  // namespace qv

class MatchView : public BaseFrame {
public:
    static constexpr const char* kClockKey = "onClockTime";
    static constexpr const char* kFlagKey = "seekFlag";
    static constexpr float kLaunchWait = 2.8f;
    static constexpr int kCancelTag = 1;
    static constexpr int kRevealTag = 71;

    MatchView() = default;
    ~MatchView() override;

    bool init() override;
    void resetView() override;
    void onLeft() override;
    bool onClickReturn(qv::Ref* sender) override;

    void onBtnClick(qv::Ref* sender);
    void resetBottomView();
    void resetUpView();
    void resetUpUI(qv::ui::ImageView* card, bool searching);
    void simulatorSeek(qv::Sprite* flag, qv::Sprite* magnifier);
    void onClockTime(float dt);
    void changeView();
    void changeUpView();
    void launchEnterGame();
    void enterMatchGame();
    void addCatSkinToLayout(qv::ui::Layout* layout, const int& skin);

    // ---- read access (tests, the headless runner)
    bool isSearching() const { return searching_; }
    bool isRevealed() const { return revealed_; }
    int getOpponentSkin() const { return opponentSkin_; }
    // The flag the opponent's card shows ("" for none).
    const std::string& getOpponentFlag() const { return shownFlag_; }
    float getSearchSeconds() const { return searchSeconds_; }
    qv::ui::ImageView* getCard(bool player) const { return player ? playerCard_ : opponentCard_; }

private:
    void loadBaseUI();
    void createBottomUI();
    void createUpUI();
    void fillCard(qv::ui::ImageView* card, bool searchingPieces);
    void layStars(qv::ui::ImageView* card, const qv::Vec2& centre, int lit, int slots, bool king);
    void placeKing(qv::ui::ImageView* card, const qv::Vec2& at, bool king, int stars);
    void stopSeeking();

    qv::Sprite* backdrop_ = nullptr;
    qv::ui::Layout* versus_ = nullptr;
    qv::Sprite* versusSign_ = nullptr;
    qv::ui::Layout* cards_ = nullptr;
    qv::ui::ImageView* playerCard_ = nullptr;
    qv::ui::ImageView* opponentCard_ = nullptr;
    qv::ui::Button* btn_ = nullptr;
    bool searching_ = false;
    bool revealed_ = false;
    bool launched_ = false;
    bool opponentReady_ = false;
    int opponentSkin_ = 0;
    float searchSeconds_ = 0.f;
    std::string shownFlag_;
};
