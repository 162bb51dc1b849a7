// One chapter page of the level select: the chapter's background and title bar (home, previous
// and next buttons, the chapter number), a vertical list of level tiles three to a row, scrolled
// so the newest open level sits in the second visible row, and the lock panel over a chapter
// that is not open yet, which offers to open it for cat coins or by rewarded videos.
//
// The widgets come from "viewLevel.csb": "bg" holds "img_bg" and the title "img_title" with
// "img_txt", "at_num", "btn_home", "btn_next" and "btn_pre". The page draws in the screen's own
// coordinates: its panel places it at minus the visible origin.
#pragma once

#include <vector>

#include "engine/core/Types.h"
#include "engine/ui/Layout.h"

namespace qv {
class LabelAtlas;
namespace ui {
class Button;
class ImageView;
class ListView;
class TextAtlas;
}  // namespace ui
}  // namespace qv

class ChapterLayer;
class DrawElemt;

class MiniLayer : public qv::ui::Layout {
public:
    enum _BtnTag { kBtnHome = 3, kBtnCoins = 4, kBtnVideo = 5 };
    static constexpr int kVideoReceiver = 4;
    static constexpr float kRowHeight = 245.f;  // one row of tiles at design width
    static constexpr float kTileStep = 216.f;
    static constexpr float kTileLeft = 50.f;

    static MiniLayer* create();
    bool init() override;

    void setPageVeiw(ChapterLayer* view) { pageView_ = view; }
    ChapterLayer* getPageView() const { return pageView_; }

    // Fills the page with the chapter's tiles (no state on them yet).
    void initWithLgIndex(const int& chapter);
    // Fills the page and brings every tile, the lock and the scroll position up to date.
    void resetView(const int& chapter);
    void showLock(bool locked);
    void updateOnlieProfit();
    void onClickEvt(qv::Ref* sender);
    // A closed tile was tapped.
    void onShowTip();
    void showNotEnoughtCoinToUnlockTip();

    // Where the list is scrolled (percent, 0 the top) so the row of the newest open level is the
    // second visible row; 0 when the whole chapter fits or there are no levels.
    static float scrollPercentFor(int unlocked, int levels, float rowHeight, float listHeight);

    // ---- read access (tests, the headless runner)
    int getChapter() const { return chapter_; }
    bool isLockShown() const;
    const std::vector<DrawElemt*>& getTiles() const { return tiles_; }
    qv::ui::ListView* getList() const { return list_; }
    const qv::LabelAtlas* getCoinsLabel() const { return coinsLabel_; }
    const qv::LabelAtlas* getPriceLabel() const { return priceLabel_; }
    qv::ui::Button* getCoinsButton() const { return btnCoins_; }

private:
    void addLock();
    void onArrow(qv::ui::Button* button, int offset);
    void writeLockNumbers();

    int chapter_ = 0;
    int levelCount_ = 0;
    int unlockedCount_ = 0;
    float rowHeight_ = 0.f;
    ChapterLayer* pageView_ = nullptr;  // the owning screen (it outlives its pages)
    std::vector<DrawElemt*> tiles_;

    // Nodes of the page's tree (the tree owns them).
    qv::Node* root_ = nullptr;
    qv::ui::ImageView* imgBg_ = nullptr;
    qv::Node* title_ = nullptr;
    qv::ui::TextAtlas* chapterNum_ = nullptr;
    qv::ui::Button* btnHome_ = nullptr;
    qv::ui::Button* btnNext_ = nullptr;
    qv::ui::Button* btnPre_ = nullptr;
    qv::ui::ListView* list_ = nullptr;
    qv::ui::Layout* lock_ = nullptr;
    qv::LabelAtlas* coinsLabel_ = nullptr;
    qv::LabelAtlas* priceLabel_ = nullptr;
    qv::ui::Button* btnCoins_ = nullptr;
    qv::ui::Button* btnVideo_ = nullptr;
};
