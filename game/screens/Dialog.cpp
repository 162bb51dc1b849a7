/*
 * Runs a reward box: a gift button opens a dialog, an opening draws a reward, and the box animates
 * into a result card. The button's click goes through loadNormalDialog, which builds the widgets
 * once, and resetNoralDialog, which puts them back to the unopened look. onOpenType stores the
 * draw in reward_ and starts playOpenAni, whose last step calls onShowPresent to fill the card
 * from reward_. The result buttons end in onClickResult, which hides the dialog and may put on the
 * skin that was won. Widgets that were not found stay null, so the steps test them before use.
 */
#include "game/screens/Dialog.h"

#include <cstdio>

#include "engine/scene/ActionInstant.h"
#include "engine/scene/ActionInterval.h"
#include "engine/core/Log.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/system/UserDefault.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "game/data/Strings.h"
#include "game/platform/AdSlots.h"
#include "game/play/BoardGeometry.h"
#include "game/play/SkinUtils.h"
#include "game/shell/DialogHelper.h"
#include "game/shell/Utils.h"

namespace {
constexpr int kGiftZ = 1;
constexpr int kLightTurnTag = 0x5101;
constexpr int kShakeTag = 0x5102;
constexpr float kLightY = 258.f;
// The light sits 20 lower behind a skin, whose card is also 72 taller than the one for coins.
constexpr float kLightSkinY = 238.f;
const qv::Size kCardCoins{587.f, 298.f};
const qv::Size kCardSkin{587.f, 370.f};
const qv::Vec2 kSkinInHolder{110.f, 110.f};
const qv::Color4B kOpenOutline{255, 165, 0, 255};

// Passes a null parent on as a null child, so a missing panel makes the lookups below it come out
// null instead of crashing.
qv::Node* child(qv::Node* parent, const char* name) { return parent ? parent->getChildByName(name) : nullptr; }

void show(qv::Node* node, bool on) {
    if (node) node->setVisible(on);
}
}  // namespace

void Dialog::initWithParent(qv::Layer* parent) {
    // Without a parent there is no gift button, and loadNormalDialog builds nothing either.
    parent_ = parent;
    if (!parent_) return;
    Utils* utils = Utils::getInstance();
    giftLayout_ = qv::ui::Layout::create();
    giftLayout_->setName("reward_gift");
    giftLayout_->setContentSize({100.f, 100.f});
    giftLayout_->setAnchorPoint({0.f, 0.f});
    giftLayout_->setTouchEnabled(true);
    const qv::Vec2 origin = utils->getVisibleOrigin();
    const qv::Size visible = utils->getVisibleSize();
    // On the main screen the button hangs from the vertical middle: with the origin at 0 and a
    // height of 1280 its y is 640 - 170 = 470. Elsewhere it is placed down from the top edge.
    if (tag_ == kTagMain)
        giftLayout_->setPosition(utils->getFullWithPosX() - 150.f, origin.y + visible.height * 0.5f - 170.f);
    else
        giftLayout_->setPosition(utils->getFullWithPosX() - 130.f, utils->getFullHieghtPosY() - board::kGiftBelowTop);
    parent_->addChild(giftLayout_, kGiftZ);
    giftAni_ = SkinUtils::getInstance()->builDragonInfo("jxlb_Project");
    if (giftAni_) {
        giftAni_->setPosition(50.f, 40.f);
        giftLayout_->addChild(giftAni_);
        giftAni_->play("libao1", 0);
    }
    utils->scaleRefToWindow(giftLayout_);
    // Hidden until setNewcome or checkShowSurpise finds that the player is not a newcomer.
    giftLayout_->setVisible(false);
    // The listener holds this object, which therefore has to live as long as the button can be
    // clicked.
    giftLayout_->addClickEventListener([this](qv::Ref*) {
        ConfigData::getInstance()->playEffect(Sound::kButton);
        onShowDialog();
    });
}

void Dialog::setNewcome(bool newcome) {
    // Remembered because checkShowSurpise runs again after each opening and would otherwise bring
    // the button back for a newcomer.
    newcome_ = newcome;
    show(giftLayout_, !newcome);
}

void Dialog::checkShowSurpise() {
    // "libao2" plays while the day has openings left, "libao1" once they are used up.
    if (giftAni_) giftAni_->play(ConfigData::getInstance()->getTimesRewardADay() <= 0 ? "libao1" : "libao2", 0);
    show(giftLayout_, !newcome_);
}

qv::Node* Dialog::findWidget(const char* name) const { return qv::ui::seekNodeByName(dialog_, name); }

// ---- the dialog

void Dialog::onShowDialog() {
    // Loading comes first, because the reset works on the widget pointers it fills in.
    loadNormalDialog();
    resetNoralDialog();
}

