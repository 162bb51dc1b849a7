/*
 * Runs the box that fills with the points of each result and opens when the total reaches a
 * threshold. attach() binds it to the screen's nodes once; for each result initShowBox(),
 * firstFrame() and playAniS() follow in that order. From there callbacks lead from step to step:
 * markers fly, the number and bar climb, and playPackPresentAni() draws a reward and starts a
 * frame counter that times the reveal. A reward button ends in stopPlayAnis(), which offers the
 * gift again if enough points remain. The total read from ConfigData already includes the new
 * points, so starting values are found by subtracting added_.
 */
#include "game/screens/ResultBox.h"

#include <algorithm>

#include "engine/scene/ActionInstant.h"
#include "engine/scene/ActionInterval.h"
#include "engine/core/Log.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/system/UserDefault.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Widget.h"
#include "game/play/SkinUtils.h"
#include "game/screens/LevelResultRules.h"
#include "game/match/MatchConfig.h"
#include "game/shell/Utils.h"

namespace {
constexpr const char* kCountKey = "resultBoxCount";
constexpr const char* kFrameKey = "resultBoxFrames";
constexpr const char* kOpenAnimation = "newAnimation";
constexpr const char* kGlowAnimation = "newAnimation_2";
// The gift lies below the mask, while the reward panel and the opened box lie above it.
constexpr int kGiftZ = 5;
constexpr int kMaskZ = 100;
constexpr int kRewardPanelZ = 101;
constexpr int kOpenBoxZ = 102;
const qv::Vec2 kGiftAt{570.f, 520.f};
const qv::Vec2 kOpenBoxAt{325.f, 400.f};
// Head and tail are separate animations placed at this same point, so that they join into one cat.
const qv::Vec2 kSkinInHolder{110.f, 110.f};

qv::Node* child(qv::Node* parent, const char* name) { return parent ? parent->getChildByName(name) : nullptr; }

void show(qv::Node* node, bool on) {
    if (node) node->setVisible(on);
}

// Shows `node` at `from` and scale s0, then moves and scales it in two steps at once.
void popOut(qv::Node* node, qv::Vec2 from, float s0, qv::Vec2 to1, float s1, float t1, qv::Vec2 to2, float s2, float t2) {
    if (!node) return;
    // An earlier move still running would pull against the new one.
    node->stopAllActions();
    node->setVisible(true);
    node->setPosition(from);
    node->setScale(s0);
    node->runAction(qv::Sequence::create(qv::Spawn::create(qv::MoveTo::create(t1, to1), qv::ScaleTo::create(t1, s1)),
                                         qv::Spawn::create(qv::MoveTo::create(t2, to2), qv::ScaleTo::create(t2, s2))));
}
}  // namespace

