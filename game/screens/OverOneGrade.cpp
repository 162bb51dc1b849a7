/*
 * Builds the result screen once in init() and reuses it for each result given to the
 * three-argument resetView(). That call grades the time and stores the points at once, while the
 * coins and the grade wait in state 1 until collect() runs. The collect button, the video answer
 * and the match introduction lead to collect(), which pays by difference and so can be entered
 * repeatedly. updateData() has to run before the result box is set up, because the box starts from
 * the numbers it leaves behind.
 */
#include "game/screens/OverOneGrade.h"

#include "engine/scene/ActionInstant.h"
#include "engine/scene/ActionInterval.h"
#include "engine/core/Log.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/system/UserDefault.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutReader.h"
#include "game/data/ConfigData.h"
#include "game/data/Strings.h"
#include "game/match/MatchConfig.h"
#include "game/platform/AdSlots.h"
#include "game/platform/CrossSDK.h"
#include "game/play/SkinUtils.h"
#include "game/screens/LevelResultRules.h"
#include "game/shell/DialogHelper.h"
#include "game/shell/GameScene.h"
#include "game/shell/Utils.h"

namespace {
constexpr int kDimZ = 0;
constexpr int kLayoutZ = 1;
constexpr int kIntroZ = 10;
// This order and the next apply inside the panel, where a negative value puts the light behind the
// children placed at 0 or above.
constexpr int kLightZ = -1;
constexpr int kGradeZ = 4;
constexpr float kLevelPanelRoom = 135.f;
constexpr float kNextX = 417.f;
constexpr float kNextLedX = 320.f;
const qv::Vec2 kGradeAt{316.f, 416.f};
const qv::Vec2 kLightAt{322.f, 815.f};
const qv::Vec2 kIntroLightAt{242.f, 300.f};

GameScene* scene() { return GameScene::getSharedLayer(); }

// Gives null for a missing parent, a missing child or a child of another type, so callers have to
// test the result.
qv::ui::Button* buttonIn(qv::Node* parent, const char* name) {
    return parent ? dynamic_cast<qv::ui::Button*>(parent->getChildByName(name)) : nullptr;
}

void setTouch(qv::ui::Widget* w, bool on) {
    if (w) w->setTouchEnabled(on);
}
}  // namespace

OverOneGrade* OverOneGrade::create() { return qv::createAutoreleased<OverOneGrade>(); }

bool OverOneGrade::init() {
    if (!BaseFrame::init()) return false;
    Utils* utils = Utils::getInstance();

    // The screen below shows through, dimmed.
    qv::ui::Layout* dim = qv::ui::Layout::create();
    dim->setContentSize(visibleSize_);
    dim->setPosition(visibleOrigin_);
    dim->setBackGroundColor(qv::Color3B(0, 0, 0));
    dim->setBackGroundColorOpacity(125);
    addChild(dim, kDimZ);

    // A failed load leaves root_ and what is looked up below it null; init() still goes on and
    // reports the gap in the log.
    root_ = qv::ui::LayoutReader::load("overLayer.csb");
    if (root_) addChild(root_, kLayoutZ);
    panel_ = root_ ? root_->getChildByName("img_bg") : nullptr;
    // The panel scales by width alone. The result box gets the same factor so that it can cancel
    // it for its mask.
    panelScale_ = visibleSize_.width / Utils::kDesignWidth;
    if (panel_) {
        panel_->setPosition(centre_);
        panel_->setScale(panelScale_);
    }

    const auto wire = [this](qv::ui::Button* b, int tag) {
        if (!b) return;
        b->setTag(tag);
        b->addClickEventListener([this](qv::Ref* sender) { onClickEvt(sender); });
    };
    btnRestart_ = buttonIn(panel_, "btn_restart");
    btnNext_ = buttonIn(panel_, "btn_next");
    btnHome_ = buttonIn(root_, "btn_home");
    btnGet_ = buttonIn(panel_, "btn_get");
    btnDouble_ = buttonIn(panel_, "btn_double");
    wire(btnHome_, kBtnHome);
    wire(btnNext_, kBtnNext);
    wire(btnRestart_, kBtnRestart);
    wire(btnGet_, kBtnGet);
    wire(btnDouble_, kBtnDouble);
    if (btnNext_) btnNext_->carryOntoFace("ico", {156.f, 83.f});
    if (btnGet_) btnGet_->carryOntoFace("ico", {109.f, 67.f});
    if (btnDouble_) btnDouble_->carryOntoFace("ico", {121.f, 68.f});
    // This button hangs on the root and not on the panel, so it is placed in screen coordinates
    // and does not follow the panel's scale.
    if (btnHome_) btnHome_->setPosition(visibleOrigin_.x + 80.f, utils->getFullHieghtPosY() - 80.f);

    if (qv::Node* hidden = panel_ ? panel_->getChildByName("ico_01") : nullptr) hidden->setVisible(false);
    coins_ = panel_ ? panel_->getChildByName("atlas_01") : nullptr;
    coinIcon_ = panel_ ? panel_->getChildByName("sp_01") : nullptr;
    coinTimes_ = panel_ ? panel_->getChildByName("sp_04") : nullptr;
    time_ = panel_ ? panel_->getChildByName("time") : nullptr;
    levelPanel_ = panel_ ? panel_->getChildByName("Panel_1") : nullptr;
    levelNum_ = levelPanel_ ? levelPanel_->getChildByName("atlas_03") : nullptr;

    SkinUtils* skins = SkinUtils::getInstance();
    gradeAni_ = skins->builDragonInfo("longgu_jiesuanSSS");
    light_ = skins->builDragonInfo("longgu_jiesuanguang");
    if (panel_ && gradeAni_) {
        gradeAni_->setPosition(kGradeAt);
        panel_->addChild(gradeAni_, kGradeZ);
    }
    if (panel_ && light_) {
        light_->setPosition(kLightAt);
        panel_->addChild(light_, kLightZ);
    }
    if (!panel_ || !btnNext_ || !btnRestart_ || !btnHome_ || !btnGet_ || !btnDouble_ || !coins_ || !time_ || !levelNum_)
        QV_LOG("OverOneGrade: \"overLayer.csb\" lacks some of the result screen's widgets");

    // The panel must already be in the tree, placed and scaled, because attach() converts the
    // screen's corner into panel coordinates. The box's two buttons report to onClickEvt() like
    // the screen's own.
    box_.attach(this, panel_, panelScale_, [this](qv::Ref* sender) { onClickEvt(sender); });
    setVisible(false);
    return true;
}

