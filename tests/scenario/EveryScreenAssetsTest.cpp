// Every screen there is, brought up in the real game with the shipped and generated assets, and
// not one picture, atlas frame, layout, animation or sound asked for is missing: a stand-in on
// any screen fails here rather than showing up as a loud checker square on a player's phone.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "MenuSession.h"
#include "ScenarioFixture.h"
#include "app/runner/GameSession.h"
#include "engine/core/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/MissingAssets.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Widget.h"
#include "game/data/ConfigData.h"
#include "game/data/MgrChapter.h"
#include "game/match/MatchConfig.h"
#include "game/match/MatchPlay.h"
#include "game/match/MatchView.h"
#include "game/match/AchieveView.h"
#include "game/match/MatchConfig.h"
#include "game/match/MatchOver.h"
#include "game/play/BoardModel.h"
#include "game/play/SkinUtils.h"
#include "game/screens/Dialog.h"
#include "game/screens/ChapterLayer.h"
#include "game/screens/GameLayer.h"
#include "game/screens/MiniLayer.h"
#include "game/screens/OnlineLayer.h"
#include "game/screens/SkinCell.h"
#include "game/screens/SkinLayer.h"
#include "game/screens/SkinView.h"
#include "game/shell/AboutGameLayer.h"
#include "game/shell/BaseFrame.h"
#include "game/shell/GameScene.h"
#include "game/shell/ScreenRoles.h"
#include "game/shell/Utils.h"

namespace {

class EveryScreen : public ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        qv::log::setQuiet(true);
        std::vector<std::string> errors;
        ASSERT_TRUE(session_.prepare(options(), true, errors)) << (errors.empty() ? "" : errors[0]);
        qv::missing::clear();
        session_.start();
        startMicros_ = session_.clock()->nowMicros();
    }
    void TearDown() override {
        session_.close();
        qv::missing::clear();
        qv::log::setQuiet(false);
        ScenarioTest::TearDown();
    }

    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60.0 + 0.5); ++i) {
            ++frames_;
            session_.clock()->setMicros(startMicros_ + frames_ * 1000000 / 60);
            qv::Director::getInstance()->mainLoop(1.f / 60.f);
            session_.host()->waitIdle();
        }
    }
    static qv::EventDispatcher* dispatcher() { return qv::Director::getInstance()->getEventDispatcher(); }
    static GameScene* game() { return GameScene::getSharedLayer(); }

    // Taps a visible, touchable widget of that name, as a finger would: searched from the
    // top-most layer of the running scene down (a raised exit dialog sits above the game layer).
    // False when there is none or something on top of it took the tap.
    static bool press(const std::string& name) {
        const auto& layers = qv::Director::getInstance()->getRunningScene()->getChildren();
        qv::ui::Widget* w = nullptr;
        // Several screens may hold a widget of that name: the first shown, touchable one counts.
        const std::function<qv::ui::Widget*(qv::Node*)> find = [&](qv::Node* n) -> qv::ui::Widget* {
            auto* hit = n->getName() == name ? dynamic_cast<qv::ui::Widget*>(n) : nullptr;
            if (hit && hit->isVisibleInTree() && hit->isTouchEnabled()) return hit;
            for (qv::Node* c : n->getChildren())
                if (qv::ui::Widget* found = find(c)) return found;
            return nullptr;
        };
        for (auto it = layers.rbegin(); it != layers.rend() && !w; ++it) w = find(*it);
        if (!w) return false;
        const qv::Rect b = w->getLocalBounds();
        const qv::Vec2 at = w->convertToWorldSpace(qv::Vec2(b.midX(), b.midY()));
        dispatcher()->handleTouchBegan(0, at);
        const std::vector<qv::Node*> holders = dispatcher()->touchHolders(0);
        dispatcher()->handleTouchEnded(0, at);
        return std::find(holders.begin(), holders.end(), w) != holders.end();
    }
    static const BoardModel* board() {
        const int front = game() ? game()->getFrontScreenName() : -1;
        auto* screen = front < 0 ? nullptr : dynamic_cast<BoardScreen*>(game()->getScreen(static_cast<RegisterLayerName>(front)));
        return screen ? screen->getBoardModel() : nullptr;
    }
    // One stroke through the first `cells` cells of the level's own solution.
    static void stroke(std::size_t cells) {
        const BoardModel* model = board();
        ASSERT_TRUE(model);
        const BaseFrame* screen = game()->getScreen(static_cast<RegisterLayerName>(game()->getFrontScreenName()));
        ASSERT_TRUE(screen);
        std::vector<qv::Vec2> points;
        for (const qv::Vec2& p : model->getMap())
            for (const BoardCell& c : model->getCells())
                if (c.point == p && points.size() < cells) points.push_back(screen->convertToWorldSpace(c.centre));
        ASSERT_FALSE(points.empty());
        dispatcher()->handleTouchBegan(0, points.front());
        for (std::size_t i = 1; i < points.size(); ++i) dispatcher()->handleTouchMoved(0, points[i]);
        dispatcher()->handleTouchEnded(0, points.back());
    }

    runner::GameSession session_;
    int64_t startMicros_ = 0;
    long frames_ = 0;
};

