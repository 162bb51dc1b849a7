// The chapter and level select through the headless runner: which chapters the three panels
// hold, page turns by drag (and the drags that must not turn), tiles that start levels, stars
// and miniatures of solved paths, the scroll position, and opening a locked chapter for coins or
// by videos. The runner's "levelSelect" state member describes the screen.
#include "ScenarioFixture.h"

namespace {

class LevelSelect : public ScenarioTest {
protected:
    static const rapidjson::Value& sel(const ScenarioRun& r, size_t i) {
        const rapidjson::Value& s = r.state(i)["levelSelect"];
        EXPECT_TRUE(s.IsObject()) << "state " << i << " has no level select in front";
        return s;
    }
    static std::vector<int> pages(const rapidjson::Value& s) {
        std::vector<int> out;
        for (const auto& p : s["pages"].GetArray()) out.push_back(p.GetInt());
        return out;
    }
    static const rapidjson::Value& tile(const rapidjson::Value& s, size_t level) { return s["tiles"][static_cast<rapidjson::SizeType>(level - 1)]; }
    // The cells of a level, read from the play screen (its own order solves it).
    std::string solution(int chapter, int level, const runner::AppOptions& o) {
        const ScenarioRun r = run("wait 4\nplay " + std::to_string(chapter) + " " + std::to_string(level) + "\nwait 1\nstate\n", o);
        EXPECT_EQ(r.code, 0) << r.err;
        return r.states.empty() ? "" : strokeOver(r.state(0)["map"]);
    }
};

constexpr const char* kAfterLoading = "wait 4\n";  // the loading screen is gone, the tutorial is up

TEST_F(LevelSelect, OpeningAChapterPutsItInTheRightPanel) {
    const ScenarioRun r = run(std::string(kAfterLoading) + "select 5\nstate\nselect 1\nstate\nselect 60\nstate\nselect 99\nstate\n");
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.states.size(), 4u);
    const auto& five = sel(r, 0);
    EXPECT_EQ(r.state(0)["screen"].GetInt(), 4);
    EXPECT_EQ(five["chapter"].GetInt(), 5);
    EXPECT_EQ(five["slot"].GetInt(), 2);
    EXPECT_EQ(pages(five), (std::vector<int>{4, 5, 6}));
    EXPECT_DOUBLE_EQ(five["stripX"].GetDouble(), -780.0);  // one panel and one gap to the left
    EXPECT_EQ(five["tiles"].Size(), 15u);
    EXPECT_EQ(tile(five, 1)["n"].GetInt(), 9 + 15 * 3 + 1);  // numbered over all chapters

    const auto& one = sel(r, 1);
    EXPECT_EQ(one["slot"].GetInt(), 1);
    EXPECT_EQ(pages(one), (std::vector<int>{1, 2, 3}));
    EXPECT_DOUBLE_EQ(one["stripX"].GetDouble(), 0.0);
    EXPECT_EQ(one["tiles"].Size(), 9u);

    // The last chapter: the panel after it holds no chapter.
    EXPECT_EQ(pages(sel(r, 2)), (std::vector<int>{59, 60, 0}));
    // A chapter past the last one shows the last one.
    EXPECT_EQ(sel(r, 3)["chapter"].GetInt(), 60);
    EXPECT_EQ(pages(sel(r, 3)), (std::vector<int>{59, 60, 0}));
    EXPECT_TRUE(r.logHas("=============周期函数===关卡界面:resetView"));
}

