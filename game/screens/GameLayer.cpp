/*
 * Runs the play screen: builds the widgets once, lays a level out on the board, keeps the clock
 * and the three-stage countdown, and passes on taps, video answers and rewards. resetView(chapter,
 * level) starts a level and onLeft ends it; in between the board reports through onBoardStep,
 * onBoardWon and onBoardWinShown. clockSeconds_ ties these together: it is zeroed at the start,
 * counted up by an action on timeNum_, frozen at the win and handed to the result screen.
 */
#include "game/screens/GameLayer.h"

#include <cstdio>

#include "engine/scene/ActionInstant.h"
#include "engine/scene/ActionInterval.h"
#include "engine/core/Log.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "game/match/MatchConfig.h"
#include "game/platform/AdSlots.h"
#include "game/platform/CrossSDK.h"
#include "game/play/AroundTools.h"
#include "game/play/BoardGeometry.h"
#include "game/play/Cell.h"
#include "game/play/NewComer.h"
#include "game/play/RewardDialogSlot.h"
#include "game/play/SkinUtils.h"
#include "game/screens/Dialog.h"
#include "game/shell/GameScene.h"
#include "game/shell/Utils.h"

namespace {
constexpr int kAroundZ = 10;
constexpr int kHandZ = 102;
constexpr int kRewardNumberZ = 101;
constexpr float kLevelPanelRoom = 135.f;  // the panel is the number's width plus this
const qv::Vec2 kTipFace{117.f, 87.f};
const qv::Vec2 kVideoFace{105.f, 84.f};
const qv::Vec2 kBarInFrame{225.f, 28.f};
const qv::Vec2 kCountdownInFrame{-20.f, 32.f};

// 75 gives "01:15". The minutes are padded to two digits but not cut, so 6000 gives "100:00".
std::string clockText(int seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", seconds / 60, seconds % 60);
    return buf;
}

GameScene* scene() { return GameScene::getSharedLayer(); }
}  // namespace

GameLayer::~GameLayer() = default;

// The scale comes from the coordinate limits ConfigData holds at this moment, and the level
// argument is not read; the level's data therefore has to be in place first. Cell gets the same
// factor that applyBoardLayout returned for the board.
void GameLayer::setCellScaleFactor(const unsigned& /*level*/) {
    ConfigData* data = ConfigData::getInstance();
    const float s = applyBoardLayout(data->getMaxCoordX(), data->getMaxCoordY());
    Cell::setCellScaleFactor(s);
}

// Both callbacks keep a plain pointer to the screen, so the dialog must not outlive it; init sees
// to that by holding the result in rewardDialog_.
std::unique_ptr<RewardDialogSlot> GameLayer::makeRewardDialog(GameLayer* screen) {
    auto dialog = std::make_unique<Dialog>();
    dialog->setWorkTag(Dialog::kTagGame);
    Dialog::Owner owner;
    owner.onRewardEffect = [screen](const ConfigData::_BoxRewardMain& reward, const qv::Vec2& from, const qv::Vec2& to) {
        screen->onRewardEffect(reward, from, to);
    };
    owner.onUseSkin = [screen] { screen->onUseSkin(); };
    dialog->setOwner(std::move(owner));
    dialog->initWithParent(screen);
    return dialog;
}

void GameLayer::setRewardDialog(std::unique_ptr<RewardDialogSlot> dialog) { rewardDialog_ = std::move(dialog); }

