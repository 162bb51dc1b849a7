/*
 * Builds the whole menu once in init and keeps it hidden; each resetView then reloads the coins
 * and passed levels from ConfigData, redraws what depends on them and shows the screen. The two
 * cached numbers, coins_ and passed_, feed the match entry: computeEnterState turns the coins into
 * enterState_, freshMatchView draws that state, and a tap on the entry acts on it. The order load,
 * compute, draw therefore matters wherever the balance may have changed. Most buttons share
 * onClickEvt, which tells them apart by tag, while the skin button and the match entry have
 * listeners of their own.
 */
#include "game/screens/MainLayer.h"

#include <cstdio>
#include <string>

#include "engine/scene/ActionInstant.h"
#include "engine/scene/ActionInterval.h"
#include "engine/core/Log.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/system/HostMethods.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "game/data/Strings.h"
#include "game/platform/AdSlots.h"
#include "game/platform/CrossSDK.h"
#include "game/match/MatchConfig.h"
#include "game/play/SkinUtils.h"
#include "game/screens/Dialog.h"
#include "game/shell/AboutGameLayer.h"
#include "game/shell/GameScene.h"
#include "game/shell/Utils.h"

namespace {
// The backdrop sits at -2 and the paws one above it at -1, so both stay under the widgets that are
// added without a z-order.
constexpr int kBackgroundZ = -2;
constexpr int kEntryZ = 11;
constexpr int kLogoZ = 11;
constexpr int kAboutZ = 9999;
constexpr unsigned kLogoHeightPercent = 54;
const qv::Size kEntrySize{320.f, 170.f};
const qv::Color3B kGrey{150, 150, 150};

// The result can be null, so each use tests it before asking for a jump.
GameScene* scene() { return GameScene::getSharedLayer(); }

// Sixteen bytes hold the longest 32-bit value, -2147483648, which takes 11 characters and the
// terminator.
std::string number(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    return text;
}

// Gives null for a null entry, a name that is not found or a child of another type, so one test at
// the call covers all three.
template <class T>
T* entryChild(qv::Node* entry, const char* name) {
    return entry ? dynamic_cast<T*>(entry->getChildByName(name)) : nullptr;
}
}  // namespace

MainLayer::~MainLayer() = default;

// The callback keeps a plain pointer to the screen. That holds because the screen owns the dialog
// and destroys it along with itself.
std::unique_ptr<RewardDialogSlot> MainLayer::makeRewardDialog(MainLayer* screen) {
    auto dialog = std::make_unique<Dialog>();
    dialog->setWorkTag(Dialog::kTagMain);
    Dialog::Owner owner;
    owner.onRewardEffect = [screen](const ConfigData::_BoxRewardMain& reward, const qv::Vec2& from, const qv::Vec2& to) {
        screen->onRewardEffect(reward, from, to);
    };
    dialog->setOwner(std::move(owner));
    dialog->initWithParent(screen);
    return dialog;
}

// The dialog held before is destroyed here. Null is accepted, since the places that use
// rewardDialog_ test it first.
void MainLayer::setRewardDialog(std::unique_ptr<RewardDialogSlot> dialog) { rewardDialog_ = std::move(dialog); }

// With isFile the picture is a file of its own, otherwise a frame of a loaded sprite sheet. A
// picture that gives no button returns null and adds nothing to the screen. The tag decides what a
// tap does, because the listener set here goes to onClickEvt.
qv::ui::Button* MainLayer::addButton(const char* picture, bool isFile, int tag, const char* name, const qv::Vec2& at) {
    auto* b = qv::ui::Button::create(picture, "", "",
                                     isFile ? qv::ui::TextureResType::Local : qv::ui::TextureResType::Plist);
    if (!b) return nullptr;
    b->setName(name);
    b->setTag(tag);
    b->setPosition(at);
    b->setPressedActionEnabled(true);
    b->addClickEventListener([this](qv::Ref* sender) { onClickEvt(sender); });
    addChild(b);
    return b;
}