qv::Node* OverOneGrade::findWidget(const std::string& name) const { return qv::ui::seekNodeByName(root_, name); }

// ---- a result

void OverOneGrade::updateData(const int& chapter, const int& level, const unsigned long& seconds) {
    ConfigData* data = ConfigData::getInstance();
    const LevelResultRules::Grade g = LevelResultRules::gradeFor(seconds, data->isNewComerNeedLedPass());
    grade_ = g.grade;
    reward_ = LevelResultRules::coinReward(chapter, g.base);
    // Read before the new points go in, since the box counts up from the old total: with 4 points
    // stored and 3 earned, before_ is 4 and the total becomes 7.
    before_ = data->getEvalueSNum();
    int added = 0;
    {
        qv::UserDefault::Batch points;
        data->seriesEvalueSList(chapter, level, grade_, added);
        data->updateSNum(added, true);
    }
    added_ = added;
    // Compared after the update, so the points of this very result can make the box due.
    ready_ = data->getEvalueSNum() >= data->getOverRightNum();
}

void OverOneGrade::resetView(const int& chapter, const int& level, const unsigned long& seconds) {
    ConfigData* data = ConfigData::getInstance();
    updateBackGround(chapter);
    // The payment record belongs to one result. A paid_ of 40 left from the last one would make
    // collect() withhold a new reward of 20.
    doubled_ = false;
    paid_ = 0;
    chapter_ = chapter;
    level_ = level;
    seconds_ = seconds;
    updateData(chapter, level, seconds);

    // Every button starts touchable, whatever the last result did with it (a guard cut short
    // when the screen was left would leave it dead).
    for (qv::ui::Button* b : {btnGet_, btnDouble_, btnNext_, btnRestart_, btnHome_}) setTouch(b, true);
    if (btnGet_) btnGet_->setEnabled(true);
    if (btnDouble_) btnDouble_->setEnabled(true);
    for (qv::Node* n : {coinIcon_, coinTimes_, coins_})
        if (n) n->setVisible(true);

    // Needs the numbers from updateData(), and has to come before playAniS(), which would
    // otherwise fly markers that still stand where the last flight ended.
    box_.initShowBox(before_, added_, ready_);
    box_.firstFrame();
    qv::ui::setNodeText(time_, LevelResultRules::timeText(seconds));
    qv::ui::setNumberText(coins_, static_cast<int>(reward_));
    qv::ui::setNumberText(levelNum_, data->getCurrentGrade(chapter, level));
    if (levelPanel_ && levelNum_) {
        // The plate grows with its number: digits 40 wide at scale 1.5 give 40 * 1.5 + 135 = 195.
        levelPanel_->setContentSize({levelNum_->getContentSize().width * levelNum_->getScaleX() + kLevelPanelRoom,
                                     levelPanel_->getContentSize().height});
    }

    state_ = 0;
    initShowState(1);
    box_.playAniS();
    onFirstShowEffect();
    loadShowIntroMatch();

    setVisible(true);
    // A loaded advertisement is triggered now; otherwise a load is requested, so that one may be
    // ready when a button is pressed.
    if (data->isInteralAdLoaded(AdSlot::kInterstitial, AdSlot::kInterstitial)) CrossSDK::triggerInternalBtnVideo(-1, 0);
    else CrossSDK::preloadIntertialResource(AdSlot::kInterstitialPreload);
    QV_LOG("=============周期函数===结算界面:resetView");
    if (CrossSDK::isNativeVivo()) CrossSDK::showNative(1);
}

