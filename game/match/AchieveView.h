// The rank achievements (RegisterLayerName 7): one list item per rank position of the ladder,
// ready once the player's best rank index has reached it while the match mode is active, and
// collected once through a reward dialog (cat coins, hints, new skins from the "achieve" table
// of the match file). The player's present rank stands at the top.
//
// A reward is granted only by confirming its dialog, once: the record is marked taken first, and
// a confirm with nothing pending (a second tap, a record already taken) grants nothing.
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
class ListView;
}  // namespace ui
}  // namespace qv

class AchieveView : public BaseFrame {
public:
    static constexpr int kItemHeight = 130;

    static AchieveView* create();
    bool init() override;

    void resetView() override;
    void onLeft() override;

    void loadUI();
    void loadAllItems();
    qv::ui::Layout* loadItem(const int& index);
    void loadDialog();
    void initItemView(qv::ui::Layout* item, const int& best, const bool& taken);
    void initGoldRankIco(const int& index, const int& stars, const int& slots);
    void onBtnClick(qv::Ref* sender);
    void onRefeshGetList(const int& index);
    void getRewardByRankLv(const int& index);
    void showRewardLayer(const int& coins, const int& tips, std::vector<int>& skins);
    void loadCatSkinIndex(std::vector<int> skins);
    void playBoxAni();
    void playInBoxAni();
    void playShowDetailElem();
    void onGetReward();
    void onCloseDialog();

    // The name of achievement index (0 .. 34), "" outside.
    static std::string achieveName(int index);

    // ---- read access (tests, the headless runner)
    int getItemCount() const { return itemCount_; }
    const std::vector<qv::ui::Layout*>& getItems() const { return items_; }
    qv::ui::ListView* getListView() const { return list_; }
    // Whether item index would take a tap now.
    bool isItemReady(int index) const;
    int getPendingIndex() const { return pendingIndex_; }
    qv::Node* getDialog() const { return dialog_; }

private:
    void clearPending();
    void stopLight(qv::Node* light);
    void turnLight(qv::Node* light);

    qv::ui::Button* btnHome_ = nullptr;
    qv::ui::ListView* list_ = nullptr;
    std::vector<qv::ui::Layout*> items_;
    int itemCount_ = 0;
    qv::Node* hiddenPanel_ = nullptr;
    qv::Sprite* topIco_ = nullptr;
    float listWidth_ = 0.f;
    qv::Node* root_ = nullptr;
    qv::Node* topPanel_ = nullptr;
    qv::Node* dialog_ = nullptr;
    qv::Node* dialogBox_ = nullptr;
    float dialogScale_ = 1.f;
    qv::Node* dialogLight_ = nullptr;
    int pendingCoins_ = 0;
    int pendingTips_ = 0;
    std::vector<int> pendingSkins_;
    int pendingIndex_ = -1;
};