bool MainLayer::init() {
    // The base goes first, as the layout below reads the inherited visibleOrigin_, visibleSize_
    // and centre_.
    if (!BaseFrame::init()) return false;
    CrossSDK::setBannerShowAttr(true);
    Utils* utils = Utils::getInstance();
    rewardDialog_ = makeRewardDialog(this);
    // Must be set before buildMatchEntry, which uses it as the entry's resting scale; the tap
    // animation later returns to the same value.
    boxScale_ = utils->getBoxScale();

    const float ox = visibleOrigin_.x, oy = visibleOrigin_.y, w = visibleSize_.width;
    const float cx = centre_.x, cy = centre_.y;
    const float top = utils->getFullHieghtPosY();

    auto* bg = qv::ui::ImageView::create("res/bg_main_01.png");
    if (bg) {
        bg->setPosition(centre_);
        utils->fullScreemScale(bg);
        addChild(bg, kBackgroundZ);
    }

    // Paws drifting over the backdrop, behind every widget.
    if (qv::SkeletonNode* paws = SkinUtils::getInstance()->builDragonInfo("purrloop_shouyebg")) {
        paws->setPosition(centre_);
        utils->scaleRefToWindow(paws);
        paws->play("newAnimation", 0);
        addChild(paws, kBackgroundZ + 1);
    }

    // Tag 0 matches no case in onClickEvt, so the jump to the skins has to live in the listener
    // below.
    btnSkin_ = addButton("main/btn_skin.png", false, 0, "btn_skin", {ox + 95.f, cy + 38.f});
    if (btnSkin_) {
        btnSkin_->addClickEventListener([](qv::Ref*) {
            ConfigData::getInstance()->playEffect(Sound::kButton);
            if (scene()) scene()->jumpToSkinLayer();
            ConfigData::getInstance()->GA_jumpToSkinChoice();
        });
        utils->scaleRefToWindow(btnSkin_);
    }
    btnAchieve_ = addButton("mmain/btn_01.png", false, kBtnAchieve, "btn_achieve", {ox + 95.f, cy - 112.f});
    if (btnAchieve_) {
        auto* tip = qv::Sprite::createWithSpriteFrameName("machieve/tip.png");
        if (tip) {
            tip->setName("tip");
            tip->setPosition(93.f, 137.f);
            btnAchieve_->addChild(tip);
        }
        utils->changeBtnRender(btnAchieve_);
        // Stays null when the tip picture is not found, and checkRewardRecord then leaves the
        // badge alone.
        achieveTip_ = tip;
        utils->scaleRefToWindow(btnAchieve_);
    }
    btnMusic_ = addButton("main/btn_v0.png", false, kBtnMusic, "btn_music", {ox + 95.f, cy + 188.f});
    utils->scaleRefToWindow(btnMusic_);
    // On vivo btnMore_ stays null, and getButton(kBtnMore) returns null there.
    if (!CrossSDK::isNativeVivo()) {
        btnMore_ = addButton("res/more_icon.png", true, kBtnMore, "btn_more", {ox + w - 100.f, cy + 188.f});
        utils->scaleRefToWindow(btnMore_);
    }
    btnAbout_ = addButton("res/about_game.png", true, kBtnAbout, "btn_about", {ox, cy - 230.f});
    // Anchored at the middle of its left side, the button touches the visible left edge at x = ox
    // and stays there when scaled.
    if (btnAbout_) btnAbout_->setAnchorPoint({0.f, 0.5f});
    utils->scaleRefToWindow(btnAbout_);

    btnPlay_ = addButton("main/btn_game.png", false, kBtnPlay, "btn_play", {ox + w / 2.f, oy + 320.f});
    if (btnPlay_) {
        auto* word = qv::Sprite::createWithSpriteFrameName("main/txt_02.png");
        if (word) {
            word->setScale(1.5f);
            const qv::Size s = btnPlay_->getContentSize();
            btnPlay_->carryOntoFace(word, {s.width / 2.f, s.height / 2.f + 10.f});
        }
        utils->scaleRefToWindow(btnPlay_);
    }
    btnLevel_ = addButton("main/btn_lv.png", false, kBtnLevel, "btn_level", {ox, oy + 320.f});
    if (btnLevel_) {
        btnLevel_->setAnchorPoint({0.f, 0.5f});
        utils->scaleRefToWindow(btnLevel_);
    }

    auto* panel = qv::ui::ImageView::create("com/bg_cat.png", qv::ui::TextureResType::Plist);
    if (panel) {
        panel->setName("coin_panel");
        // The top left corner is the anchor, so the panel keeps its 20 unit margins from the left
        // and the top at whatever scale it gets.
        panel->setAnchorPoint({0.f, 1.f});
        panel->setPosition(ox + 20.f, top - 20.f);
        utils->scaleRefToWindow(panel);
        addChild(panel);
        const qv::Size ps = panel->getContentSize();
        if (auto* ico = qv::Sprite::createWithSpriteFrameName("com/ico_cat.png")) {
            ico->setPosition(37.f, ps.height / 2.f + 5.f);
            panel->addChild(ico);
        }
        coinText_ = qv::ui::Text::create("0", "Arial", 32.f);
        if (coinText_) {
            coinText_->setName("cat_num");
            coinText_->setPosition({ps.width / 2.f + 25.f, ps.height / 2.f + 5.f});
            panel->addChild(coinText_);
        }
    }

    buildMatchEntry();

    logo_ = SkinUtils::getInstance()->builDragonInfo("purrloop_logo");
    if (logo_) {
        logo_->play("newAnimation", 0);
        utils->scaleRefToWindow(logo_);
        logo_->setPositionX(cx);
        utils->setRefPercentHeight(logo_, kLogoHeightPercent);
        addChild(logo_, kLogoZ);
    }

    // The places given here to the caption and the number last only until the first resetView,
    // when checkLevelPos sets both by the number of digits.
    passCaption_ = qv::ui::ImageView::create("main/txt_03.png", qv::ui::TextureResType::Plist);
    if (passCaption_) {
        passCaption_->setPosition({ox + w / 2.f - 43.f, oy + 445.f});
        passCaption_->setScale(1.1f);
        addChild(passCaption_);
    }
    passNum_ = qv::ui::TextAtlas::create("0", "fonts/num_05.png", 26, 40, "0");
    if (passNum_) {
        passNum_->setName("pass_num");
        // The left anchor makes extra digits grow to the right, away from the caption.
        passNum_->setAnchorPoint({0.f, 0.5f});
        passNum_->setPosition({ox + w / 2.f + 35.f, oy + 445.f});
        passNum_->setScale(1.1f);
        addChild(passNum_);
    }
    // Hidden until resetView has filled in real values, so the placeholder zeros are not seen.
    setVisible(false);
    return true;
}

