/*
 * Runs a ranked match on the board: the player solves a row of levels while a timer moves the
 * simulated opponent forward, and the versus panel shows both. resetView opens a level; a full
 * board passes through onBoardWon and onBoardWinShown to the next level or the end. The player's
 * last level, the opponent's last level, the time limit, a long absence or the leave dialog can
 * end the match, and decide lets the first of them count. Except after the leave dialog,
 * finishMatch then stores the result in MatchConfig and jumps to the result screen.
 */
#include "game/match/MatchPlay.h"

#include <algorithm>
#include <cstdio>

#include "engine/scene/ActionInstant.h"
#include "engine/scene/ActionInterval.h"
#include "engine/core/Log.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutReader.h"
#include "game/data/ConfigData.h"
#include "game/match/MatchBadgeLayout.h"
#include "game/match/MatchConfig.h"
#include "game/platform/AdSlots.h"
#include "game/platform/CrossSDK.h"
#include "game/play/AroundTools.h"
#include "game/play/BoardGeometry.h"
#include "game/play/Cell.h"
#include "game/screens/GameLayer.h"
#include "game/shell/DialogHelper.h"
#include "game/shell/GameScene.h"
#include "game/shell/Utils.h"

namespace {
constexpr int kAroundZ = 10;
constexpr int kDialogZ = 200;
constexpr int kStatusZ = 10;
constexpr int kStarCount = 5;
const qv::Vec2 kTipFace{117.f, 87.f};
const qv::Vec2 kVideoFace{105.f, 84.f};
// Index 0 is the player and 1 the opponent, here, in the other paired arrays and in the `who`
// arguments.
const qv::Vec2 kBadgeCentre[2] = {{218.f, 301.f}, {536.f, 301.f}};
const qv::Vec2 kStarCentre[2] = {{218.f, 270.f}, {536.f, 270.f}};
const MatchBadgeLayout::StarRow kStarRow{30.f, 2.f};
const qv::Vec2 kKingAt[2] = {{220.f, 270.f}, {537.f, 270.f}};
const char* const kKingName[2] = {"king_layout_my", "king_layout_op"};

GameScene* scene() { return GameScene::getSharedLayer(); }
MatchConfig* match() { return MatchConfig::getInstance(); }
}  // namespace

MatchPlay::~MatchPlay() = default;

