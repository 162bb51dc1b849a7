// Whole starts of the game through the headless runner: the first start's way into level 1,
// a later start's way to the main menu, the exit dialog, advertisement routing, the demo.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ScenarioFixture.h"
#include "engine/core/Ref.h"
#include "engine/system/FileUtils.h"
#include "game/shell/BaseFrame.h"
#include "game/shell/GameScene.h"

namespace {

// The cells of level `level` of chapter 1, which the first level file holds in order.
std::string levelStroke(int level) {
    std::ifstream in(std::string(QV_SOURCE_DIR) + "/assets/config/Level1.json");
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document d;
    d.Parse(text.str().c_str());
    const std::string key = std::to_string(level);
    if (d.HasParseError() || !d.IsObject() || !d.HasMember(key.c_str())) return "";
    std::string s = "stroke";
    for (const auto& p : d[key.c_str()].GetArray())
        s += " " + std::to_string(p[0].GetInt()) + " " + std::to_string(p[1].GetInt());
    return s + "\n";
}

// A screen that records what it is told, in place of the real one.
class RecordingScreen : public BaseFrame {
public:
    explicit RecordingScreen(std::vector<std::string>* journal) : journal_(journal) {}
    bool init() override {
        if (!BaseFrame::init()) return false;
        setVisible(false);
        return true;
    }
    void resetView() override {
        journal_->push_back("resetView");
        setVisible(true);
    }
    void onLeft() override { setVisible(false); }
    void onAdmob(const int& kind, const int& result) override {
        journal_->push_back("onAdmob " + std::to_string(kind) + " " + std::to_string(result));
        // As the play screen does: kind 3 goes back to the main menu.
        if (kind == 3) GameScene::getSharedLayer()->jumpToMainLayer();
    }

private:
    std::vector<std::string>* journal_;
};

void record(RegisterLayerName name, std::vector<std::string>* journal) {
    ScreenFactory::setOverride(name, [journal]() -> BaseFrame* { return qv::createAutoreleased<RecordingScreen>(journal); });
}

TEST_F(ScenarioTest, FirstStartShowsLoadingThenLevelOneWithNoMainMenuInBetween) {
    std::vector<std::string> menu;
    record(kLayerMain, &menu);

    ScenarioRun r = run("state\nwait 1\nstate\nwait 1.5\nstate\n");
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.states.size(), 3u);
    EXPECT_TRUE(r.state(0)["loading"].GetBool());
    EXPECT_EQ(r.state(0)["screen"].GetInt(), -1);
    EXPECT_TRUE(r.state(1)["loading"].GetBool());  // the cat is still walking
    const auto& level = r.state(2);
    EXPECT_FALSE(level["loading"].GetBool());
    EXPECT_EQ(level["screen"].GetInt(), kLayerGame);
    EXPECT_EQ(level["chapter"].GetInt(), 1);
    EXPECT_EQ(level["level"].GetInt(), 1);
    EXPECT_TRUE(menu.empty()) << "the main menu came in between";
    EXPECT_TRUE(r.eventSent("Enter_game"));
    EXPECT_EQ(level["playState"].GetInt(), 1);
}

TEST_F(ScenarioTest, ALaterStartGoesToTheMainMenuOnceGuidanceIsOver) {
    std::vector<std::string> menu;
    record(kLayerMain, &menu);
    // Guidance ends when level 4 is won: play levels 1 to 4 as the level select would.
    // Each result screen may put up an interstitial for 2 s: the next stroke waits it out.
    std::string script = "wait 2.5\n" + levelStroke(1) + "wait 0.3\nstate\nwait 0.5\n";
    for (int level = 2; level <= 4; ++level)
        script += "play 1 " + std::to_string(level) + "\nwait 3\n" + levelStroke(level) + "wait 0.5\n";
    script += "state\n";
    ScenarioRun first = run(script);
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_EQ(first.state(0)["playState"].GetInt(), 2);  // level 1 won
    EXPECT_FALSE(first.state(1)["store"]["newcome_flag"].GetBool());
    EXPECT_EQ(first.state(1)["store"]["UnlockLeve1_Grade"].GetInt(), 5);
    EXPECT_TRUE(menu.empty());

    ScenarioRun second = run("wait 2.5\nstate\n");
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(second.state(0)["screen"].GetInt(), kLayerMain);
    EXPECT_EQ(menu, (std::vector<std::string>{"resetView"}));
}