TEST_F(LevelSelect, AShortDragSpringsBackALongOneTurnsThePage) {
    // 0.32 of the 750-unit width is 240.
    const ScenarioRun r = run(std::string(kAfterLoading) +
                              "select 5\n"
                              "down 600 700\nmove 450 700\nmove 361 700\nstate\nup 361 700\nwait 1\nstate\n"
                              "drag 600 700 360 700 8\nwait 1\nstate\n"
                              "drag 150 700 450 700 8\nwait 1\nstate\n");
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.states.size(), 4u);
    EXPECT_DOUBLE_EQ(sel(r, 0)["stripX"].GetDouble(), -780.0 - 239.0);  // follows the finger
    const auto& back = sel(r, 1);
    EXPECT_EQ(back["chapter"].GetInt(), 5);
    EXPECT_DOUBLE_EQ(back["stripX"].GetDouble(), -780.0);
    EXPECT_EQ(pages(back), (std::vector<int>{4, 5, 6}));

    const auto& next = sel(r, 2);  // turned to 6, then refilled around it
    EXPECT_EQ(next["chapter"].GetInt(), 6);
    EXPECT_EQ(next["slot"].GetInt(), 2);
    EXPECT_EQ(pages(next), (std::vector<int>{5, 6, 7}));
    EXPECT_DOUBLE_EQ(next["stripX"].GetDouble(), -780.0);

    const auto& previous = sel(r, 3);
    EXPECT_EQ(previous["chapter"].GetInt(), 5);
    EXPECT_EQ(pages(previous), (std::vector<int>{4, 5, 6}));
}

TEST_F(LevelSelect, DraggingPastEitherEndDoesNotMove) {
    const ScenarioRun r = run(std::string(kAfterLoading) +
                              "select 1\ndown 150 700\nmove 400 700\nmove 650 700\nstate\nup 650 700\nwait 1\nstate\n"
                              "select 60\ndown 650 700\nmove 400 700\nmove 100 700\nstate\nup 100 700\nwait 1\nstate\n");
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.states.size(), 4u);
    EXPECT_DOUBLE_EQ(sel(r, 0)["stripX"].GetDouble(), 0.0);
    EXPECT_EQ(sel(r, 1)["chapter"].GetInt(), 1);
    EXPECT_DOUBLE_EQ(sel(r, 1)["stripX"].GetDouble(), 0.0);
    EXPECT_DOUBLE_EQ(sel(r, 2)["stripX"].GetDouble(), -780.0);
    EXPECT_EQ(sel(r, 3)["chapter"].GetInt(), 60);
    EXPECT_DOUBLE_EQ(sel(r, 3)["stripX"].GetDouble(), -780.0);
}

TEST_F(LevelSelect, AnOpenTileStartsItsLevelAClosedOneSaysItIsLocked) {
    const ScenarioRun r = run(std::string(kAfterLoading) +
                              "select 1\npress btn_lv_2\nwait 0.3\nstate\npress btn_sure\nwait 0.3\nstate\n"
                              "press btn_lv_1\nwait 1\nstate\n");
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.states.size(), 3u);
    EXPECT_EQ(r.state(0)["screen"].GetInt(), 4);
    EXPECT_TRUE(sel(r, 0)["tip"].GetBool());
    EXPECT_FALSE(tile(sel(r, 0), 2)["open"].GetBool());
    EXPECT_FALSE(sel(r, 1)["tip"].GetBool());
    EXPECT_EQ(r.state(2)["screen"].GetInt(), 1);
    EXPECT_EQ(r.state(2)["chapter"].GetInt(), 1);
    EXPECT_EQ(r.state(2)["level"].GetInt(), 1);
}

