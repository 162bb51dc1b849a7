/*
 * Rewards time spent in the game: an icon counts seconds towards the current stage, and a tap on a
 * ready stage opens a dialog with coins, hints or a cat. checkAndShow chooses the icon's state by
 * comparing onlineSeconds_ with the duration of the stored stage index. A tap on a ready icon runs
 * produceReward, then playBoxAni, whose end starts playInBoxAni. Collecting and closing both lead
 * to finishStage, which stores the next index and checks the state again. stageOpen_ is true from
 * that tap until finishStage, so one opening is settled once.
 */
#include "game/screens/OnlineLayer.h"

#include <cmath>
#include <cstdio>

#include "engine/scene/ActionInstant.h"
#include "engine/scene/ActionInterval.h"
#include "engine/core/Log.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/system/UserDefault.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "game/data/ConfigData.h"
#include "game/data/Strings.h"
#include "game/play/SkinUtils.h"
#include "game/shell/DialogHelper.h"
#include "game/shell/GameScene.h"
#include "game/shell/Utils.h"

namespace {
constexpr int kDialogZ = 10;
constexpr float kRestY = 320.f;
// The icon is anchored at its right edge, so a rest position this far past the screen edge pushes
// that much of it out of view.
constexpr float kOutOfScreen = 100.f;
constexpr float kFirstAppearFrom = 220.f;
const qv::Vec2 kBoxInAni{112.f, 100.f};
const qv::Vec2 kCatInPanel{110.f, 110.f};

GameScene* scene() { return GameScene::getSharedLayer(); }

// 3725 seconds give 01:02:05. Minutes and seconds wrap at 60 but hours do not, so 100 hours print
// with three digits.
std::string clock(long seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", seconds / 3600, (seconds / 60) % 60, seconds % 60);
    return text;
}

// Accepts null, so the layout code can place widgets that the dialog may lack.
void place(qv::Node* n, float x, float y) {
    if (n) n->setPosition(x, y);
}
}  // namespace

const char* const OnlineLayer::kTips[2] = {"tip.onlineTooShort", "tip.onlineAllTaken"};

OnlineLayer::~OnlineLayer() = default;

bool OnlineLayer::init() {
    // The base sets up the visible size and origin used below. loadIco must come before
    // loadDragonAni, which hangs the box on the icon's "ani" node.
    if (!BaseFrame::init()) return false;
    setContentSize(visibleSize_);
    setPosition(visibleOrigin_);
    rest_ = restFor(0);
    loadIco();
    loadDialog();
    loadDragonAni();
    return true;
}

void OnlineLayer::loadIco() {
    qv::Node* root = qv::ui::LayoutReader::load("online.csb");
    icon_ = root ? dynamic_cast<qv::ui::Layout*>(root->getChildByName("bg")) : nullptr;
    if (!icon_) {
        QV_LOG("OnlineLayer: \"online.csb\" has no \"bg\"");
        return;
    }
    // Takes the icon out of the loaded root and into this layer; the root itself is not added
    // anywhere.
    icon_->reparent(this);
    // Anchored at the right edge, so x equal to the visible width puts it flush with the side of
    // the screen.
    icon_->setAnchorPoint({1.f, 0.5f});
    icon_->setPosition(visibleSize_.width, Utils::getInstance()->getFullHieghtPosY() / 2.f);
    icon_->setTouchEnabled(true);
    countdown_ = dynamic_cast<qv::ui::Text*>(Utils::getInstance()->seekChildByNameWithPath(icon_, "pic_01/Text_1", "/"));
    // Raised so that the countdown plate is drawn over the box animation.
    if (qv::Node* plate = icon_->getChildByName("pic_01")) plate->setLocalZOrder(1);
    icon_->addClickEventListener([this](qv::Ref*) { onIconTap(); });
}