void ResultBox::attach(qv::Node* screen, qv::Node* panel, float panelScale, std::function<void(qv::Ref*)> onButton) {
    screen_ = screen;
    panel_ = panel;
    if (!panel_) return;
    for (int i = 0; i < kMarkers; ++i) {
        const std::string name = "gp_s_" + std::to_string(i);
        markers_[i] = panel_->getChildByName(name);
        // The layout is the only source for where the markers start; initProgressShow() puts them
        // back there before the next flight.
        if (markers_[i]) homes_[i] = markers_[i]->getPosition();
    }
    boxIcon_ = child(panel_, "spr_01");
    pointsNum_ = child(panel_, "atlas_05");
    thresholdNum_ = child(panel_, "atlas_06");
    introActive_ = child(panel_, "introducBox");
    introIdle_ = child(panel_, "introducBox_0");
    package_ = dynamic_cast<qv::ui::Widget*>(child(panel_, "btn_package"));
    rewardPanel_ = child(panel_, "Panel_2");
    mask_ = child(panel_, "Panel_3");

    // The bar fills from the left over the picture the layout placed.
    if (auto* placed = dynamic_cast<qv::Sprite*>(child(panel_, "progress"))) {
        // The layout holds a plain sprite, which cannot be filled by percentage, so a timer with
        // the same picture takes over its place, anchor, name and order.
        bar_ = qv::ProgressTimer::create(qv::Sprite::createWithSpriteFrame(placed->getSpriteFrame()));
        bar_->setType(qv::ProgressTimer::Type::Bar);
        bar_->setMidpoint({0.f, 0.f});
        bar_->setBarChangeRate({1.f, 0.f});
        bar_->setPosition(placed->getPosition());
        bar_->setAnchorPoint(placed->getAnchorPoint());
        bar_->setName("progress");
        // Read before the sprite is removed, since removal may free it.
        const int z = placed->getLocalZOrder();
        placed->removeFromParent();
        panel_->addChild(bar_, z);
    }

    // The mask covers the whole screen whatever the panel's scale.
    if (mask_) {
        const Utils* utils = Utils::getInstance();
        // The mask hangs under the scaled panel, so it gets the inverse scale: a panel at 0.5
        // gives the mask 2, and the two cancel out. A scale of zero or less counts as 1 to keep
        // the division valid.
        const float s = panelScale > 0.f ? panelScale : 1.f;
        mask_->setScale(1.f / s);
        mask_->setContentSize(utils->getVisibleSize());
        mask_->setPosition(panel_->convertToNodeSpace(utils->getVisibleOrigin()));
        mask_->setLocalZOrder(kMaskZ);
    }
    if (rewardPanel_) rewardPanel_->setLocalZOrder(kRewardPanelZ);

    SkinUtils* skins = SkinUtils::getInstance();
    gift_ = skins->builDragonInfo("jiesuan_libao");
    if (gift_) {
        gift_->setPosition(kGiftAt);
        panel_->addChild(gift_, kGiftZ);
    }
    if (package_) {
        // The gift only shows the picture; this widget, one step above it, takes the press.
        package_->setLocalZOrder(kGiftZ + 1);
        package_->addClickEventListener([this](qv::Ref*) { onClickPackage(); });
    }
    openBox_ = skins->builDragonInfoEx("Armature1", "longgu_kaibaoxiang");
    if (openBox_) {
        openBox_->setPosition(kOpenBoxAt);
        panel_->addChild(openBox_, kOpenBoxZ);
        openBox_->setVisible(false);
    }
    for (const char* name : {"btn_sure", "btn_use"}) {
        auto* button = dynamic_cast<qv::ui::Button*>(child(rewardPanel_, name));
        if (!button) continue;
        // The fifth letter tells the two names apart: 's' in btn_sure, 'u' in btn_use.
        button->setTag(name[4] == 's' ? kTagSure : kTagUse);
        button->carryOntoFace("ico", name[4] == 's' ? qv::Vec2(157.f, 81.f) : qv::Vec2(162.f, 82.f));
        button->addClickEventListener(onButton);
    }
    if (!bar_ || !pointsNum_ || !thresholdNum_ || !boxIcon_ || !rewardPanel_ || !mask_ || !markers_[2])
        QV_LOG("ResultBox: \"overLayer.csb\" lacks some of the result box's widgets");
}

qv::Node* ResultBox::widget(const std::string& name) const {
    // Looks at direct children only, and in the reward panel first, so a name present in both
    // gives the reward panel's node.
    if (qv::Node* n = child(rewardPanel_, name.c_str())) return n;
    return child(panel_, name.c_str());
}

int ResultBox::total() const { return ConfigData::getInstance()->getEvalueSNum(); }

void ResultBox::initShowBox(int pointsBefore, int added, bool ready) {
    before_ = pointsBefore;
    // A negative number counts as no points, so nothing flies and the bar cannot run backwards.
    added_ = std::max(0, added);
    ready_ = ready;
    opening_ = false;
    frame_ = 0;
    // Both timers are stopped here as well as in onLeft(), because one still running would count
    // or reveal into the new result.
    if (screen_) screen_->unschedule(kFrameKey);
    if (pointsNum_) pointsNum_->unschedule(kCountKey);
    const bool match = MatchConfig::getInstance()->isMatchBeingActived();
    show(introActive_, match);
    show(introIdle_, !match);
    show(mask_, false);
    // Everything in the reward panel starts hidden; popReward() and showCaption() turn on what the
    // draw needs.
    if (rewardPanel_)
        for (qv::Node* n : rewardPanel_->getChildren()) {
            n->stopAllActions();
            n->setVisible(false);
        }
    show(rewardPanel_, false);
    if (openBox_) {
        openBox_->gotoAndStopByFrame(kOpenAnimation, 0);
        openBox_->setVisible(false);
    }
    initProgressShow();
}

