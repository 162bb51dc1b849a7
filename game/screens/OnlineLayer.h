// The online-time reward widget: a box at the right edge with a countdown to the next of the
// day's seven stages, shown over the main menu, and the dialog that shows and credits what the
// reached stage gives (cat coins, hints, a new cat). The day's play time is counted here, one
// second a tick while the widget is in the scene, and stored at every tick; the frame loop stands
// still in the background, so the clock does too.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Types.h"
#include "game/shell/BaseFrame.h"
#include "game/shell/ScreenRoles.h"

namespace qv {
class Node;
class SkeletonNode;
namespace ui {
class Button;
class Layout;
class Text;
class Widget;
}  // namespace ui
}  // namespace qv

class OnlineLayer : public BaseFrame, public OnlineRewardWidget {
public:
    // 1 a stage can be collected, 2 waiting for the next, 3 all seven collected today.
    enum _State { kStateReady = 1, kStateWaiting = 2, kStateDone = 3 };
    static constexpr const char* kTimerKey = "onlineTimer";
    static constexpr const char* kCoverKey = "onlineCover";
    static constexpr int kStageCount = 7;
    static const char* const kTips[2];

    OnlineLayer() = default;
    ~OnlineLayer() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void onLeft() override;

    // ---- OnlineRewardWidget
    void updatePos(const int& where) override;
    void onShow() override;
    void doFirsAppearAni(bool withAnimation) override;

    void checkAndStartTimer();
    void checkAndShow();
    bool runShow();
    void runHide();
    void onIconTap();
    void onCollect();
    void onCloseDialog();

    // ---- read access (tests)
    int getState() const { return state_; }
    long getOnlineSeconds() const { return onlineSeconds_; }
    bool isExpanded() const { return expanded_; }
    bool isDialogShown() const;
    // A dialog of the screen in front is up: the icon is hidden and takes no tap.
    bool isCovered() const { return covered_; }
    qv::ui::Layout* getIcon() const { return icon_; }
    qv::ui::Text* getCountdown() const { return countdown_; }
    const std::string& getBoxAnimation() const { return boxAni_; }
    qv::Node* getDialogBody() const { return body_; }
    int getPendingCoins() const { return coins_; }
    int getPendingHints() const { return hints_; }
    const std::vector<int>& getPendingSkins() const { return skins_; }

private:
    void loadIco();
    void loadDialog();
    void loadDragonAni();
    void initShowStates(int state);
    // Hides the icon while a dialog of the screen in front is up, shows it again after.
    void refreshCover();
    void showIcon();
    void playBox(const std::string& animation);
    qv::Vec2 restFor(int screen) const;
    // Fills the pending reward from the stored stage; false when no stage is due.
    bool produceReward();
    void showRewardLayer();
    void playBoxAni();
    void playInBoxAni();
    void hideDialog();
    // The stage after the shown one is stored once the dialog closes, paid or not.
    void finishStage();
    qv::Node* bodyChild(const char* name) const;

    long onlineSeconds_ = 0;
    int state_ = kStateWaiting;
    int screen_ = 0;
    qv::Vec2 rest_;
    bool expanded_ = false;
    bool iconWanted_ = true;  // false on the play and result screens during the tutorial
    bool covered_ = false;
    bool mayReposition_ = true;
    std::string boxAni_;
    int coins_ = 0;
    int hints_ = 0;
    std::vector<int> skins_;
    int nextIndex_ = kStageCount;
    bool stageOpen_ = false;
    float dialogScale_ = 1.f;

    // Nodes of the layer's tree (the tree owns them).
    qv::ui::Layout* icon_ = nullptr;
    qv::ui::Text* countdown_ = nullptr;
    qv::SkeletonNode* box_ = nullptr;
    qv::ui::Widget* dialog_ = nullptr;
    qv::Node* body_ = nullptr;
    qv::Node* light_ = nullptr;
};