// Builds everything once and leaves the screen hidden until resetView(chapter, level) has laid out
// a board. The board gets the counters near the end, because they are known only after the layout
// is loaded and the tip button's widgets are carried onto its face.
bool GameLayer::init() {
    if (!BaseFrame::init()) return false;
    CrossSDK::setBannerShowAttr(true);
    Utils* utils = Utils::getInstance();

    rewardDialog_ = makeRewardDialog(this);

    around_ = AroundTools::create();
    addChild(around_, kAroundZ);
    around_->initWithParent(this);

    root_ = qv::ui::LayoutReader::load("viewGame.csb");
    if (root_) addChild(root_);
    qv::Node* bg = root_ ? root_->getChildByName("bg") : nullptr;
    qv::Node* tl = bg ? bg->getChildByName("n_tl") : nullptr;
    qv::Node* tc = bg ? bg->getChildByName("n_tc") : nullptr;
    qv::Node* tr = bg ? bg->getChildByName("n_tr") : nullptr;
    qv::Node* bc = bg ? bg->getChildByName("n_bc") : nullptr;
    const float right = utils->getFullWithPosX();
    const float top = utils->getFullHieghtPosY();
    const qv::Vec2 centre = utils->getCenter();
    // The four anchor nodes are pinned to the edges of the visible area, so the widgets below them
    // keep their distance from the edges whatever the screen shape.
    if (tl) tl->setPosition(visibleOrigin_.x, top);
    if (tc) tc->setPosition(centre.x, top);
    if (tr) tr->setPosition(right, top);
    if (bc) bc->setPosition(centre.x, visibleOrigin_.y);

    const auto button = [](qv::Node* parent, const char* name) {
        return parent ? dynamic_cast<qv::ui::Button*>(parent->getChildByName(name)) : nullptr;
    };
    btnHome_ = button(tl, "btn_home");
    btnTip_ = button(bc, "btn_tip");
    btnVideo_ = button(bc, "btn_video");
    if (btnHome_) {
        btnHome_->setTag(kBtnHome);
        btnHome_->addClickEventListener([this](qv::Ref* sender) { onClickReturn(sender); });
    }
    if (btnTip_) {
        // Tip and video buttons share one listener, and the tag is what tells them apart there.
        btnTip_->setTag(kBtnTip);
        btnTip_->addClickEventListener([this](qv::Ref* sender) { onClickBtnVideo(sender); });
    }
    if (btnVideo_) {
        btnVideo_->setTag(kBtnVideo);
        btnVideo_->addClickEventListener([this](qv::Ref* sender) { onClickBtnVideo(sender); });
    }
    for (qv::Node* b : {static_cast<qv::Node*>(btnHome_), static_cast<qv::Node*>(btnTip_),
                        static_cast<qv::Node*>(btnVideo_)})
        utils->scaleRefToWindow(b);

    // The counters ride on the buttons' faces, so they follow the press zoom.
    qv::Node* tipFace = btnTip_ ? btnTip_->carryOntoFace("tmp_btn_0", kTipFace) : nullptr;
    if (btnVideo_) btnVideo_->carryOntoFace("tmp_btn_1", kVideoFace);
    price_ = tipFace ? tipFace->getChildByName("at_num") : nullptr;
    badge_ = tipFace ? tipFace->getChildByName("sp_03") : nullptr;
    freeNum_ = badge_ ? badge_->getChildByName("num") : nullptr;

    lvPanel_ = tc ? tc->getChildByName("panel") : nullptr;
    utils->scaleRefToWindow(lvPanel_);
    lvNum_ = lvPanel_ ? lvPanel_->getChildByName("lv_num") : nullptr;
    clockPanel_ = utils->seekChildByNameWithPath(tc, "img_bg", "/");
    utils->scaleRefToWindow(clockPanel_);
    timeNum_ = clockPanel_ ? clockPanel_->getChildByName("time_num") : nullptr;
    qv::Node* coinPanel = tr ? tr->getChildByName("img_ba_c") : nullptr;
    utils->scaleRefToWindow(coinPanel);
    catNum_ = coinPanel ? coinPanel->getChildByName("cat_num") : nullptr;
    if (!btnHome_ || !btnTip_ || !btnVideo_ || !lvNum_ || !timeNum_ || !catNum_ || !price_ || !freeNum_)
        QV_LOG("GameLayer: \"viewGame.csb\" lacks some of the play screen's widgets");

    buildCountdownBar();

    // The board: body at z 10, cover at 98, head and tail at 99 and 100, touches on this screen.
    board_.attach(this, 0, this);
    board_.setHintCounters(price_, badge_, freeNum_, catNum_);

    // The hand is made only if the tutorial is still due when the screen is built. Otherwise hand_
    // stays null, so its users test it.
    if (ConfigData::getInstance()->isNewComerNeedLedPass()) {
        hand_ = NewComer::create();
        if (hand_) addChild(hand_, kHandZ);
    }
    setVisible(false);
    return true;
}

