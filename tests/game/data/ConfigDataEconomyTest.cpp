/*
 * Pins the economy rules of ConfigData: reward boxes, skins, hints and their prices, online
 * rewards, chapter prices and rewarded videos. Random draws are made repeatable by searching for a
 * seed whose first rand() lands on a wanted value and seeding with it just before the call under
 * test. State is set through the savers of ConfigData, or written to the store and picked up by
 * restart(). Results are then read from the object, the store and the recorded events. restart()
 * keeps the store, so what one step writes is still there for the next.
 */
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>

#include "ConfigDataFixture.h"
#include "game/platform/AdSlots.h"

class ConfigDataEconomy : public ConfigDataFixture {
protected:
    // A seed whose first rand() satisfies `wanted`, so a test can pin a draw on a threshold.
    static unsigned seedWhere(const std::function<bool(int)>& wanted) {
        for (unsigned seed = 1; seed < 200000; ++seed) {
            std::srand(seed);
            // The search has already used up the first rand() of this seed, so callers must pass
            // the result to std::srand again before the call under test.
            if (wanted(std::rand())) return seed;
        }
        // A failed search marks the test as failed but still returns a usable seed, so the checks
        // that follow run on a draw nobody asked for.
        ADD_FAILURE() << "no seed found";
        return 1;
    }
    // The reward box's draw value: rand() as a float, times 2^-31, times m, rounded down.
    static int mainDraw(int v, int m) {
        // For example v = 1073741824 is half of 2^31, so m = 100 gives 50. The arithmetic is in
        // float on purpose: near a threshold, double could round to the other side and pick a seed
        // for the wrong draw.
        return static_cast<int>(std::floor(static_cast<float>(v) * (1.0f / 2147483648.0f) * static_cast<float>(m)));
    }
    void ownAllSkinsBut(std::vector<int> missing) {
        std::string text;
        // Skins are numbered 1 to 45, and the stored form ends each number with a comma: with 17
        // missing the text runs "...,16,18,..." up to "45,".
        for (int s = 1; s <= 45; ++s) {
            if (std::find(missing.begin(), missing.end(), s) == missing.end()) text += std::to_string(s) + ",";
        }
        store().setStringForKey("unlock_skin_list", text);
        // The list is read at a start, so the text has no effect until this restart. Callers fetch
        // data() again afterwards.
        restart();
    }
};

TEST_F(ConfigDataEconomy, RewardBoxDrawFollowsItsThresholds) {
    struct Case {
        bool allOwned;
        int r;
        int type;
    };
    // The skin holds 35 parts of 100 and the coins 65: r = 34 is the last skin draw and r = 35 the
    // first coin draw. With all skins owned the skin's share drops out and 65 parts remain, all of
    // them coins.
    const Case cases[] = {
        {false, 0, 1}, {false, 34, 1}, {false, 35, 2}, {false, 99, 2},
        {true, 0, 2},  {true, 64, 2},
    };
    for (const auto& c : cases) {
        // The other branch only restarts and does not take skins away again, so the cases with all
        // skins owned have to stay last in the table.
        if (c.allOwned) ownAllSkinsBut({});
        else restart();
        const int m = c.allOwned ? 65 : 100;
        std::srand(seedWhere([&](int v) { return mainDraw(v, m) == c.r; }));
        const ConfigData::_BoxRewardMain reward = data().randomRewardMainType();
        EXPECT_EQ(reward.type, c.type) << "r " << c.r << (c.allOwned ? " all owned" : "");
        EXPECT_EQ(reward.rate, c.type == 1 ? 35 : 65);
        EXPECT_EQ(reward.coinNum, c.type == 1 ? 0 : 200);
        EXPECT_EQ(reward.skinNum, c.type == 1 ? 1 : 0);
        EXPECT_EQ(reward.skinIndex, 0);  // the draw alone grants nothing
    }
    // Several draws above reported 200 coins, yet the balance is untouched: randomRewardMainType
    // only chooses, and produceReward is what pays out.
    EXPECT_EQ(data().getCoinCat(), 0);
}