// Creates the pieces for all three entry states at once, hidden and named; freshMatchView finds
// them by those names and shows the ones it needs. A name changed here must change there too. If
// the layout cannot be made, matchEntry_ stays null and the methods that use it return early.
void MainLayer::buildMatchEntry() {
    matchEntry_ = qv::ui::Layout::create();
    if (!matchEntry_) return;
    matchEntry_->setName("match_entry");
    matchEntry_->setContentSize(kEntrySize);
    matchEntry_->setAnchorPoint({0.5f, 0.5f});
    matchEntry_->setTouchEnabled(true);
    matchEntry_->setPosition({visibleOrigin_.x + visibleSize_.width / 2.f, visibleOrigin_.y + 560.f});
    matchEntry_->setScale(boxScale_);
    matchEntry_->addClickEventListener([this](qv::Ref*) { onMatchEntryTap(); });
    addChild(matchEntry_, kEntryZ);

    matchAni_ = SkinUtils::getInstance()->builDragonInfo("battleicon");
    if (matchAni_) {
        // Half of kEntrySize (320 x 170), the middle of the entry; the two have to change
        // together.
        matchAni_->setPosition(160.f, 85.f);
        matchAni_->play("newAnimation_2", 0);
        matchEntry_->addChild(matchAni_);
    }
    const auto sprite = [this](const char* frame, const char* name, const qv::Vec2& at, float scale) {
        auto* s = qv::Sprite::createWithSpriteFrameName(frame);
        if (!s) return;
        s->setName(name);
        s->setPosition(at);
        s->setScale(scale);
        s->setVisible(false);
        matchEntry_->addChild(s);
    };
    sprite("game/tip_00.png", "ico_lv", {166.f, 32.f}, 0.6f);
    if (auto* t = qv::ui::Text::create("20", "Arial", 26.f)) {
        t->setName("txt_lv");
        t->setPosition({220.f, 32.f});
        t->enableOutline(qv::Color4B(90, 50, 80, 255), 2.f);
        t->setVisible(false);
        matchEntry_->addChild(t);
    }
    sprite("com/ico_cat.png", "ico_coin", {120.f, 32.f}, 0.75f);
    sprite("com/ico_sub.png", "ico_sign", {154.f, 32.f}, 0.8f);
    // Both price numbers share one spot, so only one may be visible: "atlas" when the price can be
    // paid, "atlas_1" when it cannot.
    const auto atlas = [this](const char* map, int iw, int ih, const char* name, float scale) {
        auto* a = qv::ui::TextAtlas::create("300", map, iw, ih, "0");
        if (!a) return;
        a->setName(name);
        a->setPosition({186.f, 32.f});
        a->setScale(scale);
        a->setVisible(false);
        matchEntry_->addChild(a);
    };
    atlas("fonts/num_01.png", 21, 26, "atlas", 0.8f);
    atlas("fonts/num_02.png", 24, 37, "atlas_1", 0.7f);
}

