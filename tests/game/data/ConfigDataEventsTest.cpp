/*
 * Checks which analytics ids ConfigData sends, and in what order, for game actions, the daily
 * match entry and level wins. Most tests call an operation and compare the ids collected by
 * takeEvents(), which empties the list for the next step. Ids that depend on progress or on the
 * day need the store or the clock set first and then a restart. The last test replaces the host
 * method itself to see what crosses to the host.
 */
#include <functional>
#include <map>

#include "ConfigDataFixture.h"

using ConfigDataEvents = ConfigDataFixture;
using Ids = std::vector<std::string>;

TEST_F(ConfigDataEvents, EachOperationSendsItsIds) {
    struct Case {
        const char* what;
        std::function<void(ConfigData&)> send;
        Ids ids;
    };
    // Several rows mix in values just outside the accepted range, which must send nothing: 0 and 3
    // for presents, -1 and 7 for online rewards, 0 and 32 for achievements. For skins the argument
    // is the number owned, so 2 sends unlock_1 and 11 sends unlock_10.
    const Case cases[] = {
        {"enter", [](ConfigData& d) { d.GA_enterGame(); }, {"Enter_game"}},
        {"double", [](ConfigData& d) { d.GA_gainDoubleReward(); }, {"Reward:Doubletimes"}},
        {"tip", [](ConfigData& d) { d.GA_passByTip(); }, {"TipUsed:ByTip"}},
        {"present", [](ConfigData& d) { for (int k : {1, 2, 0, 3}) d.GA_openSuprisePresent(k); },
         {"Present:open_fish", "Present:open_video"}},
        {"skin gallery", [](ConfigData& d) { d.GA_jumpToSkinChoice(); }, {"click_cat"}},
        {"wear skin", [](ConfigData& d) { d.GA_changeSkin(); }, {"use_now"}},
        {"no video", [](ConfigData& d) { d.GA_failShowVideo(); }, {"failedShowVideo"}},
        {"no interstitial", [](ConfigData& d) { d.GA_failShowInteral(); }, {"failedShowInteral"}},
        {"collect button", [](ConfigData& d) { d.GA_getBtnFailShowInteral(); }, {"failedGetBtn"}},
        {"online", [](ConfigData& d) { for (int i = -1; i <= 7; ++i) d.GA_getOnlineRewardByType(i); },
         {"online:min_3", "online:min_5", "online:min_8", "online:min_15", "online:min_30", "online:min_60",
          "online:min_120"}},
        {"rank video", [](ConfigData& d) { d.GA_keepRankVideo(); }, {"video_Rank_protection"}},
        {"double claim", [](ConfigData& d) { d.GA_doubleMatchVideo(); }, {"video_Double_claim"}},
        {"achievements", [](ConfigData& d) { for (int k : {0, 1, 31, 32}) d.GA_getMatchAchieve(k); },
         {"Rank_reward_1", "Rank_reward_31"}},
        {"skins won", [](ConfigData& d) { for (int n : {1, 2, 11, 12}) d.GA_unlockSkin(n); },
         {"Skin:unlock_1", "Skin:unlock_10"}},
        {"chapters",
         [](ConfigData& d) {
             // The first argument picks the chapter id and the second the way of paying, 1 for
             // gold and 2 for video; each is sent on its own. So 5, 1 sends only the gold id, 3, 0
             // only the chapter id, and 0, 2 only the video id.
             d.GA_unlockChapter(1, 1);
             d.GA_unlockChapter(4, 2);
             d.GA_unlockChapter(5, 1);
             d.GA_unlockChapter(3, 0);
             d.GA_unlockChapter(0, 2);
         },
         {"chapter:unlock_1", "chapter:unlock_gold", "chapter:unlock_4", "chapter:unlock_video",
          "chapter:unlock_gold", "chapter:unlock_3", "chapter:unlock_video"}},
    };
    ConfigData& d = data();
    for (const auto& c : cases) {
        c.send(d);
        EXPECT_EQ(takeEvents(), c.ids) << c.what;
    }
}