void Dialog::loadNormalDialog() {
    // The dialog is built once and kept. Closing only hides it, so later calls return here.
    if (dialog_ || !parent_) return;
    // The box spans the width, however tall the screen.
    panelScale_ = Utils::getInstance()->getVisibleSize().width / Utils::kDesignWidth;
    const DialogHelper::Dialog d =
        DialogHelper::load("boxOpen.csb", parent_, DialogHelper::boxLayout(kDialogZ, panelScale_, qv::Vec2(0.5f, 0.5f)));
    dialog_ = d.root;
    if (!dialog_) return;
    bg_ = dynamic_cast<qv::ui::Widget*>(d.bg);
    panel_ = d.box;
    light_ = child(panel_, "light");
    gold_ = child(panel_, "ico_gold");
    skinHolder_ = child(panel_, "lay_skin");
    result_ = child(panel_, "Panel_1");
    opening_ = child(panel_, "Panel_2");
    pack_ = child(panel_, "pack_ani");
    if (pack_) pack_->setLocalZOrder(100);
    openBtn_ = dynamic_cast<qv::ui::Button*>(child(opening_, "btn_open_1"));
    if (openBtn_) {
        openText_ = dynamic_cast<qv::ui::Text*>(openBtn_->getChildByName("Text_1"));
        openImg0_ = openBtn_->getChildByName("img_0");
        openImg1_ = openBtn_->getChildByName("img_1");
        Utils::getInstance()->changeBtnRender(openBtn_);
        openBtn_->addClickEventListener([this](qv::Ref*) { onClickOpen(); });
    }
    // The close and sure buttons report 0, which only closes the box; btn_use reports 1, which
    // goes on to the skin.
    if (auto* close = dynamic_cast<qv::ui::Button*>(child(panel_, "btn_close")))
        close->addClickEventListener([this](qv::Ref*) { onClickResult(0); });
    if (auto* sure = dynamic_cast<qv::ui::Button*>(child(result_, "btn_sure"))) {
        sure->carryOntoFace("ico", {157.f, 81.f});
        sure->addClickEventListener([this](qv::Ref*) { onClickResult(0); });
    }
    if (auto* use = dynamic_cast<qv::ui::Button*>(child(result_, "btn_use"))) {
        use->carryOntoFace("ico", {162.f, 82.f});
        use->addClickEventListener([this](qv::Ref*) { onClickResult(1); });
    }
    // Missing widgets are only logged and the dialog stays in use, which is why the later steps
    // keep testing the pointers.
    if (!bg_ || !light_ || !gold_ || !skinHolder_ || !result_ || !opening_ || !pack_ || !openBtn_ || !openText_)
        QV_LOG("Dialog: \"boxOpen.csb\" lacks some of the reward box's widgets");
}

// Undoes what the last opening left behind: the card's picture and size, the height of the light,
// and the box that was shrunk and hidden. Running actions on the box and the light are stopped
// first, so repeated calls do not stack them.
void Dialog::resetNoralDialog() {
    if (!dialog_) return;
    show(gold_, false);
    show(skinHolder_, false);
    if (auto* card = dynamic_cast<qv::ui::ImageView*>(child(result_, "img_bg_0"))) {
        card->loadTexture("dialog/bg.png", qv::ui::TextureResType::Plist);
        card->setContentSize(kCardCoins);
    }
    if (light_) light_->setPositionY(kLightY);
    checkNormalBtnState();
    // Kept in a member because the callback given to popIn reads it later, when the shake is due
    // to start.
    shakeAllowed_ = ConfigData::getInstance()->getTimesRewardADay() > 0;
    if (pack_) {
        pack_->stopAllActions();
        pack_->setVisible(true);
        pack_->setRotation(0.f);
        pack_->setScale(1.f);
    }
    if (light_) {
        light_->stopAllActions();
        light_->setVisible(true);
        light_->setRotation(0.f);
        // Each half turn takes 3 seconds and then goes back to 0, so the angle never grows past
        // 180 however long the dialog stays open.
        auto* turn = qv::RepeatForever::create(qv::Sequence::create(
            qv::RotateBy::create(3.f, 180.f), qv::CallFunc::create([this] { light_->setRotation(0.f); })));
        turn->setTag(kLightTurnTag);
        light_->runAction(turn);
    }
    if (panel_) {
        DialogHelper::popIn(panel_, DialogHelper::grow(1.0f, panelScale_), qv::CallFunc::create([this] {
            if (!shakeAllowed_ || !pack_) return;
            // One round takes 0.9 seconds: 0.5 of rocking between -10 and 10 degrees, ending
            // upright, and 0.4 of rest.
            auto* shake = qv::RepeatForever::create(
                qv::Sequence::create(qv::RotateTo::create(0.1f, -10.f), qv::RotateTo::create(0.15f, 10.f),
                                     qv::RotateTo::create(0.15f, -10.f), qv::RotateTo::create(0.1f, 0.f),
                                     qv::DelayTime::create(0.4f)));
            shake->setTag(kShakeTag);
            pack_->runAction(shake);
        }));
    }
    show(opening_, true);
    show(result_, false);
    show(bg_, true);
    show(dialog_, true);
}