bool MatchPlay::init() {
    if (!BaseFrame::init()) return false;
    CrossSDK::setBannerShowAttr(true);
    Utils* utils = Utils::getInstance();

    around_ = AroundTools::create();
    addChild(around_, kAroundZ);
    around_->initWithParent(this);

    root_ = qv::ui::LayoutReader::load("viewMatch.csb");
    if (root_) addChild(root_);
    // A missing parent passes null on to the lookups below it, so an incomplete layout is carried
    // through to the log line at the end.
    qv::Node* bg = root_ ? root_->getChildByName("bg") : nullptr;
    qv::Node* tl = bg ? bg->getChildByName("n_tl") : nullptr;
    qv::Node* tc = bg ? bg->getChildByName("n_tc") : nullptr;
    qv::Node* bc = bg ? bg->getChildByName("n_bc") : nullptr;
    const float top = visibleOrigin_.y + visibleSize_.height;
    if (tl) tl->setPosition(visibleOrigin_.x, top);
    if (bc) bc->setPosition(centre_.x, visibleOrigin_.y);
    if (tc) tc->setPosition(centre_.x, top - board::matchPanelDrop(visibleSize_));

    const auto button = [](qv::Node* parent, const char* name) {
        return parent ? dynamic_cast<qv::ui::Button*>(parent->getChildByName(name)) : nullptr;
    };
    btnHome_ = button(tl, "btn_home");
    btnTip_ = button(bc, "btn_tip");
    btnVideo_ = button(bc, "btn_video");
    if (btnHome_) {
        btnHome_->setTag(kBtnHome);
        btnHome_->addClickEventListener([this](qv::Ref* sender) { onClickReturn(sender); });
        utils->scaleRefToWindow(btnHome_);
    }
    for (qv::ui::Button* b : {btnTip_, btnVideo_}) {
        if (!b) continue;
        // The hint buttons share one handler with the leave dialog's buttons, and the tag tells
        // them apart.
        b->setTag(b == btnTip_ ? kBtnTip : kBtnVideo);
        b->addClickEventListener([this](qv::Ref* sender) { onClickBtnVideo(sender); });
        utils->scaleRefToWindow(b);
    }
    qv::Node* tipFace = btnTip_ ? btnTip_->carryOntoFace("tmp_btn_0", kTipFace) : nullptr;
    if (btnVideo_) btnVideo_->carryOntoFace("tmp_btn_1", kVideoFace);
    // The counters are children of the face that carryOntoFace returns, so they are looked up
    // there before the board receives them through setHintCounters.
    price_ = tipFace ? tipFace->getChildByName("at_num") : nullptr;
    badge_ = tipFace ? tipFace->getChildByName("sp_03") : nullptr;
    freeNum_ = badge_ ? badge_->getChildByName("num") : nullptr;

    panel_ = tc ? tc->getChildByName("panel") : nullptr;
    if (panel_) {
        buildTimeBars(panel_);
        for (int i = 0; i < kStarCount; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "star_m_%d", i);
            // Unlike a null entry, a missing star is left out, so a list shorter than five is what
            // the check below notices.
            if (auto* s = dynamic_cast<qv::Sprite*>(panel_->getChildByName(name))) starsMine_.push_back(s);
            std::snprintf(name, sizeof name, "star_a_%d", i);
            if (auto* s = dynamic_cast<qv::Sprite*>(panel_->getChildByName(name))) starsTheirs_.push_back(s);
        }
        status01_ = panel_->getChildByName("pic_01");
        // The time bars and the level markers are added to the same panel without a z of their
        // own; the raised order keeps the status picture above them.
        if (status01_) status01_->setLocalZOrder(kStatusZ);
        flagMine_ = panel_->getChildByName("m_f");
        flagTheirs_ = panel_->getChildByName("a_f");
        for (int who = 0; who < 2; ++who) {
            const std::string n = std::to_string(who);
            rankIco_[who] = panel_->getChildByName("rank_" + n);
            rankTxt_[who] = panel_->getChildByName("rank_t_" + n);
            rankNum_[who] = panel_->getChildByName("rank_n_" + n);
        }
        utils->scaleRefToWindow(panel_);
        // The markers are built for the match known now. resetView builds them again if a new
        // match has another number of levels.
        const int levels = std::max(0, match()->getPassLvNum());
        addProccess(panel_, true, levels);
        addProccess(panel_, false, levels);
    }
    if (!btnHome_ || !btnTip_ || !btnVideo_ || !panel_ || !status01_ || starsMine_.size() != kStarCount ||
        starsTheirs_.size() != kStarCount)
        QV_LOG("MatchPlay: \"viewMatch.csb\" lacks some of the match screen's widgets");

    // The board: body at z 10 (parent kind 1), cover at 98, head and tail at 99 and 100.
    board_.attach(this, 1, this);
    board_.setHintCounters(price_, badge_, freeNum_, nullptr);
    setVisible(false);
    return true;
}

void MatchPlay::buildTimeBars(qv::Node* panel) {
    struct Bar {
        const char* back;
        const char* fill;
        qv::Vec2 at;
        qv::Vec2 midpoint;
    };
    // Both shrink toward the panel's middle.
    const Bar bars[2] = {{"mgame/pic_08.png", "mgame/pic_06.png", {183.f, 174.f}, {1.f, 0.f}},
                         {"mgame/pic_07.png", "mgame/pic_05.png", {558.f, 174.f}, {0.f, 0.f}}};
    // Bar 0 is the player's on the left, bar 1 the opponent's on the right. The fill is a child of
    // its back picture, so its position is measured inside that picture.
    for (int i = 0; i < 2; ++i) {
        qv::Sprite* back = qv::Sprite::createWithSpriteFrameName(bars[i].back);
        back->setPosition(bars[i].at);
        panel->addChild(back);
        qv::ProgressTimer* bar = qv::ProgressTimer::create(qv::Sprite::createWithSpriteFrameName(bars[i].fill));
        bar->setType(qv::ProgressTimer::Type::Bar);
        bar->setMidpoint(bars[i].midpoint);
        // The 0 for y leaves the height alone, so the fill loses width toward its midpoint.
        bar->setBarChangeRate({1.f, 0.f});
        bar->setPercentage(100.f);
        bar->setPosition(157.f, 15.5f);
        back->addChild(bar);
        bars_[i] = bar;
    }
}

