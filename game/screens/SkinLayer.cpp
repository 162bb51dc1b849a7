/*
 * Builds the gallery page and keeps its cells in step with the player's skins. init loads the
 * layout and creates the list, initWithChapter fills the list with cells, and restView then gives
 * each cell its skin or its locked look, so they must run in that order. restView can be repeated,
 * as it reads the owned and worn skins afresh. Between refreshes chooseCell moves the selection,
 * and chosen_ holds the index of the chosen cell, or -1 for none.
 */
#include "game/screens/SkinLayer.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "game/data/ConfigData.h"
#include "game/play/SkinUtils.h"
#include "game/screens/SkinCell.h"
#include "game/screens/SkinView.h"
#include "game/shell/GameScene.h"
#include "game/shell/Utils.h"

SkinLayer* SkinLayer::create(SkinView* view) { return qv::createAutoreleased<SkinLayer>(view); }

bool SkinLayer::init() {
    if (!qv::ui::Layout::init()) return false;
    Utils* utils = Utils::getInstance();
    const qv::Size visible = utils->getVisibleSize();
    // Taking off the origin turns the screen centre into a point relative to the visible area,
    // which is what this layer's children are placed by.
    const qv::Vec2 centre = utils->getCenter() - utils->getVisibleOrigin();
    const float top = visible.height;
    setContentSize(visible);

    qv::Node* root = qv::ui::LayoutReader::load("viewSkin.csb");
    qv::Node* bg = root ? root->getChildByName("bg") : nullptr;
    if (root) addChild(root);
    if (bg) bg->setContentSize(visible);
    qv::Node* img = bg ? bg->getChildByName("img_bg") : nullptr;
    if (img) {
        img->setPosition(centre);
        utils->fullScreemScale(img);
    }
    qv::Node* title = bg ? bg->getChildByName("img_title") : nullptr;
    if (title) {
        utils->scaleRefToWindow(title);
        title->setPosition(centre.x, top);
    }
    auto* home = dynamic_cast<qv::ui::Button*>(qv::ui::seekNodeByName(title, "btn_home"));
    if (home) {
        home->setTag(kBtnHome);
        home->addClickEventListener([this](qv::Ref* sender) { onClickEvt(sender); });
    }
    ownedText_ = dynamic_cast<qv::ui::Text*>(qv::ui::seekNodeByName(title, "Text_1"));
    totalText_ = dynamic_cast<qv::ui::Text*>(qv::ui::seekNodeByName(title, "Text_2"));
    // Missing widgets are logged and the page still opens; later code checks the two texts for
    // null before using them.
    if (!home || !ownedText_ || !totalText_) QV_LOG("SkinLayer: \"viewSkin.csb\" lacks some of the gallery's widgets");

    list_ = qv::ui::ListView::create();
    if (list_) {
        list_->setClippingEnabled(true);
        // Anchored at its top middle, the list hangs 120 below the top edge. Being 300 shorter
        // than the screen, it leaves 180 free at the bottom.
        list_->setAnchorPoint({0.5f, 1.f});
        list_->setPosition({centre.x, top - 120.f});
        list_->setContentSize({visible.width - 10.f, visible.height - 300.f});
        addChild(list_);
    }
    return true;
}

// Call this once: a second call would append another 45 cells to both the list and cells_.
void SkinLayer::initWithChapter(const int& /*page*/) {
    if (!list_) return;
    const float w = list_->getContentSize().width;
    const float s = w / Utils::kDesignWidth;
    qv::ui::Layout* row = nullptr;
    for (int i = 0; i < kCellCount; ++i) {
        if (i % 3 == 0) {
            row = qv::ui::Layout::create();
            row->setContentSize({w, kRowHeight});
            list_->pushBackCustomItem(row);
        }
        SkinCell* cell = SkinCell::create();
        if (!cell) continue;
        cell->setPage(this);
        // Columns start at 92, 322 and 552 in design units, scaled by s to the list's real width.
        cell->setPosition(s * 92.f + s * 230.f * static_cast<float>(i % 3), 0.f);
        cell->setScale(s);
        row->addChild(cell);
        cells_.push_back(cell);
    }
    rowHeight_ = kRowHeight;
    // An empty row after the last cells adds room to scroll; scrollPercent counts its height too.
    auto* last = qv::ui::Layout::create();
    last->setContentSize({w, kLastRowHeight});
    list_->pushBackCustomItem(last);
    lastRowHeight_ = kLastRowHeight;
}