TEST_F(ConfigDataEconomy, RewardBoxGrantsWhatItDraws) {
    ConfigData& d = data();
    std::srand(seedWhere([](int v) { return mainDraw(v, 100) <= 34; }));
    const auto skin = d.produceReward();
    ASSERT_EQ(skin.type, 1);
    EXPECT_GE(skin.skinIndex, 2);
    EXPECT_LE(skin.skinIndex, 45);
    // Skin 1 is owned from the start, so the won skin comes second and can never be 1.
    EXPECT_EQ(d.getUnlockSkin(), (std::vector<int>{1, skin.skinIndex}));
    EXPECT_EQ(store().getStringForKey("unlock_skin_list", ""), "1," + std::to_string(skin.skinIndex) + ",");
    // The number in the event counts the skins won, without the one owned from the start; it is
    // not the skin's index.
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"Skin:unlock_1"}));

    std::srand(seedWhere([](int v) { return mainDraw(v, 100) >= 35; }));
    EXPECT_EQ(d.produceReward().type, 2);
    EXPECT_EQ(d.getCoinCat(), 200);
    EXPECT_EQ(store().getIntegerForKey("coin_cat_num", -1), 200);

    ownAllSkinsBut({});
    ConfigData& all = data();
    // Any seed would do here, since no draw can give a skin now; a fixed one keeps the run
    // repeatable.
    std::srand(7);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(all.produceReward().coinNum, 200);
    // The first 200 coins were stored before the restart and survive it; the 200 boxes add 40000
    // to them.
    EXPECT_EQ(all.getCoinCat(), 200 + 200 * 200);
}

TEST_F(ConfigDataEconomy, ResultBoxGivesSkinThenHintsThenDraws) {
    ConfigData& d = data();
    // The count set here decides what the box holds: 1 gives a skin, 2 gives two hints, and 3 goes
    // to a weighted draw.
    d.updatOverClickNum(1, false);
    const auto first = d.produceOverReward();
    EXPECT_EQ(first.type, 1);
    EXPECT_GE(first.skinIndex, 2);
    EXPECT_EQ(d.getUnlockSkin().size(), 2u);

    d.updatOverClickNum(2, false);
    const auto second = d.produceOverReward();
    EXPECT_EQ(second.type, 3);
    EXPECT_EQ(second.tipNum, 2);
    EXPECT_EQ(d.getGainTipTimes(), 2);
    EXPECT_EQ(store().getIntegerForKey("left_tip_times", -1), 2);

    struct Case {
        bool allOwned;
        int c;
        int type;
    };
    // The weights are 25 for a skin, 40 for coins and 40 for hints, 105 in all, so the kinds
    // change at 25 and 65. Without the skin 80 remain and the change from coins to hints moves to
    // 40.
    const Case cases[] = {
        {false, 0, 1},  {false, 24, 1}, {false, 25, 2}, {false, 64, 2},
        {false, 65, 3}, {false, 104, 3}, {true, 39, 2}, {true, 40, 3}, {true, 79, 3},
    };
    for (const auto& c : cases) {
        if (c.allOwned) ownAllSkinsBut({});
        ConfigData& e = data();
        e.updatOverClickNum(3, false);
        const int m = c.allOwned ? 80 : 105;
        // This box takes the remainder of rand(), not the scaled float of the reward box, so
        // mainDraw would pick the wrong seeds here.
        std::srand(seedWhere([&](int v) { return v % m == c.c; }));
        EXPECT_EQ(e.randomRewardOverType().type, c.type) << "c " << c.c << (c.allOwned ? " all owned" : "");
    }
}

// With every skin owned the first box has no skin to give: it holds the coins instead.
TEST_F(ConfigDataEconomy, FirstResultBoxWithAllSkinsOwnedGivesCoins) {
    ownAllSkinsBut({});
    ConfigData& d = data();
    d.updatOverClickNum(1, false);
    const auto reward = d.produceOverReward();
    EXPECT_EQ(reward.type, 2);
    EXPECT_EQ(reward.coinNum, 200);
    // Index 0 stands for no skin, as real ones start at 1.
    EXPECT_EQ(reward.skinIndex, 0);
    EXPECT_EQ(d.getCoinCat(), 200);
    EXPECT_EQ(d.getUnlockSkin().size(), 45u);
}

