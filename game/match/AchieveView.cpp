/*
 * Shows one row per rank achievement and pays out their rewards through a single reused dialog.
 * init builds rows and dialog once and leaves the view hidden; resetView brings the rows up to
 * date with the match record and shows it, and onLeft stops the animations and hides it. A tap on
 * a row is checked against the record, its reward is parked in the pending fields and the dialog
 * plays its reveal. Confirming pays exactly what is parked, clears it and refreshes the rows. A
 * row's tag is its rank index, where index / 5 is the tier and index % 5 the step within it.
 */
#include "game/match/AchieveView.h"

#include <map>

#include "engine/scene/ActionInstant.h"
#include "engine/scene/ActionInterval.h"
#include "engine/core/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/system/UserDefault.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "game/data/ConfigData.h"
#include "game/data/Strings.h"
#include "game/match/MatchBadgeLayout.h"
#include "game/match/MatchConfig.h"
#include "game/play/SkinUtils.h"
#include "game/shell/DialogHelper.h"
#include "game/shell/GameScene.h"
#include "game/shell/Utils.h"

namespace {
constexpr int kHomeTag = -1;
constexpr int kDialogZ = 1;
constexpr int kTopStars = 5;
// Indices 0 to 29 are six tiers of five steps, and 30 is the king rank. Nothing beyond that can be
// claimed.
constexpr int kRankPositions = 31;
constexpr float kBandY = 45.f;     // the row band (80 high) from 5 to 85
constexpr float kBandLeft = 21.f;  // its left end 9 in from the list's edge
const qv::Vec2 kLightAt{60.5f, 70.f};
const qv::Vec2 kTopBadgeAt{330.f, 118.f};
const qv::Vec2 kTopStarsAt{330.f, 58.f};
const MatchBadgeLayout::StarRow kTopStarRow{50.f, 8.f};
const char* const kTierNames[] = {"rank.bronze", "rank.silver", "rank.gold", "rank.platinum", "rank.diamond", "rank.master"};

GameScene* scene() { return GameScene::getSharedLayer(); }
MatchConfig* match() { return MatchConfig::getInstance(); }

// The light and the pack are children of the button's normal renderer, not of the button, so they
// have to be looked up there. Gives null when the row has no button.
qv::Node* onFace(qv::Node* item, const char* name) {
    auto* btn = item ? dynamic_cast<qv::ui::Button*>(item->getChildByName("btn")) : nullptr;
    return btn ? btn->getRendererNormal()->getChildByName(name) : nullptr;
}

qv::ui::Button* itemButton(qv::Node* item) {
    return item ? dynamic_cast<qv::ui::Button*>(item->getChildByName("btn")) : nullptr;
}
}  // namespace

AchieveView* AchieveView::create() { return qv::createAutoreleased<AchieveView>(); }

// Steps count down as the index rises: 7 is tier 7 / 5 = 1, silver, with number 5 - 7 % 5 = 3, and
// 9 is silver 1. An index outside 0 to 34 gives an empty name.
std::string AchieveView::achieveName(int index) {
    if (index >= 0 && index < 30)
        return Strings::format("achieve.reach", {Strings::text(kTierNames[index / 5]), std::to_string(5 - index % 5)});
    if (index == 30) return Strings::text("achieve.reachKing");
    if (index > 30 && index < 35) return "Achieve_" + std::to_string(index);
    return "";
}

bool AchieveView::init() {
    if (!BaseFrame::init()) return false;
    itemCount_ = match()->getTotalRankNum();
    clearPending();
    // loadUI comes before loadAllItems because it finds the list and measures listWidth_, from
    // which the rows take their size and positions.
    loadUI();
    loadAllItems();
    loadDialog();
    setVisible(false);
    return true;
}

// An index of -1 means that nothing waits to be paid; onGetReward relies on it.
void AchieveView::clearPending() {
    pendingCoins_ = 0;
    pendingTips_ = 0;
    pendingSkins_.clear();
    pendingIndex_ = -1;
}

// ---- building