void ResultBox::initProgressShow() {
    const int threshold = ConfigData::getInstance()->getOverRightNum();
    qv::ui::setNumberText(thresholdNum_, threshold);
    // Number and bar start from the points before this result: a total of 7 with 3 added starts at
    // 4, and the climb is played later.
    shownPoints_ = before_;
    qv::ui::setNumberText(pointsNum_, before_);
    if (bar_) {
        bar_->stopAllActions();
        bar_->setPercentage(LevelResultRules::barPercent(total() - added_, threshold));
    }
    for (int i = 0; i < kMarkers; ++i) {
        if (!markers_[i]) continue;
        markers_[i]->stopAllActions();
        markers_[i]->setVisible(false);
        markers_[i]->setPosition(homes_[i]);
    }
}

void ResultBox::firstFrame() {
    if (gift_) {
        gift_->setVisible(true);
        gift_->play("libao1", 0);
    }
    // Stays untouchable until showGift() finds another box due; the first box opens by itself at
    // the end of the count.
    if (package_) package_->setTouchEnabled(false);
}

void ResultBox::playAniS() {
    // Without new points there is nothing to fly or count, but earlier points may still be enough
    // for a box.
    if (added_ == 0) {
        playPackPresentAni();
        return;
    }
    // One marker flies for each point, up to the number of markers; further points show only in
    // the count.
    const int flying = std::min(added_, kMarkers);
    const qv::Vec2 target = boxIcon_ ? boxIcon_->getPosition() : qv::Vec2();
    for (int i = 0; i < flying; ++i) {
        qv::Node* m = markers_[i];
        if (!m) continue;
        // The markers fly at the same time, so only the last one may start the next step;
        // otherwise the count would be started once per marker.
        const bool last = i == flying - 1;
        m->runAction(qv::Sequence::create(
            qv::DelayTime::create(1.0f), qv::Show::create(), qv::MoveBy::create(0.32f, qv::Vec2(0.f, 100.f)),
            qv::MoveTo::create(0.54f, target), qv::Hide::create(), qv::CallFunc::create([this, last] {
                if (!last) return;
                if (!boxIcon_) {
                    playProgressAni();
                    return;
                }
                boxIcon_->runAction(qv::Sequence::create(qv::ScaleTo::create(0.2f, 1.2f), qv::ScaleTo::create(0.1f, 1.0f),
                                                         qv::CallFunc::create([this] { playProgressAni(); })));
            })));
    }
}

void ResultBox::playProgressAni() {
    const int now = total();
    const int threshold = ConfigData::getInstance()->getOverRightNum();
    if (bar_) {
        // Below the threshold the bar glides to its new length in half a second; at or above it,
        // the bar is full at once.
        if (now < threshold) {
            bar_->setPercentage(LevelResultRules::barPercent(now - added_, threshold));
            bar_->runAction(qv::ProgressTo::create(0.5f, LevelResultRules::barPercent(now, threshold)));
        } else {
            bar_->setPercentage(100.f);
        }
    }
    // The number carries the counting timer, so without it the count is skipped and the box is
    // checked directly.
    if (!pointsNum_) {
        playPackPresentAni();
        return;
    }
    shownPoints_ = now - added_;
    // The count takes about 0.3 seconds whatever the points: 3 points give a step of 0.1. The max
    // keeps zero out of the division.
    const float step = 0.3f / static_cast<float>(std::max(1, added_));
    pointsNum_->schedule(
        [this, now](float) {
            if (shownPoints_ < now) ++shownPoints_;
            qv::ui::setNumberText(pointsNum_, shownPoints_);
        },
        step, kCountKey);
    // After half a second the final number is set, even if slow frames held the count back, and
    // only then may the box open.
    pointsNum_->runAction(qv::Sequence::create(qv::DelayTime::create(0.5f), qv::CallFunc::create([this, now] {
                                                   pointsNum_->unschedule(kCountKey);
                                                   shownPoints_ = now;
                                                   qv::ui::setNumberText(pointsNum_, now);
                                                   playPackPresentAni();
                                               })));
}