// Null for a tag without a button and for a button that was not built. The skin button cannot be
// reached this way.
qv::ui::Button* MainLayer::getButton(_BtnTag tag) const {
    switch (tag) {
        case kBtnPlay: return btnPlay_;
        case kBtnLevel: return btnLevel_;
        case kBtnMusic: return btnMusic_;
        case kBtnAchieve: return btnAchieve_;
        case kBtnMore: return btnMore_;
        case kBtnAbout: return btnAbout_;
    }
    return nullptr;
}

// ---- showing

void MainLayer::showCoins() {
    // This copy, not the stored balance, is what computeEnterState compares with the price, so it
    // has to be reloaded first.
    coins_ = ConfigData::getInstance()->getCoinCat();
    if (coinText_) coinText_->setString(number(coins_));
}

void MainLayer::resetView() {
    ConfigData* data = ConfigData::getInstance();
    showCoins();
    // Kept for the tap on a closed entry, which works out from it how many levels are still to
    // pass.
    passed_ = data->getPassLevels();
    if (rewardDialog_) rewardDialog_->checkShowSurpise();
    checkLevelPos(passed_);
    initSettingMusic();
    if (!data->isOnlineOnActive() && data->isOnlinePasssLevels() && scene()) scene()->activeOnelineWnd(0);
    computeEnterState();
    freshMatchView();
    checkRewardRecord();
    setVisible(true);
    QV_LOG("=============周期函数===主场景界面:resetView");
}

void MainLayer::onLeft() {
    setVisible(false);
    QV_LOG("=============周期函数===主场景界面:onLeft");
}

// Looks at direct children only and goes by z-order and visibility, not by type. Any visible child
// placed at Dialog::kDialogZ or above therefore counts as an open dialog, and a hidden one does
// not.
bool MainLayer::hasOpenDialog() const {
    // The menu's dialogs (the reward box, the about dialog) sit at the dialog z-order and above.
    for (const qv::Node* child : getChildren())
        if (child->getLocalZOrder() >= Dialog::kDialogZ && child->isVisible()) return true;
    return false;
}

// Brings only the coins and the match entry up to date; the passed count and the achievement badge
// wait for the next resetView.
void MainLayer::updateOnlieProfit() {
    showCoins();
    computeEnterState();
    freshMatchView();
}

// Reads the stored flag afresh, so it must run after each change of the setting: btn_v0 stands for
// on, btn_v1 for off.
void MainLayer::initSettingMusic() {
    if (btnMusic_)
        btnMusic_->loadTextureNormal(ConfigData::getInstance()->getMusicSettingFlag() ? "main/btn_v0.png" : "main/btn_v1.png",
                                     qv::ui::TextureResType::Plist);
}

// Shifts caption and number left as the number gets wider, to keep the pair balanced around the
// middle. With 7 passed the caption is at mid - 20 and the number at mid + 60; with 42 they are at
// mid - 30 and mid + 50; with 120 at mid - 43 and mid + 35. Longer numbers use the last pair too.
void MainLayer::checkLevelPos(const int& passed) {
    if (passNum_) passNum_->setString(number(passed));
    const float mid = visibleOrigin_.x + visibleSize_.width / 2.f;
    const float y = visibleOrigin_.y + 443.f;
    const float caption = passed <= 9 ? 20.f : passed <= 99 ? 30.f : 43.f;
    const float num = passed <= 9 ? 60.f : passed <= 99 ? 50.f : 35.f;
    if (passCaption_) passCaption_->setPosition({mid - caption, y});
    if (passNum_) passNum_->setPosition({mid + num, y});
}

// A match that is not active is closed however many coins there are. Coins equal to the price are
// enough: with a price of 300, 300 coins give kEnterOpen and 299 give kEnterPoor.
void MainLayer::computeEnterState() {
    if (MatchConfig::getInstance()->isMatchBeingActived())
        enterState_ = coins_ < MatchConfig::getInstance()->getMatchCostCoin() ? kEnterPoor : kEnterOpen;
    else
        enterState_ = kEnterClosed;
}