// Bar and skeleton are children of the frame, so hiding barFrame_ in the tutorial hides the whole
// countdown, and startProgressTimer needs to ask the frame alone.
void GameLayer::buildCountdownBar() {
    Utils* utils = Utils::getInstance();
    barFrame_ = qv::Sprite::createWithSpriteFrameName("game/progress_02.png");
    utils->scaleRefToWindow(barFrame_);
    barFrame_->setPosition(centre_.x, utils->getFullHieghtPosY() - board::kCountdownBelowTop);
    addChild(barFrame_, 0);
    bar_ = qv::ProgressTimer::create(qv::Sprite::createWithSpriteFrameName("game/progress_01.png"));
    bar_->setType(qv::ProgressTimer::Type::Bar);
    // Midpoint x 0 with a change rate along x only makes the bar shrink towards its left end as
    // the percentage falls.
    bar_->setMidpoint({0.f, 0.f});
    bar_->setBarChangeRate({1.f, 0.f});
    bar_->setPercentage(100.f);
    bar_->setPosition(kBarInFrame);
    barFrame_->addChild(bar_);
    countdown_ = SkinUtils::getInstance()->builDragonInfo("daojishi_S");
    if (countdown_) {
        countdown_->setPosition(kCountdownInFrame);
        barFrame_->addChild(countdown_, 10);
    }
}

qv::ui::Button* GameLayer::getButton(_BtnTag tag) const {
    switch (tag) {
        case kBtnTip: return btnTip_;
        case kBtnVideo: return btnVideo_;
        case kBtnHome: return btnHome_;
    }
    return nullptr;
}

qv::Node* GameLayer::findWidget(const std::string& name) const { return qv::ui::seekNodeByName(root_, name); }

// ---- a level

void GameLayer::resetView(const unsigned& chapter, const unsigned& level) {
    ConfigData* data = ConfigData::getInstance();
    const int c = static_cast<int>(chapter);
    const int l = static_cast<int>(level);
    // A level laid out over one still on the board (not left first) starts from a clean board:
    // else the old body would shrink back across the new one, turning the cat's head with it.
    if (!board_.cells().empty()) board_.clear();
    updateBackGround(c);
    if (!data->isOnlineOnActive() && data->isOnlinePasssLevels() && scene()) scene()->activeOnelineWnd(1);
    CrossSDK::keepLightOn();
    checkChangeSkin();

    around_->setValues(chapter, level);
    around_->resetView();

    board_.model().setHintDisplayed(false);
    board_.model().setHintCount(0);
    board_.refreshCounters();
    // Each level on its own clock: a tutorial level never starts it, and must not be graded by
    // the seconds of the level before.
    clockSeconds_ = 0;
    if (timeNum_) timeNum_->stopAllActions();
    qv::ui::setNodeText(timeNum_, clockText(0));

    const float s = GetCellScaleFactor();
    if (board_.head()) board_.head()->setScale(s);
    if (board_.tail()) board_.tail()->setScale(s);
    board_.updateCatHeadRotaion(0.f);
    chapter_ = c;
    level_ = l;

    qv::ui::setNumberText(lvNum_, data->getCurrentGrade(c, l));
    // Comes after the new number is set, since the width follows it: a number 60 wide at scale 1
    // gives a panel of 60 + 135 = 195.
    if (lvPanel_ && lvNum_) {
        lvPanel_->setContentSize({lvNum_->getContentSize().width * lvNum_->getScaleX() + kLevelPanelRoom,
                                  lvPanel_->getContentSize().height});
    }

    // Cells are built at the scale of this level's board.
    Cell::setCellScaleFactor(s);
    board_.layOut(c, data->getCopyCoordInfo());
    setVisible(true);
    board_.placeCatOnStart(true);
    board_.clearHintBookkeeping();
    if (rewardDialog_) rewardDialog_->checkShowSurpise();
    // This has to come before the countdown: it shows or hides barFrame_, and startProgressTimer
    // starts nothing while the frame is hidden. In the tutorial neither clock nor countdown
    // starts, and clockSeconds_ stays 0.
    if (!checkShowNewcome()) {
        startClock();
        startProgressTimer();
    }
    board_.resumeTouches();
}