qv::Node* MatchPlay::findWidget(const std::string& name) const { return qv::ui::seekNodeByName(root_, name); }

// ---- the versus panel

void MatchPlay::addProccess(qv::Node* panel, bool player, int count) {
    std::vector<qv::Sprite*>& list = player ? markersMine_ : markersTheirs_;
    // The old markers go first, so a second call replaces the row and a count of 0 leaves it
    // empty.
    for (qv::Sprite* s : list) s->removeFromParent();
    list.clear();
    if (!panel) return;
    for (int i = 0; i < count; ++i) {
        qv::Sprite* marker = qv::Sprite::createWithSpriteFrameName("mgame/pic_02.png");
        char name[16];
        std::snprintf(name, sizeof name, player ? "m_p_%d" : "a_p_%d", i);
        marker->setName(name);
        // With three levels the opponent's markers stand at x 455, 501 and 547. After the reversal
        // below, list entry 0 is the one at 547, still named a_p_2: names follow the position, the
        // list follows the order of filling.
        marker->setPosition((player ? 108.f : 455.f) + 46.f * static_cast<float>(i), 214.f);
        panel->addChild(marker);
        list.push_back(marker);
    }
    // Opponent marker 0 is the rightmost: it fills from its end toward the middle.
    if (!player) std::reverse(list.begin(), list.end());
}

int MatchPlay::getMarkerCount(int who) const {
    return static_cast<int>((who == 0 ? markersMine_ : markersTheirs_).size());
}

void MatchPlay::setMatchProcessState(int done, int who) {
    std::vector<qv::Sprite*>& list = who == 0 ? markersMine_ : markersTheirs_;
    const int n = static_cast<int>(list.size());
    // The clamp holds the count within the row, also after updatePlayerWinState has added 1 to the
    // stored one. With 2 done of 3, markers 0 and 1 get the finished picture.
    done = std::clamp(done, 0, n);
    (who == 0 ? playerDone_ : opponentDone_) = done;
    for (int i = 0; i < n; ++i)
        list[static_cast<size_t>(i)]->setSpriteFrame(i < done ? "mgame/pic_01.png" : "mgame/pic_02.png");
}

void MatchPlay::initUpShowView() {
    // Run at each level start, so ranks, stars and markers come fresh from MatchConfig and not
    // from what the previous level left on the panel.
    MatchConfig* m = match();
    MatchBadgeLayout::showFramePicture(flagMine_, m->getPlayerFlagCodeRes());
    // The flag matchmaking settled on; none drawn shows none.
    opponentFlag_ = m->getAIFlagResByIndex(true, 0);
    if (flagTheirs_) flagTheirs_->setVisible(MatchBadgeLayout::showFramePicture(flagTheirs_, opponentFlag_));

    const bool king[2] = {m->isReachKingRank(), m->isAIReachKingRank()};
    MatchBadgeLayout::showFramePicture(rankIco_[0], m->getPlayerRankIcoRes());
    MatchBadgeLayout::showFramePicture(rankIco_[1], m->getAIRankIcoExRes());
    MatchBadgeLayout::showFramePicture(rankTxt_[0], m->getPlayerRankTxtRes());
    MatchBadgeLayout::showFramePicture(rankTxt_[1], m->getAIRankTxtRes());
    MatchBadgeLayout::showFramePicture(rankNum_[0], m->getPlayerRankTxtNumRes());
    MatchBadgeLayout::showFramePicture(rankNum_[1], m->getAIRankTxtNumRes());
    for (int who = 0; who < 2; ++who)
        MatchBadgeLayout::initPoses(rankTxt_[who], rankNum_[who], kBadgeCentre[who], king[who]);
    MatchBadgeLayout::initStarPoses(starsMine_, kStarCentre[0], m->getRandAchieveStarNum(), m->getRankStarNum(0),
                                    king[0], kStarRow);
    MatchBadgeLayout::initStarPoses(starsTheirs_, kStarCentre[1], m->getAIStarExNum(), m->getRankStarNum(1), king[1],
                                    kStarRow);

    setMatchProcessState(m->getProccessLvNum(), 0);
    setMatchProcessState(m->getProccessLvAINum(), 1);

    if (!panel_) return;
    const int stars[2] = {m->getRandAchieveStarNum(), m->getAIStarExNum()};
    for (int who = 0; who < 2; ++who) {
        while (qv::Node* old = panel_->getChildByName(kKingName[who])) old->removeFromParent();
        // The old badge is gone by now even if the rank is not King, since the panel is kept from
        // one match to the next.
        if (!king[who]) continue;
        qv::ui::Layout* badge = Utils::getInstance()->createKingLay(stars[who]);
        badge->setAnchorPoint({0.5f, 0.5f});
        badge->setPosition(kKingAt[who]);
        badge->setScale(0.7f);
        badge->setName(kKingName[who]);
        panel_->addChild(badge);
    }
}