TEST_F(EveryScreen, ShowsNoPlaceholder) {
    seconds(0.5);  // the loading screen, its cat walking the bar
    seconds(3.0);  // the tutorial level with its hand and arrows
    ASSERT_TRUE(board());
    dispatcher()->handleKeyPressed(qv::KeyCode::Back);
    dispatcher()->handleKeyReleased(qv::KeyCode::Back);
    seconds(0.5);  // the exit dialog over it
    ASSERT_TRUE(press("btn_close"));
    stroke(2);
    seconds(0.5);

    Utils* utils = Utils::getInstance();
    utils->onShowTipByListIndex(0);
    utils->onShowTipByListIndex(1);
    utils->onShowUnlockTipByTimes(3);
    utils->trigerSystemTip("Not enough cat coins", 1.5f, 0);
    seconds(0.5);
    game()->addChild(AboutGameLayer::create(), 50);
    seconds(0.5);
    // Closed again, so that the screens below take touches.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(press("btn_sure"));
    EXPECT_TRUE(press("closeBtn"));
    seconds(0.5);

    // A level of every chapter (each background and its decorations); in chapter 2 a paid hint
    // and a video hint, and a skin of every group; the last one won.
    const int chapters = static_cast<int>(MgrChapter::getInstance()->getSumLGChapters());
    ASSERT_GE(chapters, 4);
    ConfigData::getInstance()->saveToLocalCoinCat(500, true);
    for (int chapter = 1; chapter <= chapters; ++chapter) {
        game()->jumpToGameLayer(static_cast<unsigned>(chapter), 2);
        seconds(1.0);
        ASSERT_TRUE(board()) << "chapter " << chapter;
        stroke(3);
        seconds(0.5);
        if (chapter == 2) {
            EXPECT_TRUE(press("btn_tip"));
            seconds(1.0);
            EXPECT_TRUE(press("btn_video"));
            seconds(3.0);  // the advertisement, then its reward
            for (int skin : {5, 15, 25, 35, 45}) {
                SkinUtils::getInstance()->changeSkin(skin);
                game()->jumpToGameLayer(2, 3);
                seconds(0.5);
            }
        }
        seconds(45.0 * (chapter == chapters));  // the countdown's first stage on the last
    }
    ConfigData* data = ConfigData::getInstance();
    data->updateSNum(9, false);  // the win fills the result box: its first box, a skin
    const BoardModel* last = board();
    ASSERT_TRUE(last);
    stroke(last->getMap().size());
    seconds(2.0);  // the win: the cat pulses, the cells vanish, the result follows
    seconds(8.0);  // the grade, the markers, the bar, the box opening with its skin
    EXPECT_TRUE(press("btn_use"));
    seconds(0.5);
    EXPECT_TRUE(press("btn_double"));
    seconds(3.5);  // the video, then the doubled reward
    EXPECT_TRUE(press("btn_next"));
    seconds(1.0);

    // The reward box dialog on the play screen: waiting, a skin, coins, and no openings left.
    auto* play = dynamic_cast<GameLayer*>(game()->getScreen(kLayerGame));
    ASSERT_TRUE(play);
    auto* dialog = dynamic_cast<Dialog*>(play->getRewardDialog());
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(press("reward_gift"));
    seconds(1.0);
    for (int type : {1, 2}) {
        for (unsigned seed = 1; seed < 1000; ++seed) {
            std::srand(seed);
            if (data->randomRewardMainType().type != type) continue;
            std::srand(seed);
            break;
        }
        dialog->onOpenType(1);
        seconds(2.0);
        EXPECT_TRUE(press(type == 1 ? "btn_use" : "btn_sure"));
        EXPECT_TRUE(press("reward_gift"));
        seconds(0.5);
    }
    data->saveToLocalRewardTimes(0, false);
    EXPECT_TRUE(press("btn_close"));
    EXPECT_TRUE(press("reward_gift"));
    seconds(0.5);
    EXPECT_TRUE(press("btn_open_1"));  // "come back tomorrow"
    seconds(0.5);
    EXPECT_TRUE(press("btn_close"));

    // The second box (hints), then with every skin owned a first box again (coins).
    const auto winWithBox = [&](int level, const char* close) {
        game()->jumpToGameLayer(1, static_cast<unsigned>(level));
        seconds(1.0);
        const BoardModel* model = board();
        ASSERT_TRUE(model);
        stroke(model->getMap().size());
        seconds(9.0);
        EXPECT_TRUE(press(close)) << level;
    };
    data->updateSNum(14, false);
    winWithBox(3, "btn_sure");
    while (!data->isAllSkinUnlock()) data->rewardUnlockSkin();
    data->updatOverClickNum(0, false);
    data->updateSNum(9, false);
    winWithBox(4, "btn_sure");
    EXPECT_TRUE(press("btn_get"));
    seconds(1.0);
    // The match introduction waits for the match mode; its layout is there already.
    qv::Node* intro = qv::ui::LayoutReader::load("introMatch.csb");
    ASSERT_TRUE(intro);
    game()->addChild(intro, 60);
    seconds(0.5);
    EXPECT_TRUE(qv::ui::seekNodeByName(intro, "btn_match") && qv::ui::seekNodeByName(intro, "btn_mnext"));
    intro->removeFromParent();

    // The level select: the first chapter, the last with its won level drawn small, a middle
    // one that is locked with its offer, both tips, and a page half-turned.
    for (int chapter : {1, chapters, 5}) {
        game()->jumpToLevelLayer(chapter);
        seconds(0.5);
    }
    auto* select = dynamic_cast<ChapterLayer*>(game()->getScreen(kLayerChapter));
    ASSERT_TRUE(select);
    ASSERT_TRUE(select->getCurrentPage());
    select->getCurrentPage()->showNotEnoughtCoinToUnlockTip();
    seconds(0.5);
    EXPECT_TRUE(press("btn_sure"));
    select->getCurrentPage()->onShowTip();
    seconds(0.5);
    EXPECT_TRUE(press("btn_sure"));
    dispatcher()->handleTouchBegan(0, qv::Vec2(600.f, 700.f));
    dispatcher()->handleTouchMoved(0, qv::Vec2(300.f, 700.f));
    seconds(0.2);
    dispatcher()->handleTouchEnded(0, qv::Vec2(300.f, 700.f));
    seconds(0.5);

    // The ranked match: the search, the reveal, a level with a hint and the leave dialog, the
    // opponent ahead and the time running out; then a King against a King on both screens.
    ConfigData::getInstance()->saveToLocalCoinCat(500, true);
    game()->jumpToMatchView();
    seconds(1.0);
    seconds(4.5);  // revealed
    seconds(3.0);  // playing
    ASSERT_EQ(game()->getFrontScreenName(), kLayerMatchPlay);
    EXPECT_TRUE(press("btn_tip") || press("btn_video"));
    seconds(1.0);
    EXPECT_TRUE(press("btn_home"));
    seconds(0.5);
    EXPECT_TRUE(press("btn_close"));
    stroke(2);
    seconds(62.0);  // the opponent ahead, then the end of the match
    MatchConfig::getInstance()->restoreRankValue(6, 0, 7);
    game()->jumpToMatchView();
    seconds(8.5);
    auto* view = dynamic_cast<MatchView*>(game()->getScreen(kLayerMatchView));
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->getCard(true)->getChildByName("king_layout"));
    EXPECT_TRUE(view->getCard(false)->getChildByName("king_layout"));
    auto* match = dynamic_cast<MatchPlay*>(game()->getScreen(kLayerMatchPlay));
    ASSERT_TRUE(match);
    ASSERT_EQ(game()->getFrontScreenName(), kLayerMatchPlay);
    for (const char* king : {"king_layout_my", "king_layout_op"}) {
        qv::Node* badge = match->findWidget(king);
        ASSERT_TRUE(badge) << king;
        EXPECT_FLOAT_EQ(badge->getScale(), 0.7f);
    }
    for (const char* hidden : {"star_m_0", "star_a_0", "rank_n_0", "rank_n_1"})
        EXPECT_FALSE(match->findWidget(hidden)->isVisible()) << hidden;

    EXPECT_EQ(qv::missing::names(), std::vector<std::string>{});
}

