/*
 * Builds one reusable page and refills it for whichever chapter it is asked to show. init makes
 * the fixed widgets, an empty list and a hidden lock panel; resetView then calls initWithLgIndex
 * for fresh tiles and relies on the counts and row height which that call leaves behind. Prices
 * and coins are read from ConfigData on each use instead of being kept here, so a changed balance
 * shows after resetView or updateOnlieProfit. Home, coin and video buttons share onClickEvt and
 * are told apart by tag. Arrows and tips go through pageView_, and do nothing until it is set.
 */
#include "game/screens/MiniLayer.h"

#include <algorithm>
#include <string>

#include "engine/scene/ActionInstant.h"
#include "engine/scene/ActionInterval.h"
#include "engine/scene/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Sprite.h"
#include "engine/system/UserDefault.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/TextAtlas.h"
#include "game/data/ConfigData.h"
#include "game/platform/AdSlots.h"
#include "game/screens/ChapterLayer.h"
#include "game/screens/DrawElemt.h"
#include "game/shell/DialogHelper.h"
#include "game/shell/GameScene.h"
#include "game/shell/Utils.h"

namespace {

constexpr float kNextXShort = 572.f;  // chapter numbers of one digit
constexpr float kNextXLong = 604.f;
// Longer than the two 0.1 scale steps in onArrow together, so the guard still holds when the page
// jump fires at the end of them.
constexpr float kArrowGuard = 0.3f;
// The loaded layout lies lowest, the list above it and the lock above the list, so a locked
// chapter's tiles show dimmed through the panel.
constexpr int kListZ = 1;
constexpr int kLockZ = 2;
const qv::Color3B kLockGrey{125, 125, 125};
constexpr uint8_t kLockOpacity = 125;

const char* const kChapterBackgrounds[] = {"res/bg_home_11.png", "res/bg_home_12.png", "res/bg_home_13.png",
                                           "res/bg_home_14.png"};

// Gives null for a missing parent, a missing child or a child of another type, which lets init
// pass title_ on without testing it.
qv::ui::Button* buttonIn(qv::Node* parent, const char* name) {
    return parent ? dynamic_cast<qv::ui::Button*>(parent->getChildByName(name)) : nullptr;
}

// The glyph strip starts at '0', so the text has to be made of digits; a minus sign comes before
// '0' in character order. writeLockNumbers clamps the coins at zero accordingly.
qv::LabelAtlas* numberLabel(const qv::Vec2& anchor, const qv::Vec2& at) {
    qv::LabelAtlas* label = qv::LabelAtlas::create("0", "fonts/num_01.png", 21, 26, '0');
    if (!label) return nullptr;
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    label->setScale(0.9f);
    return label;
}

qv::Sprite* framed(const char* frame, const qv::Vec2& at) {
    qv::Sprite* s = qv::Sprite::createWithSpriteFrameName(frame);
    if (s) s->setPosition(at);
    return s;
}

}  // namespace

MiniLayer* MiniLayer::create() { return qv::createAutoreleased<MiniLayer>(); }

