/*
 * Runs the search screen shown before a ranked match: a timed wait with flickering opponent flags,
 * a reveal of the opponent's card, then a delayed start. init builds the node tree hidden, and
 * each resetView puts both cards back, clears the phase flags and starts the clock. When the clock
 * fires, the search stops, the cards slide apart and enterMatchGame follows after kLaunchWait,
 * charging the entry cost or going back to the menu. MatchConfig supplies the data for both sides.
 * Leaving or cancelling has to stop the timers and the pending launch, because they would
 * otherwise run on after the screen is gone.
 */
#include "game/match/MatchView.h"

#include <cmath>
#include <cstdio>

#include "engine/scene/ActionInstant.h"
#include "engine/scene/ActionInterval.h"
#include "engine/core/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "game/data/ConfigData.h"
#include "game/data/Strings.h"
#include "game/match/MatchBadgeLayout.h"
#include "game/match/MatchConfig.h"
#include "game/platform/CrossSDK.h"
#include "game/play/SkinUtils.h"
#include "game/shell/GameScene.h"
#include "game/shell/Utils.h"

namespace {
// fillCard creates star_0 to star_4 on each card, and layStars and resetUpUI look them up by the
// same names, so their loops share this count.
constexpr int kStarCount = 5;
const MatchBadgeLayout::StarRow kStarRow{29.f, 10.f};
constexpr float kCardMove = 280.f;
constexpr float kPartSeconds = 0.25f;
// Card places are in cards_ space, whose top edge (y 667) sits on the screen centre. Before
// scaling, the player's card is therefore 100 below the centre and the opponent's 180 above it.
const qv::Vec2 kPlayerAt{375.f, 567.f};
const qv::Vec2 kOpponentAt{375.f, 847.f};
const qv::Vec2 kFlagAt{370.f, 110.f};
// Both the resting place of the magnifier and the centre of the circle it travels.
const qv::Vec2 kMagnifierAt{380.f, 90.f};
constexpr float kMagnifierRadius = 35.f;

GameScene* scene() { return GameScene::getSharedLayer(); }
MatchConfig* match() { return MatchConfig::getInstance(); }

// The parent owns the new sprite, and the name is how later code finds it again. Without a frame
// the sprite starts empty and gets its picture when a search or reveal fills the card.
qv::Sprite* namedSprite(qv::Node* parent, const std::string& name, const char* frame = nullptr) {
    qv::Sprite* s = frame ? qv::Sprite::createWithSpriteFrameName(frame) : qv::Sprite::create();
    s->setName(name);
    parent->addChild(s);
    return s;
}

// Gives null for a null card, a missing child or a child that is not a sprite.
qv::Sprite* spriteOf(qv::Node* card, const char* name) {
    return card ? dynamic_cast<qv::Sprite*>(card->getChildByName(name)) : nullptr;
}

// Flag, tier icon and tier name: a picture the cache lacks is logged and the old one stays.
void showLogged(qv::Node* node, const std::string& frame) {
    if (!MatchBadgeLayout::showFramePicture(node, frame)) QV_LOG("Error:country_res is not find");
}
}  // namespace

MatchView::~MatchView() = default;

bool MatchView::init() {
    if (!BaseFrame::init()) return false;
    loadBaseUI();
    createBottomUI();
    createUpUI();
    setVisible(false);
    return true;
}

// The z orders stack the backdrop (-1) under the versus sign (0) and the cards (1), so the cards
// cover the sign where they overlap.
void MatchView::loadBaseUI() {
    Utils* utils = Utils::getInstance();
    backdrop_ = qv::Sprite::create("res/match_in.png");
    backdrop_->setColor(qv::Color3B(100, 100, 100));
    utils->fullScreemScale(backdrop_);
    backdrop_->setPosition(centre_);
    addChild(backdrop_, -1);

    const float box = utils->getBoxScale();
    versus_ = qv::ui::Layout::create();
    versus_->setContentSize({480.f, 620.f});
    versus_->setAnchorPoint({0.5f, 0.5f});
    versus_->setScale(box);
    versus_->setPosition(centre_.x, centre_.y + 80.f);
    versusSign_ = qv::Sprite::createWithSpriteFrameName("res/match_img_vs.png");
    versusSign_->setPosition(240.f, 310.f);
    versus_->addChild(versusSign_);
    versus_->setVisible(false);
    addChild(versus_);

    cards_ = qv::ui::Layout::create();
    cards_->setContentSize({750.f, 667.f});
    cards_->setAnchorPoint({0.5f, 1.f});
    cards_->setScale(box);
    cards_->setPosition(centre_);
    addChild(cards_, 1);
}