void MatchPlay::setStatus(const char* picture) {
    // pic_04 stands from the start of a level; pic_03 replaces it once a side has finished its
    // last level.
    status_ = picture;
    MatchBadgeLayout::showFramePicture(status01_, picture);
}

// ---- a level

void MatchPlay::resetView(const unsigned& chapter, const unsigned& level) {
    QV_LOG("=============周期函数===挑战玩法游戏内界面:resetView");
    MatchConfig* m = match();
    const int c = static_cast<int>(chapter);
    const int l = static_cast<int>(level);
    // The first level opens a new match: its ends are still to come.
    if (m->getProccessLvNum() <= 0) {
        // Later levels keep both flags, so a match already decided does not get its opponent clock
        // back by opening another level.
        decided_ = false;
        resultAsked_ = 0;
        const int levels = std::max(0, m->getPassLvNum());
        if (panel_ && getMarkerCount(0) != levels) {
            addProccess(panel_, true, levels);
            addProccess(panel_, false, levels);
        }
    }
    // goToNextLevel has cleared the board by now; this catches cells still there on another way
    // in.
    if (!board_.cells().empty()) board_.clear();
    updateBackGround(c);
    setStatus("mgame/pic_04.png");
    // Leaving through the dialog does not hide it, so it would otherwise still be up when the next
    // match opens.
    hideSureDialog();
    CrossSDK::keepLightOn();
    board_.addDragonAni();

    around_->setValues(chapter, level);
    around_->resetView();

    board_.model().setHintDisplayed(false);
    board_.model().setHintCount(0);
    board_.refreshCounters();
    checkBtnVideoTip();

    // One scale serves the head, the tail and the cells. Cell receives it before layOut runs.
    const float s = GetCellScaleFactor();
    if (board_.head()) board_.head()->setScale(s);
    if (board_.tail()) board_.tail()->setScale(s);
    board_.updateCatHeadRotaion(0.f);
    chapter_ = c;
    level_ = l;
    Cell::setCellScaleFactor(s);
    board_.layOut(c, ConfigData::getInstance()->getCopyCoordInfo());
    board_.placeCatOnStart(true);
    board_.clearHintBookkeeping();

    initUpShowView();

    // Each level the player starts restarts the opponent's current level.
    if (!decided_) startAIProccessClock();

    // onAIproccessTime pauses the touches when the opponent wins, so a new level has to bring them
    // back. It does so after the board and the panel are ready.
    board_.resumeTouches();
    // Turned on here and off by decide, finishMatch and onLeft, which tells MatchConfig whether a
    // match is still being played.
    m->setOnOffPlayGame(!decided_);
    setVisible(true);
    startNativeTimer();
}

// Shown only with a level: GameScene calls resetView(chapter, level) right after.
void MatchPlay::resetView() {}

void MatchPlay::startNativeTimer() {
    if (!CrossSDK::isNativeVivo()) return;
    QV_LOG("=======MatchPlay==检测原生定时器=====");
    if (!CrossSDK::enableNativeAd() || CrossSDK::isShenzhenIp()) {
        QV_LOG("======MatchPlay===后台没有开启间隔60秒弹原生的标签=====");
        return;
    }
    openVivoNativeTime();
}