void AchieveView::loadUI() {
    root_ = qv::ui::LayoutReader::load("matchAchieve.csb");
    // Without the layout list_ stays null, loadAllItems then adds no rows, and init still
    // succeeds.
    if (!root_) return;
    addChild(root_);
    Utils* utils = Utils::getInstance();
    if (qv::Node* bg = root_->getChildByName("pic_bg")) {
        bg->setPosition(centre_);
        utils->fullScreemScale(bg);
    }
    qv::Node* title = root_->getChildByName("title");
    if (title) title->setPosition(visibleOrigin_.x + visibleSize_.width / 2.f, utils->getFullHieghtPosY());
    btnHome_ = dynamic_cast<qv::ui::Button*>(qv::ui::seekWidgetByName(title, "btn_home"));
    if (btnHome_) {
        btnHome_->setTag(kHomeTag);
        btnHome_->addClickEventListener([this](qv::Ref* sender) { onBtnClick(sender); });
        utils->changeBtnRender(btnHome_);
    }
    topIco_ = dynamic_cast<qv::Sprite*>(qv::ui::seekNodeByName(root_, "lv_ico"));
    hiddenPanel_ = qv::ui::seekNodeByName(root_, "panel_0");
    if (hiddenPanel_) hiddenPanel_->setVisible(false);

    // The height the title takes up on screen, with its scale applied; 0 when the layout has no
    // title.
    const float t = title ? title->getContentSize().height * title->getScaleY() : 0.f;
    const float s = utils->getBoxScale();
    auto* box = dynamic_cast<qv::ui::ImageView*>(root_->getChildByName("img_bg"));
    if (!box) {
        QV_LOG("AchieveView: \"matchAchieve.csb\" has no \"img_bg\"");
        return;
    }
    box->setScale(s);
    box->setPosition(visibleOrigin_.x + visibleSize_.width / 2.f, utils->getFullHieghtPosY() - t);
    // The box is scaled by s, so the screen height left over is divided by s to get its size in
    // its own units. With 1280 visible, a title of 100 and s = 1.25 this is (1280 - 100 - 200) /
    // 1.25 = 784. The positions of the panel and the list below are in the same units.
    const float h = (visibleSize_.height - t - 200.f) / s;
    box->setContentSize(qv::Size(box->getContentSize().width, h));
    topPanel_ = box->getChildByName("center");
    if (topPanel_) topPanel_->setPositionY(h + 40.f);
    list_ = dynamic_cast<qv::ui::ListView*>(box->getChildByName("view"));
    if (list_) {
        // Anchored at its top edge, the list hangs 20 below the top of the box and, being 40
        // shorter than the box, ends 20 above its bottom.
        list_->setAnchorPoint(qv::Vec2(0.5f, 1.f));
        list_->setPosition(qv::Vec2(box->getContentSize().width * 0.5f, h - 20.f));
        list_->setContentSize(qv::Size(list_->getContentSize().width, h - 40.f));
        listWidth_ = list_->getContentSize().width;
    }
}

void AchieveView::loadAllItems() {
    if (!list_) return;
    for (int i = 0; i < itemCount_; ++i) {
        qv::ui::Layout* item = loadItem(i);
        items_.push_back(item);
        list_->pushBackCustomItem(item);
    }
    // An empty row at the end lets the last achievement scroll clear of the list's lower edge. It
    // is not put into items_, so resetView and onLeft pass it by.
    qv::ui::Layout* spacer = qv::ui::Layout::create();
    spacer->setTag(-1);
    spacer->setContentSize(qv::Size(listWidth_, static_cast<float>(kItemHeight)));
    list_->pushBackCustomItem(spacer);
}

