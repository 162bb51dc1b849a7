/*
 * Loads the player's values from the key-value store into members, and writes each one back in the
 * setter that changes it. Counters go through one add-or-replace helper, while the skin and
 * chapter lists are sorted and stored whole as text. Grades and points have no member copy: each
 * call parses the chapter's text from the store, and the writers rebuild it entry by entry. The
 * instance must come from getInstance(), which runs init() before handing it out for the first
 * time.
 */
#include "game/data/ConfigData.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/system/AudioEngine.h"
#include "engine/system/UserDefault.h"
#include "game/data/ConfigDataKeys.h"
#include "game/data/ListForms.h"
#include "game/data/MgrChapter.h"

namespace {

// Returns the pointer by reference, so that creation can fill it and destroyInstance() can empty
// it.
ConfigData*& instanceSlot() {
    static ConfigData* instance = nullptr;
    return instance;
}

qv::UserDefault& store() { return qv::UserDefault::getInstance(); }

}  // namespace

ConfigData* ConfigData::getInstance() {
    ConfigData*& slot = instanceSlot();
    if (!slot) {
        MgrChapter::getInstance();
        // The slot is filled before init() runs, so a getInstance() call made during init() gets
        // this same object instead of creating a second one.
        slot = new ConfigData();
        slot->init();
    }
    return slot;
}

// Does no harm when nothing was created, as deleting null is allowed. Pointers obtained earlier
// are dead afterwards and must be fetched again.
void ConfigData::destroyInstance() {
    ConfigData*& slot = instanceSlot();
    delete slot;
    slot = nullptr;
}

bool ConfigData::init() {
    using namespace ConfigDataKeys;
    // The seed is the game clock in whole seconds, so two starts at the same clock time draw the
    // same std::rand() sequence.
    std::srand(static_cast<unsigned>(qv::Clock::get().nowSeconds()));

    // The default "1" gives a new player skin 1 and chapter 1.
    ownedSkins_ = ListForms::parseNumberList(store().getStringForKey(kUnlockSkinList, "1"));
    unlockChapters_ = ListForms::parseNumberList(store().getStringForKey(kUnlockChapterList, "1"));

    checkNewcome();

    coinCat_ = store().getIntegerForKey(kCoinCat, 0);
    coinFish_ = store().getIntegerForKey(kCoinFish, 0);
    passLevels_ = store().getIntegerForKey(kPassLevels, 1);
    pointsTotal_ = store().getIntegerForKey(kPointsTotal, 0);
    resultBoxesOpened_ = store().getIntegerForKey(kUsedClickTimes, 0);
    freeOpenings_ = store().getIntegerForKey(kCanOpenTimes, 0);
    newPassTimes_ = store().getIntegerForKey(kPassNewTimes, 0);
    musicOn_ = store().getBoolForKey(kMusicOn, true);
    onlineActive_ = store().getBoolForKey(kActiveOnline, false);

    checkSetRewardTimes();

    chapterCount_ = static_cast<int>(MgrChapter::getInstance()->getSumLGChapters());
    // The count comes from the chapter index at each start and overwrites the stored one, so the
    // stored copy follows the index.
    setInt(kMaxLevel, chapterCount_);
    frontierChapter_ = store().getIntegerForKey(kUnlockLevel, 1);
    return true;
}

// Two thresholds on the first chapter's unlocked levels: interstitials are allowed from 2, and the
// newcomer state ends at 5. With 3 unlocked, a newcomer may see interstitials and is still a
// newcomer. The end is stored, so it holds even if the count were to drop later.
void ConfigData::checkNewcome() {
    using namespace ConfigDataKeys;
    const int unlockedInFirst = getUnlockNumByChapter(1);
    canPopInterstitial_ = unlockedInFirst > 1;
    newcomer_ = store().getBoolForKey(kNewcomeFlag, true);
    if (newcomer_ && unlockedInFirst >= 5) {
        newcomer_ = false;
        setBool(kNewcomeFlag, false);
    }
}

void ConfigData::setInt(const char* key, int value) { store().setIntegerForKey(key, value); }
void ConfigData::setBool(const char* key, bool value) { store().setBoolForKey(key, value); }

// ---- chapters and skins

bool ConfigData::isChapterUnlock(const int& chapter) const {
    return std::find(unlockChapters_.begin(), unlockChapters_.end(), chapter) !=
           unlockChapters_.end();
}

// Appends without searching the list, so call it only for a chapter that isChapterUnlock() still
// reports as locked.
void ConfigData::unlockOneMoreChapter(const int& chapter, const int& how) {
    unlockChapters_.push_back(chapter);
    writeUnlockChapters();
    GA_unlockChapter(chapter, how);
}

