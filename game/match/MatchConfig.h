// Everything the ranked match mode knows between screens: the player's rank on the ladder and
// its stored form, the simulated opponent's rank (drawn near the player's before each match,
// moved after it), flags and skins, the match terms of a rank, the match's level set drawn from
// the rank's hardness range, the opponent's time for each level, who won, the background rule,
// the mode's activation and the rank achievement records. No screen: the matchmaking, match
// play, result and achievement screens ask this class and show its answers.
//
// Files: MatchConfig.cpp (life, rank, opponent rank, flags, activation), MatchConfigLevels.cpp
// (terms, level sets, opponent timing, winners, background), MatchConfigAchieve.cpp (records).
// The ladder rules themselves are MatchLadder's, free of the store.
//
// Randomness: every draw goes through one source, std::rand by default, replaceable with
// setRandom(); r = n / 2^31 for a draw n (RAND_MAX + 1 is 2^31 here). The game seeds std::rand
// at start from the clock (ConfigData), so the headless runner's fake clock makes its draws
// reproducible; tests install a seeded or scripted source.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/match/MatchLadder.h"

class MatchConfig {
public:
    // Least and most seconds the opponent takes for one level of a hardness class.
    struct _XAI_TIME_CONFIG {
        float a = 0.f;
        float b = 0.f;
    };
    using RandomSource = std::function<int()>;

    static constexpr int conActiveLevelsNum = 5;
    static constexpr int conOnbackOverTime = 60;

    static MatchConfig* getInstance();
    // Drops the instance (the game's teardown, tests); the next getInstance() reads the store
    // afresh.
    static void destroyInstance();

    bool init();

    // A source of draws in 0 .. RAND_MAX; an empty one restores std::rand.
    void setRandom(RandomSource source);

    // ---- the player's rank
    void loadRankValue();
    void saveRankLevel();
    void updateRankLevel(bool win);
    void AiLevelUp(bool win);
    bool canRankLevelDownMore() const;
    bool canAIRankLevelDownMore() const;
    bool canRankLevelUpMore() const { return true; }
    bool canAIRankLevelUpMore() const { return true; }
    bool isReachKingRank() const;
    bool isAIReachKingRank() const;
    int getRankStarNum(const int& who) const;
    int getRandAchieveStarNum() const { return stars_; }
    int getAIStarNum();
    int getAIStarExNum() const { return aiStars_; }
    int getRankAchieveValue() const;
    int getTotalRankNum() const { return MatchLadder::kRankPositions; }
    void getTraslateValue(const int& index, int& tier, int& sub) const;
    int getReachLvAchieve() const { return bestRankIndex_; }
    void updateReachLvAchieve();
    bool setOverMatch(const int& result);
    int getMatchOverType() const { return matchResult_; }
    void refreashOverLv();
    void saveRankValueToOther(int& tier, int& sub, int& stars) const;
    void restoreRankValue(const int& tier, const int& sub, const int& stars);
    int getPlayerTier() const { return tier_; }
    int getPlayerSubLevel() const { return sub_; }
    int getAITier() const { return aiTier_; }
    int getAISubLevel() const { return aiSub_; }

    // ---- pictures, flags, skins
    std::string getAIRankIcoRes();
    std::string getPlayerRankIcoRes() const;
    std::string getAIRankIcoExRes() const;
    std::string getPlayerRankTxtRes() const;
    std::string getAIRankTxtRes() const;
    std::string getPlayerRankTxtNumRes() const;
    std::string getAIRankTxtNumRes() const;
    std::string getPlayerRankIcoIndexRes(const int& index) const;
    std::string getPlayerLogoinCountryCode();
    std::string getPlayerFlagCodeRes();
    std::string getAIFlagRes(bool mayBeNone);
    std::string getAIFlagResByIndex(bool useLast, const int& index) const;
    int getAISkinUseIndex();

    // ---- activation and introduction
    bool isMatchBeingActived() const { return activated_; }
    void updateActiveMatch();
    void preUserAcitveNow();
    void saveActiveMode(bool on);
    int getActivLvNum() const { return conActiveLevelsNum; }
    bool isMatchPopDiaActive() const { return introShown_; }
    void savePopInMatch(bool shown);
    bool isNetWorkConnected() const;

    void testLevelUp();
    void testLevelDown();