void MatchPlay::openVivoNativeTime() {
    // This runs again with each level, so the earlier timer is dropped and the interval starts
    // over.
    unschedule(kNativeTimerKey);
    QV_LOG("=====MatchPlay====开启原生定时器=====");
    schedule(
        [this](float) {
            QV_LOG("======MatchPlay===========检测显示原生广告=======");
            // A tick outside the playing state shows nothing, but the timer goes on and tries
            // again after the next interval.
            if (getState() == BoardModel::kStatePlaying) CrossSDK::showNative(2);
            else QV_LOG("====MatchPlay=====游戏状态不是ing模式==不重复开启原生计时器===");
        },
        static_cast<float>(CrossSDK::getNativeAdInterval()), kNativeTimerKey);
}

void MatchPlay::onClearPreInfo() { board_.clear(); }

void MatchPlay::onLeft() {
    QV_LOG("=============周期函数===挑战玩法游戏内界面:onLeft");
    if (CrossSDK::isNativeVivo()) {
        QV_LOG("=====MatchPlay====关闭原生定时器=====");
        unschedule(kNativeTimerKey);
    }
    match()->setOnOffPlayGame(false);
    stopAiClock();
    // The bars run these actions on themselves, so the stopAllActions below, which acts on this
    // screen, would not reach them.
    stopTimeBars();
    // The waits after a win or a decided match run on this screen: a match left never ends later.
    stopAllActions();
    onClearPreInfo();
    setVisible(false);
}

// ---- the clocks

void MatchPlay::startProgressTimer() {
    // The limit covers the whole match: resetView leaves the bars alone, so a new level gives no
    // time back. A negative limit is read as 0.
    const float limit = static_cast<float>(std::max(0, match()->getMatchLimitTime()));
    for (qv::ProgressTimer* bar : bars_) {
        if (!bar) continue;
        bar->stopAllActions();
        bar->setPercentage(100.f);
    }
    if (bars_[0]) bars_[0]->runAction(qv::ProgressTo::create(limit, 0.f));
    // One bar carries the time-up step, so it runs once for the pair.
    if (bars_[1])
        bars_[1]->runAction(qv::Sequence::create(qv::ProgressTo::create(limit, 0.f), qv::CallFunc::create([this] {
                                                     // If the match is already decided, the time limit
                                                     // has no say. Otherwise MatchConfig judges the
                                                     // unfinished match: 0 is the player's win, 1 the
                                                     // loss.
                                                     if (!decide()) return;
                                                     finishMatch(match()->isTimeUpOverMeWin() ? 0 : 1);
                                                 })));
}

void MatchPlay::stopTimeBars() {
    for (qv::ProgressTimer* bar : bars_)
        if (bar) bar->stopAllActions();
}

float MatchPlay::getTimeLeft() const {
    const float limit = static_cast<float>(std::max(0, match()->getMatchLimitTime()));
    // Read back from the bar that carries the time-up step: with a limit of 180 and the bar at 25
    // percent, 45 seconds are left. Once decide has stopped the bars, the value stands still.
    return bars_[1] ? limit * bars_[1]->getPercentage() / 100.f : 0.f;
}

void MatchPlay::startAIProccessClock() {
    // Dropping the old shot keeps a single opponent timer. When the player opens a new level, the
    // opponent's current one gets a fresh time and what it had already waited is lost.
    unschedule(kAiTimerKey);
    scheduleOnce([this](float dt) { onAIproccessTime(dt); }, match()->getAiRandomTime(), kAiTimerKey);
}

void MatchPlay::stopAiClock() { unschedule(kAiTimerKey); }

void MatchPlay::onAIproccessTime(float /*dt*/) {
    if (decided_) return;
    MatchConfig* m = match();
    // The level is counted before isAiWin is asked, so the one just finished is included. If more
    // remain, NextLvAi moves on before the next time is drawn.
    m->levelUpAI();
    setMatchProcessState(m->getProccessLvAINum(), 1);
    if (!m->isAiWin()) {
        m->NextLvAi();
        startAIProccessClock();
        return;
    }
    // The opponent finished first.
    decide();
    // Outside the playing state onClickBtnVideo ignores its buttons. With drawing and touches
    // stopped as well, the player cannot go on solving during the wait.
    board_.model().setState(BoardModel::kStateWon);
    if (board_.body()) board_.body()->stopDrawAct(true);
    board_.pauseTouches();
    setStatus("mgame/pic_03.png");
    // Earlier waits on this screen are dropped so that the opponent's ending is the one that runs.
    // If the screen is left meanwhile, onLeft cancels it too.
    stopAllActions();
    runAction(qv::Sequence::create(qv::DelayTime::create(kAiWinWait), qv::CallFunc::create([this] { finishMatch(1); })));
}