// Widgets missing from the layout are logged and stay null instead of failing the page, which is
// why later code tests each of them. list_ is made here and used without a test. The title has to
// be scaled before the list is placed and before addLock runs, because both take its height.
bool MiniLayer::init() {
    if (!qv::ui::Layout::init()) return false;
    Utils* utils = Utils::getInstance();
    const qv::Vec2 origin = utils->getVisibleOrigin();
    const qv::Size visible = utils->getVisibleSize();
    const qv::Vec2 centre = utils->getCenter();
    const float top = utils->getFullHieghtPosY();
    // The size reaches from the screen's zero corner to the far edge of the visible area, hence
    // the origin added to it.
    setContentSize(qv::Size(origin.x + visible.width, origin.y + visible.height));

    root_ = qv::ui::LayoutReader::load("viewLevel.csb");
    if (root_) addChild(root_);
    qv::Node* bg = root_ ? root_->getChildByName("bg") : nullptr;
    imgBg_ = bg ? dynamic_cast<qv::ui::ImageView*>(bg->getChildByName("img_bg")) : nullptr;
    title_ = bg ? bg->getChildByName("img_title") : nullptr;
    if (imgBg_) {
        imgBg_->setPosition(centre);
        utils->fullScreemScale(imgBg_);
    }
    float titleHeight = 0.f;
    if (title_) {
        utils->scaleRefToWindow(title_);
        title_->setPosition(centre.x, top);
        // Measured after scaleRefToWindow, so that the scale is counted in. Without a title the
        // height stays 0 and the list starts 10 above the top.
        titleHeight = title_->getContentSize().height * title_->getScaleY();
    }
    // The shelf the list ends on, under the list's lower edge.
    if (qv::Node* foot = bg ? bg->getChildByName("img_foot") : nullptr) {
        foot->setPosition(centre.x, origin.y);
        const float footWidth = foot->getContentSize().width;
        // Stretched in width alone. The test keeps an empty picture from causing a division by
        // zero.
        if (footWidth > 0.f) foot->setScale(visible.width / footWidth, foot->getScaleY());
    }
    chapterNum_ = title_ ? dynamic_cast<qv::ui::TextAtlas*>(title_->getChildByName("at_num")) : nullptr;
    btnHome_ = buttonIn(title_, "btn_home");
    btnNext_ = buttonIn(title_, "btn_next");
    btnPre_ = buttonIn(title_, "btn_pre");
    if (!imgBg_ || !title_ || !chapterNum_ || !btnHome_ || !btnNext_ || !btnPre_ || !title_->getChildByName("img_txt"))
        QV_LOG("MiniLayer: \"viewLevel.csb\" lacks some of the level select's widgets");
    if (btnHome_) {
        btnHome_->setTag(kBtnHome);
        btnHome_->addClickEventListener([this](qv::Ref* sender) { onClickEvt(sender); });
    }
    if (btnNext_) btnNext_->addClickEventListener([this](qv::Ref*) { onArrow(btnNext_, +1); });
    if (btnPre_) btnPre_->addClickEventListener([this](qv::Ref*) { onArrow(btnPre_, -1); });

    list_ = qv::ui::ListView::create();
    list_->setName("list_level");
    list_->setClippingEnabled(true);
    // Hung from the middle of its upper edge, so the position sets where the list begins below the
    // title. With top at 1280 and a title 120 high, the edge lands at 1170, overlapping the title
    // by 10.
    list_->setAnchorPoint(qv::Vec2(0.5f, 1.f));
    list_->setPosition(centre.x, top - titleHeight + 10.f);
    list_->setContentSize(qv::Size(visible.width - 10.f, visible.height - 300.f));
    list_->setSwallowTouches(false);
    addChild(list_, kListZ);

    addLock();
    return true;
}

void MiniLayer::onArrow(qv::ui::Button* button, int offset) {
    if (!button) return;
    ConfigData::getInstance()->playEffect(Sound::kButton);
    // A second tap while the page turns would turn it twice.
    Utils::getInstance()->protectLayoutClickMore(button, kArrowGuard);
    // The resting scale is read at the tap and the second step returns to it. The guard set above
    // matters here too: a tap halfway through would take an enlarged scale as the resting one, and
    // the button would stay bigger.
    const float scale = button->getScale();
    button->runAction(qv::Sequence::create(qv::ScaleTo::create(0.1f, scale * 1.1f), qv::ScaleTo::create(0.1f, scale),
                                           qv::CallFunc::create([this, offset] {
                                               if (pageView_) pageView_->jumpToPageByOffV(offset);
                                           })));
}