void Dialog::checkNormalBtnState() {
    const int left = ConfigData::getInstance()->getTimesRewardADay();
    char text[32];
    // A negative count is shown as 0. Two 32-bit numbers of up to 11 characters, the slash and the
    // terminator need 24 bytes, so the text fits in 32.
    std::snprintf(text, sizeof text, "%d/%d", left < 0 ? 0 : left, kOpeningsADay);
    if (openText_) openText_->setString(text);
    const bool can = left > 0;
    // Grey is only the look of an empty day; onClickOpen makes its own check and answers with a
    // tip.
    if (openBtn_) openBtn_->setGrayscale(!can);
    qv::setNodeGrayscale(openImg0_, !can);
    qv::setNodeGrayscale(openImg1_, !can);
    if (openText_) {
        if (can) openText_->enableOutline(kOpenOutline, 1.f);
        else openText_->disableEffect();
    }
}

void Dialog::onClickOpen() {
    ConfigData* data = ConfigData::getInstance();
    data->playEffect(Sound::kButton);
    Utils* utils = Utils::getInstance();
    if (data->getTimesRewardADay() <= 0) {
        utils->trigerSystemTip(Strings::text("tip.tryTomorrow"), 1.0f, 0);
        utils->protectLayoutClickMore(openBtn_, 2.0f);
        return;
    }
    // videoPending_ is set only when this request calls back, and onOpenType draws nothing for a
    // video result without it.
    data->requestRewardVideo(AdSlot::kRewardBoxVideo, receiver(), 1, [this, utils] {
        utils->protectLayoutClickMore(openBtn_, 1.0f);
        videoPending_ = true;
    });
}

void Dialog::onOpenType(const int& kind) {
    ConfigData* data = ConfigData::getInstance();
    // Kind 1 draws without a pending video and adds to the open count; it does not take one off
    // the day's openings here, as the other branch does.
    if (kind == 1) {
        // The batch lives to the end of this block, so it spans both the count and the draw.
        qv::UserDefault::Batch opening;
        data->saveToLocalOpenTimes(1, true);
        reward_ = data->produceReward();
    } else {
        // A video pays for the one box it was asked for, and only while the day has one left.
        if (!videoPending_) {
            QV_LOG("Dialog: a video result no opening asked for; nothing is drawn");
            return;
        }
        // Cleared before the day's count is checked, so one request pays for one result at most,
        // even when nothing is drawn.
        videoPending_ = false;
        if (data->getTimesRewardADay() <= 0) {
            QV_LOG("Dialog: no opening left today; nothing is drawn");
            return;
        }
        qv::UserDefault::Batch opening;
        reward_ = data->produceReward();
        data->saveToLocalRewardTimes(-1, true);
    }
    // The reward is already drawn and stored at this point. The animation only presents it, so
    // closing the dialog early does not change the draw.
    playOpenAni(reward_.type, reward_.skinIndex);
    checkShowSurpise();
    checkNormalBtnState();
    data->GA_openSuprisePresent(kind);
}