TEST_F(ScenarioTest, BackKeyOpensTheExitDialogOnceAndCancelClosesIt) {
    ScenarioRun r = run(
        "wait 2.5\nkey back\nstate\nwait 0.5\nkey back\nstate\npress btn_close\nstate\nkey back\nstate\n"
        "press btn_sure\nwait 0.1\nstate\n");
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.states.size(), 4u) << "the confirm button ends the game before the last state";
    EXPECT_TRUE(r.state(0)["exitDialog"].GetBool());
    EXPECT_TRUE(r.state(1)["exitDialog"].GetBool());
    EXPECT_FALSE(r.state(2)["exitDialog"].GetBool());
    EXPECT_TRUE(r.state(3)["exitDialog"].GetBool());
}

TEST_F(ScenarioTest, AdvertisementResultsReachOnlyTheVisibleReceiver) {
    std::vector<std::string> play, menu;
    record(kLayerGame, &play);
    record(kLayerMain, &menu);
    // The stand-in play screen is in front after loading (newcomer guidance).
    ScenarioRun r = run(
        "wait 2.5\nstate\n"
        "host video 2 2 1\n"     // to the play screen
        "host video 2 2 0\n"     // nothing granted
        "host video 1 1 1\n"     // the main menu is not there yet
        "host video 8 1 1\n"     // no such receiver
        "host video 2 3 1\n"     // the play screen goes back to the main menu
        "host video 2 2 1\n"     // the play screen is hidden now
        "host video 1 2 1\n"     // the main menu takes it
        "state\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.state(0)["screen"].GetInt(), kLayerGame);
    EXPECT_EQ(play, (std::vector<std::string>{"resetView", "onAdmob 2 1", "onAdmob 3 1"}));
    EXPECT_EQ(menu, (std::vector<std::string>{"resetView", "onAdmob 2 1"}));
    EXPECT_EQ(r.state(1)["screen"].GetInt(), kLayerMain);
}

TEST_F(ScenarioTest, VivoLoginStoresTheNameAndShowsTheBannerAfterLoading) {
    runner::AppOptions o = options();
    o.platform = "VivoNative";
    ScenarioRun r = run("state\nwait 2.5\nstate\n", o);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(r.state(0)["host"]["banner"].GetBool());
    EXPECT_FALSE(r.state(1)["loading"].GetBool());
    EXPECT_STREQ(r.state(1)["store"]["vivoNativeUserName"].GetString(), "DesktopPlayer");
    EXPECT_TRUE(r.state(1)["host"]["banner"].GetBool());
    EXPECT_TRUE(r.logHas("JniFun call vivoLogin success!"));

    // A second start goes on at once with the stored name: no login asked.
    ScenarioRun again = run("wait 2.5\nstate\n", o);
    ASSERT_EQ(again.code, 0) << again.err;
    EXPECT_FALSE(again.state(0)["loading"].GetBool());
    EXPECT_FALSE(again.logHas("JniFun call vivoLogin"));
}

TEST_F(ScenarioTest, TheDemoRunsToItsEnd) {
    std::ifstream in(std::string(QV_SOURCE_DIR) + "/scripts/demo.txt");
    std::stringstream text;
    text << in.rdbuf();
    ScenarioRun r = run(text.str());
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_GE(r.states.size(), 3u);
    EXPECT_TRUE(r.state(0)["loading"].GetBool());
    const auto& last = r.states.back();
    EXPECT_FALSE(last["loading"].GetBool());
    // Level 1 was won on the way.
    bool won = false;
    for (const auto& s : r.states) won = won || (s["playState"].IsInt() && s["playState"].GetInt() == 2);
    EXPECT_TRUE(won);
}

TEST_F(ScenarioTest, StateLinesCarryTheGameAndTheStore) {
    ScenarioRun r = run("state\nwait 10\nstate\n", options({"coin_cat_num=250", "music_on=false", "rankvalue=rd_1_2_3"}));
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.states.size(), 2u);
    for (const char* member : {"t", "loading", "screen", "chapter", "level", "playState", "map", "path", "coins",
                               "store", "events", "log"})
        EXPECT_TRUE(r.state(0).HasMember(member)) << member;
    EXPECT_DOUBLE_EQ(r.state(0)["t"].GetDouble(), 0.0);
    EXPECT_DOUBLE_EQ(r.state(1)["t"].GetDouble(), 10.0);
    EXPECT_EQ(r.state(0)["coins"].GetInt(), 250);
    const auto& store = r.state(1)["store"];
    EXPECT_FALSE(store["music_on"].GetBool());
    EXPECT_STREQ(store["rankvalue"].GetString(), "rd_1_2_3");
    EXPECT_STREQ(store["lastLoginTime"].GetString(), std::to_string(kStart).c_str());
    // The event ids of one state are not repeated in the next.
    EXPECT_TRUE(r.eventSent("Enter_game"));
    EXPECT_TRUE(r.state(0)["events"].GetArray().Empty());
}