SkinCell* SkinLayer::getCell(int pos) const {
    return pos >= 0 && pos < static_cast<int>(cells_.size()) ? cells_[static_cast<size_t>(pos)] : nullptr;
}

// Example with 10 owned, rows of 227, a last row of 180 and a list 1000 high: r is 3, offset is
// 227 * 2 + 60 = 514, range is 3405 + 180 - 1000 = 2585, and the result is about 19.9. With 45
// owned the offset of 3011 exceeds the range and is clamped to 100. With none owned, -1 / 3
// truncates to row 0.
float SkinLayer::scrollPercent(int owned, float rowHeight, float lastRowHeight, float listHeight) {
    const int r = (std::min(owned, kCellCount) - 1) / 3;
    const float offset = r < 2 ? 60.f : rowHeight * static_cast<float>(r - 1) + 60.f;
    // A list taller than its rows cannot scroll: there is nothing to divide by.
    const float range = rowHeight * 15.f + lastRowHeight - listHeight;
    if (range <= 0.f) return 0.f;
    return std::clamp(offset / range * 100.f, 0.f, 100.f);
}

void SkinLayer::restView() {
    // Only real skins, once each: a damaged store must not put a skin 0 or 99 into a cell.
    unlocked_.clear();
    // A stored list of 5, 2, 2, 99 becomes 2, 5: cells 0 and 1 show those skins and the other
    // cells are locked. Filtering also keeps n within kCellCount.
    for (int k : ConfigData::getInstance()->getUnlockSkin())
        if (k >= 1 && k <= kCellCount && std::find(unlocked_.begin(), unlocked_.end(), k) == unlocked_.end())
            unlocked_.push_back(k);
    std::sort(unlocked_.begin(), unlocked_.end());
    worn_ = SkinUtils::getInstance()->getSkinIndex();
    const int n = static_cast<int>(unlocked_.size());
    if (ownedText_) ownedText_->setString(std::to_string(n));
    if (totalText_) totalText_->setString(std::to_string(kCellCount));

    chosen_ = -1;
    for (int i = 0; i < static_cast<int>(cells_.size()); ++i) {
        SkinCell* cell = cells_[static_cast<size_t>(i)];
        if (i >= n) {
            cell->showLocked(i);
            continue;
        }
        const int k = unlocked_[static_cast<size_t>(i)];
        cell->showSkin(i, k);
        if (k == worn_) {
            cell->playChooseAni();
            chosen_ = i;
        } else {
            cell->backToNorMal();
        }
    }
    // The worn skin is not an owned one: the first cell looks chosen, the worn skin stays.
    if (chosen_ < 0 && n > 0 && !cells_.empty()) {
        cells_.front()->playChooseAni();
        chosen_ = 0;
    }
    if (list_) {
        list_->jumpToPercentVertical(scrollPercent(n, rowHeight_, lastRowHeight_, list_->getContentSize().height));
        list_->setSwallowTouches(false);
    }
}

void SkinLayer::chooseCell(SkinCell* cell) {
    if (!cell) return;
    // The old cell is reset before the new one is lit, so choosing the same cell twice still
    // leaves it lit. With chosen_ at -1 getCell gives null and nothing is reset.
    if (SkinCell* old = getCell(chosen_)) old->backToNorMal();
    chosen_ = cell->getPos();
    cell->playChooseAni();
    SkinUtils::getInstance()->changeSkin(cell->getSkin());
}

void SkinLayer::onClickEvt(qv::Ref* sender) {
    ConfigData::getInstance()->playEffect(Sound::kButton);
    auto* node = dynamic_cast<qv::Node*>(sender);
    // A sender that is not a node gets -1, which matches no branch, so the click only makes its
    // sound.
    const int tag = node ? node->getTag() : -1;
    if (tag == kBtnHome) {
        if (GameScene::getSharedLayer()) GameScene::getSharedLayer()->jumpToMainLayer();
    } else if ((tag == 1 || tag == 2) && view_) {
        view_->turnPage(tag == 1 ? 1 : -1);
    }
}