TEST_F(ConfigDataEconomy, PointsForTheNextResultBox) {
    ConfigData& d = data();
    // A negative count is priced like none opened: -2 needs 10 points, the same as 0.
    const std::pair<int, int> cases[] = {{0, 10}, {1, 15}, {2, 30}, {3, 60}, {4, 90}, {-2, 10}};
    for (const auto& [opened, needed] : cases) {
        d.updatOverClickNum(opened, false);
        EXPECT_EQ(d.getOverRightNum(), needed) << opened;
    }
}

TEST_F(ConfigDataEconomy, SkinsAreDrawnFromThoseNotOwned) {
    ownAllSkinsBut({17});
    ConfigData& d = data();
    EXPECT_FALSE(d.isAllSkinUnlock());
    // With one skin missing the outcome does not depend on the random draw, so no seed is set.
    EXPECT_EQ(d.rewardUnlockSkin(), 17);
    EXPECT_TRUE(d.isAllSkinUnlock());
    EXPECT_EQ(d.rewardUnlockSkin(), 0);  // nothing left: nothing granted
    EXPECT_EQ(d.getUnlockSkin().size(), 45u);
    EXPECT_TRUE(takeEvents().empty());    // the events count only the first ten skins won

    // The result is every number from 1 to the given total that is not in the list, in rising
    // order; repeats and the order of the input do not matter.
    EXPECT_EQ(d.getlockSkinList({3, 1, 3}, 5), (std::vector<int>{2, 4, 5}));
    EXPECT_TRUE(d.getlockSkinList({}, 0).empty());

    // Forty-five entries with repeats still leave skins to win.
    std::string repeats;
    for (int i = 0; i < 45; ++i) repeats += "1,";
    store().setStringForKey("unlock_skin_list", repeats);
    ConfigData& r = restart();
    // Ownership goes by distinct skins: comparing the length of the list with 45 would wrongly
    // report them all as owned.
    EXPECT_FALSE(r.isAllSkinUnlock());
    EXPECT_EQ(r.getlockSkinList(r.getUnlockSkin(), 45).size(), 44u);
}

TEST_F(ConfigDataEconomy, RandomSkinPicksAreDistinctAndGrantNothing) {
    ConfigData& d = data();
    std::srand(3);
    const auto three = d.getRandomCatIndexByNum(3);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(std::set<int>(three.begin(), three.end()).size(), 3u);
    for (int s : three) {
        EXPECT_GE(s, 2);
        EXPECT_LE(s, 45);
    }
    EXPECT_EQ(d.getUnlockSkin(), (std::vector<int>{1}));
    EXPECT_EQ(d.getRandomCatIndexByNum(44).size(), 44u);
    // Asking for more than the 44 skins left gives all of them, in the rising order of
    // getlockSkinList, not an error or a repeat.
    EXPECT_EQ(d.getRandomCatIndexByNum(50), d.getlockSkinList({1}, 45));
    EXPECT_TRUE(d.getRandomCatIndexByNum(0).empty());
    EXPECT_TRUE(d.getRandomCatIndexByNum(-4).empty());
}

TEST_F(ConfigDataEconomy, OnlinePresentGrantsCoinsHintsAndNewSkins) {
    ConfigData& d = data();
    std::vector<int> skins{9, 5};
    d.updateOnlinePresent(300, 2, skins);
    EXPECT_EQ(d.getCoinCat(), 300);
    EXPECT_EQ(d.getGainTipTimes(), 2);
    // The skins came in as 9, 5 but are stored in rising order. Both are granted in one step, so a
    // single event follows, carrying the total of two won.
    EXPECT_EQ(store().getStringForKey("unlock_skin_list", ""), "1,5,9,");
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"Skin:unlock_2"}));

    // 5 is already owned, while 0 and 46 lie outside 1 to 45, so none of the three can be granted.
    std::vector<int> again{5, 0, 46};
    d.updateOnlinePresent(-10, -1, again);  // nothing new: no change, no event
    EXPECT_EQ(d.getCoinCat(), 300);
    EXPECT_EQ(d.getGainTipTimes(), 2);
    EXPECT_EQ(d.getUnlockSkin(), (std::vector<int>{1, 5, 9}));
    EXPECT_TRUE(takeEvents().empty());
}