qv::ui::Layout* AchieveView::loadItem(const int& index) {
    MatchConfig* m = match();
    qv::ui::Layout* item = qv::ui::Layout::create();
    // The tag links the row to its achievement: resetView and initItemView read the index back
    // from it.
    item->setTag(index);
    item->setContentSize(qv::Size(listWidth_, static_cast<float>(kItemHeight)));

    auto* bg = qv::ui::ImageView::create();
    bg->loadTexture("machieve/bg_2.png", qv::ui::TextureResType::Plist);
    bg->setScale9Enabled(true);
    bg->setContentSize(qv::Size(listWidth_ - 60.f, 80.f));
    // Low and a little left in the row, so that the rank's name under its icon (x 80, y 20)
    // lies on the row's band rather than across its lower edge.
    bg->setPosition(qv::Vec2(listWidth_ / 2.f - kBandLeft, kBandY));
    item->addChild(bg);

    qv::Sprite* ico = qv::Sprite::createWithSpriteFrameName(m->getPlayerRankIcoIndexRes(index));
    ico->setName("lv");
    ico->setPosition(80.f, 60.f);
    ico->setScale(0.6f);
    item->addChild(ico);

    // True from index 30 on, as 30 / 5 = 6. The king rank has no steps, so its number is hidden
    // further down.
    const bool king = index / 5 > 5;
    qv::Sprite* name = qv::Sprite::createWithSpriteFrameName("mcom/rank_" + std::to_string(index / 5) + ".png");
    name->setName("lv_txt");
    name->setScale(0.6f);
    item->addChild(name, 1);
    // The frames count from 0 where achieveName counts from 1: index 7 uses sub_2 but reads as 3.
    // For the king a number is still created, so the row has the same children as the others.
    qv::Sprite* number = qv::Sprite::createWithSpriteFrameName("mcom/sub_" + std::to_string(4 - index % 5) + ".png");
    number->setName("lv_txt_num");
    number->setScale(0.6f);
    item->addChild(number, 1);
    // The number 5 units after the name, the two centred on x = 80.
    const float a = name->getContentSize().width * 0.6f;
    // For the king the number and its gap take no width, which leaves the name alone centred on
    // 80.
    const float b = king ? 0.f : number->getContentSize().width * 0.6f + 5.f;
    // With a name 100 wide and a number 30 wide, a = 60 and b = 18 + 5 = 23. The name goes to 80 -
    // 41.5 + 30 = 68.5 and the number to 68.5 + 30 + 5 + 9 = 112.5, so the pair spans 38.5 to
    // 121.5, with its middle at 80.
    name->setPosition(80.f - (a + b) / 2.f + a / 2.f, 20.f);
    number->setPosition(name->getPositionX() + a / 2.f + 5.f + number->getContentSize().width * 0.3f, 20.f);
    number->setVisible(!king);

    qv::ui::Text* text = qv::ui::Text::create(achieveName(index), "Arial", 26.f);
    text->setName("tx");
    text->setTextColor(qv::Color4B(122, 74, 40, 255));
    text->setPosition(qv::Vec2(listWidth_ / 2.f, 60.f));
    item->addChild(text);

    // The button starts with the locked look; initItemView gives it the real one when the view is
    // shown.
    auto* btn = qv::ui::Button::create("machieve/bg_0.png", "", "", qv::ui::TextureResType::Plist);
    btn->setName("btn");
    // onBtnClick sees only the button, so the index is needed here as well as on the row.
    btn->setTag(index);
    btn->setScale(0.8f);
    btn->setPosition(qv::Vec2(listWidth_ - 110.f, 62.f));
    btn->addClickEventListener([this](qv::Ref* sender) { onBtnClick(sender); });
    qv::Sprite* light = qv::Sprite::createWithSpriteFrameName("machieve/lt_bg.png");
    light->setName("lt");
    light->setPosition(kLightAt);
    btn->getRendererNormal()->addChild(light);
    qv::Sprite* pack = qv::Sprite::createWithSpriteFrameName("machieve/com_pk.png");
    pack->setName("pk");
    pack->setPosition(kLightAt);
    btn->getRendererNormal()->addChild(pack);
    item->addChild(btn);
    return item;
}

