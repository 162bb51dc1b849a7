// The result box of the level result screen: a bar that fills with the points a win adds, the
// markers that fly into it, the gift at its end and, when the total reaches the next box's
// threshold, the box that opens by itself and shows what it granted (a skin, coins or hints).
// It is a component of OverOneGrade, not a node: its widgets are children of the screen's main
// panel "img_bg" (from "overLayer.csb"), so the tree owns them, and the screen hands it every
// result, its own two buttons (tags 7 and 8) and the moment the screen is left.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Types.h"
#include "game/data/ConfigData.h"

namespace qv {
class Node;
class Ref;
class ProgressTimer;
class SkeletonNode;
namespace ui {
class Widget;
}
}  // namespace qv

class ResultBox {
public:
    static constexpr int kTagUse = 7;
    static constexpr int kTagSure = 8;
    static constexpr int kMarkers = 3;
    // Frames of the opening at which the reward pops out, its caption shows, the box glows.
    static constexpr int kPopFrame = 119;
    static constexpr int kCaptionFrame = 129;
    static constexpr int kGlowFrame = 139;

    // Finds the widgets under `panel`, builds the bar, the gift and the opening box. `screen`
    // runs the per-frame count of the opening; `onButton` gets the clicks of tags 7 and 8.
    void attach(qv::Node* screen, qv::Node* panel, float panelScale, std::function<void(qv::Ref*)> onButton);

    // A new result: the total before this win, the points it added, and whether the new total
    // has reached the next box's threshold.
    void initShowBox(int pointsBefore, int added, bool ready);
    // The gift waits ("libao1") and cannot be pressed until the box has run.
    void firstFrame();
    // Flight, progress and, when the threshold is reached, the opening.
    void playAniS();
    // Tags 7 ("btn_use") and 8 ("btn_sure") close the reward.
    void onClickEvt(int tag);
    // The gift button: opens a box that is ready.
    void onClickPackage();
    // The screen was left: the opening box back to its first frame and hidden.
    void onLeft();

    // ---- read access (tests)
    bool isOpening() const { return opening_; }
    const ConfigData::_BoxRewardOver& lastReward() const { return reward_; }
    qv::Node* widget(const std::string& name) const;
    qv::ProgressTimer* bar() const { return bar_; }
    qv::SkeletonNode* gift() const { return gift_; }
    qv::SkeletonNode* openingBox() const { return openBox_; }
    qv::Node* marker(int i) const { return i >= 0 && i < kMarkers ? markers_[i] : nullptr; }

private:
    void initProgressShow();
    void playProgressAni();
    void playPackPresentAni();
    void onOpeningFrame();
    void popReward();
    void showCaption();
    void loadSkinAniIndex(int skin);
    void stopPlayAnis();
    void showGift();
    int total() const;

    qv::Node* screen_ = nullptr;
    qv::Node* panel_ = nullptr;
    qv::Node* rewardPanel_ = nullptr;  // "Panel_2"
    qv::Node* mask_ = nullptr;         // "Panel_3"
    qv::Node* boxIcon_ = nullptr;      // "spr_01"
    qv::Node* pointsNum_ = nullptr;    // "atlas_05"
    qv::Node* thresholdNum_ = nullptr; // "atlas_06"
    qv::Node* introActive_ = nullptr;  // "introducBox"
    qv::Node* introIdle_ = nullptr;    // "introducBox_0"
    qv::ui::Widget* package_ = nullptr;
    qv::ProgressTimer* bar_ = nullptr;
    qv::SkeletonNode* gift_ = nullptr;
    qv::SkeletonNode* openBox_ = nullptr;
    qv::Node* markers_[kMarkers] = {nullptr, nullptr, nullptr};
    qv::Vec2 homes_[kMarkers];

    int before_ = 0;
    int added_ = 0;
    bool ready_ = false;
    bool opening_ = false;
    int shownPoints_ = 0;
    int frame_ = 0;
    ConfigData::_BoxRewardOver reward_;
};