TEST_F(ConfigDataEconomy, HintsLeftShownAndPriced) {
    struct Case {
        int used, banked, coins;
        int left, shown, price;
    };
    // Four hints a day are free, then they cost 100, 150, 200. The number left adds what the coins
    // buy at rising prices: 250 pays for 100 + 150, 449 is one short of the third, 450 reaches it.
    // While hints are banked, only those count as left, but the number shown adds the free ones: 3
    // banked and none used give 3 left and 7 shown.
    const Case cases[] = {
        {0, 0, 0, 4, 4, 0},   {0, 0, 100, 5, 4, 0},  {0, 0, 250, 6, 4, 0},
        {0, 0, 449, 6, 4, 0}, {0, 0, 450, 7, 4, 0},  {3, 0, 0, 1, 1, 0},
        {4, 0, 0, 0, 0, 100}, {4, 0, 100, 1, 0, 100}, {4, 0, 250, 2, 0, 100},
        {5, 0, 0, 0, 0, 150}, {5, 0, 150, 1, 0, 150}, {6, 0, 199, 0, 0, 200},
        {0, 3, 0, 3, 7, 0},   {6, 3, 0, 3, 3, 0},
    };
    ConfigData& d = data();
    for (const auto& c : cases) {
        d.saveToLocalUseTipTimes(c.used, false);
        d.saveToLocalLeftTimes(c.banked, false);
        d.saveToLocalCoinCat(c.coins, false);
        EXPECT_EQ(d.getTipLeftTimes(), c.left) << c.used << "/" << c.banked << "/" << c.coins;
        EXPECT_EQ(d.getTipShowNum(), c.shown) << c.used << "/" << c.banked << "/" << c.coins;
        EXPECT_EQ(d.getTipCoinCatCost(), c.price) << c.used << "/" << c.banked << "/" << c.coins;
    }
}

// As the play screen uses a hint: a banked one if any, else one of today's, charged from the 5th.
TEST_F(ConfigDataEconomy, UsingHintsChargesFromTheFifthOfTheDay) {
    ConfigData& d = data();
    auto useHint = [&] { d.payForHint(); };
    // Exactly the price of the fifth and sixth hints, 100 + 150, so the balance must end at 0.
    d.saveToLocalCoinCat(250, false);
    for (int i = 0; i < 4; ++i) useHint();
    EXPECT_EQ(d.getCoinCat(), 250);
    EXPECT_EQ(d.getTipCoinCatCost(), 100);
    useHint();  // 5th: 100
    EXPECT_EQ(d.getCoinCat(), 150);
    useHint();  // 6th: 150
    EXPECT_EQ(d.getCoinCat(), 0);
    EXPECT_EQ(store().getIntegerForKey("coin_cat_num", -1), 0);
    EXPECT_EQ(d.getTipLeftTimes(), 0);
    EXPECT_EQ(d.getTipCoinCatCost(), 200);
    EXPECT_EQ(takeEvents(), std::vector<std::string>(6, "TipUsed:ByTip"));

    d.saveToLocalLeftTimes(3, false);
    useHint();
    EXPECT_EQ(d.getGainTipTimes(), 2);
    EXPECT_EQ(d.getTipTimesAday(), 6);
    EXPECT_EQ(d.getCoinCat(), 0);
    // A banked hint is not one of the day's: it leaves the day's count and the coins alone and
    // sends no event.
    EXPECT_TRUE(takeEvents().empty());

    // A damaged count far beyond any day's use prices without overflow.
    d.saveToLocalUseTipTimes(2147483647, false);
    d.saveToLocalLeftTimes(0, false);
    d.saveToLocalCoinCat(2147483647, false);
    // The price grows with the day's count and would pass the range of int here, so it stops at
    // the largest int.
    EXPECT_EQ(d.getTipCoinCatCost(), 2147483647);
    EXPECT_GE(d.getTipLeftTimes(), 0);
}