void AchieveView::loadDialog() {
    const DialogHelper::RewardDialog d = DialogHelper::loadRewardDialog(this, kDialogZ, visibleOrigin_);
    qv::Node* bg = d.bg;
    if (!bg) {
        QV_LOG("AchieveView: \"dialogOnline.csb\" has no \"bg\"");
        return;
    }
    dialog_ = bg;
    dialogBox_ = d.box;
    // The scale at rest, which playBoxAni hands to the pop-in as its target.
    if (dialogBox_) dialogScale_ = d.scale;
    dialogLight_ = qv::ui::seekNodeByName(bg, "sp_light");
    // The layout is the online reward's; an achievement is only confirmed, never closed unpaid.
    if (qv::Node* close = qv::ui::seekNodeByPath(bg, "img_bg/btn_close")) close->setVisible(false);
    // The online reward's title would name the wrong gift.
    if (auto* title = dynamic_cast<qv::Sprite*>(qv::ui::seekNodeByPath(bg, "img_bg/img_title")))
        title->setSpriteFrame("online/title_rank.png");
    if (auto* sure = dynamic_cast<qv::ui::Button*>(qv::ui::seekNodeByPath(bg, "img_bg/btn_sure"))) {
        sure->addClickEventListener([this](qv::Ref*) { onGetReward(); });
        Utils::getInstance()->changeBtnRender(sure);
    }
}

// ---- showing

void AchieveView::resetView() {
    MatchConfig* m = match();
    const int best = m->getReachLvAchieve();
    const std::map<int, bool> records = m->getAchieveRecorder();
    for (qv::ui::Layout* item : items_) {
        const auto it = records.find(item->getTag());
        // An achievement without a record counts as not taken.
        initItemView(item, best, it != records.end() && it->second);
    }
    initGoldRankIco(m->getRankAchieveValue(), m->getRandAchieveStarNum(), m->getRankStarNum(0));
    setVisible(true);
    QV_LOG("=============周期函数===段位成就界面:resetView");
}

// Two actions run side by side: one spins the light, the other shows it after 0.2 seconds. Earlier
// actions are stopped first, so that repeated calls do not pile up spins.
void AchieveView::turnLight(qv::Node* light) {
    if (!light) return;
    light->stopAllActions();
    light->setRotation(0.f);
    light->setVisible(false);
    // Each round turns to the absolute angle 180 and then jumps back to 0. Without the jump the
    // next round would start at its own target and the light would stand still.
    light->runAction(qv::RepeatForever::create(
        qv::Sequence::create(qv::RotateTo::create(3.f, 180.f), qv::CallFunc::create([light] { light->setRotation(0.f); }))));
    light->runAction(qv::Sequence::create(qv::DelayTime::create(0.2f), qv::Show::create()));
}

// Leaves the light as visible as it was; callers that want it gone hide it themselves.
void AchieveView::stopLight(qv::Node* light) {
    if (light) light->stopAllActions();
}

// Gives a row one of three looks: taken, locked or ready to claim. Taken is tested first, so a
// claimed reward keeps that look even when no match is active.
void AchieveView::initItemView(qv::ui::Layout* item, const int& best, const bool& taken) {
    qv::ui::Button* btn = itemButton(item);
    if (!btn) return;
    qv::Node* light = onFace(item, "lt");
    qv::Node* pack = onFace(item, "pk");
    const int c = item->getTag();
    const bool active = match()->isMatchBeingActived();
    // The row may have been ready before, with its light still spinning; only the ready case
    // starts it again.
    stopLight(light);
    if (taken) {
        if (light) light->setVisible(false);
        if (pack) pack->setVisible(false);
        btn->loadTextureNormal("machieve/get_over.png", qv::ui::TextureResType::Plist);
        btn->setTouchEnabled(false);
    } else if (best < c || !active) {
        if (light) light->setVisible(false);
        if (pack) pack->setVisible(true);
        btn->loadTextureNormal("machieve/bg_0.png", qv::ui::TextureResType::Plist);
        // When only the rank is too low, touch is left as it was. A tap is then harmless, because
        // onRefeshGetList checks the rank again.
        if (!active) btn->setTouchEnabled(false);
    } else {
        turnLight(light);
        if (pack) pack->setVisible(true);
        btn->loadTextureNormal("machieve/bg_1.png", qv::ui::TextureResType::Plist);
        btn->setTouchEnabled(true);
    }
}

