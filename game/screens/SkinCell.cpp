/*
 * A gallery cell stacks a selection sprite and three skeletons (head, tail and effect) over a
 * stretched button. SkinLayer fills it with showLocked or showSkin, then picks its look with
 * playChooseAni or backToNorMal. A tap arrives in onClickGrade, which passes an unlocked cell to
 * the page's chooseCell and leaves the change of look to it. The skeletons are built from skin_,
 * so that field has to be set before addDragon runs.
 */
#include "game/screens/SkinCell.h"

#include "engine/scene/ActionInterval.h"
#include "engine/core/Ref.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/ui/Button.h"
#include "game/data/ConfigData.h"
#include "game/play/SkinUtils.h"
#include "game/screens/SkinLayer.h"
#include "game/shell/Utils.h"

namespace {
// Drawing order within the cell: the button has the default 0 and lies lowest, then the selection,
// the head, the tail over the head, and the effect on top.
constexpr int kSelectZ = 1;
constexpr int kHeadZ = 10;
constexpr int kTailZ = 11;
constexpr int kEffectZ = 12;
constexpr int kLockedTip = 2;
// Low enough in the cell that the curled tail stays inside it.
const qv::Vec2 kCatAt{50.f, 45.f};
const qv::Vec2 kEffectAt{60.f, -50.f};
const qv::Vec2 kSelectAt{50.f, 50.f};
const char* const kOwnedPicture = "com/bg_02.png";
const char* const kLockedPicture = "skin/btn_01.png";
}  // namespace

SkinCell* SkinCell::create() { return qv::createAutoreleased<SkinCell>(); }

bool SkinCell::init() {
    if (!qv::ui::Layout::init()) return false;
    button_ = qv::ui::Button::create(kOwnedPicture, "", "", qv::ui::TextureResType::Plist);
    if (button_) {
        // Centred on the picture's own size: the cat and the selection sit around that point.
        const qv::Size own = button_->getContentSize();
        button_->setScale9Enabled(true);
        button_->setCapInsets({40.f, 40.f, 21.f, 15.f});
        button_->setContentSize({kWidth, kHeight});
        // Uses the size copied before the resize; half of the new 212 by 227 would shift the
        // button away from the cat and the selection.
        button_->setPosition(own.width / 2.f, own.height / 2.f);
        button_->setName("btn_cell");
        button_->addClickEventListener([this](qv::Ref* sender) { onClickGrade(sender); });
        addChild(button_);
    }
    setContentSize({kWidth, kHeight});
    setScale(Utils::getInstance()->getScaleToAllX());
    select_ = qv::Sprite::createWithSpriteFrameName("skin/move_00.png");
    if (select_) {
        select_->setPosition(kSelectAt);
        select_->setVisible(false);
        addChild(select_, kSelectZ);
    }
    return true;
}

bool SkinCell::isChosenShown() const { return select_ && select_->isVisible(); }

void SkinCell::removeDragon() {
    for (qv::SkeletonNode** n : {&head_, &tail_, &effect_}) {
        if (*n) (*n)->removeFromParent();
        *n = nullptr;
    }
}

void SkinCell::showLocked(int pos) {
    pos_ = pos;
    backToNorMal();
    updateState(false);
    removeDragon();
    // SkinLayer passes skins 1 to 45, so 0 matches none of them and the next showSkin rebuilds the
    // cat and restores the owned picture.
    skin_ = 0;
    if (button_) button_->loadTextureNormal(kLockedPicture, qv::ui::TextureResType::Plist);
}

void SkinCell::showSkin(int pos, int k) {
    pos_ = pos;
    updateState(true);
    // With the same skin and both parts present the skeletons are kept. A missing head or tail
    // makes the next call try the build again.
    if (k != skin_ || !head_ || !tail_) {
        skin_ = k;
        addDragon();
        if (button_) button_->loadTextureNormal(kOwnedPicture, qv::ui::TextureResType::Plist);
    }
}

void SkinCell::addDragon() {
    removeDragon();
    SkinUtils* su = SkinUtils::getInstance();
    head_ = su->builDragonInfo(SkinUtils::getDragonHeadDataName(skin_));
    tail_ = su->builDragonInfo(SkinUtils::getDragonTailDataName(skin_));
    effect_ = su->builDragonInfo("pifu_Project");
    if (tail_) {
        tail_->setPosition(kCatAt);
        tail_->play(SkinUtils::getDragonTailIdleNameByIndex(skin_), 0);
        addChild(tail_, kTailZ);
    }
    if (head_) {
        head_->setPosition(kCatAt);
        head_->play(SkinUtils::getDragonHeadIdleNameByIndex(skin_), 0);
        addChild(head_, kHeadZ);
    }
    if (effect_) {
        effect_->setPosition(kEffectAt);
        effect_->play("newAnimation", 0);
        effect_->setVisible(false);
        addChild(effect_, kEffectZ);
    }
}

void SkinCell::playChooseAni() {
    if (effect_) effect_->setVisible(true);
    if (select_) {
        // restView can choose a cell that is already chosen; without this stop a second endless
        // animation would run on the sprite.
        select_->stopAllActions();
        select_->setVisible(true);
        select_->runAction(qv::RepeatForever::create(qv::Animate::create(SkinUtils::createRateAni(), 0.1f)));
    }
    // A chosen cell takes no further taps until backToNorMal enables the button again.
    if (button_) button_->setTouchEnabled(false);
    if (head_) head_->play(SkinUtils::getDragonHeadMoveNameByIndex(skin_), 0);
    if (tail_) tail_->play(SkinUtils::getDragonTailRunNameByIndex(skin_), 0);
}

void SkinCell::backToNorMal() {
    if (select_) {
        select_->stopAllActions();
        select_->setVisible(false);
    }
    if (button_) button_->setTouchEnabled(true);
    if (head_) head_->play(SkinUtils::getDragonHeadIdleNameByIndex(skin_), 0);
    if (effect_) effect_->setVisible(false);
    if (tail_) tail_->play(SkinUtils::getDragonTailIdleNameByIndex(skin_), 0);
}

void SkinCell::onClickGrade(qv::Ref* /*sender*/) {
    // Locked cells stay tappable, since showLocked goes through backToNorMal, and a tap on one
    // ends here with the tip.
    if (!unlocked_) {
        Utils::getInstance()->onShowTipByListIndex(kLockedTip);
        return;
    }
    ConfigData::getInstance()->playEffect(Sound::kButton);
    if (page_) page_->chooseCell(this);
}