// A hint bought with coins is one transaction: ended after any of its statements, the next start
// finds both the day's count and the coins moved, or neither.
TEST_F(ConfigDataEconomy, AHintBoughtWithCoinsIsStoredWholeOrNotAtAll) {
    struct Ended {};
    for (int n = 1;; ++n) {
        ConfigData& d = restart();
        d.saveToLocalCoinCat(500, false);
        d.saveToLocalUseTipTimes(5, false);
        // With the bank empty and five used, past the four free ones, coins are the only way left
        // to pay.
        d.saveToLocalLeftTimes(0, false);
        int count = 0;
        // Installed after the setup, so the statements that store the starting values are not
        // counted.
        qv::UserDefault::setStatementHook([&] {
            if (++count == n) throw Ended{};
        });
        d.payForHint();
        qv::UserDefault::setStatementHook({});
        const bool ended = count >= n;
        const std::string file = store().path();
        qv::UserDefault::resetInstance(file);
        const int coins = store().getIntegerForKey("coin_cat_num", -1);
        const int used = store().getIntegerForKey("use_tip_times", -1);
        // The sixth hint costs 150, so 500 coins and 5 used become 350 and 6. Any mix, such as 350
        // and 5, would mean coins taken without the hint being counted.
        EXPECT_TRUE((coins == 500 && used == 5) || (coins == 350 && used == 6))
            << "after statement " << n << ": " << coins << " coins, " << used << " hints used";
        if (!ended) {
            EXPECT_GT(n, 2);  // one transaction: a begin, the sets, a commit
            break;
        }
    }
}

// A hint is paid from the bank first, then from the day's four free ones, then in coins; when
// none of them can pay it is the video's, and nothing is taken.
TEST_F(ConfigDataEconomy, AHintIsPaidFromTheBankThenFreeThenCoinsElseByVideo) {
    using Pay = ConfigData::HintPayment;
    struct Case {
        int used, banked, coins;
        Pay how;
        int usedAfter, bankedAfter, coinsAfter;
    };
    // The edges matter most: a banked hint goes before 500 coins, the fourth hint is still free,
    // and 99 coins against a price of 100 leave it to the video. A bank of -3 counts as empty and
    // is not changed.
    const Case cases[] = {
        {0, 2, 0, Pay::kBanked, 0, 1, 0},      {7, 1, 500, Pay::kBanked, 7, 0, 500},
        {0, 0, 0, Pay::kFree, 1, 0, 0},        {3, 0, 90, Pay::kFree, 4, 0, 90},
        {4, 0, 100, Pay::kCoins, 5, 0, 0},     {5, 0, 400, Pay::kCoins, 6, 0, 250},
        {4, 0, 99, Pay::kVideo, 4, 0, 99},     {6, 0, 199, Pay::kVideo, 6, 0, 199},
        {4, -3, 0, Pay::kVideo, 4, -3, 0},
    };
    ConfigData& d = data();
    for (const auto& c : cases) {
        d.saveToLocalUseTipTimes(c.used, false);
        d.saveToLocalLeftTimes(c.banked, false);
        d.saveToLocalCoinCat(c.coins, false);
        // Drops what the setup may have recorded, so the last check sees only the events of this
        // payment.
        takeEvents();
        const std::string at = std::to_string(c.used) + "/" + std::to_string(c.banked) + "/" + std::to_string(c.coins);
        // Asked first, and on its own it must change nothing: the counts checked below allow for a
        // single payment.
        EXPECT_EQ(d.getHintPayment(), c.how) << at;
        EXPECT_EQ(d.payForHint(), c.how) << at;
        EXPECT_EQ(d.getTipTimesAday(), c.usedAfter) << at;
        EXPECT_EQ(d.getGainTipTimes(), c.bankedAfter) << at;
        EXPECT_EQ(d.getCoinCat(), c.coinsAfter) << at;
        EXPECT_EQ(store().getIntegerForKey("coin_cat_num", -1), c.coinsAfter) << at;
        const bool event = c.how == Pay::kFree || c.how == Pay::kCoins;
        EXPECT_EQ(takeEvents(), event ? std::vector<std::string>{"TipUsed:ByTip"} : std::vector<std::string>{}) << at;
    }
}