// Gives both cards the same child names, so the star, badge and skin helpers work on either one.
// The opponent flag decides just the side of the cat box: x 520 to 720 on the opponent's card, 50
// to 250 on the player's.
void MatchView::fillCard(qv::ui::ImageView* card, bool opponent) {
    for (const char* name : {"flag", "ico_rank", "rank_txt", "rank_num"}) namedSprite(card, name);
    for (int i = 0; i < kStarCount; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "star_%d", i);
        namedSprite(card, name)->setScale(0.5f);
    }
    qv::ui::Layout* cat = qv::ui::Layout::create();
    cat->setName("cat_lay");
    cat->setContentSize({200.f, 200.f});
    cat->setPosition(opponent ? qv::Vec2{520.f, 50.f} : qv::Vec2{50.f, 50.f});
    card->addChild(cat);
    if (auto* ico = spriteOf(card, "ico_rank")) ico->setScale(0.7f);
    if (auto* txt = spriteOf(card, "rank_txt")) txt->setScale(0.8f);
    if (auto* num = spriteOf(card, "rank_num")) num->setScale(0.8f);
}

// The card is not attached to cards_ here; resetBottomView does that on the first showing.
void MatchView::createBottomUI() {
    playerCard_ = qv::ui::ImageView::create("res/match_img_vs_1.png", qv::ui::TextureResType::Plist);
    fillCard(playerCard_, false);
    btn_ = qv::ui::Button::create("end/btn_home.png", "", "", qv::ui::TextureResType::Plist);
    btn_->setName("btn");
    btn_->setTag(kCancelTag);
    // The button is a child of the card, placed below its lower edge, so it moves along with the
    // card.
    btn_->setPosition(375.f, -120.f);
    qv::Sprite* word = qv::Sprite::createWithSpriteFrameName("match/txt_02.png");
    word->setPosition(112.f, 71.f);
    btn_->getRendererNormal()->addChild(word);
    btn_->addClickEventListener([this](qv::Ref* sender) { onBtnClick(sender); });
    playerCard_->addChild(btn_);
}

// The seek_* children and cat_seek exist on this card alone; resetUpUI swaps them with the rank,
// stars and cat when the opponent is revealed.
void MatchView::createUpUI() {
    opponentCard_ = qv::ui::ImageView::create("res/match_img_vs_0.png", qv::ui::TextureResType::Plist);
    fillCard(opponentCard_, true);
    qv::ui::Layout* seek = qv::ui::Layout::create();
    seek->setName("cat_seek");
    seek->setContentSize({200.f, 200.f});
    seek->setAnchorPoint({0.5f, 0.5f});
    seek->setPosition(630.f, 160.f);
    // Both sprites carry the same name and lie at the middle of the 200 x 200 box, the second over
    // the first. They are shown and hidden through their parent, cat_seek.
    for (const char* frame : {"match/img_02.png", "match/img_04.png"})
        namedSprite(seek, "seek_quest", frame)->setPosition(100.f, 100.f);
    opponentCard_->addChild(seek);
    namedSprite(opponentCard_, "seek_txt", "match/txt_01.png")->setPosition(156.f, 110.f);
    namedSprite(opponentCard_, "seek_scale", "match/img_01.png")->setPosition(kMagnifierAt);
}

// ---- a search

void MatchView::resetView() {
    searching_ = true;
    revealed_ = false;
    launched_ = false;
    opponentReady_ = false;
    opponentSkin_ = 0;
    // Drops a launch still waiting from an earlier showing, which would otherwise start a match in
    // the middle of this search.
    stopAllActions();
    if (btn_) btn_->setVisible(true);
    versus_->setVisible(false);
    resetBottomView();
    resetUpView();
    searchSeconds_ = match()->getMatchInternalTime(3.f, 5.f);
    // The key lets onLeft and onBtnClick cancel the clock before it fires.
    scheduleOnce([this](float dt) { onClockTime(dt); }, searchSeconds_, kClockKey);
    match()->loadNessaryInfo();
    setVisible(true);
    if (CrossSDK::isNativeVivo()) CrossSDK::showNative(3);
}