// The same conditions as for a claim, plus a button that accepts touches. The range check has to
// come first, as the index is used on items_.
bool AchieveView::isItemReady(int index) const {
    if (index < 0 || index >= static_cast<int>(items_.size())) return false;
    const qv::ui::Button* btn = itemButton(items_[static_cast<size_t>(index)]);
    return btn && btn->isTouchEnabled() && match()->getReachLvAchieve() >= index && match()->isMatchBeingActived() &&
           !match()->getAchieveRecorder()[index];
}

// Index 12 shows rank_2 with sub_2, since 12 / 5 = 2 and 4 - 12 % 5 = 2. The stars and slots only
// go to the star layout and, for the king, into the badge.
void AchieveView::initGoldRankIco(const int& index, const int& stars, const int& slots) {
    MatchConfig* m = match();
    const bool king = index / 5 > 5;
    std::vector<qv::Sprite*> starSprites;
    for (int i = 0; i < kTopStars; ++i)
        starSprites.push_back(dynamic_cast<qv::Sprite*>(qv::ui::seekNodeByName(topPanel_, "s_" + std::to_string(i))));
    MatchBadgeLayout::initStarPoses(starSprites, kTopStarsAt, stars, slots, king, kTopStarRow);
    auto* ico = dynamic_cast<qv::Sprite*>(qv::ui::seekNodeByName(topPanel_, "ico"));
    auto* icoN = dynamic_cast<qv::Sprite*>(qv::ui::seekNodeByName(topPanel_, "ico_n"));
    MatchBadgeLayout::setFrameIfKnown(ico, "mcom/rank_" + std::to_string(index / 5) + ".png");
    if (!king) MatchBadgeLayout::setFrameIfKnown(icoN, "mcom/sub_" + std::to_string(4 - index % 5) + ".png");
    MatchBadgeLayout::initPoses(ico, icoN, kTopBadgeAt, king);
    // This icon is found from the root and not in the top panel, so it is set before the return
    // for a missing panel.
    MatchBadgeLayout::setFrameIfKnown(topIco_, m->getPlayerRankIcoRes());
    if (!topPanel_) return;
    // The view is refreshed many times, so the old badge goes first; otherwise badges would stack
    // up, or one would remain after the king rank is lost.
    if (qv::Node* old = topPanel_->getChildByName("king_layout")) old->removeFromParent();
    if (king) {
        qv::ui::Layout* badge = Utils::getInstance()->createKingLay(stars);
        badge->setAnchorPoint(qv::Vec2(0.5f, 0.5f));
        badge->setPosition(kTopStarsAt);
        badge->setName("king_layout");
        topPanel_->addChild(badge);
    }
}

// The lights spin endlessly, so they are stopped before the view is hidden. The next resetView
// starts those of the ready rows again.
void AchieveView::onLeft() {
    for (qv::ui::Layout* item : items_) stopLight(onFace(item, "lt"));
    stopLight(dialogLight_);
    unscheduleAllCallbacks();
    setVisible(false);
    QV_LOG("=============周期函数===段位成就界面:onLeft");
}

// ---- taking a reward

void AchieveView::onBtnClick(qv::Ref* sender) {
    auto* node = dynamic_cast<qv::Node*>(sender);
    if (!node) return;
    ConfigData::getInstance()->playEffect(Sound::kButton);
    const int tag = node->getTag();
    // The home button carries -1 and rows carry their index from 0, so one listener can serve
    // both.
    if (tag == kHomeTag) {
        if (scene()) scene()->jumpToMainLayer();
    } else if (tag >= 0) {
        onRefeshGetList(tag);
    }
}

// Decides from the record at the moment of the tap and not from the row's look, which dates from
// the last resetView. A tap on a row that is not ready does nothing beyond the button sound.
void AchieveView::onRefeshGetList(const int& index) {
    QV_LOG("on_list_look change now");
    if (index < 0 || index >= kRankPositions) return;
    MatchConfig* m = match();
    const std::map<int, bool> records = m->getAchieveRecorder();
    const auto it = records.find(index);
    const bool taken = it != records.end() && it->second;
    if (m->getReachLvAchieve() >= index && m->isMatchBeingActived() && !taken) getRewardByRankLv(index);
}

