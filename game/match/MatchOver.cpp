/*
 * Turns a finished match into ranks and coins, then runs the result screen's buttons, invitation
 * dialogs and reward videos. resetView takes the result from MatchConfig, applies it once, draws
 * it and starts two timers: one may open the opponent's challenge, the other closes the time in
 * which a challenge is accepted. A rematch goes through acceptSteps, another match through
 * starNewGame, and video answers come back through onAdmob. The flags cleared by initInfo last for
 * one showing, while the result, the coins and the video flags last until a new result is applied.
 */
#include "game/match/MatchOver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/scene/ActionInterval.h"
#include "engine/core/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/system/UserDefault.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "game/data/ConfigData.h"
#include "game/data/Strings.h"
#include "game/match/MatchBadgeLayout.h"
#include "game/match/MatchConfig.h"
#include "game/platform/AdSlots.h"
#include "game/platform/CrossSDK.h"
#include "game/play/SkinUtils.h"
#include "game/shell/DialogHelper.h"
#include "game/shell/GameScene.h"
#include "game/shell/Utils.h"

namespace {
// A toast's centre this far above the ribbon picture's top (which has a clear margin of its own)
// keeps the band between the ribbon and the home button.
constexpr float kToastAboveRibbon = 18.f;
// The dialogs are children of this screen while the glow is a child of the layout root, so these
// two z values do not compete with each other.
constexpr int kDialogZ = 10;
constexpr int kGlowZ = 4;
constexpr int kStarSlots = 5;
constexpr float kOpponentChallengeChance = 0.3f;
const qv::Vec2 kBadgeAt{308.f, 217.f};
const qv::Vec2 kStarsAt{308.f, 152.f};
const MatchBadgeLayout::StarRow kStarRow{60.f, 5.f};
// Schedule keys of the four timers. onLeft unschedules them by these names, so a timer added under
// a new key has to be stopped there too.
const char* const kTimerAi = "timerFromeAi";
const char* const kTimerInvite = "timerStopInvite";
const char* const kClockSend = "runClock";
const char* const kClockReceive = "runClockEx";

GameScene* scene() { return GameScene::getSharedLayer(); }
MatchConfig* match() { return MatchConfig::getInstance(); }

// Pads to two digits so the counters keep their width: 7 gives "07", 10 gives "10".
std::string twoDigits(unsigned n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02u", n);
    return buf;
}
}  // namespace

MatchOver* MatchOver::create() { return qv::createAutoreleased<MatchOver>(); }

// boxScale_ is read before loadUI, which scales the box, the background picture and the glow with
// it.
bool MatchOver::init() {
    if (!BaseFrame::init()) return false;
    boxScale_ = Utils::getInstance()->getBoxScale();
    loadUI();
    setVisible(false);
    return true;
}

// Rounds the delay to whole seconds and takes it off the clock's start. With n = 10, t = 2.5 gives
// k = 3 and an answer at 7, and t = 5 gives 5. A delay longer than the clock ends at 0.
int MatchOver::answerPointFor(int n, float t) {
    const int k = static_cast<int>(std::floor(t + 0.5f));
    return n - k < 0 ? 0 : n - k;
}

qv::ui::Button* MatchOver::getButton(int tag) const {
    switch (tag) {
        case kBtnHome: return btnHome_;
        case kBtnAgain: return btnAgain_;
        case kBtnDouble: return btnDouble_;
        case kBtnKeep: return btnKeep_;
        case kBtnRestart: return btnRestart_;
        default: break;
    }
    // The cancel button lives in the dialog the player sends. Refuse, accept and an unknown tag
    // are looked for in the dialog received. Either pointer is null until its dialog has first
    // been opened.
    qv::Node* dialog = tag == kBtnCancel ? sendDialog_ : receiveDialog_;
    return dynamic_cast<qv::ui::Button*>(qv::ui::seekWidgetByTag(dialog, tag));
}

qv::Node* MatchOver::findWidget(const std::string& name) const { return qv::ui::seekNodeByName(root_, name); }

// ---- building