// Can come during the search or after the reveal, so it cancels the flag timer, the clock and the
// delayed launch alike.
void MatchView::onLeft() {
    stopSeeking();
    unschedule(kClockKey);
    // A match not yet started when the screen is left never starts (or charges) later.
    stopAllActions();
    searching_ = false;
    setVisible(false);
    if (CrossSDK::isNativeVivo()) CrossSDK::hideNative();
}

bool MatchView::onClickReturn(qv::Ref* /*sender*/) { return false; }

// Collects the sprites in index order, with a null kept in place for a missing one, so position i
// in the list is always star_i.
void MatchView::layStars(qv::ui::ImageView* card, const qv::Vec2& centre, int lit, int slots, bool king) {
    std::vector<qv::Sprite*> stars;
    for (int i = 0; i < kStarCount; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "star_%d", i);
        stars.push_back(spriteOf(card, name));
    }
    MatchBadgeLayout::initStarPoses(stars, centre, lit, slots, king, kStarRow);
}

void MatchView::placeKing(qv::ui::ImageView* card, const qv::Vec2& at, bool king, int stars) {
    while (qv::Node* old = card->getChildByName("king_layout")) old->removeFromParent();
    // Comes after the removal on purpose: a player who no longer holds the king rank must lose the
    // badge left from an earlier showing.
    if (!king) return;
    qv::ui::Layout* badge = Utils::getInstance()->createKingLay(stars);
    badge->setAnchorPoint({0.5f, 0.5f});
    badge->setPosition(at);
    badge->setName("king_layout");
    card->addChild(badge);
}

void MatchView::resetBottomView() {
    MatchConfig* m = match();
    // The card stays attached between showings, so it is added just once.
    if (!playerCard_->getParent()) cards_->addChild(playerCard_);
    // Each showing starts from the cards' places, not where the last reveal moved them.
    playerCard_->stopAllActions();
    playerCard_->setPosition(kPlayerAt);
    qv::Sprite* flag = spriteOf(playerCard_, "flag");
    if (flag) flag->setPosition(kFlagAt);
    showLogged(flag, m->getPlayerFlagCodeRes());
    qv::Sprite* ico = spriteOf(playerCard_, "ico_rank");
    if (ico) ico->setPosition(600.f, 180.f);
    showLogged(ico, m->getPlayerRankIcoRes());
    qv::Sprite* txt = spriteOf(playerCard_, "rank_txt");
    qv::Sprite* num = spriteOf(playerCard_, "rank_num");
    showLogged(txt, m->getPlayerRankTxtRes());
    const bool king = m->isReachKingRank();
    // A king has no rank number to load. The king flag also goes to initPoses and layStars, which
    // place the parts.
    if (!king) MatchBadgeLayout::showFramePicture(num, m->getPlayerRankTxtNumRes());
    MatchBadgeLayout::initPoses(txt, num, {600.f, 80.f}, king);
    layStars(playerCard_, {600.f, 25.f}, m->getRandAchieveStarNum(), m->getRankStarNum(0), king);
    placeKing(playerCard_, {600.f, 25.f}, king, m->getRandAchieveStarNum());
    // Rebuilt on each showing, so a skin changed since the last search is picked up.
    addCatSkinToLayout(dynamic_cast<qv::ui::Layout*>(playerCard_->getChildByName("cat_lay")),
                       SkinUtils::getInstance()->getSkinIndex());
}

// Swaps two groups of children: the seeking ones and the opponent's details. The flag is in
// neither list because it stays visible in both phases. Missing children, such as the badge of a
// non-king, are skipped.
void MatchView::resetUpUI(qv::ui::ImageView* card, bool searching) {
    if (!card) return;
    for (const char* name : {"seek_txt", "seek_scale", "cat_seek"})
        if (qv::Node* n = card->getChildByName(name)) n->setVisible(searching);
    for (const char* name : {"ico_rank", "rank_txt", "rank_num", "cat_lay", "king_layout"})
        if (qv::Node* n = card->getChildByName(name)) n->setVisible(!searching);
    for (int i = 0; i < kStarCount; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "star_%d", i);
        if (qv::Node* n = card->getChildByName(name)) n->setVisible(!searching);
    }
}

