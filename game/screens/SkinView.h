// The skin gallery screen: a page view holding the gallery's one page (SkinLayer).
#pragma once

#include <vector>

#include "game/shell/BaseFrame.h"

namespace qv::ui {
class PageView;
}

class SkinLayer;

class SkinView : public BaseFrame {
public:
    static constexpr int kPageCount = 1;

    bool init() override;
    void resetView() override;
    void onLeft() override;
    void updateOnlieProfit() override;
    // Turns to the next (+1) or previous (-1) page when there is one.
    void turnPage(int by);

    SkinLayer* getPage(int index) const;
    int getCurrentPage() const { return current_; }

private:
    qv::ui::PageView* pages_ = nullptr;
    std::vector<SkinLayer*> layers_;  // the tree owns them
    int current_ = 0;
};