// Unlike the overload above this touches no level. It only starts the repeating native
// advertisement timer, and only when isNativeVivo() and enableNativeAd() hold and isShenzhenIp()
// does not.
void GameLayer::resetView() {
    QV_LOG("=============周期函数===关卡玩法游戏内界面:resetView");
    if (!CrossSDK::isNativeVivo()) return;
    QV_LOG("=======游戏层==检测原生定时器=====");
    if (!CrossSDK::enableNativeAd() || CrossSDK::isShenzhenIp()) {
        QV_LOG("======游戏层===后台没有开启间隔60秒弹原生的标签=====");
        return;
    }
    openVivoNativeTime();
}

// The timer under the key is removed first, so there is one at most and it runs at the interval
// read just now. It keeps ticking outside play: each tick looks at the state again and shows the
// advertisement only while a level is being played.
void GameLayer::openVivoNativeTime() {
    QV_LOG("=====游戏层====关闭原生定时器=====");
    unschedule(kNativeTimerKey);
    QV_LOG("=====游戏层====开启原生定时器=====");
    schedule(
        [this](float) {
            QV_LOG("======游戏层===========检测显示原生广告=======");
            if (getState() == BoardModel::kStatePlaying) CrossSDK::showNative(2);
            else QV_LOG("====游戏层=====游戏状态不是ing模式==不重复开启原生计时器===");
        },
        static_cast<float>(CrossSDK::getNativeAdInterval()), kNativeTimerKey);
}

void GameLayer::onLeft() {
    // The board's wait after a win runs on this screen: a level left never opens its result.
    stopAllActions();
    board_.clear();
    if (timeNum_) timeNum_->stopAllActions();
    if (hand_) {
        hand_->stopLed();
        hand_->setVisible(false);
    }
    stopCountdown();
    setVisible(false);
    QV_LOG("=============周期函数===关卡玩法游戏内界面:onLeft");
    if (CrossSDK::isNativeVivo()) {
        QV_LOG("=====游戏层====关闭原生定时器=====");
        unschedule(kNativeTimerKey);
    }
}

// Asks anew for each level whether the tutorial is due; the answer also stays in tutorial_, where
// onClickBtnVideo reads it. The hand is given the cell positions in the order of board_.cells().
bool GameLayer::checkShowNewcome() {
    tutorial_ = ConfigData::getInstance()->isNewComerNeedLedPass();
    if (tutorial_ && hand_) {
        onAutoTipPass();
        std::vector<qv::Vec2> points;
        for (Cell* c : board_.cells())
            if (c) points.push_back(c->getPosition());
        hand_->updateData(points);
        hand_->showLedView();
        hand_->setVisible(true);
    }
    // Set both ways each time, so widgets hidden for a tutorial level come back on the next normal
    // one.
    for (qv::Node* n : {clockPanel_, static_cast<qv::Node*>(barFrame_), static_cast<qv::Node*>(btnTip_),
                        static_cast<qv::Node*>(btnVideo_)})
        if (n) n->setVisible(!tutorial_);
    if (rewardDialog_) rewardDialog_->setNewcome(tutorial_);
    return tutorial_;
}

// ---- the clock and the countdown

void GameLayer::showClock() { qv::ui::setNodeText(timeNum_, clockText(clockSeconds_)); }