// Prepares a reward and opens the dialog, but grants nothing yet; that waits for onGetReward.
void AchieveView::getRewardByRankLv(const int& index) {
    clearPending();
    int skins = 0;
    // A reward the file cannot give is not shown, and not marked as taken either.
    if (!match()->getAchieveRankReward(index, pendingCoins_, pendingTips_, skins)) {
        // The call writes straight into the pending fields, so whatever it may have left there is
        // wiped on failure.
        clearPending();
        return;
    }
    // Set only once the reward is known, because onGetReward takes an index here as permission to
    // pay.
    pendingIndex_ = index;
    if (skins > 0) {
        // The skins are drawn now and kept, so the ones paid on confirmation are those drawn for
        // this dialog.
        pendingSkins_ = ConfigData::getInstance()->getRandomCatIndexByNum(skins);
        loadCatSkinIndex(pendingSkins_);
    }
    // The groups must be placed and hidden before playBoxAni starts, which reveals them one after
    // another.
    showRewardLayer(pendingCoins_, pendingTips_, pendingSkins_);
    playBoxAni();
}

// Fills in the amounts and places the picture, label and number of each kind of reward. All of
// them end up hidden here, and playInBoxAni shows those that are present.
void AchieveView::showRewardLayer(const int& coins, const int& tips, std::vector<int>& skins) {
    if (!dialogBox_) return;
    const auto at = [this](const char* name) { return dialogBox_->getChildByName(name); };
    struct Group {
        bool present;
        std::vector<const char*> names;
        std::vector<qv::Vec2> offsets;  // from the group's centre
    };
    std::vector<Group> groups = {
        {coins >= 1, {"sp_01", "sp_04", "atlas_01"}, {{0.f, 30.f}, {-45.f, -60.f}, {20.f, -60.f}}},
        {tips >= 1, {"sp_06", "sp_07", "atlas_02"}, {{0.f, 30.f}, {-45.f, -60.f}, {20.f, -60.f}}},
        {!skins.empty(), {"ico_01", "ico_02", "panel_0"}, {{0.f, 30.f}, {0.f, -60.f}, {0.f, 30.f}}},
    };
    if (auto* n = dynamic_cast<qv::ui::TextAtlas*>(at("atlas_01"))) n->setString(std::to_string(coins));
    if (auto* n = dynamic_cast<qv::ui::TextAtlas*>(at("atlas_02"))) n->setString(std::to_string(tips));
    int present = 0;
    for (const Group& g : groups) present += g.present;
    // The groups present share the box's width evenly, in this order.
    const float width = dialogBox_->getContentSize().width;
    const float y = dialogBox_->getContentSize().height * 0.5f;
    int slot = 0;
    for (const Group& g : groups) {
        // An absent group takes no slot. With coins and skins but no tips in a box 300 wide, the
        // centres are at 300 * 1 / 3 = 100 and 300 * 2 / 3 = 200; a single group sits at 150.
        const float x = width * static_cast<float>(slot + 1) / static_cast<float>(present + 1);
        for (size_t i = 0; i < g.names.size(); ++i) {
            qv::Node* n = at(g.names[i]);
            if (!n) continue;
            // A delayed show left over from an earlier opening could otherwise reveal a group that
            // this reward lacks.
            n->stopAllActions();
            n->setVisible(false);
            if (g.present) n->setPosition(x + g.offsets[i].x, y + g.offsets[i].y);
        }
        slot += g.present;
    }
}

// Shows only the first skin of the list, even when several are paid.
void AchieveView::loadCatSkinIndex(std::vector<int> skins) {
    qv::Node* panel = dialogBox_ ? dialogBox_->getChildByName("panel_0") : nullptr;
    if (!panel) return;
    // The dialog is reused, so the skeletons of the previous reward have to go first.
    panel->removeAllChildren();
    if (skins.empty()) return;
    const int skin = skins.front();
    SkinUtils* registry = SkinUtils::getInstance();
    qv::SkeletonNode* tail = registry->builDragonInfo(SkinUtils::getDragonTailDataName(skin));
    qv::SkeletonNode* head = registry->builDragonInfo(SkinUtils::getDragonHeadDataName(skin));
    for (auto [node, animation] : {std::pair{tail, SkinUtils::getDragonTailIdleNameByIndex(skin)},
                                   std::pair{head, SkinUtils::getDragonHeadIdleNameByIndex(skin)}}) {
        // A skeleton that could not be built is left out, and the other part still appears.
        if (!node) continue;
        node->setPosition(110.f, 110.f);
        panel->addChild(node);
        node->play(animation, 0);
    }
}