void MainLayer::freshMatchView() {
    if (!matchEntry_) return;
    // Everything is hidden first, so nothing of the former state is left over, such as the grey
    // price after coins came in. This hides the animation as well, which the last line of the
    // method shows again.
    for (qv::Node* child : matchEntry_->getChildren()) child->setVisible(false);
    auto* coin = entryChild<qv::Node>(matchEntry_, "ico_coin");
    auto* sign = entryChild<qv::Node>(matchEntry_, "ico_sign");
    const auto showPriceIcons = [&](bool grey) {
        for (qv::Node* n : {coin, sign}) {
            if (!n) continue;
            // Set in both directions, because the open and the poor state share these icons and
            // the open one must take the grey off again.
            qv::setNodeGrayscale(n, grey);
            n->setVisible(true);
        }
    };
    const std::string price = number(MatchConfig::getInstance()->getMatchCostCoin());
    switch (enterState_) {
        case kEnterOpen:
            showPriceIcons(false);
            if (auto* a = entryChild<qv::ui::TextAtlas>(matchEntry_, "atlas")) {
                a->setString(price);
                a->setVisible(true);
            }
            if (matchAni_) matchAni_->play("newAnimation_3", 0);
            break;
        case kEnterPoor:
            showPriceIcons(true);
            if (auto* a = entryChild<qv::ui::TextAtlas>(matchEntry_, "atlas_1")) {
                a->setString(price);
                a->setColor(kGrey);
                a->setVisible(true);
            }
            if (matchAni_) matchAni_->play("newAnimation_2", 0);
            break;
        // The closed state shows the level count the match asks for in place of a price.
        default:
            if (matchAni_) matchAni_->play("newAnimation_1", 0);
            if (auto* n = entryChild<qv::Node>(matchEntry_, "ico_lv")) n->setVisible(true);
            if (auto* t = entryChild<qv::ui::Text>(matchEntry_, "txt_lv")) {
                t->setString(number(MatchConfig::getInstance()->getActivLvNum()));
                t->setVisible(true);
            }
            break;
    }
    if (matchAni_) matchAni_->setVisible(true);
}

// The badge shows when at least one achievement is reached but not taken. With a best of 3 and the
// records 1 taken, 2 not taken, entry 2 lights it; an untaken entry 4 alone would not. While the
// match is not active it stays hidden.
void MainLayer::checkRewardRecord() {
    if (!achieveTip_) return;
    bool ready = false;
    if (MatchConfig::getInstance()->isMatchBeingActived()) {
        const int best = MatchConfig::getInstance()->getReachLvAchieve();
        for (const auto& [index, taken] : MatchConfig::getInstance()->getAchieveRecorder()) {
            if (index <= best && !taken) {
                ready = true;
                break;
            }
        }
    }
    achieveTip_->setVisible(ready);
}

// ---- taps

void MainLayer::onMatchEntryTap() {
    ConfigData::getInstance()->playEffect(Sound::kButton);
    if (!matchEntry_) return;
    matchEntry_->setTouchEnabled(false);
    // Swells to 1.1 times the resting scale and back within 0.2 seconds; ending on boxScale_
    // rather than 1 keeps the fitted size.
    matchEntry_->runAction(qv::Sequence::create(qv::ScaleTo::create(0.1f, 1.1f * boxScale_),
                                                qv::ScaleTo::create(0.1f, boxScale_)));
    Utils* utils = Utils::getInstance();
    switch (enterState_) {
        case kEnterOpen: enterMatchView(); break;
        case kEnterClosed: {
            // With 20 levels asked for, 15 passed gives 6 and the plural tip, while 20 passed
            // gives 1 and the tip with its own wording for one level. Zero or less shows no tip.
            const int n = MatchConfig::getInstance()->getActivLvNum() - passed_ + 1;
            if (n == 1) utils->trigerSystemTip(Strings::text("tip.passOneMore"), 1.f, 0);
            else if (n > 1) utils->trigerSystemTip(Strings::format("tip.passMore", {number(n)}), 1.f, 0);
            break;
        }
        // What remains is kEnterPoor, where the coins do not cover the price.
        default: utils->trigerSystemTip(Strings::text("tip.noCoins"), 1.f, 0); break;
    }
    matchEntry_->setTouchEnabled(true);
}

// The connection is tested at the moment of entering, so without one the player gets a tip and
// stays on the menu.
void MainLayer::enterMatchView() {
    if (!MatchConfig::getInstance()->isNetWorkConnected()) {
        Utils::getInstance()->trigerSystemTip(Strings::text("tip.checkNetwork"), 1.f, 0);
        return;
    }
    if (scene()) scene()->jumpToMatchView();
}