// The count is one repeating action on timeNum_. Earlier actions are stopped first, or two of them
// would count at double speed. Without timeNum_ nothing counts and the time stays 0.
void GameLayer::startClock() {
    clockSeconds_ = 0;
    if (!timeNum_) return;
    timeNum_->stopAllActions();
    showClock();
    timeNum_->runAction(qv::RepeatForever::create(qv::Sequence::create(qv::DelayTime::create(1.f), qv::CallFunc::create([this] {
                                                                           ++clockSeconds_;
                                                                           showClock();
                                                                       }))));
}

// Freezes the display: seconds and bar keep their values, where stopCountdown would fill the bar
// again. Stopping the actions of countdown_ also cancels a frame change endStage still has
// waiting.
void GameLayer::stopClock() {
    if (timeNum_) timeNum_->stopAllActions();
    bar_->stopAllActions();
    if (countdown_) countdown_->stopAllActions();
}

void GameLayer::stopCountdown() {
    bar_->stopAllActions();
    bar_->setPercentage(100.f);
    if (countdown_) {
        countdown_->stopAllActions();
        countdown_->gotoAndStopByFrame(kCountdownAnimation, 0);
    }
}

// Plays the animation from fromFrame and two seconds later holds it at toFrame. A hold still
// waiting from an earlier stage is cancelled, so it cannot cut this one short.
void GameLayer::endStage(int fromFrame, int toFrame) {
    ConfigData::getInstance()->playEffect(Sound::kButton);
    if (!countdown_) return;
    countdown_->gotoAndPlayByFrame(kCountdownAnimation, fromFrame);
    countdown_->stopAllActions();
    countdown_->runAction(qv::Sequence::create(qv::DelayTime::create(2.f), qv::CallFunc::create([this, toFrame] {
                                                   countdown_->gotoAndStopByFrame(kCountdownAnimation, toFrame);
                                               })));
}

void GameLayer::startProgressTimer() {
    // ProgressTo starts from the bar's present value, so the bar has to be full for the first
    // stage to run from 100 to 0; the later stages name their own start. The stages last 40, 80
    // and 80 seconds, which adds up to the 40, 120 and 200 below.
    stopCountdown();
    if (!barFrame_->isVisible()) return;
    // Stage ends at 40, 120 and 200 seconds: where the result screen's grades change.
    bar_->runAction(qv::Sequence::create(qv::ProgressTo::create(40.f, 0.f),
                                         qv::CallFunc::create([this] { endStage(60, 80); }),
                                         qv::ProgressFromTo::create(80.f, 100.f, 0.f),
                                         qv::CallFunc::create([this] { endStage(120, 140); }),
                                         qv::ProgressFromTo::create(80.f, 100.f, 0.f),
                                         qv::CallFunc::create([this] { endStage(180, 200); })));
}

// ---- buttons and advertisements

bool GameLayer::onClickReturn(qv::Ref* sender) {
    ConfigData* data = ConfigData::getInstance();
    data->playEffect(Sound::kButton);
    auto* node = dynamic_cast<qv::Node*>(sender);
    if (!node || node->getTag() != kBtnHome) return false;
    // A preload is asked for only when no interstitial is loaded; the jump to the main menu
    // follows either way.
    if (!data->isInteralAdLoaded(AdSlot::kInterstitial, AdSlot::kInterstitial))
        CrossSDK::preloadIntertialResource(AdSlot::kInterstitialPreload);
    if (scene()) scene()->jumpToMainLayer();
    return true;
}

void GameLayer::onClickBtnVideo(qv::Ref* sender) {
    // Taps outside play are dropped first, without even the click sound.
    if (getState() != BoardModel::kStatePlaying) return;
    ConfigData* data = ConfigData::getInstance();
    data->playEffect(Sound::kButton);
    auto* node = dynamic_cast<qv::Node*>(sender);
    const int tag = node ? node->getTag() : -1;
    if (tag == kBtnTip) {
        if (tutorial_) return;
        board_.pressTip(btnTip_, node, kHintReceiver);
    } else if (tag == kBtnVideo) {
        board_.askHintVideo(btnVideo_, node, kHintReceiver);
    }
}