TEST_F(ConfigDataEconomy, OnlineRewardsByTimeToday) {
    ConfigData& d = data();
    // The index is the number of reward times reached: 179 s gives 0, 180 s gives 1, and from 7200
    // s on it stays at 7.
    const std::pair<long, int> reached[] = {{0, 0}, {179, 0}, {180, 1}, {299, 1}, {900, 4},
                                            {7199, 6}, {7200, 7}, {100000, 7}};
    for (const auto& [seconds, index] : reached) {
        long s = seconds;
        d.saveToLocalOnlineTime(s);
        EXPECT_EQ(d.getOnlineRewardLongIdx(), index) << seconds;
    }
    EXPECT_EQ(d.getOnlineDurTimeByIndex(0), 180);
    EXPECT_EQ(d.getOnlineDurTimeByIndex(6), 7200);
    // Seven rewards have indices 0 to 6; an index outside them gives -1.
    EXPECT_EQ(d.getOnlineDurTimeByIndex(7), -1);
    EXPECT_EQ(d.getOnlineDurTimeByIndex(-1), -1);

    struct Sum {
        int from, to, coins, skins, hints;
    };
    // The range takes in `from` but not `to`, so 3..3 is empty and 6..7 is the last reward alone.
    // An end past 7 gives nothing at all, while a negative start counts from 0: -3..1 is the first
    // reward, 100 coins.
    const Sum sums[] = {{0, 3, 600, 0, 3}, {2, 8, 0, 0, 0}, {3, 3, 0, 0, 0},
                        {0, 7, 2800, 2, 25}, {6, 7, 700, 1, 10}, {-3, 1, 100, 0, 0}};
    for (const auto& s : sums) {
        // Starting from -1 shows that all three results are written, even when the sum is zero.
        int coins = -1, skins = -1, hints = -1;
        d.getTotalRewardByTwo(s.from, s.to, coins, skins, hints);
        EXPECT_EQ(coins, s.coins) << s.from << ".." << s.to;
        EXPECT_EQ(skins, s.skins) << s.from << ".." << s.to;
        EXPECT_EQ(hints, s.hints) << s.from << ".." << s.to;
    }
}

TEST_F(ConfigDataEconomy, OnlineRewardsSwitchOnAfterFivePassedLevels) {
    store().setIntegerForKey("UnlockLeve1_Grade", 5);
    ConfigData& d = restart();
    EXPECT_FALSE(d.isOnlinePasssLevels());  // 4 passed
    EXPECT_FALSE(store().getBoolForKey("active_online", false));
    store().setIntegerForKey("UnlockLeve1_Grade", 6);
    // The grade changed in the store without a restart, and the same object sees it at this call.
    EXPECT_TRUE(d.isOnlinePasssLevels());
    EXPECT_TRUE(d.isOnlineOnActive());
    EXPECT_TRUE(store().getBoolForKey("active_online", false));
}

TEST_F(ConfigDataEconomy, ChapterPricesAndVideoCounts) {
    ConfigData& d = data();
    // Chapters 3 to 7 rise by 300 each, and the step to chapter 8 is 800. Chapter 1, and a number
    // below it, cost nothing.
    const std::pair<int, int> prices[] = {{1, 0}, {2, 500}, {3, 1800}, {4, 2100}, {5, 2400},
                                          {6, 2700}, {7, 3000}, {8, 3800}, {10, 4400}, {0, 0}};
    for (const auto& [chapter, price] : prices) EXPECT_EQ(d.getUnlockChapterCoinCost(chapter), price) << chapter;

    EXPECT_EQ(d.getUnLockVideoTimes(3), 0);
    // Counts are kept per chapter and add up: 1 and 1 make 2.
    d.saveUnLockVideoTimes(3, 1);
    d.saveUnLockVideoTimes(3, 1);
    EXPECT_EQ(d.getUnLockVideoTimes(3), 2);
    d.saveUnLockVideoTimes(4, 0);
    d.saveUnLockVideoTimes(4, 2);  // below 1: replaced
    EXPECT_EQ(d.getUnLockVideoTimes(4), 2);
    EXPECT_EQ(restart().getUnLockVideoTimes(3), 0);  // memory only
}

