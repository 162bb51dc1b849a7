// The chapter and level select (screen 4). Three chapter pages sit side by side on a strip, the
// shown chapter in one of them (the slot); a sideways drag of at least 0.32 of the width, or an
// arrow button, turns to the neighbouring chapter, and when the strip reaches its first or last
// panel the pages are refilled around the new chapter so there is always one to turn to. A drag
// towards a chapter that does not exist does not move the strip at all.
//
// It also takes the results of chapter-unlock videos (receiver 4; the kind is the chapter).
#pragma once

#include <array>
#include <functional>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"
#include "game/screens/MiniLayer.h"
#include "game/shell/BaseFrame.h"
#include "game/shell/ScreenRoles.h"

namespace qv {
class Event;
class Touch;
namespace ui {
class Layout;
}
}  // namespace qv

class TopTouchLayer;

class ChapterLayer : public BaseFrame, public LevelSelectScreen {
public:
    static constexpr float kPanelGap = 30.f;
    static constexpr float kTurnShare = 0.32f;  // of the visible width, to turn a page
    static constexpr float kSecondsPerWidth = 0.2f;
    static constexpr int kTouchZ = 100;
    static constexpr int kTipZ = 101;
    static constexpr const char* kTipName = "levelSelectTip";

    bool init() override;

    // ---- LevelSelectScreen
    void setChapterNum(const int& chapter) override;
    void initCurMoveNum(const int& slot) override;
    void resetView(const int& chapter, const int& slot) override;

    void resetView() override;
    void onLeft() override;
    void onAdmob(const int& chapter, const int& result) override;
    void updateOnlieProfit() override;

    // ---- paging
    bool onTouchBegan(qv::Touch* touch, qv::Event* event);
    void onTouchMoved(qv::Touch* touch, qv::Event* event);
    void onTouchEnded(qv::Touch* touch, qv::Event* event);
    void updatEndOperation();
    void jumpToPageByOffV(int offset);

    // Videos that open a chapter.
    static int videosToUnlock(int chapter);

    // ---- tips (one at a time, above the pages and their drags)
    bool isTipOpen() const;
    void showTip(qv::Node* dialog);

    // ---- read access (tests, the headless runner)
    int getCurChapter() const { return current_; }
    int getSlot() const { return slot_; }
    int getHighestChapter() const;
    float getStripX() const;
    float getRestX(int slot) const;
    bool isSettling() const { return settling_; }
    // The page of panel k (0..2) and whether it is in its panel.
    MiniLayer* getPage(int k) const { return k >= 0 && k < 3 ? pages_[static_cast<size_t>(k)].get() : nullptr; }
    bool isPageShown(int k) const;
    // The page showing the current chapter.
    MiniLayer* getCurrentPage() const { return getPage(slot_ - 1); }
    TopTouchLayer* getTouchLayer() const { return touch_; }

private:
    // Moves the strip to the rest place of `slot` at the usual speed, then runs `then`.
    void moveStripTo(int slot, std::function<void()> then);
    // Ends a page turn still under way at once, so a new touch starts from a settled strip.
    void finishSettle();

    int current_ = 1;
    int lowest_ = 1;
    int slot_ = 1;

    // drag state
    qv::Vec2 touchBegan_;
    float stripBeganX_ = 0.f;
    qv::Vec2 touchLast_;
    int dragged_ = 0;
    bool moved_ = false;
    bool towardsNext_ = false;
    bool settling_ = false;
    std::function<void()> settleDone_;
    float settleTarget_ = 0.f;

    std::array<qv::RefPtr<MiniLayer>, 3> pages_;  // held while out of their panels
    // Nodes of the screen's tree (the tree owns them).
    qv::ui::Layout* strip_ = nullptr;
    std::array<qv::ui::Layout*, 3> panels_{};
    TopTouchLayer* touch_ = nullptr;
};