// Builds the panel once and leaves it hidden; showLock reveals it and has the numbers filled in.
// It must follow the title's scaling in init, since the panel's height depends on it.
void MiniLayer::addLock() {
    Utils* utils = Utils::getInstance();
    const qv::Vec2 origin = utils->getVisibleOrigin();
    const qv::Size visible = utils->getVisibleSize();
    const float titleHeight = title_ ? title_->getContentSize().height * title_->getScaleY() : 0.f;

    lock_ = qv::ui::Layout::create();
    lock_->setName("panel_lock");
    // Rises from the visible origin to 16 inside the title's height, so the rest of the title bar
    // stays outside the area that swallows touches.
    lock_->setContentSize(qv::Size(visible.width, visible.height - titleHeight + 16.f));
    lock_->setPosition(origin);
    lock_->setBackGroundColorType(qv::ui::Layout::BackGroundColorType::Solid);
    lock_->setBackGroundColor(kLockGrey);
    lock_->setBackGroundColorOpacity(kLockOpacity);
    lock_->setVisible(false);
    addChild(lock_, kLockZ);

    // Places relative to the centre of the visible area, in the panel's space.
    const qv::Vec2 mid(visible.width / 2.f, visible.height / 2.f);
    // The panel is shorter than the visible area, but its lower left corner lies on the origin, so
    // half the visible size is still the screen's centre. In a 720 by 1280 area, at(-95, -105)
    // gives (265, 535).
    const auto at = [&mid](float dx, float dy) { return qv::Vec2(mid.x + dx, mid.y + dy); };
    if (qv::Sprite* card = framed("Level/btn_04.png", at(0.f, 0.f))) lock_->addChild(card);
    if (qv::Sprite* coin = framed("com/ico_cat.png", at(-95.f, -105.f))) lock_->addChild(coin);
    // Anchored at its right edge, while the price is anchored at its left, so both numbers grow
    // away from the separator between them whatever their digit count.
    coinsLabel_ = numberLabel(qv::Vec2(1.f, 0.5f), at(5.f, -105.f));
    if (coinsLabel_) lock_->addChild(coinsLabel_);
    if (qv::Sprite* split = framed("com/ico_split_01.png", at(15.f, -105.f))) lock_->addChild(split);
    priceLabel_ = numberLabel(qv::Vec2(0.f, 0.5f), at(25.f, -105.f));
    if (priceLabel_) lock_->addChild(priceLabel_);

    // Captures the local helpers by reference and so can be used only inside addLock. The click
    // listener it installs outlives this call and therefore captures just this. Icon and word are
    // placed in the button's own coordinates, not the panel's.
    const auto makeButton = [&](const char* picture, const char* name, int tag, float dx, const char* icon,
                                const char* word) {
        qv::ui::Button* b = qv::ui::Button::create(picture, "", "", qv::ui::TextureResType::Plist);
        b->setName(name);
        b->setTag(tag);
        b->setPosition(at(dx, -224.f));
        if (qv::Sprite* s = framed(icon, qv::Vec2(62.f, 67.f))) b->carryOntoFace(s, s->getPosition());
        if (qv::Sprite* s = framed(word, qv::Vec2(135.f, 67.f))) b->carryOntoFace(s, s->getPosition());
        b->addClickEventListener([this](qv::Ref* sender) { onClickEvt(sender); });
        lock_->addChild(b);
        return b;
    };
    btnCoins_ = makeButton("end/btn_home.png", "btn_unlock_coin", kBtnCoins, -115.f, "com/ico_cat.png",
                           "Level/btn_txt_02.png");
    btnVideo_ = makeButton("end/btn_next.png", "btn_unlock_video", kBtnVideo, 115.f, "com/ico_video.png",
                           "Level/btn_txt_01.png");
}

void MiniLayer::initWithLgIndex(const int& chapter) {
    ConfigData* data = ConfigData::getInstance();
    chapter_ = chapter;
    if (chapterNum_) chapterNum_->setString(std::to_string(chapter));
    // Chapter 9 leaves the button at 572; chapter 10 moves it to 604, making room for the second
    // digit.
    if (btnNext_) btnNext_->setPositionX(chapter < 10 ? kNextXShort : kNextXLong);

    unlockedCount_ = data->getUnlockNumByChapter(chapter);
    // A negative count becomes zero: the loop below makes no rows and scrollPercentFor answers 0.
    levelCount_ = std::max(0, data->getSumGrade(chapter));
    // The rows hold the tiles, so these plain pointers must go together with the rows or they
    // would dangle.
    tiles_.clear();
    list_->removeAllItems();
    list_->jumpToTop();

    const float width = list_->getContentSize().width;
    // Tile measures are given at design width and shrink or grow with the list. At a ratio of 0.9
    // a row is 220.5 high and its three tiles start at 45, 239.4 and 433.8.
    const float s = width / Utils::kDesignWidth;
    qv::ui::Layout* row = nullptr;
    rowHeight_ = kRowHeight * s;
    for (int i = 0; i < levelCount_; ++i) {
        // A row opens at index 0, 3, 6 and so on, so row is set before the first tile needs it.
        // Seven levels make three rows, the last holding one tile.
        if (i % 3 == 0) {
            row = qv::ui::Layout::create();
            row->setContentSize(qv::Size(width, kRowHeight * s));
            list_->pushBackCustomItem(row);
        }
        DrawElemt* tile = DrawElemt::create();
        if (!tile) continue;
        tile->setName("tile_" + std::to_string(i + 1));
        if (qv::ui::Button* b = tile->getButton()) b->setName("btn_lv_" + std::to_string(i + 1));
        tile->setChapter(chapter, this);
        tile->setScale(s);
        tile->setPosition(s * (kTileLeft + kTileStep * static_cast<float>(i % 3)), -10.f);
        row->addChild(tile);
        tiles_.push_back(tile);
    }
    // With no rows, the height computed before the loop stays in force.
    if (row) rowHeight_ = row->getContentSize().height;
}

