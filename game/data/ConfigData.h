// The player's record and the rules that work on it. Every stored value lives in the key-value
// store under a fixed key; ConfigData reads them once when it is created, keeps a copy and
// writes a value back the moment it changes, so there is no save step to forget.
//
// ConfigData.cpp         creation, stored keys, counters, grades and points, settings, sound
// ConfigDataProgress.cpp entering levels, winning a level, counting passed levels
// ConfigDataDay.cpp      time helpers and the once-a-day reset
// ConfigDataEconomy.cpp  reward draws, skins, hints, online rewards, prices, ad readiness
// ConfigDataEvents.cpp   the analytics events (GA_...)
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Types.h"
#include "game/data/Sounds.h"

class ConfigData {
public:
    // Reward of the reward box. type: 1 skin, 2 cat coins, 0 nothing.
    struct _BoxRewardMain {
        int type = 0;
        int rate = 0;
        int coinNum = 0;
        int skinNum = 0;
        int skinIndex = 0;
    };
    // Reward of the level result box; type 3 means hints.
    struct _BoxRewardOver {
        int type = 0;
        int rate = 0;
        int coinNum = 0;
        int skinNum = 0;
        int skinIndex = 0;
        int tipNum = 0;
    };

    // How a hint is paid, in the order tried: a banked hint, one of the day's free hints, cat
    // coins; a rewarded video when none of them can pay.
    enum class HintPayment { kBanked, kFree, kCoins, kVideo };

    static constexpr int kSkinCount = 45;

    // Created on first use; makes sure the chapter index exists first.
    static ConfigData* getInstance();
    // Drops the singleton so the next getInstance() reads the store afresh (tests, the headless
    // runner's restart).
    static void destroyInstance();

    bool init();
    void checkNewcome();
    void checkSetRewardTimes();

    // ---- entering levels and progress (ConfigDataProgress.cpp)
    bool preEnterGame(const int& chapter, const int& level);
    bool baseEnterGame(const int& chapter, const int& level);
    void updateOneMoreGrade(const std::vector<qv::Vec2>& path);
    int getCurLevel() const { return curChapter_; }
    // Level in the current chapter being played (1-based).
    int getCurLevelInChapter() const { return curLevel_; }
    int getUlockLevel() const { return frontierChapter_; }
    int getTotalLgCpNum() const { return chapterCount_; }
    int getPassLevels() const { return passLevels_; }
    int getUnlockNumByChapter(const int& chapter);
    int getResetLevelNums(const int& from, const int& to);
    int getResetChapterNum(const int& from, const int& to);
    int getAlreadyPassLevels(const int& from, const int& to);
    int getSumPassLevels();
    bool isNewComerNeedLedPass() const;
    bool canCutInInterVideo() const { return canPopInterstitial_; }
    void setCanPopVideoFlag(const int& chapter, const int& level);
    int getSumGrade(const int& chapter);
    int getCurrentGrade(const int& chapter, const int& level);
    std::vector<qv::Vec2> readDrawGrade(const int& chapter, const int& level);
    std::vector<qv::Vec2> getCopyCoordInfo();
    int getMaxCoordX();
    int getMaxCoordY();

    // ---- chapters and skins
    bool isChapterUnlock(const int& chapter) const;
    void unlockOneMoreChapter(const int& chapter, const int& how);
    std::vector<int> getUnlockChapterList() const { return unlockChapters_; }
    std::vector<int> getUnlockSkin() const { return ownedSkins_; }
    void seriesListToLocal();

    // ---- grades and points
    std::vector<int> getEvalueListByChapter(const int& chapter);
    void seriesEvalueList(const int& chapter, const int& level, const int& grade);
    std::vector<int> getEvalueSListByChapter(const int& chapter);
    void seriesEvalueSList(const int& chapter, const int& level, const int& earned, int& added);

    // ---- coins and counters: add when `add` is true, replace when false; written at once
    int getCoinCat() const { return coinCat_; }
    void saveToLocalCoinCat(const int& value, bool add);
    int getCoinFish() const { return coinFish_; }
    void saveToLocalCoinFish(const int& value, bool add);
    int getEvalueSNum() const { return pointsTotal_; }
    void updateSNum(const int& value, bool add);
    int getOverClickTimes() const { return resultBoxesOpened_; }
    void updatOverClickNum(const int& value, bool add);
    void saveToLocalOpenTimes(const int& value, bool add);
    int getTimesRewardADay() const { return videoOpeningsLeft_; }
    void saveToLocalRewardTimes(const int& value, bool add);
    int getTipTimesAday() const { return tipsUsedToday_; }
    void saveToLocalUseTipTimes(const int& value, bool add);
    int getGainTipTimes() const { return tipsBanked_; }
    void saveToLocalLeftTimes(const int& value, bool add);
    long getOnlineTime() const { return onlineSeconds_; }
    void saveToLocalOnlineTime(const long& seconds);
    int getOnlineRewardIdx() const { return onlineIndex_; }
    void saveToLocalOnlineIdx(const int& index);
    bool isOnlineOnActive() const { return onlineActive_; }
    void saveToLocalActiveOnlineRecord(bool active);
    int getPassRecordTimes() const { return newPassTimes_; }
    void addOneNewPassRecord();
    // The flag runs the other way: true replaces, false adds.
    void refreashPassLevels(const int& value, bool set);