// The kind alone picks the action: 1 opens the reward box, 2 gives the hint and then makes both
// hint buttons touchable again, 3 goes to the main menu. Other kinds do nothing.
void GameLayer::onAdmob(const int& kind, const int& /*result*/) {
    switch (kind) {
        case 1:
            if (rewardDialog_) rewardDialog_->onOpenType(2);
            break;
        case 2:
            // The video paid for this hint.
            onTipPass();
            if (btnVideo_) btnVideo_->setTouchEnabled(true);
            if (btnTip_) btnTip_->setTouchEnabled(true);
            break;
        case 3:
            if (scene()) scene()->jumpToMainLayer();
            break;
        default: break;
    }
}

// Only the counters: the hint count belongs to the level, and while arrows are shown it is what
// withdraws them once the path leaves the solution.
void GameLayer::updateOnlieProfit() { board_.refreshCounters(); }

// Lets the won coins fly to the counter: 0.2 seconds of waiting, then 0.3 seconds of moving while
// shrinking from 1.5 to 1. The counters are refreshed only when the number lands, and RemoveSelf
// stands last because it takes the number off the tree. Types -1 and 1 and amounts below 1 show no
// number.
void GameLayer::onRewardEffect(const ConfigData::_BoxRewardMain& reward, const qv::Vec2& from, const qv::Vec2& /*to*/) {
    if (reward.type == -1 || reward.type == 1 || reward.coinNum < 1) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", reward.coinNum);
    qv::LabelAtlas* number = qv::LabelAtlas::create(text, "fonts/num_01.png", 21, 26, '0');
    if (!number) return;
    number->setAnchorPoint({0.f, 0.5f});
    number->setPosition(from);
    number->setScale(1.5f);
    addChild(number, kRewardNumberZ);
    // The counter's own position in the world, not the corner of its text.
    qv::Vec2 target = from;
    // The number is a child of the screen while catNum_ sits deeper in the layout, so the position
    // goes through world coordinates. Without the counter the target stays at the start and the
    // number only shrinks in place.
    if (catNum_ && catNum_->getParent())
        target = convertToNodeSpace(catNum_->getParent()->convertToWorldSpace(catNum_->getPosition()));
    number->runAction(qv::Sequence::create(
        qv::DelayTime::create(0.2f), qv::Spawn::create(qv::MoveTo::create(0.3f, target), qv::ScaleTo::create(0.3f, 1.f)),
        qv::CallFunc::create([this] { board_.refreshCounters(); }), qv::RemoveSelf::create()));
}

void GameLayer::onUseSkin() { board_.onUseSkin(); }

// ---- the board's moments

void GameLayer::onBoardStep() {
    // The hand disappears at the first step; later steps repeat this without effect.
    if (!hand_) return;
    hand_->stopLed();
    hand_->setVisible(false);
}

// The clock stops first, so clockSeconds_ keeps the time of the win through the wait that follows.
// The record check runs before updateOneMoreGrade is given the path, so it works on the data as it
// was before that update.
void GameLayer::onBoardWon(const std::vector<qv::Vec2>& path) {
    stopClock();
    ConfigData* data = ConfigData::getInstance();
    data->GA_checkPassNewRecord(chapter_, level_);
    data->updateOneMoreGrade(path);
    MatchConfig::getInstance()->updateActiveMatch();
    if (CrossSDK::isNativeVivo()) CrossSDK::showInterAd(1);
}

// Second half of a win: onBoardWon has already updated the data, so this only opens the result
// screen.
void GameLayer::onBoardWinShown() {
    // The clock stood still since the win: this is the time the level took.
    if (scene()) scene()->jumpToOverOneLayer(chapter_, level_, static_cast<unsigned long>(clockSeconds_));
}