void MatchOver::loadUI() {
    root_ = qv::ui::LayoutReader::load("matchOver.csb");
    if (!root_) return;
    addChild(root_);
    if (qv::Node* img = root_->getChildByName("img")) {
        img->setScale(boxScale_);
        img->setPosition(getPercentPoses(0.5f, 0.5f));
    }
    if (qv::Node* bg = root_->getChildByName("bg")) {
        bg->setContentSize(visibleSize_);
        bg->setPosition(visibleOrigin_);
    }
    if (qv::Node* bg0 = root_->getChildByName("bg_0")) {
        // This backdrop starts at the parent's origin, not at the visible one, so its size adds
        // the visible origin. A visible area of 750 x 1300 starting at (0, 40) needs 750 x 1340 to
        // reach the top edge.
        bg0->setContentSize(qv::Size(visibleSize_.width + visibleOrigin_.x, visibleSize_.height + visibleOrigin_.y));
        bg0->setPosition(qv::Vec2(0.f, 0.f));
    }
    if (qv::Node* corner = root_->getChildByName("n_lt")) corner->setPosition(getPercentPoses(0.f, 1.f));
    box_ = root_->getChildByName("img_bg");
    if (box_) {
        box_->setScale(boxScale_);
        box_->setPosition(getPercentPoses(0.5f, 0.58f));
        box_->setVisible(false);
    }

    // Tags a button and routes it to onBtnClick, which tells the buttons apart by that tag alone.
    // A missing button gives null and is reported by the check at the end.
    const auto wire = [this](const char* name, int tag) {
        auto* b = dynamic_cast<qv::ui::Button*>(qv::ui::seekWidgetByName(root_, name));
        if (!b) return b;
        b->setTag(tag);
        b->addClickEventListener([this](qv::Ref* sender) { onBtnClick(sender); });
        Utils::getInstance()->changeBtnRender(b);
        return b;
    };
    btnHome_ = wire("btn_home", kBtnHome);
    btnAgain_ = wire("btn_again", kBtnAgain);
    btnDouble_ = wire("btn_db_0", kBtnDouble);
    btnKeep_ = wire("btn_db_1", kBtnKeep);
    btnRestart_ = wire("btn_restart", kBtnRestart);

    const auto sprite = [this](const std::string& name) {
        return dynamic_cast<qv::Sprite*>(qv::ui::seekNodeByName(box_, name));
    };
    rankIco_ = sprite("sp_rank_ico");
    rankTxt_ = sprite("sp_rank_txt");
    rankNum_ = sprite("sp_rank_num");
    winIco_ = sprite("sp_win_ico");
    title_ = sprite("sp_title");
    // A missing star stays in the list as a null entry, so an index remains the slot number.
    for (int i = 0; i < kStarSlots; ++i) stars_.push_back(sprite("sp_star_" + std::to_string(i)));

    glow_ = SkinUtils::getInstance()->builDragonInfo("longgu_jiesuanguang");
    if (glow_) {
        glow_->play("newAnimation", 0);
        glow_->setScale(boxScale_);
        const qv::Vec2 at = getPercentPoses(0.5f, 0.58f);
        // The glow starts from the same screen point as the box. Its offset is multiplied by the
        // box scale so that it keeps its place relative to the scaled box.
        glow_->setPosition(at.x, at.y + 265.f * boxScale_);
        glow_->setVisible(false);
        root_->addChild(glow_, kGlowZ);
    }
    if (!box_ || !btnHome_ || !btnAgain_ || !btnDouble_ || !btnKeep_ || !btnRestart_ || !rankIco_ || !title_)
        QV_LOG("MatchOver: \"matchOver.csb\" lacks some of the result screen's widgets");
}

qv::Node* MatchOver::loadDialog(const char* file) {
    DialogHelper::Layout layout = DialogHelper::boxLayout(kDialogZ, boxScale_, qv::Vec2(0.5f, 0.58f));
    // Loaded hidden, because the callers hook the buttons first and show the dialog afterwards.
    layout.hidden = true;
    return DialogHelper::load(file, this, layout).root;
}