    // ---- time (ConfigDataDay.cpp)
    long getLoginTime() const;
    long getNextDayTime(const long& t) const;
    bool withinAday(const long& earlier, const long& later) const;

    // ---- settings, logins, sound
    bool getMusicSettingFlag() const { return musicOn_; }
    void setMusicSettingFlag(bool on);
    bool isOppoLogin();
    bool isVivoNativeLogin() const;
    void playEffect(const int& kind) const;  // a kind of Sounds.h

    // ---- economy (ConfigDataEconomy.cpp)
    _BoxRewardMain produceReward();
    _BoxRewardMain randomRewardMainType() const;
    _BoxRewardOver produceOverReward();
    _BoxRewardOver randomRewardOverType() const;
    int getOverRightNum() const;
    bool isAllSkinUnlock() const;
    std::vector<int> getlockSkinList(const std::vector<int>& owned, const int& total) const;
    int rewardUnlockSkin();
    std::vector<int> getRandomCatIndexByNum(const int& count) const;
    void updateOnlinePresent(const int& coins, const int& hints, std::vector<int>& skins);
    int getTipLeftTimes() const;
    int getTipShowNum() const;
    int getTipCoinCatCost() const;
    void setTipCoinCatCost();
    // How the next hint would be paid; nothing is taken.
    HintPayment getHintPayment() const;
    // Pays for a hint just shown and says how: takes a banked hint, or counts one more of today's
    // hints (charged in coins from the fifth of the day on). kVideo takes nothing: the video pays.
    HintPayment payForHint();
    int getOnlineDurTimeByIndex(const int& index) const;
    int getOnlineRewardLongIdx() const;
    void getTotalRewardByTwo(const int& from, const int& to, int& coins, int& skins,
                             int& hints) const;
    bool isOnlinePasssLevels();
    int getUnlockChapterCoinCost(const int& chapter) const;
    void saveUnLockVideoTimes(const int& chapter, const int& count);
    int getUnLockVideoTimes(const int& chapter) const;
    void adLoadInfo(int a, int b, bool ready);
    void adLoadVideoInfo(int a, int b, bool ready);
    bool adIsLoaded(const int& a, const int& b);
    bool adVideoIsLoaded(const int& a, const int& b);
    bool isInteralAdLoaded(const int& a, const int& b) const;
    bool isAdVideoIsLoaded(const int& a, const int& b) const;
    // The one way to ask for a rewarded video of a slot (AdSlots.h) for the screen `receiver`
    // and a reward kind (to open a chapter, the chapter). When one is ready: beforeAsk runs, the
    // slot is marked used and the host asked; true. When none is: the failure event, the
    // no-video tip and a new preload of the slot; false.
    bool requestRewardVideo(int slot, int receiver, int kind, const std::function<void()>& beforeAsk = {});
    // The shell's no-video tip (the data layer shows no dialogs of its own); returns the one
    // it replaces.
    using NoVideoTip = void (*)();
    static NoVideoTip setNoVideoTip(NoVideoTip tip);

    // ---- analytics events (ConfigDataEvents.cpp)
    void GA_enterGame();
    void GA_checkPassNewRecord(const int& chapter, const int& level);
    void GA_gainDoubleReward();
    void GA_passByTip();
    void GA_openSuprisePresent(const int& kind);
    void GA_jumpToSkinChoice();
    void GA_changeSkin();
    void GA_failShowVideo();
    void GA_failShowInteral();
    void GA_getBtnFailShowInteral();
    void GA_getOnlineRewardByType(const int& index);
    void GA_successEnterMatch();
    void GA_getMatchEachDay();
    void GA_keepRankVideo();
    void GA_doubleMatchVideo();
    void GA_getMatchAchieve(const int& k);
    void GA_unlockSkin(const int& owned);
    void GA_unlockChapter(const int& chapter, const int& how);

    ConfigData(const ConfigData&) = delete;
    ConfigData& operator=(const ConfigData&) = delete;

private:
    ConfigData() = default;
    ~ConfigData() = default;

    struct AdRecord {
        int a;
        int b;
        bool ready;
    };

    void writeOwnedSkins();
    void writeUnlockChapters();
    void storePath(int level, const std::vector<qv::Vec2>& path);
    static void setInt(const char* key, int value);
    static void setBool(const char* key, bool value);

    // current level (set by preEnterGame)
    int curChapter_ = 1;
    int curChapterLevels_ = 0;
    int curChapterUnlocked_ = 1;
    int curLevel_ = 1;

    int frontierChapter_ = 1;
    int chapterCount_ = 0;
    int passLevels_ = 1;
    int newPassTimes_ = 0;
    int coinCat_ = 0;
    int coinFish_ = 0;
    std::vector<int> ownedSkins_;
    std::vector<int> unlockChapters_;

    int pointsTotal_ = 0;
    int resultBoxesOpened_ = 0;
    int freeOpenings_ = 0;
    long long lastLoginTime_ = 0;
    int videoOpeningsLeft_ = 0;
    int tipsUsedToday_ = 0;
    int tipsBanked_ = 0;
    long onlineSeconds_ = 0;
    int onlineIndex_ = 0;

    bool newcomer_ = true;
    bool canPopInterstitial_ = false;
    bool musicOn_ = true;
    bool onlineActive_ = false;
    bool matchEntrySentToday_ = false;
    bool oppoLogin_ = false;

    std::map<int, int> chapterVideoCounts_;
    std::vector<AdRecord> interstitialReady_;
    std::vector<AdRecord> videoReady_;
};