void MatchView::resetUpView() {
    resetUpUI(opponentCard_, true);
    while (qv::Node* old = opponentCard_->getChildByName("king_layout")) old->removeFromParent();
    if (!opponentCard_->getParent()) cards_->addChild(opponentCard_);
    opponentCard_->stopAllActions();
    opponentCard_->setPosition(kOpponentAt);
    qv::Sprite* flag = spriteOf(opponentCard_, "flag");
    if (flag) flag->setPosition(kFlagAt);
    simulatorSeek(flag, spriteOf(opponentCard_, "seek_scale"));
}

void MatchView::simulatorSeek(qv::Sprite* flag, qv::Sprite* magnifier) {
    if (magnifier) {
        magnifier->stopAllActions();
        magnifier->setPosition(kMagnifierAt);
        // One turn takes 2 s. Angle 0 puts the magnifier at (415, 90), a quarter turn at about
        // (380, 125). Since 6.28 is almost a full circle, the restart of the tween shows no jump.
        magnifier->runAction(qv::RepeatForever::create(
            qv::ActionTween::create(2.f, "angle", 0.f, 6.28f, [magnifier](float a, const std::string&) {
                magnifier->setPosition(kMagnifierAt.x + kMagnifierRadius * std::cos(a),
                                       kMagnifierAt.y + kMagnifierRadius * std::sin(a));
            })));
    }
    // Shows a first flag at once instead of waiting 0.2 s for the first tick.
    shownFlag_ = match()->getAIFlagRes(false);
    if (flag) {
        flag->setVisible(true);
        showLogged(flag, shownFlag_);
    }
    // A search of 4 s makes about 20 draws. The last flag shown is the one the opponent keeps,
    // since changeUpView does not set the flag again.
    schedule(
        [this, flag](float) {
            // An empty draw leaves the flag shown.
            const std::string next = match()->getAIFlagRes(true);
            if (next.empty()) return;
            shownFlag_ = next;
            showLogged(flag, shownFlag_);
        },
        0.2f, kFlagKey);
}

// Freezes the flag on the last draw and leaves the magnifier where it is; simulatorSeek puts it
// back at the next search.
void MatchView::stopSeeking() {
    unschedule(kFlagKey);
    if (qv::Node* magnifier = opponentCard_ ? opponentCard_->getChildByName("seek_scale") : nullptr)
        magnifier->stopAllActions();
}

void MatchView::onClockTime(float /*dt*/) {
    stopSeeking();
    // Cleared before the reveal, so a tap on the cancel button from here on is ignored.
    searching_ = false;
    changeView();
    launchEnterGame();
}

// ---- the reveal

void MatchView::changeView() {
    Utils* utils = Utils::getInstance();
    utils->trigerSystemTipEx(Strings::text("tip.rivalAccepted"), 1.f, {centre_.x, centre_.y + 180.f}, {centre_.x, centre_.y + 300.f});
    if (btn_) btn_->setVisible(false);
    versus_->setVisible(true);
    versusSign_->stopAllActions();
    versusSign_->setScale(0.2f);
    versusSign_->runAction(qv::ScaleTo::create(kPartSeconds, 1.f));
    // Fills in the opponent's details before the cards start moving, so the card slides with its
    // final content.
    changeUpView();
    // Relative moves that count on the places set by resetView: the player's card goes from y 567
    // to 287, the opponent's from 847 to 1127. Without that reset a second reveal would carry them
    // further out.
    playerCard_->runAction(qv::MoveBy::create(kPartSeconds, {0.f, -kCardMove}));
    opponentCard_->runAction(qv::MoveBy::create(kPartSeconds, {0.f, kCardMove}));
    revealed_ = true;
}