bool MatchOver::dialogShown(qv::Node* dialog) const { return dialog && dialog->isVisible(); }

// ---- showing a result

void MatchOver::initInfo() {
    // Cleared even when the same result is shown again, so a repeated showing can offer a rematch.
    // doubled_ and rankKept_ are left out: clearing them here would let a video pay twice for one
    // match.
    playerRefused_ = false;
    aiRefused_ = false;
    sentFirst_ = false;
    invitationClosed_ = false;
    rematchStarted_ = false;
    countdown_ = 0;
    answerPoint_ = 0;
    lastTip_.clear();
}

void MatchOver::resetView() {
    MatchConfig* m = match();
    ConfigData* data = ConfigData::getInstance();
    Utils* utils = Utils::getInstance();
    initInfo();

    // The finished match is consumed as it is applied: a second showing without a new match
    // shows the same result and moves nothing.
    const int finished = m->getMatchOverType();
    // 0 is a win and 1 a loss. The -1 written below, like other values, means there is nothing to
    // apply.
    const bool fresh = finished == 0 || finished == 1;
    if (fresh) {
        // The ranks, the best rank and the win coins are one transaction.
        qv::UserDefault::Batch decided;
        // Comes before refreashOverLv moves the rank, because videoKeepRank later hands these
        // three values to restoreRankValue. In the other order the rank kept would be the one
        // after the loss.
        m->saveRankValueToOther(savedTier_, savedSub_, savedStars_);
        m->refreashOverLv();
        m->setOverMatch(-1);
        result_ = finished;
        doubled_ = false;
        rankKept_ = false;
        // A loss pays nothing, and a negative win amount counts as 0, so a win cannot take coins
        // away.
        winCoins_ = result_ == 0 ? std::max(0, m->getMatchWinCoin()) : 0;
        paidCoins_ = 0;
        if (winCoins_ > 0) {
            data->saveToLocalCoinCat(winCoins_, true);
            paidCoins_ = winCoins_;
        }
        // Decided together with the result and kept for repeated showings; the click, the video
        // answer and videoKeepRank test it again.
        keepOffered_ = result_ == 1 && m->canRankLevelDownMore();
        // Done for a new result alone. On a repeated showing doubled_ and rankKept_ keep their
        // values and block a second reward even if the buttons can be pressed.
        utils->setBtnEnabled(btnDouble_, true);
        utils->setBtnEnabled(btnKeep_, true);
    } else {
        QV_LOG("MatchOver: no finished match to apply; the last result is shown again");
    }
    utils->setBtnEnabled(btnAgain_, true);
    // Every button starts touchable, however the last result used it.
    for (qv::ui::Button* b : {btnHome_, btnAgain_, btnDouble_, btnKeep_, btnRestart_})
        if (b) b->setTouchEnabled(true);

    const bool won = result_ == 0;
    if (title_) {
        title_->setSpriteFrame(won ? "mover/txt_06.png" : "mover/txt_05.png");
        title_->setVisible(!rankKept_);
    }
    if (btnKeep_) btnKeep_->setVisible(keepOffered_);
    if (btnDouble_) btnDouble_->setVisible(won);
    if (winIco_) winIco_->setVisible(won);
    if (glow_) glow_->setVisible(won);
    initShowWinGoldNum(result_);
    refreashView();

    // Two separate draws: the first decides whether the opponent challenges (0.12 does, 0.45 does
    // not), the second how many seconds pass before it. Offline, neither draw is made.
    if (m->isNetWorkConnected() && m->getMatchInternalTime(0.f, 1.f) < kOpponentChallengeChance)
        scheduleOnce([this](float dt) { timerFromeAi(dt); }, m->getMatchInternalTime(2.f, 5.f), kTimerAi);
    // The flag this sets is read when an answer arrives, not when the challenge is sent: one sent
    // at 8 s and answered 3 s later falls at 11 s and is refused.
    scheduleOnce([this](float dt) { timerStopInvite(dt); }, static_cast<float>(inEffectTime), kTimerInvite);

    setVisible(true);
    QV_LOG("=============周期函数===挑战结算界面:resetView");
    if (CrossSDK::isNativeVivo()) {
        CrossSDK::showNative(1);
        CrossSDK::showNative(3);
    }
}