void OnlineLayer::loadDragonAni() {
    qv::Node* ani = icon_ ? icon_->getChildByName("ani") : nullptr;
    box_ = SkinUtils::getInstance()->builDragonInfo("zxjl_Project");
    if (!box_ || !ani) return;
    box_->setPosition(kBoxInAni);
    ani->addChild(box_);
    playBox("zxjl1");
}

void OnlineLayer::loadDialog() {
    const DialogHelper::RewardDialog d = DialogHelper::loadRewardDialog(this, kDialogZ, qv::Vec2(0.f, 0.f));
    dialog_ = dynamic_cast<qv::ui::Widget*>(d.bg);
    if (!dialog_) {
        QV_LOG("OnlineLayer: \"dialogOnline.csb\" has no \"bg\"");
        return;
    }
    body_ = d.box;
    // Kept because playBoxAni lets the body bounce to this scale each time the dialog opens.
    if (body_) dialogScale_ = d.scale;
    light_ = bodyChild("sp_light");
    if (auto* sure = dynamic_cast<qv::ui::Button*>(bodyChild("btn_sure"))) {
        Utils::getInstance()->changeBtnRender(sure);
        sure->addClickEventListener([this](qv::Ref*) { onCollect(); });
    }
    if (auto* close = dynamic_cast<qv::ui::Button*>(bodyChild("btn_close")))
        close->addClickEventListener([this](qv::Ref*) { onCloseDialog(); });
}

qv::Node* OnlineLayer::bodyChild(const char* name) const { return body_ ? body_->getChildByName(name) : nullptr; }

bool OnlineLayer::isDialogShown() const { return dialog_ && dialog_->isVisible(); }

// ---- the clock

void OnlineLayer::onEnter() {
    BaseFrame::onEnter();
    // The count resumes from the stored value on each entry, and the state check that follows
    // depends on it.
    onlineSeconds_ = ConfigData::getInstance()->getOnlineTime();
    checkAndStartTimer();
    // Every frame, so that the icon is gone in the very frame a dialog opens over the screen.
    schedule([this](float) { refreshCover(); }, kCoverKey);
}

void OnlineLayer::onExit() {
    // The seconds need no saving here, since each tick has already stored them.
    unschedule(kTimerKey);
    unschedule(kCoverKey);
    BaseFrame::onExit();
}

void OnlineLayer::checkAndStartTimer() {
    ConfigData* data = ConfigData::getInstance();
    // A negative duration means there is no stage left to wait for, so no timer is started.
    if (data->getOnlineDurTimeByIndex(data->getOnlineRewardIdx()) < 0) {
        initShowStates(kStateDone);
        return;
    }
    // One tick is one second of play, however long the frame that carried it.
    schedule(
        [this](float) {
            // Counted before the check, so the countdown shows the new second and a stage turns
            // ready on the tick that completes it.
            ++onlineSeconds_;
            checkAndShow();
            ConfigData::getInstance()->saveToLocalOnlineTime(onlineSeconds_);
        },
        1.f, kTimerKey);
    // Run at once as well, otherwise the icon would keep its old look until the first second had
    // passed.
    checkAndShow();
}

void OnlineLayer::checkAndShow() {
    ConfigData* data = ConfigData::getInstance();
    // With a duration of 300, a count of 180 means waiting and a countdown of 00:02:00; a count of
    // 300 means ready. The timer goes on counting while a reward waits and stops when no stage is
    // left.
    const int d = data->getOnlineDurTimeByIndex(data->getOnlineRewardIdx());
    if (d < 0) {
        initShowStates(kStateDone);
        unschedule(kTimerKey);
    } else if (onlineSeconds_ < d) {
        initShowStates(kStateWaiting);
    } else {
        initShowStates(kStateReady);
        // Reached on each tick while the stage is ready. runShow ignores the call unless the icon
        // is near its rest position, so an icon already out is not moved again.
        runShow();
    }
    if (state_ == kStateWaiting && d - onlineSeconds_ >= 0 && countdown_) countdown_->setString(clock(d - onlineSeconds_));
    data->saveToLocalOnlineTime(onlineSeconds_);
}