void ConfigData::writeUnlockChapters() {
    // Sorts the member itself, not a copy, so positions in the list may shift after a write.
    std::stable_sort(unlockChapters_.begin(), unlockChapters_.end());
    store().setStringForKey(ConfigDataKeys::kUnlockChapterList,
                            ListForms::formatNumberList(unlockChapters_));
}

void ConfigData::writeOwnedSkins() {
    std::stable_sort(ownedSkins_.begin(), ownedSkins_.end());
    store().setStringForKey(ConfigDataKeys::kUnlockSkinList, ListForms::formatNumberList(ownedSkins_));
}

void ConfigData::seriesListToLocal() { writeOwnedSkins(); }

// ---- grades and points

// Both lists are read and written entry by entry under each entry's level number, so a level
// without an entry (a win whose reward was never collected) leaves its neighbours where they are.

namespace {
// Both writers ask this before they touch the store, so a refused level leaves the chapter's text
// as it was.
bool listableLevel(int level) {
    if (level >= 1 && level <= ListForms::kMaxListLevel) return true;
    QV_LOG("ConfigData: no level %d in a chapter; its grade and points are not kept", level);
    return false;
}
}  // namespace

std::vector<int> ConfigData::getEvalueListByChapter(const int& chapter) {
    const std::string key = ConfigDataKeys::perChapter(ConfigDataKeys::kGradeFormat, chapter);
    return ListForms::parsePairList(store().getStringForKey(key, ""));
}

// The new grade replaces the old one even when it is lower; keeping the best is up to the caller.
// The map keeps one entry per level in ascending order.
void ConfigData::seriesEvalueList(const int& chapter, const int& level, const int& grade) {
    if (!listableLevel(level)) return;
    const std::string key = ConfigDataKeys::perChapter(ConfigDataKeys::kGradeFormat, chapter);
    std::map<int, int> grades = ListForms::parseLevelEntries(store().getStringForKey(key, ""), 1);
    grades[level] = grade;
    std::string text;
    for (const auto& [lv, g] : grades) text += ListForms::pairEntry(lv, g);
    store().setStringForKey(key, text);
}

std::vector<int> ConfigData::getEvalueSListByChapter(const int& chapter) {
    const std::string key = ConfigDataKeys::perChapter(ConfigDataKeys::kPointsFormat, chapter);
    return ListForms::parseTripleList(store().getStringForKey(key, ""));
}

// On return, added holds what the level really gained, which may be less than earned, or 0 for a
// refused level. Add that amount to any total, not earned.
void ConfigData::seriesEvalueSList(const int& chapter, const int& level, const int& earned,
                                   int& added) {
    added = 0;
    if (!listableLevel(level)) return;
    // A level earns at most 3 points over all its wins. Sums are taken wide: a damaged store may
    // hold any number.
    int add = (earned == 1 || earned == 2) ? earned : 3;
    const std::string key = ConfigDataKeys::perChapter(ConfigDataKeys::kPointsFormat, chapter);
    const std::map<int, int> points = ListForms::parseLevelEntries(store().getStringForKey(key, ""), 2);
    std::string text;
    bool found = false;
    auto write = [&](int lv, int c) {
        text += c >= 3 ? ListForms::tripleEntry(lv, 1, 3) : ListForms::tripleEntry(lv, 0, c);
    };
    // Caps the gain at what is left up to 3. With 2 stored and 2 earned, add drops to 1, the entry
    // becomes full at 3, and added returns 1. With 3 stored, add is 0.
    auto writeThisLevel = [&](int c) {
        if (3LL - c < add) add = static_cast<int>(std::max(0LL, 3LL - c));
        const bool full = c >= 3 || static_cast<long long>(c) + earned >= 3;
        write(level, full ? 3 : c + add);
        found = true;
    };
    for (const auto& [lv, c] : points) {
        // With levels 1 and 4 stored and level 2 won, the entry for 2 is written when the loop
        // reaches 4, just before it.
        if (!found && lv > level) writeThisLevel(0);  // a new entry, in level order
        if (lv == level) writeThisLevel(c);
        else write(lv, c);
    }
    // Reached when the level lies past the last stored one or the list is empty.
    if (!found) writeThisLevel(0);
    store().setStringForKey(key, text);
    added = add;
}

// ---- coins and counters

namespace {
// Only adding is clamped; a replacement is taken as given.
int applied(int current, int value, bool add) {
    return add ? ConfigDataKeys::addClamped(current, value) : value;
}
}  // namespace