TEST_F(ConfigDataEconomy, AdReadinessIsConsumedOrKept) {
    ConfigData& d = data();
    EXPECT_FALSE(d.adIsLoaded(1, 1));
    d.adLoadInfo(1, 1, true);
    EXPECT_TRUE(d.isInteralAdLoaded(1, 1));
    // isInteralAdLoaded only looks, so it can be asked twice; adIsLoaded uses the readiness up, so
    // its second call fails.
    EXPECT_TRUE(d.isInteralAdLoaded(1, 1));
    EXPECT_TRUE(d.adIsLoaded(1, 1));
    EXPECT_FALSE(d.adIsLoaded(1, 1));
    EXPECT_FALSE(d.isInteralAdLoaded(1, 1));

    d.adLoadVideoInfo(4, 1, true);
    EXPECT_FALSE(d.adIsLoaded(4, 1));  // the lists are apart
    // Slot and placement must both match, and a miss does not use up the entry for 4, 1.
    EXPECT_FALSE(d.adVideoIsLoaded(4, 2));
    EXPECT_TRUE(d.adVideoIsLoaded(4, 1));
    EXPECT_FALSE(d.adVideoIsLoaded(4, 1));
    d.adLoadVideoInfo(4, 1, true);
    // A later report replaces the earlier one, so a slot can become not ready without having been
    // used.
    d.adLoadVideoInfo(4, 1, false);
    EXPECT_FALSE(d.adVideoIsLoaded(4, 1));

    EXPECT_TRUE(d.isAdVideoIsLoaded(4, 1));  // elsewhere than vivo the host decides
    hostIsVivo(false);
    EXPECT_FALSE(d.isAdVideoIsLoaded(4, 1));
    hostIsVivo(true);
    EXPECT_TRUE(d.isAdVideoIsLoaded(2, 9));
}

// Every screen asks for its video this one way: ready, the screen's own step, the slot spent and
// the video asked for; not ready, the event, the tip and a new preload, and nothing of the screen.
TEST_F(ConfigDataEconomy, ARewardedVideoRequestAsksOrSaysWhyNot) {
    // Being static, the counter needs no capture in the tip callback. It is set back to 0 for each
    // round.
    static int tips = 0;
    const ConfigData::NoVideoTip before = ConfigData::setNoVideoTip([] { ++tips; });
    std::vector<std::string> host;
    auto& methods = qv::HostMethods::getInstance();
    methods.registerMethod(AppActivityCalssName, "showVideo", "()V", [&host](const qv::HostArgs&) {
        host.push_back("showVideo");
        return qv::HostValue{};
    });
    methods.registerMethod(AppActivityCalssName, "invokeLoadVideoID", "(I)V", [&host](const qv::HostArgs& a) {
        host.push_back("preload " + std::to_string(std::get<int>(a.at(0))));
        return qv::HostValue{};
    });
    ConfigData& d = data();
    for (const bool ready : {false, true}) {
        SCOPED_TRACE(ready);
        hostIsVivo(ready);
        host.clear();
        tips = 0;
        takeEvents();
        // The slot is reported ready in both rounds, so only the host's answer separates them.
        d.adLoadVideoInfo(AdSlot::kUnlockVideo, AdSlot::kVideoPlacement, true);
        int steps = 0;
        EXPECT_EQ(d.requestRewardVideo(AdSlot::kUnlockVideo, 4, 7, [&steps] { ++steps; }), ready);
        EXPECT_EQ(steps, ready ? 1 : 0);
        EXPECT_EQ(tips, ready ? 0 : 1);
        EXPECT_EQ(takeEvents(), ready ? std::vector<std::string>{} : std::vector<std::string>{"failedShowVideo"});
        EXPECT_EQ(host, std::vector<std::string>{ready ? "showVideo" : "preload 3"});
        // A refused request leaves the slot ready for the next try. This check uses the slot up
        // itself, which is why each round reports it again.
        EXPECT_EQ(d.adVideoIsLoaded(AdSlot::kUnlockVideo, AdSlot::kVideoPlacement), !ready);
        if (ready) {
            // The 4 and 7 given with the request are left in CrossSDK, where they can be read once
            // the video has been asked for.
            EXPECT_EQ(CrossSDK::_iRecieveMType, 4);
            EXPECT_EQ(CrossSDK::_iRecieveSType, 7);
        }
    }
    // The tip is shared beyond this object, so the former one is put back for the tests that
    // follow.
    ConfigData::setNoVideoTip(before);
}