void OnlineLayer::playBox(const std::string& animation) {
    if (!box_) return;
    box_->play(animation, 0);
    // Remembered because initShowStates compares names before starting an animation.
    boxAni_ = animation;
}

void OnlineLayer::initShowStates(int state) {
    state_ = state;
    if (!icon_) return;
    // Everything is hidden first and then shown as the state needs, so the countdown plate appears
    // in the waiting state alone.
    for (qv::Node* child : icon_->getChildren()) child->setVisible(false);
    qv::Node* ani = icon_->getChildByName("ani");
    if (ani) ani->setVisible(true);
    if (state == kStateWaiting) {
        if (qv::Node* plate = icon_->getChildByName("pic_01")) plate->setVisible(true);
        // The tick comes here each second; starting the same animation again would throw it back
        // to its first frame every time.
        if (boxAni_ != "zxjl1") playBox("zxjl1");
    } else if (state == kStateReady) {
        if (boxAni_ != "zxjl2") playBox("zxjl2");
    } else {
        playBox("zxjl1");
    }
}

// ---- sliding

qv::Vec2 OnlineLayer::restFor(int screen) const {
    // With a visible width of 720, screen 0 rests at 720, fully in view, and the other screens at
    // 820.
    return {visibleSize_.width + (screen == 0 ? 0.f : kOutOfScreen), visibleOrigin_.y + kRestY};
}

void OnlineLayer::updatePos(const int& where) {
    // While the first appearance is running the call is dropped, not postponed, so that slide
    // reaches its end.
    if (!mayReposition_ || !icon_) return;
    screen_ = where;
    expanded_ = false;
    rest_ = restFor(where);
    // A slide still under way would pull the icon off the position set below, and its callback
    // would change expanded_ later.
    icon_->stopAllActions();
    icon_->setTouchEnabled(true);
    icon_->setPosition(rest_);
    // Screens 1 and 2 go without the icon while a newcomer is still being led; other screens keep
    // it.
    const bool tutorial = (where == 1 || where == 2) && ConfigData::getInstance()->isNewComerNeedLedPass();
    iconWanted_ = !tutorial;
    refreshCover();
}

void OnlineLayer::refreshCover() {
    // The widget's own dialog is not one that covers it.
    covered_ = !isDialogShown() && scene() && scene()->isFrontDialogOpen();
    showIcon();
}

void OnlineLayer::showIcon() {
    // The two reasons for hiding are kept apart, so closing a dialog does not bring back an icon
    // that updatePos wanted hidden.
    if (icon_) icon_->setVisible(iconWanted_ && !covered_);
}

void OnlineLayer::onShow() { setVisible(true); }

void OnlineLayer::onLeft() { setVisible(false); }

// Tells whether a slide was started. On screen 0 the rest position is already the visible one.
// Elsewhere the icon must be within 10 of its rest, which rules out one that is out, 100 away, or
// well on its way. expanded_ changes when the slide ends, not when it begins.
bool OnlineLayer::runShow() {
    if (screen_ == 0 || !icon_ || std::fabs(icon_->getPositionX() - rest_.x) > 10.f) return false;
    icon_->runAction(qv::Sequence::create(qv::MoveTo::create(0.2f, {visibleSize_.width, rest_.y}),
                                          qv::CallFunc::create([this] { expanded_ = true; })));
    return true;
}

void OnlineLayer::runHide() {
    // A ready icon stays out, so that the reward remains in view.
    if (screen_ == 0 || state_ == kStateReady || !icon_) return;
    icon_->runAction(qv::Sequence::create(qv::MoveTo::create(0.15f, rest_), qv::CallFunc::create([this] { expanded_ = false; })));
}

