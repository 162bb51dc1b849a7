// The one page of the skin gallery: the title with the home button and the owned count, and a
// scrolling list of all 45 cells, three a row, owned skins first in ascending order.
#pragma once

#include <vector>

#include "engine/ui/Layout.h"

namespace qv::ui {
class ListView;
class Text;
}  // namespace qv::ui

class SkinCell;
class SkinView;

class SkinLayer : public qv::ui::Layout {
public:
    static constexpr int kCellCount = 45;
    static constexpr int kBtnHome = 3;
    static constexpr float kRowHeight = 227.f;
    static constexpr float kLastRowHeight = 180.f;

    explicit SkinLayer(SkinView* view) : view_(view) {}
    static SkinLayer* create(SkinView* view);
    bool init() override;

    void initWithChapter(const int& page);
    void restView();
    void onClickEvt(qv::Ref* sender);
    // A tapped owned cell becomes the chosen one and its skin is worn.
    void chooseCell(SkinCell* cell);
    // The list offset, in percent, that shows the row of the last owned skin (0 when the list
    // holds no more than it shows).
    static float scrollPercent(int owned, float rowHeight, float lastRowHeight, float listHeight);

    // ---- read access (tests)
    SkinCell* getCell(int pos) const;
    int getChosen() const { return chosen_; }
    qv::ui::Text* getOwnedText() const { return ownedText_; }
    qv::ui::Text* getTotalText() const { return totalText_; }

private:
    SkinView* view_ = nullptr;
    std::vector<int> unlocked_{1, 2};
    int worn_ = 1;
    int chosen_ = -1;
    std::vector<SkinCell*> cells_;  // the tree owns them
    qv::ui::ListView* list_ = nullptr;
    qv::ui::Text* ownedText_ = nullptr;
    qv::ui::Text* totalText_ = nullptr;
    float rowHeight_ = kRowHeight;
    float lastRowHeight_ = kLastRowHeight;
};