TEST_F(LevelSelect, SolvedTilesShowTheirStarsAndTheDrawnPath) {
    const auto o = options({"unlock_chapter_list=1,2,3,", "UnlockLevel=3"});
    const std::string stroke = solution(3, 1, o);
    ASSERT_FALSE(stroke.empty());
    const ScenarioRun r = run(std::string(kAfterLoading) + "play 3 1\nwait 1\n" + stroke +
                                  "wait 2\nstore evalue_chapter_3=1-2,\nselect 3\nstate\n",
                              o);
    ASSERT_EQ(r.code, 0) << r.err;
    const auto& s = sel(r, 0);
    EXPECT_FALSE(s["locked"].GetBool());
    const auto& solved = tile(s, 1);
    EXPECT_TRUE(solved["open"].GetBool());
    EXPECT_EQ(solved["stars"].GetInt(), 2);
    EXPECT_GE(solved["rects"].GetInt(), 2);  // the level turns at least once
    EXPECT_FALSE(solved["marker"].GetBool());
    const auto& newest = tile(s, 2);  // opened by the win, not played yet
    EXPECT_TRUE(newest["open"].GetBool());
    EXPECT_TRUE(newest["marker"].GetBool());
    EXPECT_EQ(newest["rects"].GetInt(), 0);
    EXPECT_EQ(newest["stars"].GetInt(), 0);
    EXPECT_FALSE(tile(s, 3)["open"].GetBool());
}

TEST_F(LevelSelect, TheNewestOpenRowIsScrolledToSecondFromTheTop) {
    // A short frame (visible 750 x 667) makes the 15 levels of chapter 2 a list to scroll.
    auto o = options({"unlock_chapter_list=1,2,", "UnlockLevel=2", "UnlockLeve2_Grade=10"});
    o.frameWidth = 1500;
    o.frameHeight = 1334;
    o.frameGiven = true;
    const ScenarioRun r = run(std::string(kAfterLoading) + "select 2\nstate\n", o);
    ASSERT_EQ(r.code, 0) << r.err;
    const auto& s = sel(r, 0);
    const double row = s["rowHeight"].GetDouble();
    ASSERT_GT(row, 0.0);
    EXPECT_NEAR(s["scroll"].GetDouble(), 2 * row, 0.01);  // rows 3 and 4 (levels 7-12) lead
    EXPECT_TRUE(tile(s, 10)["marker"].GetBool());
}

TEST_F(LevelSelect, ALockedChapterOpensForItsCoinPrice) {
    const auto o = options({"unlock_chapter_list=1,2,3,4,", "UnlockLevel=4", "coin_cat_num=3000"});
    const ScenarioRun r = run(std::string(kAfterLoading) + "select 5\nstate\npress btn_unlock_coin\nwait 0.3\nstate\n"
                                                     "press btn_lv_1\nwait 1\nstate\n",
                              o);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.states.size(), 3u);
    EXPECT_TRUE(sel(r, 0)["locked"].GetBool());
    EXPECT_FALSE(tile(sel(r, 0), 1)["open"].GetBool());  // neither reached nor bought
    EXPECT_EQ(r.state(1)["coins"].GetInt(), 3000 - 2400);
    EXPECT_FALSE(sel(r, 1)["locked"].GetBool());
    EXPECT_EQ(storeText(r, 1, "unlock_chapter_list"), "1,2,3,4,5,");
    EXPECT_TRUE(tile(sel(r, 1), 1)["open"].GetBool());
    EXPECT_TRUE(tile(sel(r, 1), 1)["marker"].GetBool());
    EXPECT_TRUE(r.eventSent("chapter:unlock_gold"));
    EXPECT_EQ(r.state(2)["screen"].GetInt(), 1);
    EXPECT_EQ(r.state(2)["chapter"].GetInt(), 5);
    EXPECT_EQ(r.state(2)["level"].GetInt(), 1);
}

TEST_F(LevelSelect, TooFewCoinsOpenNothing) {
    const auto o = options({"unlock_chapter_list=1,2,3,4,", "UnlockLevel=4", "coin_cat_num=2399"});
    const ScenarioRun r = run(std::string(kAfterLoading) + "select 5\npress btn_unlock_coin\nwait 0.3\nstate\n", o);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(sel(r, 0)["tip"].GetBool());
    EXPECT_TRUE(sel(r, 0)["locked"].GetBool());
    EXPECT_EQ(r.state(0)["coins"].GetInt(), 2399);
    EXPECT_EQ(storeText(r, 0, "unlock_chapter_list"), "1,2,3,4,");
}