void OnlineLayer::doFirsAppearAni(bool withAnimation) {
    screen_ = withAnimation ? 1 : 0;
    rest_ = restFor(screen_);
    if (!icon_) return;
    // Holds off updatePos until the last step of the sequence, which is the one that allows it
    // again.
    mayReposition_ = false;
    icon_->stopAllActions();
    // Starts 220 past the edge, waits 0.6 and slides in over 0.4. It ends flush with the edge on
    // either screen, which is why expanded_ is set there.
    icon_->setPosition(visibleSize_.width + kFirstAppearFrom, rest_.y);
    icon_->runAction(qv::Sequence::create(qv::DelayTime::create(0.6f), qv::MoveTo::create(0.4f, {visibleSize_.width, rest_.y}),
                                          qv::CallFunc::create([this] {
                                              expanded_ = true;
                                              mayReposition_ = true;
                                          })));
}

// ---- the icon

void OnlineLayer::onIconTap() {
    // A dialog opened earlier in this frame: the tap belongs to its mask, not to the icon.
    refreshCover();
    if (covered_) return;
    ConfigData* data = ConfigData::getInstance();
    Utils* utils = Utils::getInstance();
    const std::string& tip = Strings::text(kTips[state_ == kStateDone ? 1 : 0]);
    if (!expanded_) {
        // A collapsed icon slides out and, if its stage is ready, the same tap carries on to open
        // the reward. The sound is played only when a slide really starts.
        if (runShow()) data->playEffect(Sound::kButton);
    } else if (state_ != kStateReady) {
        // An expanded icon with nothing to give slides back and tells why: the first tip while
        // waiting, the second when all stages are taken. The guard keeps repeated taps from
        // stacking tips.
        data->playEffect(Sound::kButton);
        runHide();
        utils->trigerSystemTip(tip, 1.f, 0);
        utils->protectLayoutClickMore(icon_, 2.f);
        return;
    }
    if (state_ != kStateReady) {
        // One tip a tap: an expanded icon on the menu already gave it above.
        if (screen_ == 0) {
            utils->trigerSystemTip(tip, 1.f, 0);
            utils->protectLayoutClickMore(icon_, 2.f);
        }
        return;
    }
    // The count goes on while the dialog is open, so the state is still ready; these tests stop a
    // second tap from drawing another reward for the same stage.
    if (isDialogShown() || stageOpen_) return;
    data->playEffect(Sound::kButton);
    if (!produceReward()) return;
    // nextIndex_ is already one ahead, so one less is the stage being given.
    data->GA_getOnlineRewardByType(nextIndex_ - 1);
    stageOpen_ = true;
    playBoxAni();
    checkAndShow();
}

// ---- the reward

bool OnlineLayer::produceReward() {
    ConfigData* data = ConfigData::getInstance();
    const int a = data->getOnlineRewardIdx();
    const int b = data->getOnlineRewardLongIdx();
    nextIndex_ = kStageCount;
    // The stage must lie from 0 up to, but not including, the stage count held in the data.
    // Otherwise nothing is drawn and the tap ends there.
    if (a < 0 || a >= b) return false;
    nextIndex_ = a + 1;
    coins_ = hints_ = 0;
    skins_.clear();
    int skinCount = 0;
    // Asks for one stage, from a up to a + 1: index 2 passes 2 and 3 and leaves nextIndex_ at 3.
    // The totals are zeroed beforehand so nothing carries over from an earlier stage.
    data->getTotalRewardByTwo(a, a + 1, coins_, skinCount, hints_);
    // With every cat owned there is none left to give: the stage then gives what else it has.
    if (skinCount > 0) skins_ = data->getRandomCatIndexByNum(skinCount);
    if (qv::Node* panel = bodyChild("panel_0")) {
        // Clears the cat of an earlier reward. If several skins are given, the panel pictures the
        // first one.
        panel->removeAllChildren();
        if (!skins_.empty()) {
            const int k = skins_.front();
            SkinUtils* su = SkinUtils::getInstance();
            qv::SkeletonNode* tail = su->builDragonInfo(SkinUtils::getDragonTailDataName(k));
            qv::SkeletonNode* head = su->builDragonInfo(SkinUtils::getDragonHeadDataName(k));
            // The tail is added before the head, so the head is drawn over it.
            if (tail) {
                tail->setPosition(kCatInPanel);
                tail->play(SkinUtils::getDragonTailIdleNameByIndex(k), 0);
                panel->addChild(tail);
            }
            if (head) {
                head->setPosition(kCatInPanel);
                head->play(SkinUtils::getDragonHeadIdleNameByIndex(k), 0);
                panel->addChild(head);
            }
        }
    }
    showRewardLayer();
    return true;
}