void MatchOver::initShowWinGoldNum(const int& result) {
    const bool won = result == 0;
    for (const char* name : {"sp_01", "sp_02", "atlas_01"})
        if (qv::Node* n = qv::ui::seekNodeByName(box_, name)) n->setVisible(won);
    // Shows the sum of both payments: with winCoins_ at 50, 50 before the video and 100 after it.
    // Reading doubled_ keeps the larger figure when the result is shown again.
    const int shown = won ? (doubled_ ? 2 * winCoins_ : winCoins_) : 0;
    if (auto* counter = dynamic_cast<qv::ui::TextAtlas*>(qv::ui::seekNodeByName(box_, "atlas_01")))
        counter->setString(std::to_string(shown));
}

void MatchOver::refreashView() {
    MatchConfig* m = match();
    const bool king = m->isReachKingRank();
    MatchBadgeLayout::setFrameIfKnown(rankIco_, m->getPlayerRankIcoRes());
    MatchBadgeLayout::setFrameIfKnown(rankTxt_, m->getPlayerRankTxtRes());
    if (!king) MatchBadgeLayout::setFrameIfKnown(rankNum_, m->getPlayerRankTxtNumRes());
    MatchBadgeLayout::initPoses(rankTxt_, rankNum_, kBadgeAt, king);
    MatchBadgeLayout::initStarPoses(stars_, kStarsAt, m->getRandAchieveStarNum(), m->getRankStarNum(0), king, kStarRow);
    if (!box_) return;
    // This method runs again after the keep-rank video and at later showings, so the earlier badge
    // goes first. Otherwise badges would pile up, or one would stay over a rank that is not King.
    if (qv::Node* old = box_->getChildByName("king_layout")) old->removeFromParent();
    if (king) {
        qv::ui::Layout* badge = Utils::getInstance()->createKingLay(m->getRandAchieveStarNum());
        badge->setAnchorPoint(qv::Vec2(0.5f, 0.5f));
        badge->setPosition(kStarsAt);
        badge->setName("king_layout");
        box_->addChild(badge);
    }
    playAinBox(box_);
}

// The invitation dialogs pop in through here as well, since they are laid out with the same
// boxScale_.
void MatchOver::playAinBox(qv::Node* box) {
    if (!box) return;
    box->setVisible(true);
    DialogHelper::popIn(box, DialogHelper::grow(1.f, boxScale_));
}

void MatchOver::onLeft() {
    // The timers stop before the screen is hidden, as a late tick could open a dialog or start a
    // rematch from a screen already left. The dialogs are hidden but kept for the next showing.
    unschedule(kTimerAi);
    unschedule(kTimerInvite);
    unschedule(kClockSend);
    unschedule(kClockReceive);
    if (sendDialog_) sendDialog_->setVisible(false);
    if (receiveDialog_) receiveDialog_->setVisible(false);
    if (box_) box_->stopAllActions();
    setVisible(false);
    QV_LOG("=============周期函数===挑战结算界面:onLeft");
    if (CrossSDK::isNativeVivo()) {
        CrossSDK::hideNative();
        CrossSDK::showBanner();
    }
}

// ---- buttons