TEST_F(LevelSelect, ALockedChapterOpensByTheVideosItNeeds) {
    // Chapter 5 needs one video, chapter 6 two.
    const auto o = options({"unlock_chapter_list=1,2,3,4,", "UnlockLevel=4"});
    const ScenarioRun r = run(std::string(kAfterLoading) +
                                  "select 6\npress btn_unlock_video\nwait 3\nstate\npress btn_sure\nwait 0.3\n"
                                  "press btn_unlock_video\nwait 3\nstate\n"
                                  "select 5\npress btn_unlock_video\nwait 3\nstate\n",
                              o);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.states.size(), 3u);
    EXPECT_TRUE(sel(r, 0)["locked"].GetBool());
    EXPECT_EQ(storeText(r, 0, "unlock_chapter_list"), "1,2,3,4,");
    EXPECT_FALSE(sel(r, 1)["locked"].GetBool());
    EXPECT_EQ(storeText(r, 1, "unlock_chapter_list"), "1,2,3,4,6,");
    EXPECT_TRUE(tile(sel(r, 1), 1)["open"].GetBool());
    EXPECT_TRUE(r.eventSent("chapter:unlock_video"));
    EXPECT_EQ(sel(r, 2)["chapter"].GetInt(), 5);
    EXPECT_FALSE(sel(r, 2)["locked"].GetBool());
    EXPECT_EQ(storeText(r, 2, "unlock_chapter_list"), "1,2,3,4,5,6,");
}

TEST_F(LevelSelect, AfterAChaptersLastLevelTheNextOneOpensAndStartsItsNewestLevel) {
    const auto o = options({"unlock_chapter_list=1,2,", "UnlockLevel=2", "UnlockLeve2_Grade=15", "coin_cat_num=2000"});
    const std::string stroke = solution(2, 15, o);
    ASSERT_FALSE(stroke.empty());
    const ScenarioRun r = run(std::string(kAfterLoading) + "play 2 15\nwait 1\n" + stroke +
                                  "wait 2\nselect 3\nstate\npress btn_unlock_coin\nwait 0.3\nstate\n"
                                  "press btn_lv_1\nwait 1\nstate\n",
                              o);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.states.size(), 3u);
    const auto& reached = sel(r, 0);
    EXPECT_EQ(r.state(0)["store"]["UnlockLevel"].GetInt(), 3);
    EXPECT_TRUE(reached["locked"].GetBool());  // reached, not yet bought
    EXPECT_EQ(r.state(1)["coins"].GetInt(), 2000 - 1800);
    EXPECT_FALSE(sel(r, 1)["locked"].GetBool());
    EXPECT_TRUE(tile(sel(r, 1), 1)["marker"].GetBool());
    EXPECT_EQ(r.state(2)["chapter"].GetInt(), 3);
    EXPECT_EQ(r.state(2)["level"].GetInt(), 1);

    // With the chapter open and four of its levels open, the fourth is the one to play.
    const ScenarioRun again = run(std::string(kAfterLoading) + "store unlock_chapter_list=1,2,3,\nstore UnlockLeve3_Grade=4\nselect 3\nstate\npress btn_lv_4\nwait 1\nstate\n", o);
    ASSERT_EQ(again.code, 0) << again.err;
    EXPECT_TRUE(tile(sel(again, 0), 4)["marker"].GetBool());
    EXPECT_EQ(again.state(1)["chapter"].GetInt(), 3);
    EXPECT_EQ(again.state(1)["level"].GetInt(), 4);
}

TEST_F(LevelSelect, TheRunnersStoreCommandRereadsTheRecordAndRefusesWrongTypes) {
    const ScenarioRun r = run(std::string(kAfterLoading) + "store coin_cat_num=1234\nstate\nstore coin_cat_num=lots\nstate\n");
    EXPECT_EQ(r.code, 2);
    ASSERT_EQ(r.states.size(), 1u);
    EXPECT_EQ(r.state(0)["coins"].GetInt(), 1234);
    EXPECT_NE(r.err.find("coin_cat_num"), std::string::npos) << r.err;
}