    // ---- match terms, level sets, opponent timing (MatchConfigLevels.cpp)
    void loadMatchInfo();
    // Whether the terms held are those of the player's present rank.
    bool hasMatchTerms() const;
    void readConfigLevelNum();
    void readConfigHardship();
    std::vector<std::string> getHardshipSeekList() const;
    // False when "HardLV" has no range for the player's rank.
    bool readConfigLvHard();
    void loadConfigLevelInfo();
    // False when the match is refused (logged); the lists are then empty.
    bool createNewLevlInfo();
    bool buildLevelInfo();
    bool loadNessaryInfo() { return buildLevelInfo(); }
    // Whether the last build gave a match to play.
    bool isMatchReady() const { return matchReady_; }
    bool overOneLevel();
    void resetOverData();
    int getPassLvNum() const { return levelsPerMatch_; }
    int getProccessLvNum() const { return position_; }
    int getLgChapterIndex() const { return levelChapter_; }
    int getWithinLgChapterLvIndex() const { return levelIndex_ + 1; }
    const std::vector<int>& getMatchLevels() const { return matchLevels_; }
    const std::vector<int>& getMatchLevelHardness() const { return matchLevelHardness_; }
    int getHardship() const { return hardship_; }
    int getHardLow() const { return hardLow_; }
    int getHardHigh() const { return hardHigh_; }

    void readConfigAiPassTimeInfo();
    std::string getAIRankConfigKey() const;
    void readConfigAiPassTime(const int& hardness);
    void randomEachLvTime();
    float getAiRandomTime() const { return aiLevelTime_; }
    float getAILeastTime() const { return aiLeast_; }
    float getAIMostTime() const { return aiMost_; }
    // False when there is no match level to prepare the opponent for, or no time table for
    // the opponent's rank (logged): the match is refused.
    bool loadEnterGameInfo();
    // Whether the opponent's table has a time for the class of every match level (logged when
    // not: the match is refused).
    bool opponentTimesCoverMatch() const;
    void levelUpAI() { ++aiLevelsDone_; }
    void NextLvAi();
    void resetAIData() { aiLevelsDone_ = 0; }
    int getProccessLvAINum() const { return aiLevelsDone_; }
    bool isAiWin() const;
    bool isPlayerWin() const;
    bool isTimeUpOverMeWin() const;
    bool gameAgain();
    void gameRestart() {}
    int getMatchCostCoin() const { return matchCost_; }
    int getMatchWinCoin() const { return winCoins_; }
    int getMatchLimitTime() const { return timeLimit_; }
    bool isHaveEnoughCoin() const;
    float getMatchInternalTime(const float& a, const float& b);
    void setOnOffPlayGame(bool on) { playing_ = on; }
    bool isOnPlayGame() const { return playing_; }
    void appEnterBackground();
    long long getBackgroundTime() const { return backgroundTime_; }
    bool canDirectlyJumpOver(long long secondsAway) const;

    // ---- achievement records (MatchConfigAchieve.cpp)
    std::map<int, bool> getAchieveRecorder();
    void createImitList();
    void loadAchieveRecorder();
    void seriesAchieveRecord(const int& index, bool taken);
    std::string getAchieveRewardKeyByRankV(const int& index) const;
    // False, with the values left alone, when the file gives the rank no reward it may hand out
    // (logged): the reward is refused.
    bool getAchieveRankReward(const int& index, int& coins, int& tips, int& skins) const;

private:
    MatchConfig() = default;

    static std::unique_ptr<MatchConfig>& slot();

    MatchLadder::Rank playerRank() const { return {tier_, sub_, stars_}; }
    MatchLadder::Rank aiRank() const { return {aiTier_, aiSub_, aiStars_}; }
    void setAIRank(const MatchLadder::Rank& r);
    int drawRand();
    // r = n / 2^31 in [0, 1).
    double drawUnit();
    // The best rank index after a won match.
    void raiseBestRank();

    bool activated_ = false;
    std::string rankText_;
    int tier_ = -1;
    int sub_ = -1;
    int stars_ = -1;
    int hardship_ = -1;
    int levelsPerMatch_ = -1;
    int position_ = -1;
    int levelChapter_ = 0;
    int levelIndex_ = 0;
    std::vector<int> matchLevels_;
    std::vector<int> matchLevelHardness_;
    std::vector<int> hardnessKeys_;
    std::map<int, std::vector<int>> levelsByHardness_;
    std::string playerCountry_;
    std::map<int, bool> achieve_;
    std::string achieveText_;
    int flagIndex_ = -1;
    int aiTier_ = -1;
    int aiSub_ = -1;
    int aiStars_ = -1;
    // -1 until a match result is set: nothing to apply.
    int matchResult_ = -1;
    float aiLeast_ = 0.f;
    float aiMost_ = 0.f;
    float aiLevelTime_ = 0.f;
    std::map<int, _XAI_TIME_CONFIG> aiTimes_;
    int aiLevelsDone_ = 0;
    int matchCost_ = -1;
    int winCoins_ = -1;
    int timeLimit_ = -1;
    bool playing_ = false;
    long long backgroundTime_ = 0;
    int hardLow_ = 0;
    int hardHigh_ = -1;
    int bestRankIndex_ = 0;
    bool introShown_ = false;

    // Rank index the held terms were read for; -1 before a successful read.
    int termsRankIndex_ = -1;
    bool matchReady_ = false;
    bool aiRankDrawn_ = false;
    RandomSource random_;
};