void ConfigData::saveToLocalCoinCat(const int& value, bool add) {
    coinCat_ = applied(coinCat_, value, add);
    setInt(ConfigDataKeys::kCoinCat, coinCat_);
}

void ConfigData::saveToLocalCoinFish(const int& value, bool add) {
    coinFish_ = applied(coinFish_, value, add);
    setInt(ConfigDataKeys::kCoinFish, coinFish_);
}

void ConfigData::updateSNum(const int& value, bool add) {
    pointsTotal_ = applied(pointsTotal_, value, add);
    setInt(ConfigDataKeys::kPointsTotal, pointsTotal_);
}

// Member and key names part ways here: opened result boxes are stored under kUsedClickTimes, free
// openings under kCanOpenTimes and video openings under kSurpriseTimes.
void ConfigData::updatOverClickNum(const int& value, bool add) {
    resultBoxesOpened_ = applied(resultBoxesOpened_, value, add);
    setInt(ConfigDataKeys::kUsedClickTimes, resultBoxesOpened_);
}

void ConfigData::saveToLocalOpenTimes(const int& value, bool add) {
    freeOpenings_ = applied(freeOpenings_, value, add);
    setInt(ConfigDataKeys::kCanOpenTimes, freeOpenings_);
}

void ConfigData::saveToLocalRewardTimes(const int& value, bool add) {
    videoOpeningsLeft_ = applied(videoOpeningsLeft_, value, add);
    setInt(ConfigDataKeys::kSurpriseTimes, videoOpeningsLeft_);
}

void ConfigData::saveToLocalUseTipTimes(const int& value, bool add) {
    tipsUsedToday_ = applied(tipsUsedToday_, value, add);
    setInt(ConfigDataKeys::kUseTipTimes, tipsUsedToday_);
}

void ConfigData::saveToLocalLeftTimes(const int& value, bool add) {
    tipsBanked_ = applied(tipsBanked_, value, add);
    setInt(ConfigDataKeys::kLeftTipTimes, tipsBanked_);
}

// The member keeps the full value while the store may not: 3000000000 is stored as -1294967296, so
// a reader must go back through uint32_t to recover it.
void ConfigData::saveToLocalOnlineTime(const long& seconds) {
    onlineSeconds_ = seconds;
    // The key holds the low 32 bits.
    setInt(ConfigDataKeys::kOnlineTime, static_cast<int>(static_cast<uint32_t>(seconds)));
}

void ConfigData::saveToLocalOnlineIdx(const int& index) {
    onlineIndex_ = index;
    setInt(ConfigDataKeys::kOnlineIndex, onlineIndex_);
}

void ConfigData::saveToLocalActiveOnlineRecord(bool active) {
    onlineActive_ = active;
    setBool(ConfigDataKeys::kActiveOnline, onlineActive_);
}

void ConfigData::addOneNewPassRecord() {
    newPassTimes_ = ConfigDataKeys::addClamped(newPassTimes_, 1);
    setInt(ConfigDataKeys::kPassNewTimes, newPassTimes_);
}

void ConfigData::refreashPassLevels(const int& value, bool set) {
    // The flag is negated to fit applied(). From 7, a value of 1 gives 8 with set false and 1 with
    // set true.
    passLevels_ = applied(passLevels_, value, !set);
    setInt(ConfigDataKeys::kPassLevels, passLevels_);
}

// ---- settings, logins, sound

void ConfigData::setMusicSettingFlag(bool on) {
    musicOn_ = on;
    setBool(ConfigDataKeys::kMusicOn, musicOn_);
}

// Reads the store on each call, unlike the music flag, so a login stored during play is seen at
// once.
bool ConfigData::isOppoLogin() {
    oppoLogin_ = store().getBoolForKey(ConfigDataKeys::kOppoLogin, false);
    return oppoLogin_;
}

bool ConfigData::isVivoNativeLogin() const {
    return !store().getStringForKey(ConfigDataKeys::kVivoUserName, "").empty();
}

// The music setting silences effects too. An unknown kind returns before the engine is reached, so
// file is never null in the call.
void ConfigData::playEffect(const int& kind) const {
    if (!musicOn_) return;
    const char* file = nullptr;
    switch (kind) {
        case Sound::kButton: file = "sound/1002.wav"; break;
        case Sound::kLevelWon: file = "sound/1003.wav"; break;
        case Sound::kStep: file = "sound/1004.wav"; break;
        default: return;
    }
    qv::AudioEngine::getInstance().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}