// For 20 levels with 10 unlocked, rows of 200 and a list 800 high: the newest level is in row 3
// counting from 0, the offset is two rows or 400, seven rows leave 600 to scroll, and the result
// is about 66.7 percent.
float MiniLayer::scrollPercentFor(int unlocked, int levels, float rowHeight, float listHeight) {
    if (levels < 1 || rowHeight <= 0.f) return 0.f;
    // An unlocked count of 0 counts as level 1 and one above the chapter's size as its last level.
    // The test above also ensures that the clamp's lower bound does not exceed its upper one.
    const int newestRow = (std::clamp(unlocked, 1, levels) - 1) / 3;
    // Rows 0 and 1 are already the first two at the top, so they need no scrolling.
    const float offset = newestRow < 2 ? 0.f : rowHeight * static_cast<float>(newestRow - 1);
    const float scrollable = rowHeight * static_cast<float>((levels - 1) / 3 + 1) - listHeight;
    // A chapter that fits the list has nothing to scroll (and nothing to divide by).
    if (scrollable <= 0.f) return 0.f;
    // Near the end the wanted offset exceeds what can be scrolled. In the example above, level 20
    // is in row 6 and asks for 1000 out of 600, which becomes 100 percent.
    return std::clamp(offset / scrollable * 100.f, 0.f, 100.f);
}

void MiniLayer::resetView(const int& chapter) {
    ConfigData* data = ConfigData::getInstance();
    // Comes first because it sets chapter_, which the lock's price is looked up by, and replaces
    // the tiles filled in below.
    initWithLgIndex(chapter);
    showLock(!data->isChapterUnlock(chapter));

    const std::vector<int> grades = data->getEvalueListByChapter(chapter);
    const int progress = data->getUlockLevel();
    for (size_t i = 0; i < tiles_.size(); ++i) {
        DrawElemt* tile = tiles_[i];
        // The limits are handed over before the tile's own resetView, so they are in place when it
        // runs. Level numbers start at 1 while the vector starts at 0, and a level without a
        // stored grade gets 0.
        tile->setUnlockGradeNum(unlockedCount_);
        tile->setMaxGradeNum(levelCount_);
        tile->setUnlockChapterNum(progress);
        tile->resetView(static_cast<int>(i) + 1, i < grades.size() ? grades[i] : 0);
    }

    const int last = data->getTotalLgCpNum();
    if (btnPre_) btnPre_->setVisible(chapter != 1);
    if (btnNext_) btnNext_->setVisible(chapter < last);

    // The rows were only just added. They are laid out now because the percentage refers to the
    // list's inner height, which is known once they have their places.
    list_->doLayout();
    list_->jumpToPercentVertical(
        scrollPercentFor(unlockedCount_, levelCount_, rowHeight_, list_->getContentSize().height));
    list_->setSwallowTouches(false);
    // Backgrounds repeat every four chapters: 1 takes the first, 5 takes it again. The second
    // remainder keeps the index within 0 to 3 even for chapter 0, where -1 becomes 3.
    if (imgBg_) imgBg_->loadTexture(kChapterBackgrounds[(((chapter - 1) % 4) + 4) % 4]);
}

// Touch handling follows visibility, so a hidden panel does not hold back taps meant for the
// tiles. The video button is enabled again on each call, whether the lock is shown or hidden.
void MiniLayer::showLock(bool locked) {
    if (!lock_) return;
    lock_->setVisible(locked);
    lock_->setTouchEnabled(locked);
    lock_->setSwallowTouches(locked);
    if (locked) writeLockNumbers();
    if (btnVideo_) btnVideo_->setTouchEnabled(true);
}

