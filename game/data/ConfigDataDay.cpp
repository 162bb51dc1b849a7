// Days as the player lives them: the daily allowances (free hints, video openings of the reward
// box, online time, the match-entry event) start again at the first start on a new local
// calendar date. A day is the date itself (year, month and day), so the last evening of a month
// and the next morning are two days.
#include <ctime>

#include "engine/core/Clock.h"
#include "engine/system/UserDefault.h"
#include "game/data/ConfigData.h"
#include "game/data/ConfigDataKeys.h"

namespace {

constexpr long kNewDayGap = 86401;  // this far apart is a new day whatever the calendar says

bool sameLocalDate(long a, long b) {
    const std::tm ta = qv::Clock::localTime(a);
    const std::tm tb = qv::Clock::localTime(b);
    return ta.tm_year == tb.tm_year && ta.tm_mon == tb.tm_mon && ta.tm_mday == tb.tm_mday;
}

}  // namespace

long ConfigData::getLoginTime() const { return static_cast<long>(qv::Clock::get().nowSeconds()); }

long ConfigData::getNextDayTime(const long& t) const {
    const std::tm local = qv::Clock::localTime(t);
    return t - local.tm_hour * 3600L - local.tm_min * 60L - local.tm_sec + 86400L;
}

bool ConfigData::withinAday(const long& earlier, const long& later) const {
    if (later <= earlier) return true;
    return sameLocalDate(earlier, later);
}

void ConfigData::checkSetRewardTimes() {
    using namespace ConfigDataKeys;
    qv::UserDefault& ud = qv::UserDefault::getInstance();
    lastLoginTime_ = readTime(ud, kLastLoginTime, 0);
    videoOpeningsLeft_ = ud.getIntegerForKey(kSurpriseTimes, 0);
    tipsUsedToday_ = ud.getIntegerForKey(kUseTipTimes, 0);
    tipsBanked_ = ud.getIntegerForKey(kLeftTipTimes, 0);
    onlineSeconds_ = ud.getIntegerForKey(kOnlineTime, 0);
    // One past the last of the seven rewards: every one taken today.
    onlineIndex_ = readInt(ud, kOnlineIndex, 0, 0, 7);
    matchEntrySentToday_ = ud.getBoolForKey(kLoginTrack, false);

    const long now = getLoginTime();
    const long last = static_cast<long>(lastLoginTime_);
    // The login and the day's reset it starts are stored together.
    qv::UserDefault::Batch start(ud);
    // A clock set back must not move the last login back: the next start at the later time
    // would count as a new day again and hand out the day's allowances twice.
    if (now > last || last == 0) {
        lastLoginTime_ = now;
        writeTime(ud, kLastLoginTime, lastLoginTime_);
    }

    if (last == 0) {  // first start
        saveToLocalRewardTimes(5, false);
        saveToLocalUseTipTimes(0, false);
        return;
    }
    const bool newDay = now - last >= kNewDayGap || (now > last && !sameLocalDate(last, now));
    if (!newDay) return;

    saveToLocalRewardTimes(5, false);
    saveToLocalUseTipTimes(0, false);
    saveToLocalOnlineTime(0);
    saveToLocalOnlineIdx(0);
    matchEntrySentToday_ = false;
    setBool(kLoginTrack, false);
}