// A result cannot be shown without its chapter, level and time, so the form without arguments
// leaves the screen as it is.
void OverOneGrade::resetView() {}

void OverOneGrade::onLeft() {
    setVisible(false);
    // Stops the box's timers and flights, whose callbacks would otherwise go on counting and open
    // a box on a hidden screen.
    box_.onLeft();
    if (panel_) panel_->stopAllActions();
    if (gradeAni_) gradeAni_->stopAllActions();
    for (qv::ui::Button* b : {btnGet_, btnDouble_, btnNext_, btnRestart_, btnHome_})
        if (b) b->stopAllActions();
    QV_LOG("=============周期函数===结算界面:onLeft");
    if (CrossSDK::isNativeVivo()) {
        CrossSDK::hideNative();
        CrossSDK::showBanner();
    }
}

void OverOneGrade::popIn(qv::Node* node) {
    if (!node) return;
    DialogHelper::popIn(node, DialogHelper::grow(1.2f, 1.0f));
}

void OverOneGrade::initShowState(int state) {
    const bool led = ConfigData::getInstance()->isNewComerNeedLedPass();
    const int was = state_;
    state_ = state;
    // During the tutorial the replay button stays hidden in state 2, and the next button stands at
    // x 320 instead of 417.
    if (btnNext_) btnNext_->setPositionX(led ? kNextLedX : kNextX);
    const auto showIt = [&](qv::ui::Button* b, bool on) {
        if (!b) return;
        // Only a button that was hidden pops in, so one already in place does not repeat the
        // effect.
        const bool newly = on && !b->isVisible();
        b->setVisible(on);
        if (newly && state == 2) popIn(b);
    };
    if (state == 1) {
        showIt(btnGet_, true);
        showIt(btnDouble_, true);
        showIt(btnHome_, false);
        showIt(btnNext_, false);
        showIt(btnRestart_, false);
        return;
    }
    if (was == 2) return;
    showIt(btnGet_, false);
    showIt(btnDouble_, false);
    showIt(btnHome_, true);
    showIt(btnNext_, true);
    showIt(btnRestart_, !led);
}

void OverOneGrade::onFirstShowEffect() {
    const float s = panelScale_;
    if (panel_) {
        DialogHelper::PopIn grow = DialogHelper::bounce(s);
        grow.start = 0.1f * s;
        DialogHelper::popIn(panel_, grow);
    }
    if (light_) {
        light_->stopAllActions();
        light_->play("newAnimation", 0);
        light_->setOpacity(0);
        light_->runAction(qv::Sequence::create(qv::DelayTime::create(0.17f), qv::FadeIn::create(0.6f)));
    }
    if (gradeAni_) {
        gradeAni_->stopAllActions();
        gradeAni_->setVisible(false);
        const std::string name = LevelResultRules::gradeAnimation(grade_);
        // The grade appears after 0.2 seconds, plays once and is held at frame 60 from 1.2 seconds
        // on. The name is captured by value because the local string is gone when the callbacks
        // run.
        gradeAni_->runAction(qv::Sequence::create(
            qv::DelayTime::create(0.2f), qv::CallFunc::create([this, name] {
                gradeAni_->setVisible(true);
                gradeAni_->gotoAndPlayByFrame(name, 0, 1);
            }),
            qv::DelayTime::create(1.0f), qv::CallFunc::create([this, name] { gradeAni_->gotoAndStopByFrame(name, 60); })));
    }
    // With points to show, the markers fly until 1.86 seconds, the box icon pulses until 2.16 and
    // the count ends at 2.66, so the buttons arrive near its end. Without points nothing flies and
    // the wait is shorter.
    const float wait = added_ > 0 ? 2.5f : 1.2f;
    for (qv::ui::Button* b : {btnGet_, btnDouble_}) {
        DialogHelper::popInAfter(b, DialogHelper::bounce(1.0f), wait);
    }
}