// Writes the numbers and sets positions but leaves all these parts hidden; playInBoxAni brings
// them in. It needs coins_, hints_ and skins_ already filled.
void OnlineLayer::showRewardLayer() {
    for (const char* name : {"sp_01", "sp_04", "atlas_01", "sp_06", "sp_07", "atlas_02", "ico_01", "ico_02", "panel_0",
                             "sp_light", "btn_sure"})
        if (qv::Node* n = bodyChild(name)) n->setVisible(false);
    const bool c = coins_ > 0, h = hints_ > 0, s = !skins_.empty();
    qv::Node *sp01 = bodyChild("sp_01"), *sp04 = bodyChild("sp_04"), *at01 = bodyChild("atlas_01");
    qv::Node *sp06 = bodyChild("sp_06"), *sp07 = bodyChild("sp_07"), *at02 = bodyChild("atlas_02");
    if (auto* a = dynamic_cast<qv::ui::TextAtlas*>(at01)) a->setString(std::to_string(coins_));
    if (auto* a = dynamic_cast<qv::ui::TextAtlas*>(at02)) a->setString(std::to_string(hints_));
    // Both amounts share one line, hints on the left and coins on the right. A single amount moves
    // to the middle instead.
    if (c && h) {
        place(sp01, 393, 64), place(sp04, 436, 70), place(at01, 444, 70);
        place(sp06, 192, 69), place(sp07, 235, 70), place(at02, 243, 70);
    } else if (c) {
        place(sp01, 293, 69), place(sp04, 336, 70), place(at01, 344, 70);
    } else if (h) {
        place(sp06, 293, 69), place(sp07, 336, 70), place(at02, 344, 70);
    }
    qv::Node *hint = bodyChild("ico_01"), *coin = bodyChild("ico_02"), *panel = bodyChild("panel_0");
    // The fullest combination is tested first, because coins with hints would match it as well and
    // leave the cat's panel where it was.
    if (c && h && s) place(hint, 144, 264), place(coin, 512, 265), place(panel, 320, 257);
    else if (c && h) place(hint, 220, 257), place(coin, 436, 252);
    else if (c && s) place(coin, 220, 257), place(panel, 445, 257);
    else if (c) place(coin, 329, 257);
    else if (h && s) place(hint, 205, 257), place(panel, 450, 257);
    else if (h) place(hint, 329, 257);
    else if (s) place(panel, 320, 257);
}

void OnlineLayer::playBoxAni() {
    if (!dialog_ || !body_) return;
    dialog_->setVisible(true);
    // The contents start once the body's pop has ended, so they do not compete with it.
    DialogHelper::popIn(body_, DialogHelper::bounce(dialogScale_), qv::CallFunc::create([this] { playInBoxAni(); }));
}

