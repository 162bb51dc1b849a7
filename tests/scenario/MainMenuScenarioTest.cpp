// The home screen in the real game: where a returning player lands, where its buttons lead, the
// match entry's three states and their tips, and a reward-box payout flying to the coin counter.
#include <fstream>
#include <stdexcept>

#include "MenuSession.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "game/data/ConfigData.h"
#include "game/screens/MainLayer.h"
#include "game/shell/BaseFrame.h"
#include "game/shell/ScreenRoles.h"
#include "game/shell/Utils.h"

namespace {

// Drives the home screen in a running game: each test passes stored values to begin(), presses
// widgets by name, lets time run with seconds(), then checks which screen is in front and what the
// menu shows. MainMenu holds the lookups the tests share. Tests that reach the level select swap
// in a recording screen, which writes the chapters into a vector owned by the fixture; that swap
// has to be made before begin(). The last test repeats some of the flows as scripts and reads the
// results from their state lines.
const std::string kReturning = "UnlockLeve1_Grade=5";  // four levels passed, guidance over

// Stands in for the level select, which this build lacks: it records the chapter it is opened at.
class RecordingLevelSelect : public BaseFrame, public LevelSelectScreen {
public:
    // The vector is borrowed, not owned, so it has to outlive the screen.
    explicit RecordingLevelSelect(std::vector<int>* chapters) : chapters_(chapters) {}
    bool init() override {
        if (!BaseFrame::init()) return false;
        // Hidden from the start, so that a screen made ahead of its use does not cover the menu.
        setVisible(false);
        return true;
    }
    void resetView() override { setVisible(true); }
    void onLeft() override { setVisible(false); }
    // Appends instead of overwriting, so a test sees the order and number of openings as well as
    // the last chapter.
    void setChapterNum(const int& chapter) override { chapters_->push_back(chapter); }
    void initCurMoveNum(const int&) override {}
    // Only setChapterNum() records; a chapter passed through this overload would leave no trace in
    // the list.
    void resetView(const int&, const int&) override {}

private:
    std::vector<int>* chapters_;
};

class MainMenu : public MenuSession {
protected:
    // The menu and its match entry; a missing one fails the test.
    static MainLayer* menu() {
        // The cast gives null both for a missing screen and for one of another type, so the one
        // check below covers both.
        auto* m = dynamic_cast<MainLayer*>(game()->getScreen(kLayerMain));
        // Throws because a fatal gtest assertion only compiles in a function returning void. gtest
        // reports an uncaught exception as a failure of the test, so callers use the result
        // without a null check.
        if (!m || !m->getMatchEntry() || !m->getCoinText() || !m->getMatchAni()) throw std::runtime_error("no main menu");
        return m;
    }
    static qv::Node* entry(const char* name) {
        qv::Node* n = menu()->getMatchEntry()->getChildByName(name);
        if (!n) throw std::runtime_error(std::string("no ") + name);
        return n;
    }
    // Call this before begin(): a level select is already made while the game starts, and an
    // override set later would miss it. The lambda keeps a pointer to the fixture.
    void recordLevelSelect() {
        ScreenFactory::setOverride(kLayerChapter, [this]() -> BaseFrame* {
            return qv::createAutoreleased<RecordingLevelSelect>(&levelSelect_);
        });
    }
    // Chapters in the order they were set, including the one from the preload at start, which a
    // test clears before counting its own.
    std::vector<int> levelSelect_;
};

TEST_F(MainMenu, AReturningPlayerLandsOnTheMenuAndPlayStartsTheProgressLevel) {
    begin({kReturning, "coin_cat_num=120"});
    ASSERT_EQ(front(), kLayerMain);
    EXPECT_EQ(menu()->getCoinText()->getString(), "120");
    EXPECT_TRUE(press("btn_play"));
    seconds(0.5);
    ASSERT_EQ(front(), kLayerGame);
    // The board is reached through its interface, so the test does not depend on the concrete
    // class of the game screen.
    auto* board = dynamic_cast<BoardScreen*>(game()->getScreen(kLayerGame));
    ASSERT_TRUE(board);
    EXPECT_EQ(board->getBoardChapter(), 1);
    // The stored grade names the next level to play, not the last one passed: grade 5 starts level
    // 5.
    EXPECT_EQ(board->getBoardLevel(), 5);
}

TEST_F(MainMenu, PlayOnALockedChapterAndLevelSelectAskForTheLevelSelectAtTheProgressChapter) {
    // Has to precede begin(), which already opens the level select once.
    recordLevelSelect();
    // Chapter 1 is done, chapter 2 is the frontier but has not been bought.
    begin({"UnlockLeve1_Grade=9", "UnlockLevel=2", "unlock_chapter_list=1,"});
    levelSelect_.clear();  // the hidden preload at start
    ASSERT_EQ(front(), kLayerMain);
    EXPECT_TRUE(press("btn_play"));
    EXPECT_EQ(front(), kLayerChapter);
    EXPECT_EQ(levelSelect_, (std::vector<int>{2}));
    // Back to the menu, so that the second button is pressed from the same place as the first.
    game()->jumpToMainLayer();
    EXPECT_TRUE(press("btn_level"));
    EXPECT_EQ(front(), kLayerChapter);
    // The list was not cleared in between, so two entries mean that each button set the chapter
    // exactly once.
    EXPECT_EQ(levelSelect_, (std::vector<int>{2, 2}));
}

TEST_F(MainMenu, SkinsMusicAndAbout) {
    begin({kReturning});
    EXPECT_TRUE(press("btn_skin"));
    EXPECT_EQ(front(), kLayerSkin);
    EXPECT_TRUE(press("btn_home"));
    EXPECT_EQ(front(), kLayerMain);

    // Fetches the button anew at each call, so every check sees the picture in use at that moment.
    const auto face = [] { return menu()->getButton(MainLayer::kBtnMusic)->getRendererNormal()->getSpriteFrame(); };
    const auto frame = [](const char* name) { return qv::SpriteFrameCache::getInstance().getSpriteFrameByName(name); };
    // Music is on at first and shows btn_v0; each press must flip the stored setting and the
    // picture together.
    EXPECT_EQ(face(), frame("main/btn_v0.png"));
    EXPECT_TRUE(press("btn_music"));
    EXPECT_FALSE(ConfigData::getInstance()->getMusicSettingFlag());
    EXPECT_EQ(face(), frame("main/btn_v1.png"));
    EXPECT_TRUE(press("btn_music"));
    EXPECT_TRUE(ConfigData::getInstance()->getMusicSettingFlag());
    EXPECT_EQ(face(), frame("main/btn_v0.png"));

    // The about panel is a child of the menu and not a screen of its own, so it is looked up by
    // name instead of through front().
    EXPECT_FALSE(menu()->getChildByName("AboutGameLayer"));
    EXPECT_TRUE(press("btn_about"));
    EXPECT_TRUE(menu()->getChildByName("AboutGameLayer"));
    // The counterpart of the Vivo test below: with the default options the button is there.
    EXPECT_TRUE(menu()->getButton(MainLayer::kBtnMore));
}

TEST_F(MainMenu, VivoHasNoGameCentreButton) {
    runner::AppOptions o = options();
    o.platform = "VivoNative";
    begin({kReturning, "vivoNativeUserName=someone"}, true, o);
    ASSERT_EQ(front(), kLayerMain);
    EXPECT_FALSE(menu()->getButton(MainLayer::kBtnMore));
    // press() returns false when it finds nothing to press, so the button is missing from the
    // screen as well as from the menu's own table.
    EXPECT_FALSE(press("btn_more"));
}

TEST_F(MainMenu, TheMatchEntryShowsItsStateAndTapsItsTip) {
    // The rows sit on the limits. Six passed levels open the entry, so 3 leave "3 more levels" and
    // 5 leave "1 more level" in the singular. The price is 50, so 49 coins are too few and 50 are
    // just enough.
    const struct {
        std::vector<std::string> sets;
        bool network;
        int state;
        const char* shown;   // the entry's text or price
        const char* tip;     // "" for none
        bool jumps;
    } cases[] = {
        {{"pass_levels=3"}, true, MainLayer::kEnterClosed, "5", "Win 3 more levels", false},
        {{"pass_levels=5"}, true, MainLayer::kEnterClosed, "5", "Win 1 more level", false},
        {{"pass_levels=6", "coin_cat_num=49"}, true, MainLayer::kEnterPoor, "50", "Not enough cat coins!", false},
        {{"pass_levels=6", "coin_cat_num=50"}, false, MainLayer::kEnterOpen, "50", "Check your network connection!", false},
        {{"pass_levels=6", "coin_cat_num=50"}, true, MainLayer::kEnterOpen, "50", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sets.front() + (c.network ? " online" : " offline"));
        // Fresh options for each row, so the offline settings file of one row does not reach the
        // next.
        runner::AppOptions o = options();
        // Declared outside the if, so the directory lasts until the loop body ends, after end()
        // has closed the session.
        qvtest::TempDir settings;
        if (!c.network) {
            o.settingsFile = settings.path() + "/settings.json";
            // The temporary stream closes at the end of this statement, so the file is complete
            // before begin() starts the game.
            std::ofstream(o.settingsFile) << R"({"network": false})";
        }
        std::vector<std::string> sets = c.sets;
        sets.push_back(kReturning);
        begin(sets, true, o);
        ASSERT_EQ(front(), kLayerMain);
        EXPECT_EQ(menu()->getEnterState(), c.state);
        switch (c.state) {
            case MainLayer::kEnterClosed:
                EXPECT_TRUE(entry("ico_lv")->isVisible());
                EXPECT_TRUE(entry("txt_lv")->isVisible());
                EXPECT_EQ(dynamic_cast<qv::ui::Text*>(entry("txt_lv"))->getString(), c.shown);
                EXPECT_FALSE(entry("ico_coin")->isVisible());
                EXPECT_EQ(menu()->getMatchAni()->getLastAnimationName(), "newAnimation_1");
                break;
            case MainLayer::kEnterPoor:
                EXPECT_TRUE(qv::isNodeGrayscale(entry("ico_coin")));
                EXPECT_TRUE(qv::isNodeGrayscale(entry("ico_sign")));
                // The price has two labels, atlas_1 for too few coins and atlas for enough; just
                // one of them may show.
                EXPECT_TRUE(entry("atlas_1")->isVisible());
                EXPECT_FALSE(entry("atlas")->isVisible());
                EXPECT_EQ(dynamic_cast<qv::ui::TextAtlas*>(entry("atlas_1"))->getString(), c.shown);
                EXPECT_EQ(menu()->getMatchAni()->getLastAnimationName(), "newAnimation_2");
                break;
            // Covers both open rows. A lost network does not change how the entry looks; it only
            // shows in the tip after the tap.
            default:
                EXPECT_FALSE(qv::isNodeGrayscale(entry("ico_coin")));
                EXPECT_TRUE(entry("atlas")->isVisible());
                EXPECT_EQ(dynamic_cast<qv::ui::TextAtlas*>(entry("atlas"))->getString(), c.shown);
                EXPECT_EQ(menu()->getMatchAni()->getLastAnimationName(), "newAnimation_3");
                break;
        }
        EXPECT_TRUE(press("match_entry"));
        const std::vector<std::string> tips = toasts();
        // An empty tip means that no toast may appear; otherwise the tip must be the only one.
        if (*c.tip) EXPECT_EQ(tips, (std::vector<std::string>{c.tip}));
        else EXPECT_TRUE(tips.empty());
        // Only the open entry with a network opens matchmaking; every other tap leaves the menu.
        EXPECT_EQ(front(), c.jumps ? kLayerMatchView : kLayerMain);
        // After 0.3 s the entry must take touches again and be back at its normal scale, even when
        // the tap was turned down.
        seconds(0.3);
        EXPECT_TRUE(menu()->getMatchEntry()->isTouchEnabled());
        EXPECT_FLOAT_EQ(menu()->getMatchEntry()->getScaleX(), Utils::getInstance()->getBoxScale());
        // Closes this row's session before the next begin() and before the settings directory goes
        // away.
        end();
    }
}

TEST_F(MainMenu, ARewardBoxPayoutFliesToTheCoinCounter) {
    begin({kReturning, "coin_cat_num=100"});
    ASSERT_EQ(front(), kLayerMain);
    // What the reward box does when it pays 200 coins: credit them, then call back the menu.
    ConfigData::getInstance()->saveToLocalCoinCat(200, true);
    ConfigData::_BoxRewardMain coins;
    coins.type = 2;
    // The same amount as credited above; the counter must end at 100 + 200 = 300.
    coins.coinNum = 200;
    menu()->onRewardEffect(coins, {375.f, 667.f}, {375.f, 667.f});
    qv::Node* flying = menu()->getChildByName("reward_fly");
    ASSERT_TRUE(flying);
    EXPECT_EQ(menu()->getCoinText()->getString(), "100");  // not before it arrives
    // Long enough for the flight: the flying node removes itself and the counter catches up with
    // the stored coins.
    seconds(0.6);
    EXPECT_FALSE(menu()->getChildByName("reward_fly"));
    EXPECT_EQ(menu()->getCoinText()->getString(), "300");

    // A skin or an empty box flies nothing.
    ConfigData::_BoxRewardMain skin;
    skin.type = 1;
    // The amount is set on purpose: the type alone must keep a skin from flying coins.
    skin.coinNum = 200;
    menu()->onRewardEffect(skin, {375.f, 667.f}, {375.f, 667.f});
    ConfigData::_BoxRewardMain none;
    menu()->onRewardEffect(none, {375.f, 667.f}, {375.f, 667.f});
    EXPECT_FALSE(menu()->getChildByName("reward_fly"));
}

// The same flows as a script drives them: the tips show in the state lines, and the open
// entry brings matchmaking to the front.
TEST_F(ScenarioTest, TheMenuThroughTheRunner) {
    // state(i) is the i-th state command of the script: 0 on the menu, 1 after the refused tap, 2
    // in the skins and 3 back home.
    ScenarioRun closed = run("wait 3\nstate\npress match_entry\nstate\npress btn_skin\nstate\npress btn_home\nstate\n",
                             options({kReturning, "pass_levels=3"}));
    ASSERT_EQ(closed.code, 0) << closed.err;
    EXPECT_EQ(closed.state(0)["screen"].GetInt(), kLayerMain);
    // The size is asserted first because the next line reads element 0.
    ASSERT_EQ(closed.state(1)["toasts"].Size(), 1u);
    EXPECT_STREQ(closed.state(1)["toasts"][0].GetString(), "Win 3 more levels");
    EXPECT_EQ(closed.state(2)["screen"].GetInt(), kLayerSkin);
    EXPECT_EQ(closed.state(3)["screen"].GetInt(), kLayerMain);

    ScenarioRun open = run("wait 3\npress match_entry\nwait 0.3\nstate\n",
                           options({kReturning, "pass_levels=6", "coin_cat_num=60"}));
    ASSERT_EQ(open.code, 0) << open.err;
    EXPECT_EQ(open.state(0)["screen"].GetInt(), kLayerMatchView);
    EXPECT_EQ(open.state(0)["toasts"].Size(), 0u);
    // A wrong screen change is only logged and does not fail the run by itself, so the log is
    // searched for it.
    EXPECT_FALSE(open.logHas("Error: GameScene::transitionView wrong"));
}

}  // namespace