void MatchOver::tip(const std::string& text) {
    lastTip_ = text;
    Utils* utils = Utils::getInstance();
    // The toast's usual place is over the result's ribbon: it floats from just above it instead.
    const qv::Node* ribbon = box_ && box_->isVisible() ? box_->getChildByName("sp_title") : nullptr;
    if (!ribbon) {
        utils->trigerSystemTip(text, 1.0f, 0);
        return;
    }
    // The ribbon's bounding box is in the coordinates of box_, so its top edge is converted to
    // world space, where the toast positions are worked out.
    const float ribbonTop = box_->convertToWorldSpace(qv::Vec2(0.f, ribbon->getBoundingBox().maxY())).y;
    const float x = visibleOrigin_.x + visibleSize_.width * 0.5f;
    const float top = visibleOrigin_.y + visibleSize_.height;
    // With the top edge at 1334 and the ribbon's top at 900, the toast rises from 918 to 1294.
    // With the ribbon's top at 1310 the start is held at 1316, and the max keeps the end there
    // too, so the toast does not travel downwards.
    const float from = std::min(ribbonTop + kToastAboveRibbon, top - kToastAboveRibbon);
    utils->trigerSystemTipEx(text, 1.0f, qv::Vec2(x, from), qv::Vec2(x, std::max(from, top - 40.f)));
}

void MatchOver::rewardedVideo(int kind) {
    // Both rewards use the same ad slot. The kind, 3 for double coins and 4 for the rank, tells
    // them apart in onAdmob.
    ConfigData::getInstance()->requestRewardVideo(AdSlot::kDoubleVideo, kVideoReceiver, kind);
}

void MatchOver::onBtnClick(qv::Ref* sender) {
    auto* widget = dynamic_cast<qv::ui::Widget*>(sender);
    if (!widget) return;
    const int tag = widget->getTag();
    MatchConfig* m = match();
    ConfigData* data = ConfigData::getInstance();
    data->playEffect(Sound::kButton);
    Utils::getInstance()->protectLayoutClickMore(widget, 0.5f);
    switch (tag) {
        case kBtnHome:
            if (scene()) scene()->jumpToMainLayer();
            break;
        case kBtnAgain:
            // A rematch under way or an open invitation swallows the click. After that come the
            // coins, then the refusals and the network.
            if (rematchStarted_ || dialogShown(sendDialog_)) break;
            if (!m->isHaveEnoughCoin()) tip(Strings::text("tip.noCoins"));
            else if (canCheckSend()) {
                // Set before the dialog opens, so timerFromeAi drops an opponent challenge that
                // falls due while the player's own is waiting.
                sentFirst_ = true;
                loadAndShowStart();
            }
            break;
        case kBtnDouble:
            if (result_ == 0 && !doubled_) rewardedVideo(3);
            break;
        case kBtnKeep:
            if (keepOffered_ && !rankKept_) rewardedVideo(4);
            break;
        case kBtnRestart:
            // With an interstitial loaded, the video is triggered with kind 2, the kind for which
            // onAdmob calls starNewGame. Without one, the match view opens at once.
            if (!m->isHaveEnoughCoin()) tip(Strings::text("tip.noCoins"));
            else if (!m->isNetWorkConnected()) tip(Strings::text("tip.phoneOffline"));
            else if (data->isInteralAdLoaded(AdSlot::kInterstitial, AdSlot::kInterstitial)) {
                data->adLoadInfo(AdSlot::kInterstitial, AdSlot::kInterstitial, false);
                CrossSDK::iReciever = kVideoReceiver;
                CrossSDK::triggerInternalBtnVideo(2, 0);
            } else {
                starNewGame();
            }
            break;
        case kBtnCancel:
            // Withdrawing uses up the challenge: the button stays disabled until the next
            // resetView. Stopping the clock keeps an answer from arriving for an invitation taken
            // back.
            Utils::getInstance()->setBtnEnabled(btnAgain_, false);
            stopRunClock();
            stopPositiveSendDialog();
            break;
        case kBtnRefuse:
            // Remembered so that canCheckSend turns down a challenge the player sends later in the
            // same showing.
            playerRefused_ = true;
            stopRunClockEx();
            stopPassiveDialog();
            break;
        case kBtnAccept:
            stopRunClockEx();
            stopPassiveDialog();
            // The remaining timers stop before the coin check, so a player short of coins gets the
            // tip and no new challenge follows.
            unschedule(kTimerAi);
            unschedule(kTimerInvite);
            unschedule(kClockSend);
            if (m->isHaveEnoughCoin()) acceptSteps();
            else tip(Strings::text("tip.noCoins"));
            break;
        default: break;
    }
}