void Dialog::playOpenAni(int type, int skin) {
    // A result can arrive before the dialog was ever opened, so it is built here if needed.
    loadNormalDialog();
    if (!dialog_) return;
    show(dialog_, true);
    show(bg_, true);
    show(opening_, false);
    show(result_, true);
    // Everything on the card is hidden first; onShowPresent then turns on just the parts that fit
    // the kind of reward.
    if (result_)
        for (qv::Node* n : result_->getChildren()) n->setVisible(false);
    if (pack_) {
        // Also ends the endless shake, which would otherwise go on turning the box while it
        // shrinks.
        pack_->stopAllActions();
        pack_->setVisible(true);
        pack_->setScale(1.f);
        pack_->setRotation(0.f);
        // The box swells for 0.3 seconds, shrinks for 0.15 and is gone at 0.45, just before the
        // prize starts to grow at 0.5.
        pack_->runAction(
            qv::Sequence::create(qv::ScaleTo::create(0.3f, 1.2f), qv::ScaleTo::create(0.15f, 0.2f), qv::Hide::create()));
    }
    qv::Node* item = nullptr;
    if (type == 1) {
        if (light_) light_->setPositionY(kLightSkinY);
        item = skinHolder_;
        if (skinHolder_) {
            // The holder is reused, so the skin from an earlier opening is taken out first.
            skinHolder_->removeAllChildren();
            SkinUtils* skins = SkinUtils::getInstance();
            // The data sets belong to the skin's group while the animations are its own: skin 12
            // uses the sets of group 2 but plays the idle names for 12. The head goes in at a
            // higher z than the tail.
            qv::SkeletonNode* tail = skins->builDragonInfo(SkinUtils::getDragonTailDataName(skin));
            qv::SkeletonNode* head = skins->builDragonInfo(SkinUtils::getDragonHeadDataName(skin));
            for (auto [node, z] : {std::pair{tail, 0}, std::pair{head, 1}}) {
                if (!node) continue;
                node->setPosition(kSkinInHolder);
                node->setScale(1.2f);
                skinHolder_->addChild(node, z);
            }
            if (tail) tail->play(SkinUtils::getDragonTailIdleNameByIndex(skin), 0);
            if (head) head->play(SkinUtils::getDragonHeadIdleNameByIndex(skin), 0);
        }
    } else {
        item = gold_;
    }
    // With no widget to animate, the card is shown at once, since the step that would call
    // onShowPresent never runs.
    if (!item) {
        onShowPresent();
        return;
    }
    item->stopAllActions();
    item->setVisible(true);
    item->setScale(0.2f);
    // After the 0.5 second wait the prize grows to 1.2 by 0.8 seconds and settles at 1.0 by 0.95,
    // when the card is filled in.
    item->runAction(qv::Sequence::create(qv::DelayTime::create(0.5f), qv::ScaleTo::create(0.3f, 1.2f),
                                         qv::ScaleTo::create(0.15f, 1.0f), qv::CallFunc::create([this] { onShowPresent(); })));
}

void Dialog::onShowPresent() {
    auto* card = dynamic_cast<qv::ui::ImageView*>(child(result_, "img_bg_0"));
    auto* title = dynamic_cast<qv::Sprite*>(child(result_, "sp_title"));
    show(card, true);
    show(title, true);
    qv::Node* coins = child(result_, "atlas_01");
    if (reward_.type == 1) {
        if (card) {
            card->loadTexture("dialog/bg_0.png", qv::ui::TextureResType::Plist);
            card->setContentSize(kCardSkin);
        }
        show(child(result_, "btn_use"), true);
        if (title) title->setSpriteFrame("dialog/txt_02.png");
    } else {
        if (card) {
            card->loadTexture("dialog/bg.png", qv::ui::TextureResType::Plist);
            card->setContentSize(kCardCoins);
        }
        if (title) title->setSpriteFrame("dialog/txt_01.png");
        show(child(result_, "btn_sure"), true);
        // Gives back the node it placed, or null when the card lacks it, so the coin amount can be
        // set in the same call.
        const auto place = [this](const char* name, float x, float y) {
            qv::Node* n = child(result_, name);
            if (!n) return n;
            n->setPosition(x, y);
            n->setVisible(true);
            return n;
        };
        place("sp_01", 299.f, 240.f);
        place("sp_04", 348.f, 240.f);
        qv::ui::setNumberText(place("atlas_01", 356.f, 240.f), reward_.coinNum);
    }
    show(dialog_, true);
    // Comes after the coin number has been placed, so the effect gets its final position. The
    // point is converted through world space into the parent's coordinates, and the callback
    // receives it as both positions.
    if (owner_.onRewardEffect && coins && parent_) {
        const qv::Vec2 at = parent_->convertToNodeSpace(coins->convertToWorldSpace(qv::Vec2()));
        owner_.onRewardEffect(reward_, at, at);
    }
}

void Dialog::onClickResult(int which) {
    ConfigData::getInstance()->playEffect(Sound::kButton);
    onCloseBox();
    if (which != 1) return;
    // A coin reward or a missing skin index leaves the worn skin alone. The change comes before
    // onUseSkin, so an owner that asks SkinUtils there gets the new skin.
    if ((tag_ == kTagMain || tag_ == kTagGame) && reward_.type == 1 && reward_.skinIndex > 0)
        SkinUtils::getInstance()->changeSkin(reward_.skinIndex);
    ConfigData::getInstance()->GA_changeSkin();
    if (tag_ == kTagGame && owner_.onUseSkin) owner_.onUseSkin();
}

// The light's turn and the box's shake repeat forever, so they have to be stopped by hand when the
// dialog is hidden; resetNoralDialog sets them up again.
void Dialog::stopAnimations() {
    if (light_) light_->stopAllActions();
    if (pack_) pack_->stopAllActions();
}

void Dialog::onCloseBox() {
    show(dialog_, false);
    stopAnimations();
}