void AchieveView::playBoxAni() {
    if (!dialog_) return;
    dialog_->setVisible(true);
    if (dialogBox_) {
        DialogHelper::popIn(dialogBox_, DialogHelper::bounce(dialogScale_));
    }
    // The button and the texts stay hidden until playShowDetailElem, so the reward is seen in full
    // before it can be confirmed.
    for (const char* name : {"btn_sure", "txt_title", "txt_info"})
        if (qv::Node* n = dialogBox_ ? dialogBox_->getChildByName(name) : nullptr) n->setVisible(false);
    playInBoxAni();
}

void AchieveView::playInBoxAni() {
    turnLight(dialogLight_);
    if (!dialogBox_) return;
    // These conditions and names match the groups in showRewardLayer. A group changed in only one
    // of the two places would be positioned but stay hidden, or appear at a stale position.
    const std::vector<std::pair<bool, std::vector<const char*>>> groups = {
        {pendingCoins_ >= 1, {"sp_01", "sp_04", "atlas_01"}},
        {pendingTips_ >= 1, {"sp_06", "sp_07", "atlas_02"}},
        {!pendingSkins_.empty(), {"ico_01", "ico_02", "panel_0"}},
    };
    // Groups appear 0.2 seconds apart and the absent ones cost no time. With coins and skins they
    // show at 0.2 and 0.4, delay ends at 0.6, and the button and texts follow at 1.0.
    float delay = 0.2f;
    for (const auto& [present, names] : groups) {
        if (!present) continue;
        for (const char* name : names)
            if (qv::Node* n = dialogBox_->getChildByName(name))
                n->runAction(qv::Sequence::create(qv::DelayTime::create(delay), qv::Show::create()));
        delay += 0.2f;
    }
    dialogBox_->runAction(
        qv::Sequence::create(qv::DelayTime::create(delay + 0.4f), qv::CallFunc::create([this] { playShowDetailElem(); })));
}

void AchieveView::playShowDetailElem() {
    for (const char* name : {"btn_sure", "txt_title", "txt_info"})
        if (qv::Node* n = dialogBox_ ? dialogBox_->getChildByName(name) : nullptr) n->setVisible(true);
}

// Pays the parked reward. The record is checked once more, since the dialog may have been open for
// a while.
void AchieveView::onGetReward() {
    ConfigData* data = ConfigData::getInstance();
    data->playEffect(Sound::kButton);
    MatchConfig* m = match();
    const int index = pendingIndex_;
    // Nothing pending (a second tap on the same dialog), or taken meanwhile: nothing to grant.
    if (index < 0 || index >= kRankPositions || m->getAchieveRecorder()[index]) {
        clearPending();
        onCloseDialog();
        return;
    }
    // Reported counting from 1, while the index counts from 0.
    data->GA_getMatchAchieve(index + 1);
    {
        // The record that it was taken and what it gives are stored together.
        qv::UserDefault::Batch taken;
        m->seriesAchieveRecord(index, true);
        // Passed as a copy, so the call cannot change the pending list.
        std::vector<int> skins = pendingSkins_;
        data->updateOnlinePresent(pendingCoins_, pendingTips_, skins);
    }
    if (scene()) scene()->updateAddNumData();
    // Cleared before anything else can be tapped: a second confirmation then finds -1 and pays
    // nothing.
    clearPending();
    resetView();
    onCloseDialog();
}

// Only hides the dialog and stops its light. The pending reward is not touched, so callers clear
// it themselves beforehand.
void AchieveView::onCloseDialog() {
    if (dialog_) dialog_->setVisible(false);
    stopLight(dialogLight_);
}
