#include <algorithm>
#include <string>

#include "ConfigDataFixture.h"
#include "game/data/ConfigDataKeys.h"

namespace {

struct Moment {
    int year, month, day, hour, minute, second;
};

struct DayCase {
    const char* what;
    const char* zone;
    Moment last;
    long extraSeconds;  // added to `now`; lets a case sit exactly on a gap in seconds
    Moment now;
    bool newDay;
};

}  // namespace

class ConfigDataDay : public ConfigDataFixture {
protected:
    long at(const Moment& m) { return localTime(m.year, m.month, m.day, m.hour, m.minute, m.second); }

    // A record last started at `last` with used-up daily counters, started again at `now`.
    ConfigData& startAgain(long last, long now) {
        store().setIntegerForKey("lastLoginTime", static_cast<int>(last));
        store().setIntegerForKey("surprise_times", 1);
        store().setIntegerForKey("use_tip_times", 6);
        store().setIntegerForKey("left_tip_times", 2);
        store().setIntegerForKey("oneline_time", 700);
        store().setIntegerForKey("oneline_index", 3);
        store().setBoolForKey("login_track", true);
        clock_->setSeconds(now);
        return restart();
    }
};

TEST_F(ConfigDataDay, ANewCalendarDateOrAFullDayApartStartsANewDay) {
    const DayCase cases[] = {
        {"same day", "UTC0", {2024, 5, 14, 8, 0, 0}, 0, {2024, 5, 14, 20, 0, 0}, false},
        {"whole day, same date", "UTC0", {2024, 5, 14, 0, 0, 0}, 0, {2024, 5, 14, 23, 59, 59}, false},
        {"next morning", "UTC0", {2024, 5, 14, 23, 0, 0}, 0, {2024, 5, 15, 8, 0, 0}, true},
        {"86400 s, next date", "UTC0", {2024, 5, 14, 12, 0, 0}, 0, {2024, 5, 15, 12, 0, 0}, true},
        {"86401 s", "UTC0", {2024, 5, 14, 12, 0, 0}, 1, {2024, 5, 15, 12, 0, 0}, true},
        {"month end", "UTC0", {2024, 1, 31, 23, 0, 0}, 0, {2024, 2, 1, 8, 0, 0}, true},
        {"end of February", "UTC0", {2023, 2, 28, 23, 50, 0}, 0, {2023, 3, 1, 0, 10, 0}, true},
        {"leap day", "UTC0", {2024, 2, 29, 23, 50, 0}, 0, {2024, 3, 1, 0, 10, 0}, true},
        {"year end", "UTC0", {2023, 12, 31, 23, 59, 0}, 0, {2024, 1, 1, 0, 1, 0}, true},
        {"same day of the month, a month on", "UTC0", {2024, 1, 5, 9, 0, 0}, 0, {2024, 2, 5, 9, 0, 0}, true},
        {"clock went back", "UTC0", {2024, 5, 15, 8, 0, 0}, 0, {2024, 5, 14, 20, 0, 0}, false},
        {"same second", "UTC0", {2024, 5, 15, 8, 0, 0}, 0, {2024, 5, 15, 8, 0, 0}, false},
        // 20:00 and 22:00 UTC are 23:00 and 01:00 three hours east: the local date decides.
        {"local midnight east", "QVT-3", {2024, 5, 14, 23, 0, 0}, 0, {2024, 5, 15, 1, 0, 0}, true},
        // 23:00 and 01:00 UTC, but 18:00 and 20:00 on one date five hours west.
        {"UTC midnight west", "QVW+5", {2024, 5, 14, 18, 0, 0}, 0, {2024, 5, 14, 20, 0, 0}, false},
        // The day the clocks go back lasts 25 hours: over 86 400 s on one date is a new day.
        {"25-hour day", "CET-1CEST,M3.5.0,M10.5.0/3", {2024, 10, 27, 0, 0, 30}, 0,
         {2024, 10, 27, 23, 59, 59}, true},
    };
    for (const auto& c : cases) {
        pinZone(c.zone);
        const long last = at(c.last);
        const long now = at(c.now) + c.extraSeconds;
        ConfigData& d = startAgain(last, now);
        SCOPED_TRACE(c.what);
        // The last login only moves forward.
        EXPECT_EQ(ConfigDataKeys::readTime(store(), "lastLoginTime", 0), std::max(last, now));
        EXPECT_EQ(d.getGainTipTimes(), 2);  // banked hints never reset
        if (c.newDay) {
            EXPECT_EQ(d.getTimesRewardADay(), 5);
            EXPECT_EQ(d.getTipTimesAday(), 0);
            EXPECT_EQ(d.getOnlineTime(), 0);
            EXPECT_EQ(d.getOnlineRewardIdx(), 0);
            EXPECT_EQ(store().getIntegerForKey("surprise_times", -1), 5);
            EXPECT_EQ(store().getIntegerForKey("use_tip_times", -1), 0);
            EXPECT_EQ(store().getIntegerForKey("oneline_time", -1), 0);
            EXPECT_EQ(store().getIntegerForKey("oneline_index", -1), 0);
            EXPECT_FALSE(store().getBoolForKey("login_track", true));
        } else {
            EXPECT_EQ(d.getTimesRewardADay(), 1);
            EXPECT_EQ(d.getTipTimesAday(), 6);
            EXPECT_EQ(d.getOnlineTime(), 700);
            EXPECT_EQ(d.getOnlineRewardIdx(), 3);
            EXPECT_TRUE(store().getBoolForKey("login_track", false));
        }
    }
}