bool MatchOver::canCheckSend() {
    // A refusal by either side holds until initInfo clears it at the next showing. The first
    // obstacle found gives the tip.
    if (playerRefused_) {
        tip(Strings::text("tip.youRefused"));
        return false;
    }
    if (aiRefused_) {
        tip(Strings::text("tip.rivalRefused"));
        return false;
    }
    if (!match()->isNetWorkConnected()) {
        tip(Strings::text("tip.phoneOffline"));
        return false;
    }
    return true;
}

void MatchOver::acceptSteps() {
    if (rematchStarted_) return;
    MatchConfig* m = match();
    if (!m->isHaveEnoughCoin()) {
        tip(Strings::text("tip.noCoins"));
        return;
    }
    // Building the match comes before the payment, so a failure costs nothing and leaves
    // rematchStarted_ false for another try. The flag is then set before the coins move, so a
    // second call cannot pay again.
    if (!m->gameAgain()) {
        QV_LOG("MatchOver: no rematch can be built for this rank; nothing is paid");
        return;
    }
    rematchStarted_ = true;
    ConfigData::getInstance()->saveToLocalCoinCat(-m->getMatchCostCoin(), true);
    if (scene()) scene()->jumpToMatchGame();
}

void MatchOver::restartGame() { acceptSteps(); }

void MatchOver::starNewGame() {
    if (scene()) scene()->jumpToMatchView();
}

// ---- the two invitations

void MatchOver::loadAndShowStart() {
    // Built at the first challenge and reused. If loading fails no clock starts, and the next
    // click tries again.
    if (!sendDialog_) {
        sendDialog_ = loadDialog("matchDia02.csb");
        if (!sendDialog_) return;
        DialogHelper::hookButton(sendDialog_, "btn_cancel", kBtnCancel, [this](qv::Ref* sender) { onBtnClick(sender); });
    }
    sendDialog_->setVisible(true);
    qv::Node* box = qv::ui::seekNodeByName(sendDialog_, "img_bg");
    startRunClock(dynamic_cast<qv::ui::TextAtlas*>(qv::ui::seekNodeByName(box, "AtlasLabel_1")), kInviteSeconds);
    playAinBox(box);
}

void MatchOver::sendChallengeAI() {
    if (!receiveDialog_) {
        receiveDialog_ = loadDialog("matchDia01.csb");
        if (!receiveDialog_) return;
        for (auto [name, tag] : {std::pair{"btn_refuse", kBtnRefuse}, std::pair{"btn_accept", kBtnAccept}})
            DialogHelper::hookButton(receiveDialog_, name, tag, [this](qv::Ref* sender) { onBtnClick(sender); });
    }
    receiveDialog_->setVisible(true);
    qv::Node* box = qv::ui::seekNodeByName(receiveDialog_, "img_bg");
    startRunClockEx(dynamic_cast<qv::ui::TextAtlas*>(qv::ui::seekNodeByName(box, "AtlasLabel_1")), kInviteSeconds,
                    dynamic_cast<qv::ui::Text*>(qv::ui::seekNodeByName(box, "tip_txt_0")));
    playAinBox(box);
}

void MatchOver::startRunClock(qv::ui::TextAtlas* counter, const int& n) {
    // The time of the answer is fixed here, but whether it is yes or no is not. For t = 3.2 the
    // answer comes when the clock, started at 10, shows 7.
    const float t = match()->getMatchInternalTime(2.f, 5.f);
    answerPoint_ = static_cast<unsigned>(answerPointFor(n, t));
    if (n < 1) return;
    countdown_ = static_cast<unsigned>(n);
    if (counter) counter->setString(twoDigits(countdown_));
    schedule(
        [this, counter](float) {
            // countdown_ is unsigned and used by both clocks. Subtracting at 0 would wrap to a
            // huge value.
            if (countdown_ > 0) --countdown_;
            if (counter) counter->setString(twoDigits(countdown_));
            // Tested before the end of the clock, so an answer point of 0 still counts as an
            // answer. The branch for 0 is for a point that is never met, as when t rounds to 0 and
            // the point equals n, which the first tick has already passed.
            if (countdown_ == answerPoint_) {
                stopRunClock();
                stopPositiveSendDialog();
                if (invitationClosed_) {
                    aiRefused_ = true;
                    tip(Strings::text("tip.rivalRefused"));
                } else {
                    acceptSteps();
                }
            } else if (countdown_ == 0) {
                stopRunClock();
                aiRefused_ = true;
                stopPositiveSendDialog();
            }
        },
        1.f, static_cast<unsigned>(n - 1), 1.f, kClockSend);
}