bool MiniLayer::isLockShown() const { return lock_ && lock_->isVisible(); }

void MiniLayer::writeLockNumbers() {
    ConfigData* data = ConfigData::getInstance();
    if (priceLabel_) priceLabel_->setString(std::to_string(data->getUnlockChapterCoinCost(chapter_)));
    if (coinsLabel_) coinsLabel_->setString(std::to_string(std::max(0, data->getCoinCat())));
}

void MiniLayer::updateOnlieProfit() {
    // A page not yet filled has chapter 0 and is skipped, as is an open chapter, whose lock
    // numbers are not on view.
    if (chapter_ >= 1 && !ConfigData::getInstance()->isChapterUnlock(chapter_)) writeLockNumbers();
}

void MiniLayer::onClickEvt(qv::Ref* sender) {
    auto* widget = dynamic_cast<qv::ui::Widget*>(sender);
    if (!widget) return;
    ConfigData* data = ConfigData::getInstance();
    data->playEffect(Sound::kButton);
    switch (widget->getTag()) {
        case kBtnHome:
            if (GameScene* scene = GameScene::getSharedLayer()) scene->jumpToMainLayer();
            break;
        case kBtnCoins: {
            if (data->isChapterUnlock(chapter_)) {  // opened meanwhile (by video): nothing to pay
                resetView(chapter_);
                break;
            }
            const int price = data->getUnlockChapterCoinCost(chapter_);
            // Having exactly the price is enough: 100 coins against a price of 100 buys the
            // chapter and leaves 0.
            if (data->getCoinCat() < price) {
                showNotEnoughtCoinToUnlockTip();
                break;
            }
            {
                // Groups the payment and the unlock into one batch of stored values. The braces
                // end the batch before the page is redrawn.
                qv::UserDefault::Batch purchase;
                data->saveToLocalCoinCat(-price, true);
                data->unlockOneMoreChapter(chapter_, 1);
            }
            showLock(false);
            resetView(chapter_);
            // The neighbouring locked pages show the coins left.
            if (pageView_) pageView_->updateOnlieProfit();
            break;
        }
        case kBtnVideo:
            Utils::getInstance()->protectLayoutClickMore(widget, 0.5f);
            // Nothing is opened here. The request carries the chapter and this page's receiver
            // number, and the page keeps its lock until it is refreshed.
            data->requestRewardVideo(AdSlot::kUnlockVideo, kVideoReceiver, chapter_);
            break;
        default: break;
    }
}

void MiniLayer::onShowTip() {
    if (!pageView_ || pageView_->isTipOpen()) return;
    qv::Node* dialog = qv::ui::LayoutReader::load("dialogNoReward.csb");
    if (!dialog) return;
    dialog->setPosition(0.f, 0.f);
    qv::Node* bg = dialog->getChildByName("bg");
    qv::Node* box = bg ? bg->getChildByName("img_bg") : nullptr;
    // Stretched over the window so that a tap beside the box lands on the background, which closes
    // the dialog as the button does.
    if (bg) bg->setContentSize(Utils::getInstance()->getWindowSize());
    if (box) {
        if (qv::Node* t = box->getChildByName("tip_txt")) t->setVisible(false);
        if (qv::Node* t = box->getChildByName("tip_txt_0")) t->setVisible(true);
    }
    const auto close = [dialog](qv::Ref*) {
        ConfigData::getInstance()->playEffect(Sound::kButton);
        // Last in the listener, as removal can release the dialog together with the button that is
        // calling it.
        dialog->removeFromParent();
    };
    if (auto* sure = dynamic_cast<qv::ui::Button*>(box ? box->getChildByName("btn_sure") : nullptr)) {
        sure->carryOntoFace("ico", qv::Vec2(162.f, 81.f));
        sure->addClickEventListener(close);
    }
    if (auto* area = dynamic_cast<qv::ui::Widget*>(bg)) area->addClickEventListener(close);
    pageView_->showTip(dialog);
}

void MiniLayer::showNotEnoughtCoinToUnlockTip() {
    if (!pageView_ || pageView_->isTipOpen()) return;
    qv::Node* dialog = DialogHelper::loadTipDialog("tip_txt_m", qv::Vec2(230.f, 154.f)).dialog;
    if (!dialog) return;
    pageView_->showTip(dialog);
}
