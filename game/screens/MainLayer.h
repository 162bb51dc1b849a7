// The home screen: the animated logo, the cat coins, the number of levels passed, the match
// entry (open and affordable, open but too dear, or still closed with the levels it needs),
// and the buttons for play, level select, skins, achievements, music, about and, outside vivo,
// the vendor's game centre. It owns a reward-box dialog that may offer a surprise box when the
// menu is shown, and takes advertisement results for receiver 1.
#pragma once

#include <memory>

#include "engine/core/Types.h"
#include "game/data/ConfigData.h"
#include "game/play/RewardDialogSlot.h"
#include "game/shell/BaseFrame.h"

namespace qv {
class Node;
class SkeletonNode;
namespace ui {
class Button;
class ImageView;
class Layout;
class Text;
class TextAtlas;
}  // namespace ui
}  // namespace qv

class MainLayer : public BaseFrame {
public:
    enum _BtnTag { kBtnPlay = 2, kBtnLevel = 3, kBtnMusic = 4, kBtnAchieve = 6, kBtnMore = 11, kBtnAbout = 12 };
    // 0 open and affordable, 1 open but the coins fall short, 2 not open yet.
    enum _EnterState { kEnterOpen = 0, kEnterPoor = 1, kEnterClosed = 2 };
    static constexpr int kRewardWorkTag = 4;
    static constexpr int kRewardNumberZ = 101;

    MainLayer() = default;
    ~MainLayer() override;

    bool init() override;
    void resetView() override;
    void onLeft() override;
    void onAdmob(const int& kind, const int& result) override;
    void updateOnlieProfit() override;
    bool hasOpenDialog() const override;
    // A reward box paid out: its coins fly from `from` to the coin counter.
    void onRewardEffect(const ConfigData::_BoxRewardMain& reward, const qv::Vec2& from, const qv::Vec2& to);
    void enterMatchView();
    void startGame();
    void onClickEvt(qv::Ref* sender);

    // The reward-box dialog; the screen owns it. Null until one is plugged in.
    void setRewardDialog(std::unique_ptr<RewardDialogSlot> dialog);
    RewardDialogSlot* getRewardDialog() const { return rewardDialog_.get(); }

    // ---- read access (tests, the headless runner)
    int getEnterState() const { return enterState_; }
    qv::ui::Layout* getMatchEntry() const { return matchEntry_; }
    qv::SkeletonNode* getMatchAni() const { return matchAni_; }
    qv::ui::Text* getCoinText() const { return coinText_; }
    qv::ui::Button* getButton(_BtnTag tag) const;

private:
    static std::unique_ptr<RewardDialogSlot> makeRewardDialog(MainLayer* screen);
    qv::ui::Button* addButton(const char* picture, bool isFile, int tag, const char* name, const qv::Vec2& at);
    void buildMatchEntry();
    void onMatchEntryTap();
    void initSettingMusic();
    void checkLevelPos(const int& passed);
    void computeEnterState();
    void freshMatchView();
    void checkRewardRecord();
    void showCoins();

    int coins_ = 0;
    int passed_ = 0;
    int enterState_ = kEnterClosed;
    float boxScale_ = 1.f;
    std::unique_ptr<RewardDialogSlot> rewardDialog_;

    // Nodes of the screen's tree (the tree owns them).
    qv::ui::Button* btnSkin_ = nullptr;
    qv::ui::Button* btnAchieve_ = nullptr;
    qv::ui::Button* btnMusic_ = nullptr;
    qv::ui::Button* btnMore_ = nullptr;
    qv::ui::Button* btnAbout_ = nullptr;
    qv::ui::Button* btnPlay_ = nullptr;
    qv::ui::Button* btnLevel_ = nullptr;
    qv::Node* achieveTip_ = nullptr;
    qv::ui::Text* coinText_ = nullptr;
    qv::ui::Layout* matchEntry_ = nullptr;
    qv::SkeletonNode* matchAni_ = nullptr;
    qv::SkeletonNode* logo_ = nullptr;
    qv::ui::ImageView* passCaption_ = nullptr;
    qv::ui::TextAtlas* passNum_ = nullptr;
};