void OnlineLayer::playInBoxAni() {
    if (light_) {
        light_->stopAllActions();
        light_->setRotation(0.f);
        // RotateTo aims at a fixed angle, so the rotation goes back to 0 after each half turn;
        // otherwise the next round would already be at 180 and stand still.
        light_->runAction(qv::RepeatForever::create(qv::Sequence::create(
            qv::RotateTo::create(3.f, 180.f), qv::CallFunc::create([this] { light_->setRotation(0.f); }))));
        // A separate action beside the endless turning, since nothing placed after that one would
        // get its turn.
        light_->runAction(qv::Sequence::create(qv::DelayTime::create(0.2f), qv::Show::create()));
    }
    const bool c = coins_ > 0, h = hints_ > 0, s = !skins_.empty();
    qv::Node *hint = bodyChild("ico_01"), *coin = bodyChild("ico_02"), *panel = bodyChild("panel_0");
    std::vector<qv::Node*> order;
    if (c && h && s) order = {panel, hint, coin};
    else if (h && s) order = {hint, panel};
    else if (h && c) order = {hint, coin};
    else if (c && s) order = {coin, panel};
    else if (c) order = {coin};
    else if (h) order = {hint};
    else if (s) order = {panel};
    if (order.empty()) return;
    float at = 0.f;
    for (qv::Node* n : order) {
        // A missing picture is passed over without using up its 0.2, so the others follow on
        // without a gap.
        if (!n) continue;
        DialogHelper::popInAfter(n, DialogHelper::bounce(1.f), at);
        at += 0.2f;
    }
    std::vector<qv::Node*> lines;
    if (h) lines.insert(lines.end(), {bodyChild("sp_06"), bodyChild("sp_07"), bodyChild("atlas_02")});
    if (c) lines.insert(lines.end(), {bodyChild("sp_01"), bodyChild("sp_04"), bodyChild("atlas_01")});
    lines.push_back(bodyChild("btn_sure"));
    // at - 0.2 is the start of the last pop. Three pictures leave at on 0.6, so amounts and the
    // collect button appear after 0.4 + 0.43 + 0.4 = 1.23; a single picture gives 0.83. The list
    // is captured by copy because it must outlive this call.
    body_->runAction(qv::Sequence::create(qv::DelayTime::create(at - 0.2f + 0.43f + 0.4f), qv::CallFunc::create([lines] {
                                              for (qv::Node* n : lines)
                                                  if (n) n->setVisible(true);
                                          })));
}

void OnlineLayer::hideDialog() {
    if (dialog_) dialog_->setVisible(false);
    if (light_) {
        light_->stopAllActions();
        light_->setVisible(false);
    }
    // Drops the pending reveal of amounts and button, which could otherwise show up after an early
    // close.
    if (body_) body_->stopAllActions();
}

void OnlineLayer::finishStage() {
    // Makes a repeated tap on close harmless: without an open stage no index is stored.
    if (!stageOpen_) return;
    stageOpen_ = false;
    // The index must be stored before checkAndShow below, which reads it back to find the next
    // stage's duration. onlineSeconds_ is not reset, so that stage is measured against the same
    // running count.
    if (nextIndex_ >= 1 && nextIndex_ <= kStageCount) ConfigData::getInstance()->saveToLocalOnlineIdx(nextIndex_);
    coins_ = hints_ = 0;
    skins_.clear();
    hideDialog();
    runHide();
    checkAndShow();
}

void OnlineLayer::onCollect() {
    if (!stageOpen_) return;
    ConfigData::getInstance()->playEffect(Sound::kButton);
    std::vector<int> skins = skins_;
    {
        // The present and the stage it closes are stored together.
        qv::UserDefault::Batch present;
        // Comes before finishStage, which clears the coins, hints and skins being handed over.
        ConfigData::getInstance()->updateOnlinePresent(coins_, hints_, skins);
        finishStage();
    }
    // The scene's numbers are refreshed after the batch has ended.
    if (scene()) scene()->updateAddNumData();
}

void OnlineLayer::onCloseDialog() {
    ConfigData::getInstance()->playEffect(Sound::kButton);
    // Takes the same way out as collecting but without updateOnlinePresent, so the stage is passed
    // and nothing is added.
    finishStage();
}