bool MatchPlay::decide() {
    // The first caller gets true and later ones false, which settles a close finish between the
    // clocks and the board. Callers that need a wait start it themselves and reach finishMatch
    // afterwards.
    if (decided_) return false;
    decided_ = true;
    stopAiClock();
    stopTimeBars();
    // No long absence can end a decided match a second time.
    match()->setOnOffPlayGame(false);
    return true;
}

void MatchPlay::finishMatch(int result) {
    // decided_ cannot serve as this guard, because a decided match still has its wait to run
    // before it gets here. The separate count keeps the result screen from being asked for twice.
    if (resultAsked_ > 0) return;
    resultAsked_ = 1;
    decided_ = true;
    // Stored before the jump, because MatchOver::resetView picks it up through getMatchOverType.
    match()->setOverMatch(result);
    match()->setOnOffPlayGame(false);
    if (scene()) scene()->jumpToMatchOver();
}

// ---- solving a level

void MatchPlay::updatePlayerWinState() { setMatchProcessState(match()->getProccessLvNum() + 1, 0); }

// Comes before onBoardWinShown. Deciding this early stops the opponent's clock and the time bars,
// so neither can take the match while the last win is still being shown.
void MatchPlay::onBoardWon(const std::vector<qv::Vec2>& /*path*/) {
    // Nothing is stored: a match level is no passed level.
    updatePlayerWinState();
    // The last level decides the match for the player the moment the board is full.
    if (match()->isPlayerWin()) decide();
}

void MatchPlay::onBoardWinShown() { goToNextLevel(); }

void MatchPlay::goToNextLevel() {
    MatchConfig* m = match();
    if (m->isPlayerWin()) {
        // Changes nothing if onBoardWon has already decided the match.
        decide();
        stopAiClock();
        setStatus("mgame/pic_03.png");
        stopAllActions();
        runAction(
            qv::Sequence::create(qv::DelayTime::create(kPlayerWinWait), qv::CallFunc::create([this] { finishMatch(0); })));
        return;
    }
    // The opponent may have finished, or the time run out, while this win was being shown. No
    // further level opens then.
    if (decided_) return;
    onClearPreInfo();
    // The chapter and level are read after this call so that they belong to the next level.
    // ConfigData and the cell scale are then set before resetView, which reads getCopyCoordInfo
    // and GetCellScaleFactor.
    m->overOneLevel();
    const int chapter = m->getLgChapterIndex();
    const int level = m->getWithinLgChapterLvIndex();
    ConfigData::getInstance()->baseEnterGame(chapter, level);
    GameLayer::setCellScaleFactor(static_cast<unsigned>(level));
    resetView(static_cast<unsigned>(chapter), static_cast<unsigned>(level));
}

// ---- buttons, the leave-match dialog, videos

bool MatchPlay::onClickReturn(qv::Ref* sender) {
    auto* node = dynamic_cast<qv::Node*>(sender);
    if (!node || node->getTag() != kBtnHome) return false;
    ConfigData::getInstance()->playEffect(Sound::kButton);
    // The button asks before leaving. No clock is stopped, so the match goes on behind the dialog
    // and can be decided while it is up.
    addAndShowEnsureDialog();
    return true;
}