// Past 2038 the start time no longer fits an int; a second start the same day is still the same
// day, and a record holding the int form from before is read as it is.
TEST_F(ConfigDataDay, StartTimesPast2038KeepTheDay) {
    const long first = at({2040, 3, 1, 8, 0, 0});
    clock_->setSeconds(first);
    ConfigData& d = restart();
    d.saveToLocalUseTipTimes(6, false);
    EXPECT_EQ(store().getStringForKey("lastLoginTime", ""), std::to_string(first));

    clock_->setSeconds(first + 4 * 3600);
    EXPECT_EQ(restart().getTipTimesAday(), 6);
    clock_->setSeconds(at({2040, 3, 2, 8, 0, 0}));
    EXPECT_EQ(restart().getTipTimesAday(), 0);

    // The int form written before: the same day, then rewritten in the wide form.
    const long before = at({2024, 5, 14, 8, 0, 0});
    store().setIntegerForKey("lastLoginTime", static_cast<int>(before));
    store().setIntegerForKey("use_tip_times", 6);
    clock_->setSeconds(before + 3600);
    EXPECT_EQ(restart().getTipTimesAday(), 6);
    EXPECT_EQ(store().getStringForKey("lastLoginTime", ""), std::to_string(before + 3600));

    // A damaged value reads as a first start.
    store().setStringForKey("lastLoginTime", "soon");
    store().setIntegerForKey("use_tip_times", 6);
    EXPECT_EQ(restart().getTipTimesAday(), 0);
}

// Starts at T, T + 1 day, T, T + 1 day: the day's allowances come once, not twice, and the
// online rewards taken on the later day stay taken.
TEST_F(ConfigDataDay, AClockSetBackAndForthGivesTheDayOnce) {
    const long t = at({2024, 5, 14, 12, 0, 0});
    const long nextDay = t + 86400;
    store().setStringForKey("lastLoginTime", std::to_string(t - 3600));
    clock_->setSeconds(t);
    restart();

    clock_->setSeconds(nextDay);
    ConfigData& d = restart();
    EXPECT_EQ(d.getTimesRewardADay(), 5);
    d.saveToLocalRewardTimes(0, false);
    d.saveToLocalOnlineIdx(7);
    d.saveToLocalOnlineTime(7200);
    d.saveToLocalUseTipTimes(4, false);

    for (const long start : {t, nextDay, t, nextDay + 60}) {
        clock_->setSeconds(start);
        ConfigData& again = restart();
        SCOPED_TRACE(start - t);
        EXPECT_EQ(again.getTimesRewardADay(), 0);
        EXPECT_EQ(again.getOnlineRewardIdx(), 7);
        EXPECT_EQ(again.getOnlineTime(), 7200);
        EXPECT_EQ(again.getTipTimesAday(), 4);
        EXPECT_GE(ConfigDataKeys::readTime(store(), "lastLoginTime", 0), nextDay);
    }
    // The real next day still comes.
    clock_->setSeconds(nextDay + 86400);
    EXPECT_EQ(restart().getTimesRewardADay(), 5);
    EXPECT_EQ(ConfigDataKeys::readTime(store(), "lastLoginTime", 0), nextDay + 86400);
}

TEST_F(ConfigDataDay, WithinADayFollowsTheLocalDate) {
    ConfigData& d = data();
    struct Case {
        Moment earlier, later;
        bool same;
    };
    const Case cases[] = {
        {{2024, 5, 14, 8, 0, 0}, {2024, 5, 14, 23, 59, 59}, true},
        {{2024, 5, 14, 23, 59, 59}, {2024, 5, 15, 0, 0, 0}, false},
        {{2024, 1, 31, 23, 0, 0}, {2024, 2, 1, 8, 0, 0}, false},
        {{2023, 12, 31, 23, 0, 0}, {2024, 1, 1, 1, 0, 0}, false},
        {{2024, 5, 15, 8, 0, 0}, {2024, 5, 14, 8, 0, 0}, true},  // later before earlier
    };
    for (const auto& c : cases) {
        const long e = at(c.earlier), l = at(c.later);
        EXPECT_EQ(d.withinAday(e, l), c.same) << c.earlier.day << " -> " << c.later.day;
    }
}

TEST_F(ConfigDataDay, NextDayTimeIsTheNextLocalMidnight) {
    ConfigData& d = data();
    for (const char* zone : {"UTC0", "QVT-3"}) {
        pinZone(zone);
        const long t = at({2024, 2, 29, 15, 30, 20});
        EXPECT_EQ(d.getNextDayTime(t), at({2024, 3, 1, 0, 0, 0})) << zone;
        const long midnight = at({2024, 12, 31, 0, 0, 0});
        EXPECT_EQ(d.getNextDayTime(midnight), at({2025, 1, 1, 0, 0, 0})) << zone;
    }
    EXPECT_EQ(d.getLoginTime(), clock_->nowSeconds());
}