TEST_F(ConfigDataEvents, TheMatchEntryOfTheDayIsCountedOnce) {
    ConfigData& d = data();
    // Each entry sends Success_enter, but Challenge_number goes out only while login_track is
    // unset. The first call sets it, so the later GA_getMatchEachDay() adds nothing.
    d.GA_successEnterMatch();
    d.GA_successEnterMatch();
    d.GA_getMatchEachDay();
    EXPECT_EQ(takeEvents(), (Ids{"Success_enter", "Challenge_number", "Success_enter"}));
    EXPECT_TRUE(store().getBoolForKey("login_track", false));

    clock_->advanceSeconds(3600);  // same day: still counted
    restart().GA_getMatchEachDay();
    EXPECT_TRUE(takeEvents().empty());

    // More than 86400 seconds apart is a new day whatever the local date, so the restart clears
    // login_track.
    clock_->advanceSeconds(86401);
    restart().GA_getMatchEachDay();
    EXPECT_EQ(takeEvents(), (Ids{"Challenge_number"}));
}

TEST_F(ConfigDataEvents, LevelWinsReportNewcomerStepsAndPassNumbers) {
    struct Case {
        const char* what;
        const char* chapters;
        std::map<int, int> unlocked;
        int frontier;
        int chapter, level;
        Ids ids;
    };
    // The pass number runs on across chapters: chapter 2 level 2 is 9 + 2 = 11, and chapter 4
    // level 11 is 9 + 15 + 15 + 11 = 50, the last one reported. Levels 1 to 3 send their newcomer
    // id only as the newest level, whereas a replay of level 5 still reports.
    const Case cases[] = {
        {"first level on a first start", "1,", {}, 1, 1, 1, {"Newcomer:pass_01"}},
        {"second newest", "1,", {{1, 2}}, 1, 1, 2, {"Newcomer:pass_02"}},
        {"third newest", "1,", {{1, 3}}, 1, 1, 3, {"Newcomer:pass_03"}},
        {"replay of level 1", "1,", {{1, 2}}, 1, 1, 1, {}},
        {"fourth level", "1,", {{1, 4}}, 1, 1, 4, {"Level:pass4To50_4"}},
        {"replay of level 5", "1,", {{1, 8}}, 1, 1, 5, {"Level:pass4To50_5"}},
        {"chapter 2 after a full chapter 1", "1,2,", {{1, 9}}, 2, 2, 2, {"Level:pass4To50_11"}},
        {"pass number 50", "1,2,3,4,", {{1, 9}, {2, 15}, {3, 15}, {4, 12}}, 4, 4, 11, {"Level:pass4To50_50"}},
        {"pass number 51", "1,2,3,4,", {{1, 9}, {2, 15}, {3, 15}, {4, 12}}, 4, 4, 12, {}},
    };
    for (const auto& c : cases) {
        // Counts from the previous row would survive the restart, and a row with an empty map
        // relies on having no stored count.
        for (int ch = 1; ch <= 8; ++ch) store().deleteKey("UnlockLeve" + std::to_string(ch) + "_Grade");
        store().setStringForKey("unlock_chapter_list", c.chapters);
        for (const auto& [chapter, count] : c.unlocked) {
            store().setIntegerForKey("UnlockLeve" + std::to_string(chapter) + "_Grade", count);
        }
        store().setIntegerForKey("UnlockLevel", c.frontier);
        ConfigData& d = restart();
        ASSERT_TRUE(d.preEnterGame(c.chapter, c.level));
        d.GA_checkPassNewRecord(c.chapter, c.level);
        EXPECT_EQ(takeEvents(), c.ids) << c.what;
    }
}

TEST_F(ConfigDataEvents, OnlyTheIdReachesTheHostAndAMissingHostOnlyLogs) {
    // The handler below holds a reference to this local, so it must not be called after the test
    // ends; clear() drops it in time.
    std::vector<size_t> argCounts;
    qv::HostMethods::getInstance().registerMethod(
        AppActivityCalssName, "addDesignEventWithEventId", "(Ljava/lang/String;)V",
        [&](const qv::HostArgs& args) {
            argCounts.push_back(args.size());
            return qv::HostValue{};
        });
    CrossSDK::addDesignEvent("Enter_game", "");
    EXPECT_EQ(argCounts, (std::vector<size_t>{1}));

    qv::HostMethods::getInstance().clear();
    data().GA_enterGame();
    EXPECT_TRUE(logged("JniFun call addDesignEventWithEventId fail!"));
}