void MainLayer::onClickEvt(qv::Ref* sender) {
    ConfigData* data = ConfigData::getInstance();
    data->playEffect(Sound::kButton);
    auto* node = dynamic_cast<qv::Node*>(sender);
    // A null sender, or one that is not a node, becomes -1 and falls through to the empty default.
    switch (node ? node->getTag() : -1) {
        case kBtnPlay:
            // An advertisement that is not loaded leads only to a preload and perhaps a report;
            // startGame runs either way.
            if (!data->isInteralAdLoaded(AdSlot::kInterstitial, AdSlot::kInterstitial)) {
                CrossSDK::preloadIntertialResource(AdSlot::kInterstitialPreload);
                if (data->canCutInInterVideo() && Utils::getInstance()->getRandomValue(30)) data->GA_failShowInteral();
            }
            startGame();
            break;
        case kBtnLevel:
            if (scene()) scene()->jumpToLevelLayer(data->getUlockLevel());
            break;
        case kBtnMusic:
            // The flag is stored first, since initSettingMusic picks the picture from the stored
            // value.
            data->setMusicSettingFlag(!data->getMusicSettingFlag());
            initSettingMusic();
            break;
        case kBtnAchieve:
            if (scene()) scene()->jumpToAchieveLayer();
            break;
        case kBtnMore:
            // The signature "()V" means a Java method without arguments or result.
            qv::HostMethods::getInstance().callVoid(AppActivityCalssName, "jumpToGameCenter", "()V");
            break;
        case kBtnAbout:
            if (auto* about = AboutGameLayer::create()) addChild(about, kAboutZ);
            break;
        default: break;
    }
}

// Serves the play button and the advertisement result alike. A chapter still locked leads to the
// level select. Otherwise the count of unlocked levels is used as the level number, so with 5
// unlocked the game opens level 5, the furthest one.
void MainLayer::startGame() {
    ConfigData* data = ConfigData::getInstance();
    const int c = data->getUlockLevel();
    if (!scene()) return;
    if (!data->isChapterUnlock(c)) scene()->jumpToLevelLayer(c);
    else scene()->jumpToGameLayer(static_cast<unsigned>(c), static_cast<unsigned>(data->getUnlockNumByChapter(c)));
}

// Kind 1 is handed on to the reward dialog, kind 2 starts the game, and other kinds do nothing.
// The result value plays no part.
void MainLayer::onAdmob(const int& kind, const int& /*result*/) {
    if (kind == 1) {
        if (rewardDialog_) rewardDialog_->onOpenType(2);
    } else if (kind == 2) {
        startGame();
    }
}

void MainLayer::onRewardEffect(const ConfigData::_BoxRewardMain& reward, const qv::Vec2& from, const qv::Vec2& /*to*/) {
    // Rewards of type -1 or 1, and amounts below 1, have no coins to fly and leave the screen as
    // it is.
    if (reward.type == -1 || reward.type == 1 || reward.coinNum < 1) return;
    // Loaded without showCoins on purpose of order: the match entry reacts to the new balance at
    // once, while the counter keeps its old number until the flying one arrives.
    coins_ = ConfigData::getInstance()->getCoinCat();
    computeEnterState();
    freshMatchView();
    qv::LabelAtlas* amount = qv::LabelAtlas::create(number(reward.coinNum), "fonts/num_01.png", 21, 26, '0');
    if (!amount) return;
    amount->setName("reward_fly");
    amount->setAnchorPoint({0.f, 0.5f});
    amount->setPosition(from);
    amount->setScale(1.5f);
    addChild(amount, kRewardNumberZ);
    // Without a coin counter the number stays where it started and only shrinks.
    qv::Vec2 target = from;
    if (coinText_ && coinText_->getParent())
        target = convertToNodeSpace(coinText_->getParent()->convertToWorldSpace(coinText_->getPosition()));
    // Waits 0.2 seconds, then flies and shrinks from 1.5 to 1 together in 0.3, so the counter
    // changes after half a second. Removal comes last, once the counter has been updated.
    amount->runAction(qv::Sequence::create(
        qv::DelayTime::create(0.2f), qv::Spawn::create(qv::MoveTo::create(0.3f, target), qv::ScaleTo::create(0.3f, 1.f)),
        qv::CallFunc::create([this] { showCoins(); }), qv::RemoveSelf::create()));
}