void MatchPlay::addAndShowEnsureDialog() {
    Utils* utils = Utils::getInstance();
    // Built at the first use and shown again later; after a failed load the next press tries
    // again. dialogScale_ is set here because playAinBox pops the box up to it.
    if (!dialog_) {
        dialogScale_ = utils->getBoxScale();
        const DialogHelper::Dialog d = DialogHelper::load(
            "matchDia03.csb", this, DialogHelper::boxLayout(kDialogZ, dialogScale_, qv::Vec2(0.5f, 0.58f)));
        dialog_ = d.root;
        if (!dialog_) return;
        dialogBox_ = d.box;
        if (dialogBox_) {
            for (auto [name, tag] : {std::pair{"btn_sure", kBtnSure}, std::pair{"btn_close", kBtnClose}})
                DialogHelper::hookButton(dialogBox_, name, tag, [this](qv::Ref* s) { onClickBtnVideo(s); });
        }
    }
    dialog_->setVisible(true);
    if (qv::Node* bg = dialog_->getChildByName("bg")) bg->setVisible(true);
    playAinBox(dialogBox_);
}

void MatchPlay::playAinBox(qv::Node* box) {
    if (!box) return;
    box->setVisible(true);
    DialogHelper::popIn(box, DialogHelper::grow(1.f, dialogScale_));
}

void MatchPlay::hideSureDialog() {
    if (dialog_) dialog_->setVisible(false);
}

bool MatchPlay::isSureDialogShown() const { return dialog_ && dialog_->isVisible(); }

void MatchPlay::onClickBtnVideo(qv::Ref* sender) {
    // This covers the leave dialog's buttons too: once the match is decided, a late press on them
    // cannot replace the result with -1.
    if (getState() != BoardModel::kStatePlaying || decided_) return;
    ConfigData* data = ConfigData::getInstance();
    data->playEffect(Sound::kButton);
    auto* node = dynamic_cast<qv::Node*>(sender);
    switch (node ? node->getTag() : -1) {
        case kBtnTip:
            // A hint from the day's allowance or the bank; none left asks for a video.
            if (data->getTipLeftTimes() >= 1) {
                // The hint is charged after onTipPass reports success, so a request it turns down
                // costs nothing.
                if (board_.onTipPass()) board_.onTipCost();
            } else {
                board_.askHintVideo(btnTip_, node, kReceiver);
            }
            checkBtnVideoTip();
            break;
        case kBtnVideo: board_.askHintVideo(btnVideo_, node, kReceiver); break;
        case kBtnSure:
            if (!data->isInteralAdLoaded(AdSlot::kInterstitial, AdSlot::kInterstitial))
                CrossSDK::preloadIntertialResource(AdSlot::kInterstitialPreload);
            // Abandoned: no result to apply later, ranks as they were, the entry cost stays paid.
            decide();
            // With -1 stored, MatchOver::resetView finds nothing to apply. finishMatch is left out
            // because it would store a win or a loss.
            match()->setOverMatch(-1);
            if (scene()) scene()->jumpToMainLayer();
            break;
        case kBtnClose: hideSureDialog(); break;
        default: break;
    }
}

void MatchPlay::checkBtnVideoTip() {
    // One of the two hint buttons is visible at a time. This is called after a hint is used, as
    // that may have been the last one.
    const bool tips = ConfigData::getInstance()->getTipLeftTimes() > 0;
    if (btnTip_) btnTip_->setVisible(tips);
    if (btnVideo_) btnVideo_->setVisible(!tips);
}

void MatchPlay::onAdmob(const int& kind, const int& /*result*/) {
    switch (kind) {
        case 2:
            // The video paid for this hint.
            board_.onTipPass();
            // Either button can have asked for the video, so both are made touchable again.
            if (btnVideo_) btnVideo_->setTouchEnabled(true);
            if (btnTip_) btnTip_->setTouchEnabled(true);
            break;
        case 3:
            if (scene()) scene()->jumpToMainLayer();
            break;
        default: break;
    }
}

void MatchPlay::updateOnlieProfit() {
    // The counters and the choice of button both depend on the hints left, so they are refreshed
    // together.
    board_.refreshCounters();
    checkBtnVideoTip();
}

// ---- the background rule

void MatchPlay::appEnterBackground() { match()->appEnterBackground(); }

// A decided match is not ended by absence; its own wait leads to the result.
bool MatchPlay::canDirectlyJumpOver(long long secondsAway) {
    return !decided_ && match()->canDirectlyJumpOver(secondsAway);
}

void MatchPlay::longTimeBackOver() {
    // An absence long enough to end the match counts as a loss and goes to the result without the
    // wait used after a win.
    if (!decide()) return;
    finishMatch(1);
}