void ResultBox::playPackPresentAni() {
    ConfigData* data = ConfigData::getInstance();
    // One box at a time: a press of the gift while one is opening opens nothing more.
    if (opening_ || total() < data->getOverRightNum()) return;
    opening_ = true;
    {
        // The opening is counted and the reward drawn in one batch before anything moves; the
        // animation only shows what reward_ holds.
        qv::UserDefault::Batch opening;
        data->updatOverClickNum(1, true);
        reward_ = data->produceOverReward();
    }
    if (reward_.type == 1) loadSkinAniIndex(reward_.skinIndex);
    show(gift_, false);
    if (package_) package_->setTouchEnabled(false);
    if (openBox_) {
        openBox_->setVisible(true);
        openBox_->gotoAndPlayByFrame(kOpenAnimation, 0, 1);
    }
    show(rewardPanel_, true);
    show(mask_, true);
    frame_ = 0;
    if (screen_) screen_->schedule([this](float) { onOpeningFrame(); }, kFrameKey);
}

void ResultBox::onOpeningFrame() {
    // The first call sees 0. The glow frame must be the highest of the three, because the schedule
    // ends there.
    const int f = frame_++;
    if (f == kPopFrame) popReward();
    else if (f == kCaptionFrame) showCaption();
    else if (f == kGlowFrame) {
        if (openBox_) openBox_->play(kGlowAnimation, 0);
        if (screen_) screen_->unschedule(kFrameKey);
    }
}

void ResultBox::popReward() {
    // A reward rises while growing, then settles back larger. Hints go from 455 up to 560 in 0.3
    // seconds and down to 460 in 0.4, while the scale runs from 0.4 over 0.6 to 1.2. An unknown
    // type shows nothing.
    switch (reward_.type) {
        case 3:
            popOut(widget("reward_03"), {302.f, 455.f}, 0.4f, {302.f, 560.f}, 0.6f, 0.3f, {302.f, 460.f}, 1.2f, 0.4f);
            break;
        case 2:
            popOut(widget("reward_02"), {301.f, 460.f}, 0.35f, {301.f, 580.f}, 0.6f, 0.2f, {301.f, 480.f}, 1.0f, 0.3f);
            break;
        case 1:
            // Scaling works around the anchor, so the middle is used to let the cat grow evenly.
            if (qv::Node* holder = widget("reward_01")) holder->setAnchorPoint({0.5f, 0.5f});
            popOut(widget("reward_01"), {202.f, 370.f}, 0.3f, {202.f, 500.f}, 0.6f, 0.3f, {202.f, 400.f}, 1.0f, 0.4f);
            popOut(widget("new_skin"), {302.f, 680.f}, 0.3f, {302.f, 780.f}, 0.6f, 0.3f, {302.f, 680.f}, 1.0f, 0.4f);
            break;
        default: break;
    }
}

void ResultBox::showCaption() {
    const auto place = [this](const char* name, float x, float y) {
        qv::Node* n = child(rewardPanel_, name);
        if (!n) return n;
        n->setVisible(true);
        n->setPosition(x, y);
        return n;
    };
    // A new cat gets only the use button, so this reward is closed by putting the cat on.
    if (reward_.type == 1) {
        place("btn_use", 295.f, 100.f);
        return;
    }
    // Coins and hints alike; a draw of nothing still gets its button, so the mask can close.
    place("btn_sure", 295.f, 100.f);
    if (reward_.type == 3) {
        place("sp_02", 248.f, 221.f);
        place("sp_05", 302.f, 221.f);
        qv::ui::setNumberText(place("atlas_02", 313.f, 222.f), reward_.tipNum);
    } else if (reward_.type == 2) {
        place("sp_01", 248.f, 221.f);
        place("sp_04", 302.f, 221.f);
        qv::ui::setNumberText(place("atlas_01", 313.f, 222.f), reward_.coinNum);
    }
}

