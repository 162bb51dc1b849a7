// The reward box: a gift at the edge of the main menu (work tag 4) and of the play screen (work
// tag 5). Tapping it opens a dialog ("boxOpen.csb") where the box opens after a rewarded video,
// five times a day, for a cat skin or 200 cat coins (ConfigData::produceReward). It is a
// companion object the screen owns, not a node: the gift and the dialog are children of the
// screen, so the tree owns them; the screen hands it the video's result (onOpenType(2)) and is
// told back through Owner when a reward lands or a won skin is put on.
//
// One video answer opens exactly one box: an answer that no request of this dialog is waiting
// for opens nothing, and an opening never takes the day's count below zero.
#pragma once

#include <functional>

#include "engine/core/Types.h"
#include "game/data/ConfigData.h"
#include "game/play/RewardDialogSlot.h"

namespace qv {
class Layer;
class Node;
class SkeletonNode;
namespace ui {
class Button;
class Layout;
class Text;
class Widget;
}  // namespace ui
}  // namespace qv

class Dialog : public RewardDialogSlot {
public:
    enum _Tag { kTagMain = 4, kTagGame = 5 };
    static constexpr int kOpeningsADay = 5;
    static constexpr int kDialogZ = 110;

    // What the owning screen does for the dialog.
    struct Owner {
        // The reward landed: the screen's flying number from `from` to its counter.
        std::function<void(const ConfigData::_BoxRewardMain&, const qv::Vec2& from, const qv::Vec2& to)> onRewardEffect;
        // The won skin was put on (the play screen changes its cat at once).
        std::function<void()> onUseSkin;
    };

    Dialog() = default;
    ~Dialog() override = default;

    void setWorkTag(const _Tag& tag) { tag_ = tag; }
    void setOwner(Owner owner) { owner_ = std::move(owner); }
    // Builds the gift on the parent.
    void initWithParent(qv::Layer* parent);
    void setNewcome(bool newcome) override;
    void checkShowSurpise() override;
    void onShowDialog();
    void onOpenType(const int& kind) override;
    void onCloseBox();

    // ---- read access (tests)
    qv::ui::Layout* getGift() const { return giftLayout_; }
    qv::SkeletonNode* getGiftAni() const { return giftAni_; }
    qv::Node* getDialog() const { return dialog_; }
    // A widget of the dialog by name, or null before it was built.
    qv::Node* findWidget(const char* name) const;

private:
    void loadNormalDialog();
    void resetNoralDialog();
    void checkNormalBtnState();
    void onClickOpen();
    void playOpenAni(int type, int skin);
    void onShowPresent();
    void onClickResult(int which);
    void stopAnimations();
    int receiver() const { return tag_ == kTagMain ? 1 : 2; }

    _Tag tag_ = kTagMain;
    Owner owner_;
    bool shakeAllowed_ = false;
    bool newcome_ = false;
    bool videoPending_ = false;
    ConfigData::_BoxRewardMain reward_;

    // Nodes of the parent's tree (the tree owns them).
    qv::Layer* parent_ = nullptr;
    qv::ui::Layout* giftLayout_ = nullptr;
    qv::SkeletonNode* giftAni_ = nullptr;
    qv::Node* dialog_ = nullptr;
    qv::ui::Widget* bg_ = nullptr;
    qv::Node* panel_ = nullptr;  // "img_bg"
    qv::Node* light_ = nullptr;
    qv::Node* gold_ = nullptr;
    qv::Node* skinHolder_ = nullptr;
    qv::Node* result_ = nullptr;   // "Panel_1"
    qv::Node* opening_ = nullptr;  // "Panel_2"
    qv::Node* pack_ = nullptr;
    qv::ui::Button* openBtn_ = nullptr;
    qv::ui::Text* openText_ = nullptr;
    qv::Node* openImg0_ = nullptr;
    qv::Node* openImg1_ = nullptr;
    float panelScale_ = 1.f;
};