void MatchView::changeUpView() {
    MatchConfig* m = match();
    // Has to run before the stars, rank number and badge are laid out, because it makes every star
    // and the number visible and would undo whatever the layout then hides.
    resetUpUI(opponentCard_, false);
    qv::Sprite* ico = spriteOf(opponentCard_, "ico_rank");
    if (ico) ico->setPosition(170.f, 180.f);
    showLogged(ico, m->getAIRankIcoRes());
    qv::Sprite* txt = spriteOf(opponentCard_, "rank_txt");
    qv::Sprite* num = spriteOf(opponentCard_, "rank_num");
    showLogged(txt, m->getAIRankTxtRes());
    const bool king = m->isAIReachKingRank();
    if (!king) MatchBadgeLayout::showFramePicture(num, m->getAIRankTxtNumRes());
    MatchBadgeLayout::initPoses(txt, num, {170.f, 80.f}, king);
    // Read once so that the star row and the king badge are given the same count.
    const int stars = m->getAIStarNum();
    layStars(opponentCard_, {170.f, 25.f}, stars, m->getRankStarNum(1), king);
    placeKing(opponentCard_, {170.f, 25.f}, king, stars);
    opponentSkin_ = m->getAISkinUseIndex();
    addCatSkinToLayout(dynamic_cast<qv::ui::Layout*>(opponentCard_->getChildByName("cat_lay")), opponentSkin_);
}

// Clears the box and builds it anew, so repeated calls do not pile up cats. A null layout is
// ignored.
void MatchView::addCatSkinToLayout(qv::ui::Layout* layout, const int& skin) {
    if (!layout) return;
    layout->removeAllChildren();
    qv::Sprite* plate = qv::Sprite::createWithSpriteFrameName("match/img_03.png");
    plate->setPosition(100.f, 100.f);
    layout->addChild(plate);
    // Skins run from 1 to kSkinCount inclusive; any other index, such as the 0 that resetView
    // stores, leaves the bare plate.
    if (skin < 1 || skin > ConfigData::kSkinCount) return;
    SkinUtils* skins = SkinUtils::getInstance();
    qv::SkeletonNode* head = skins->builDragonInfo(SkinUtils::getDragonHeadDataName(skin));
    qv::SkeletonNode* tail = skins->builDragonInfo(SkinUtils::getDragonTailDataName(skin));
    // Added before the head, so the head is drawn over it. Either part may be null, and the other
    // is still shown.
    if (tail) {
        layout->addChild(tail);
        tail->setPosition(100.f, 105.f);
        tail->play(SkinUtils::getDragonTailIdleNameByIndex(skin), 0);
    }
    if (head) {
        layout->addChild(head);
        head->setPosition(100.f, 105.f);
        head->play(SkinUtils::getDragonHeadIdleNameByIndex(skin), 0);
    }
}

// ---- the start

void MatchView::launchEnterGame() {
    // The callback runs on a later frame, after opponentReady_ has been set below. The action
    // belongs to this node, which is why stopAllActions in onLeft and resetView cancels the
    // launch.
    runAction(qv::Sequence::create(qv::DelayTime::create(kLaunchWait), qv::CallFunc::create([this] { enterMatchGame(); })));
    // The opponent's time for the first level.
    opponentReady_ = match()->loadEnterGameInfo();
}

void MatchView::enterMatchGame() {
    // Allows one launch per search. The flag is set before the checks, so a failed attempt is
    // final too until resetView clears it.
    if (launched_) return;
    launched_ = true;
    MatchConfig* m = match();
    // A match that cannot be played is not paid for.
    if (!m->isMatchReady() || m->getMatchLevels().empty() || !opponentReady_) {
        QV_LOG("Error: MatchView the match could not be prepared, back to the menu");
        if (scene()) scene()->jumpToMainLayer();
        return;
    }
    // The cost is passed negated, so an entry cost of 100 changes the balance by -100. It comes
    // after the checks above and before the match screen is asked for.
    ConfigData::getInstance()->saveToLocalCoinCat(-m->getMatchCostCoin(), true);
    if (scene()) scene()->jumpToMatchGame();
}

void MatchView::onBtnClick(qv::Ref* sender) {
    ConfigData::getInstance()->playEffect(Sound::kButton);
    auto* node = dynamic_cast<qv::Node*>(sender);
    // The clock may have fired just before the tap; with searching_ false the match is already on
    // its way and can't be cancelled here.
    if (!node || node->getTag() != kCancelTag || !searching_) return;
    // Without this the clock would still fire and launch a match after the player has gone back to
    // the menu. Nothing has been charged at this point.
    unschedule(kClockKey);
    stopSeeking();
    searching_ = false;
    if (scene()) scene()->jumpToMainLayer();
}