// ---- buttons and advertisements

void OverOneGrade::interstitialCheck(int tag) {
    // Requests a load when nothing is ready, then counts a missed showing if canCutInInterVideo()
    // allows one. The collect button counts two events; the other buttons count one, and only when
    // the random draw comes out true.
    ConfigData* data = ConfigData::getInstance();
    const bool ready = data->isInteralAdLoaded(AdSlot::kInterstitial, AdSlot::kInterstitial);
    if (!ready) CrossSDK::preloadIntertialResource(AdSlot::kInterstitialPreload);
    if (!data->canCutInInterVideo() || ready) return;
    if (tag == kBtnGet) {
        data->GA_getBtnFailShowInteral();
        data->GA_failShowInteral();
    } else if (Utils::getInstance()->getRandomValue(30)) {
        data->GA_failShowInteral();
    }
}

void OverOneGrade::guardButton(qv::ui::Button* button) { Utils::getInstance()->protectLayoutClickMore(button, 0.5f); }

void OverOneGrade::onClickEvt(qv::Ref* sender) {
    auto* node = dynamic_cast<qv::Node*>(sender);
    const int tag = node ? node->getTag() : -1;
    // The box's tags are tested first and leave at once: the box plays the button sound itself,
    // and falling through would play it twice. They have to differ from the _BtnTag values.
    if (tag == ResultBox::kTagUse || tag == ResultBox::kTagSure) {
        box_.onClickEvt(tag);
        return;
    }
    ConfigData* data = ConfigData::getInstance();
    data->playEffect(Sound::kButton);
    if (tag == kBtnHome || tag == kBtnNext || tag == kBtnRestart || tag == kBtnGet) interstitialCheck(tag);
    switch (tag) {
        // Home, next and replay do not collect, because initShowState() shows them only in state
        // 2, when the reward has been taken.
        case kBtnHome:
            if (scene()) scene()->jumpToMainLayer();
            break;
        case kBtnNext:
            guardButton(btnNext_);
            onGoToNextGame();
            break;
        case kBtnRestart:
            guardButton(btnRestart_);
            if (scene()) scene()->jumpToGameLayer(static_cast<unsigned>(chapter_), static_cast<unsigned>(level_));
            break;
        case kBtnGet:
            guardButton(btnGet_);
            guardButton(btnDouble_);
            onRecieve();
            break;
        case kBtnDouble:
            // After a plain collect no new video is asked for; one requested earlier can still be
            // answered through onAdmob().
            if (state_ != 1) break;
            data->requestRewardVideo(AdSlot::kDoubleVideo, kVideoReceiver, 1, [this] {
                guardButton(btnGet_);
                guardButton(btnDouble_);
            });
            break;
        default: break;
    }
}

void OverOneGrade::onAdmob(const int& kind, const int& /*result*/) {
    // The kind alone decides: 1 pays the doubled reward, 2 to 5 go on, go home, replay or collect
    // like the buttons, and 6 opens the match view.
    switch (kind) {
        case 1:
            // A second answer for the same result pays nothing more.
            if (doubled_) break;
            // Set before the effect, because collect() inside it reads the flag to work out what
            // is owed.
            doubled_ = true;
            ConfigData::getInstance()->GA_gainDoubleReward();
            onWatchVideoEffect();
            setTouch(btnDouble_, true);
            setTouch(btnGet_, true);
            break;
        case 2: onGoToNextGame(); break;
        case 3:
            if (scene()) scene()->jumpToMainLayer();
            break;
        case 4:
            if (scene()) scene()->jumpToGameLayer(static_cast<unsigned>(chapter_), static_cast<unsigned>(level_));
            break;
        case 5: onRecieve(); break;
        case 6:
            if (scene()) scene()->jumpToMatchView();
            break;
        default: break;
    }
}