// ---- faults mended

TEST_F(LevelSelect, ATouchDuringAPageTurnFinishesTheTurnFirst) {
    // The second drag starts before the first turn has settled: the refill must not be lost, or
    // the strip would run out of panels and show chapter 6 while counting 7.
    const ScenarioRun r = run(std::string(kAfterLoading) +
                              "select 5\ndrag 600 700 300 700 5\ndown 400 700\nup 400 700\n"
                              "drag 600 700 300 700 5\nwait 1\nstate\n");
    ASSERT_EQ(r.code, 0) << r.err;
    const auto& s = sel(r, 0);
    EXPECT_EQ(s["chapter"].GetInt(), 7);
    EXPECT_EQ(s["slot"].GetInt(), 2);
    EXPECT_EQ(pages(s), (std::vector<int>{6, 7, 8}));
    EXPECT_DOUBLE_EQ(s["stripX"].GetDouble(), s["restX"].GetDouble());
}

TEST_F(LevelSelect, TwoQuickTapsOnTheLastArrowStopAtTheLastChapter) {
    // "btn_next" of chapter 59 sits at (604, 100) on the title bar, whose top is the screen's.
    // The second tap comes while the first turn is under way, before the arrow hides.
    const ScenarioRun r = run(std::string(kAfterLoading) + "select 59\ntap 604 1244\nwait 0.25\ntap 604 1244\nwait 1\nstate\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(sel(r, 0)["chapter"].GetInt(), 60);
    EXPECT_EQ(pages(sel(r, 0)), (std::vector<int>{59, 60, 0}));
}

TEST_F(LevelSelect, VideoAnswersOpenAChapterOnceAndOnlyARealOne) {
    const auto o = options({"unlock_chapter_list=1,2,3,4,5,", "UnlockLevel=4"});
    const ScenarioRun r = run(std::string(kAfterLoading) +
                                  "select 5\nhost video 4 5 1\nhost video 4 0 1\nhost video 4 99 1\nwait 0.3\nstate\n"
                                  // Chapter 9 needs two videos; no page shows it, it opens all the same.
                                  "host video 4 9 1\npress btn_sure\nhost video 4 9 1\nwait 0.3\nstate\n",
                              o);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(storeText(r, 0, "unlock_chapter_list"), "1,2,3,4,5,");
    for (const auto& e : r.state(0)["events"].GetArray()) EXPECT_STRNE(e.GetString(), "chapter:unlock_video");
    EXPECT_EQ(storeText(r, 1, "unlock_chapter_list"), "1,2,3,4,5,9,");
}

TEST_F(LevelSelect, StoreValuesBeyondTheChapterAreReadSafely) {
    // More levels open than the chapter has, and grades for levels it does not have.
    const auto o = options({"UnlockLeve1_Grade=20", "evalue_chapter_1=1-3,2-3,3-2,4-1,5-3,6-3,7-3,8-2,9-1,10-3,11-3,12-3,"});
    const ScenarioRun r = run(std::string(kAfterLoading) + "select 1\nstate\npress btn_lv_9\nwait 1\nstate\n", o);
    ASSERT_EQ(r.code, 0) << r.err;
    const auto& s = sel(r, 0);
    ASSERT_EQ(s["tiles"].Size(), 9u);
    for (size_t level = 1; level <= 9; ++level) {
        EXPECT_TRUE(tile(s, level)["open"].GetBool()) << level;
        EXPECT_FALSE(tile(s, level)["marker"].GetBool()) << level;
    }
    EXPECT_EQ(tile(s, 4)["stars"].GetInt(), 1);
    EXPECT_DOUBLE_EQ(s["scroll"].GetDouble(), 0.0);  // three rows fit
    EXPECT_EQ(r.state(1)["level"].GetInt(), 9);
}

}  // namespace