void ResultBox::loadSkinAniIndex(int skin) {
    qv::Node* holder = child(rewardPanel_, "reward_01");
    if (!holder) return;
    // The cat of an earlier box would otherwise stay in the holder with the new one.
    holder->removeAllChildren();
    SkinUtils* skins = SkinUtils::getInstance();
    qv::SkeletonNode* tail = skins->builDragonInfo(SkinUtils::getDragonTailDataName(skin));
    qv::SkeletonNode* head = skins->builDragonInfo(SkinUtils::getDragonHeadDataName(skin));
    if (tail) {
        tail->setPosition(kSkinInHolder);
        tail->setScale(1.2f);
        holder->addChild(tail, 0);
        tail->play(SkinUtils::getDragonTailIdleNameByIndex(skin), 0);
    }
    if (head) {
        head->setPosition(kSkinInHolder);
        head->setScale(1.2f);
        holder->addChild(head, 1);
        head->play(SkinUtils::getDragonHeadIdleNameByIndex(skin), 0);
    }
}

void ResultBox::onClickEvt(int tag) {
    if (tag != kTagUse && tag != kTagSure) return;
    ConfigData::getInstance()->playEffect(Sound::kButton);
    // Without a cat in reward_ the press only closes the panel.
    if (tag == kTagUse && reward_.type == 1 && reward_.skinIndex > 0) {
        SkinUtils::getInstance()->changeSkin(reward_.skinIndex);
        ConfigData::getInstance()->GA_changeSkin();
    }
    stopPlayAnis();
}

void ResultBox::stopPlayAnis() {
    // The press can come before the glow frame; the counter would then start the glow on a box
    // already hidden.
    if (screen_) screen_->unschedule(kFrameKey);
    // Released before the gift is offered again, or its next press would be refused.
    opening_ = false;
    if (openBox_) {
        openBox_->gotoAndStopByFrame(kOpenAnimation, 0);
        openBox_->setVisible(false);
    }
    show(rewardPanel_, false);
    show(mask_, false);
    // Read anew, because the opening may have changed it.
    const int threshold = ConfigData::getInstance()->getOverRightNum();
    showGift();
    qv::ui::setNumberText(thresholdNum_, threshold);
    if (bar_) {
        bar_->stopAllActions();
        bar_->setPercentage(LevelResultRules::barPercent(total(), threshold));
    }
}

void ResultBox::showGift() {
    // With 25 points against a threshold of 20 another box is due, and the gift switches its
    // animation and accepts a press; with 15 it does neither.
    const bool another = total() >= ConfigData::getInstance()->getOverRightNum();
    if (gift_) {
        gift_->setVisible(true);
        gift_->play(another ? "libao2" : "libao1", 0);
    }
    if (package_) package_->setTouchEnabled(another);
}

void ResultBox::onClickPackage() {
    ConfigData::getInstance()->playEffect(Sound::kButton);
    // ready_ holds the state when the result came in; playPackPresentAni() tests the current total
    // again.
    if (!ready_ || opening_ || !gift_) return;
    // The box opens 0.2 seconds after the press. A second press in that time starts another pulse,
    // but its callback finds opening_ set and opens nothing.
    gift_->runAction(qv::Sequence::create(qv::ScaleTo::create(0.1f, 1.2f), qv::ScaleTo::create(0.1f, 1.0f),
                                          qv::CallFunc::create([this] { playPackPresentAni(); })));
}

void ResultBox::onLeft() {
    // The frame counter runs on the screen's node, so stopping the box's own nodes would not end
    // it.
    if (screen_) screen_->unschedule(kFrameKey);
    if (pointsNum_) {
        pointsNum_->unschedule(kCountKey);
        pointsNum_->stopAllActions();
    }
    for (qv::Node* m : markers_)
        if (m) m->stopAllActions();
    // The icon's pulse ends by starting the count, so stopping the markers alone is not enough.
    if (boxIcon_) boxIcon_->stopAllActions();
    if (openBox_) {
        openBox_->gotoAndStopByFrame(kOpenAnimation, 0);
        openBox_->setVisible(false);
    }
    // An opening cut short counts as over, which lets the next result open a box; its reward was
    // drawn at the start.
    opening_ = false;
}