void OverOneGrade::collect() {
    // The coins and the grade they were paid for are stored together.
    qv::UserDefault::Batch collected;
    // With a reward of 20, a plain collect pays 20, and a later video raises owed to 40 and pays
    // the other 20. Video first pays 40 at once, and a repeated call finds nothing owed.
    const long owed = doubled_ ? reward_ * 2 : reward_;
    if (owed > paid_) {
        ConfigData::getInstance()->saveToLocalCoinCat(static_cast<int>(owed - paid_), true);
        paid_ = owed;
    }
    qv::ui::setNumberText(coins_, static_cast<int>(owed));
    // The grade is stored on the first call only; later calls just settle coins.
    if (state_ == 2) return;
    ConfigData::getInstance()->seriesEvalueList(chapter_, level_, grade_);
    initShowState(2);
}

void OverOneGrade::onRecieve() { collect(); }

void OverOneGrade::onWatchVideoEffect() {
    // Paying comes first, so a missing panel costs only the effect.
    collect();
    if (!panel_) return;
    DialogHelper::popIn(panel_, DialogHelper::grow(1.0f, panelScale_));
}

void OverOneGrade::onGoToNextGame() {
    ConfigData* data = ConfigData::getInstance();
    // Progress is read at the moment of leaving, not kept from resetView(). The frontier is used
    // as a chapter number in the calls below.
    const int frontier = data->getUlockLevel();
    const LevelResultRules::Next next = LevelResultRules::nextAfterWin(
        chapter_, level_, data->getUnlockNumByChapter(chapter_), data->getSumGrade(chapter_), frontier,
        data->isChapterUnlock(frontier), data->getUnlockNumByChapter(frontier));
    if (!scene()) return;
    if (next.kind == LevelResultRules::Next::kLevelSelect) scene()->jumpToLevelLayer(next.chapter);
    else scene()->jumpToGameLayer(static_cast<unsigned>(next.chapter), static_cast<unsigned>(next.level));
}

// ---- the match introduction

void OverOneGrade::loadShowIntroMatch() {
    if (!MatchConfig::getInstance()->isMatchBeingActived() || MatchConfig::getInstance()->isMatchPopDiaActive()) return;
    // Saved before the layout is loaded, so the flag stays set even if loading fails.
    MatchConfig::getInstance()->savePopInMatch(true);
    DialogHelper::Layout layout;
    layout.z = kIntroZ;
    const DialogHelper::Dialog d = DialogHelper::load("introMatch.csb", this, layout);
    qv::Node* intro = d.root;
    if (!intro) return;
    if (auto* bg = dynamic_cast<qv::ui::Layout*>(d.bg); bg && !(chapter_ == 1 && level_ == 5))
        bg->setBackGroundColorOpacity(210);
    if (qv::Node* box = d.box) {
        if (qv::SkeletonNode* light = SkinUtils::getInstance()->builDragonInfo("longgu_jiesuanguang")) {
            light->setPosition(kIntroLightAt);
            box->addChild(light, -1);
            light->play("newAnimation", 0);
        }
        DialogHelper::popIn(box, DialogHelper::grow(1.0f, panelScale_));
    }
    auto* match = dynamic_cast<qv::ui::Button*>(qv::ui::seekNodeByName(intro, "btn_match"));
    auto* later = dynamic_cast<qv::ui::Button*>(qv::ui::seekNodeByName(intro, "btn_mnext"));
    Utils::getInstance()->changeBtnRender(match);
    if (match)
        match->addClickEventListener([this, intro](qv::Ref*) {
            ConfigData::getInstance()->playEffect(Sound::kButton);
            intro->removeFromParent();
            // Both tips return before collect(), so a reward not yet taken can still be collected
            // on the result screen.
            if (!MatchConfig::getInstance()->isHaveEnoughCoin()) {
                Utils::getInstance()->trigerSystemTip(Strings::text("tip.noCoins"), 1.0f, 0);
                return;
            }
            if (!MatchConfig::getInstance()->isNetWorkConnected()) {
                Utils::getInstance()->trigerSystemTip(Strings::text("tip.checkNetwork"), 1.0f, 0);
                return;
            }
            // Only the plain reward is claimed on this way: an unpaid result of 20 gets 20, and
            // one already paid 40 gets nothing more. The flag is then put back, so that a repeated
            // video answer is still recognised.
            const bool wasDoubled = doubled_;
            doubled_ = false;
            collect();
            doubled_ = wasDoubled;
            if (scene()) scene()->jumpToMatchView();
        });
    if (later)
        later->addClickEventListener([this, intro](qv::Ref*) {
            ConfigData::getInstance()->playEffect(Sound::kButton);
            // Going on from here skips the collect button, so the coins are paid and the grade
            // stored first.
            collect();
            intro->removeFromParent();
            interstitialCheck(kBtnNext);
            onGoToNextGame();
        });
}