// The home screen of a returning player in each state of its match entry, the online reward
// coming due and its dialog with a cat, hints and coins, and the gallery full of cats.
class EveryMenuScreen : public MenuSession {};

TEST_F(EveryMenuScreen, ShowsNoPlaceholder) {
    begin({"UnlockLeve1_Grade=7", "pass_levels=3", "coin_cat_num=20", "oneline_time=7190", "oneline_index=6",
           "unlock_skin_list=1,2,3,11,21,31,41,45,"},
          false);
    qv::missing::clear();
    seconds(3.0);  // the menu, closed entry; the online box counting down
    ASSERT_EQ(front(), kLayerMain);
    ASSERT_TRUE(press("match_entry"));
    seconds(0.5);
    ConfigData* data = ConfigData::getInstance();
    data->refreashPassLevels(6, true);
    game()->jumpToMainLayer();  // open but too dear
    seconds(0.5);
    data->saveToLocalCoinCat(500, true);
    game()->jumpToMainLayer();  // open and affordable
    seconds(11.0);              // the seventh stage comes due
    auto* online = dynamic_cast<OnlineLayer*>(game()->getScreen(kLayerOnline));
    ASSERT_TRUE(online && online->getIcon());
    EXPECT_EQ(online->getState(), OnlineLayer::kStateReady);
    tapNode(online->getIcon());
    seconds(2.0);  // coins, hints and a cat pop in
    EXPECT_TRUE(online->isDialogShown());
    ASSERT_TRUE(press("btn_sure"));
    seconds(0.5);
    ASSERT_TRUE(press("btn_skin"));
    seconds(1.0);
    auto* gallery = dynamic_cast<SkinView*>(game()->getScreen(kLayerSkin));
    ASSERT_TRUE(gallery && gallery->getPage(0) && gallery->getPage(0)->getCell(44));
    tapNode(gallery->getPage(0)->getCell(44)->getButton());  // a locked cell: the tip dialog
    seconds(0.5);
    // The match result: a win with both invitations, a loss with the keep-rank video, a King;
    // then the achievements with their reward dialog.
    data->saveToLocalCoinCat(5000, true);
    MatchConfig* match = MatchConfig::getInstance();
    const auto finish = [&](int outcome) {
        match->loadNessaryInfo();
        match->getAIRankIcoRes();
        match->getAIStarNum();
        match->loadEnterGameInfo();
        match->setOverMatch(outcome);
        game()->jumpToMatchOver();
        seconds(1.0);
    };
    finish(0);
    auto* over = dynamic_cast<MatchOver*>(game()->getScreen(kLayerMatchOver));
    ASSERT_TRUE(over);
    over->loadAndShowStart();
    seconds(0.5);
    EXPECT_TRUE(press("btn_cancel"));
    over->sendChallengeAI();
    seconds(0.5);
    EXPECT_TRUE(press("btn_refuse"));
    match->restoreRankValue(3, 0, 0);
    finish(1);
    EXPECT_TRUE(press("btn_db_1"));
    seconds(3.5);  // the video, then the rank kept
    match->restoreRankValue(6, 0, 3);
    finish(0);
    match->saveActiveMode(true);
    game()->jumpToAchieveLayer();
    seconds(0.5);
    auto* achieve = dynamic_cast<AchieveView*>(game()->getScreen(kLayerAchieve));
    ASSERT_TRUE(achieve);
    achieve->getRewardByRankLv(5);
    achieve->loadCatSkinIndex({7});  // every skin is owned by now: show one all the same
    seconds(2.0);
    EXPECT_TRUE(press("btn_sure"));
    seconds(0.5);

    EXPECT_EQ(qv::missing::names(), std::vector<std::string>{});
}

}  // namespace