void MatchOver::startRunClockEx(qv::ui::TextAtlas* counter, const int& n, qv::ui::Text* text) {
    if (n <= 0) return;
    countdown_ = static_cast<unsigned>(n);
    const auto show = [this, counter, text] {
        if (counter) counter->setString(twoDigits(countdown_));
        if (text) text->setString(Strings::format("match.refuseIn", {twoDigits(countdown_)}));
    };
    // The first tick comes a second later, so the starting value is written at once.
    show();
    schedule(
        [this, show](float) {
            if (countdown_ > 0) --countdown_;
            show();
            // This clock has no answer point. Running out sets the same flag as the refuse button,
            // so the player cannot challenge back in this showing.
            if (countdown_ == 0) {
                stopRunClockEx();
                playerRefused_ = true;
                stopPassiveDialog();
            }
        },
        1.f, static_cast<unsigned>(n - 1), 1.f, kClockReceive);
}

void MatchOver::stopRunClock() { unschedule(kClockSend); }
void MatchOver::stopRunClockEx() { unschedule(kClockReceive); }

void MatchOver::stopPositiveSendDialog() {
    if (sendDialog_) sendDialog_->setVisible(false);
}

void MatchOver::stopPassiveDialog() {
    if (receiveDialog_) receiveDialog_->setVisible(false);
}

void MatchOver::timerFromeAi(float) {
    // One opponent challenge per showing, dropped once the player has challenged.
    if (sentFirst_ || rematchStarted_) return;
    sendChallengeAI();
}

void MatchOver::timerStopInvite(float) { invitationClosed_ = true; }

// ---- videos

void MatchOver::onAdmob(const int& kind, const int& /*result*/) {
    switch (kind) {
        case 1:
            if (scene()) scene()->jumpToMainLayer();
            break;
        case 2: starNewGame(); break;
        case 3:
            // videoGetDouble makes the same test, but here it also keeps a repeated answer from
            // reaching the GA_ call. Kind 4 works the same way.
            if (result_ != 0 || doubled_) break;
            videoGetDouble();
            ConfigData::getInstance()->GA_doubleMatchVideo();
            break;
        case 4:
            if (!keepOffered_ || rankKept_) break;
            videoKeepRank();
            ConfigData::getInstance()->GA_keepRankVideo();
            break;
        default: break;
    }
}

void MatchOver::videoGetDouble() {
    if (result_ != 0 || doubled_) return;
    // Set before the coins move. The amount paid in resetView is paid once more: 50 there and 50
    // here bring paidCoins_ to 100.
    doubled_ = true;
    ConfigData::getInstance()->saveToLocalCoinCat(winCoins_, true);
    paidCoins_ += winCoins_;
    initShowWinGoldNum(result_);
    Utils::getInstance()->setBtnEnabled(btnDouble_, false);
}

void MatchOver::videoKeepRank() {
    if (!keepOffered_ || rankKept_) return;
    rankKept_ = true;
    MatchConfig* m = match();
    // The rank goes back before refreashView, which reads it from MatchConfig. The other way round
    // the screen would still show the rank after the loss.
    m->restoreRankValue(savedTier_, savedSub_, savedStars_);
    // The next match's terms follow the rank kept.
    m->loadMatchInfo();
    if (title_) title_->setVisible(false);
    refreashView();
    Utils::getInstance()->setBtnEnabled(btnKeep_, false);
}