TEST_F(ScenarioTest, AwayTimeRunsTheClockAndReportsTheReturn) {
    ScenarioRun r = run("wait 2.5\nhost away 120\nstate\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_DOUBLE_EQ(r.state(0)["t"].GetDouble(), 122.5);
    EXPECT_FALSE(r.state(0)["loading"].GetBool());
}

TEST_F(ScenarioTest, BadScriptsAndWidgetsStopWithTheLine) {
    ScenarioRun malformed = run("state\nwait soon\n");
    EXPECT_EQ(malformed.code, 2);
    EXPECT_NE(malformed.err.find("test.txt:2:"), std::string::npos) << malformed.err;
    EXPECT_TRUE(malformed.states.empty()) << "nothing runs before the whole script is checked";

    ScenarioRun missing = run("wait 2.5\nstate\npress no_such_button\nstate\n");
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("test.txt:3: no visible widget named \"no_such_button\""), std::string::npos)
        << missing.err;
    EXPECT_EQ(missing.states.size(), 1u);

    // A widget that takes no touches is pressed as a finger would: the tap goes to what lies
    // behind it (the achievements' list, before the match mode is open).
    ScenarioRun untouchable = run("wait 2.5\nachieve\nwait 0.5\npress btn\nstate\n");
    EXPECT_EQ(untouchable.code, 1);
    EXPECT_NE(untouchable.err.find("test.txt:4: press btn: \"btn\" takes no touches; the tap at its centre ("),
              std::string::npos)
        << untouchable.err;
    EXPECT_NE(untouchable.err.find(") was taken by \"view\""), std::string::npos) << untouchable.err;
    EXPECT_TRUE(untouchable.states.empty());

    ScenarioRun badSet = run("state\n", options({"coin_cat_num=lots"}));
    EXPECT_EQ(badSet.code, 2);
    EXPECT_NE(badSet.err.find("coin_cat_num"), std::string::npos);
}

TEST_F(ScenarioTest, WidgetsMovedOntoAButtonFaceCanBePressed) {
    // The exit dialog moves each button's "ico" onto the button's face; here the cancel icon
    // is itself a button, so `press ico` must find it there.
    std::string layout = qv::FileUtils::getInstance().getStringFromFile(
        std::string(QV_SOURCE_DIR) + "/assets/ui/dialogCloseApp.json");
    const std::string icon = R"({"type": "Text", "name": "ico", "text": "dialog.cancel")";
    const size_t at = layout.find(icon);
    ASSERT_NE(at, std::string::npos);
    layout.replace(at, icon.size(), R"({"type": "Button", "name": "ico", "touch": true, "size": [80, 40], "text": "dialog.cancel")");
    qvtest::TempDir assets;
    std::filesystem::create_directories(assets.path() + "/ui");
    ASSERT_TRUE(qv::FileUtils::writeFileAtomically(assets.path() + "/ui/dialogCloseApp.json", layout));

    runner::AppOptions o = options();
    o.assetsDir = assets.path();
    EXPECT_EQ(run("wait 2.5\nkey back\nwait 0.5\npress ico\n", o).code, 0);
}

TEST_F(ScenarioTest, HiddenWidgetsCannotBePressed) {
    // The exit dialog's buttons exist from the start but are hidden until the back key.
    ScenarioRun r = run("wait 2.5\npress btn_close\n");
    EXPECT_EQ(r.code, 1);
}

}  // namespace
