// A player record on a throw-away store: temp asset root with a 100-level file (chapters of 9,
// 15 x 6 and 1 levels), a store file of its own, a fake clock at a pinned time zone, a host that
// records the analytics ids it is sent and an audio device that records what was played.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "GameDirs.h"
#include "engine/core/Clock.h"
#include "engine/system/AudioEngine.h"
#include "engine/system/HostMethods.h"
#include "engine/system/UserDefault.h"
#include "game/data/ConfigData.h"
#include "game/platform/CrossSDK.h"

class ConfigDataFixture : public GameDirs {
protected:
    void SetUp() override {
        GameDirs::SetUp();
        const char* tz = std::getenv("TZ");
        hadTz_ = tz != nullptr;
        oldTz_ = tz ? tz : "";
        pinZone("UTC0");

        clock_ = std::make_shared<qv::FakeClock>();
        clock_->setSeconds(localTime(2024, 5, 14, 12, 0, 0));
        qv::Clock::set(clock_);

        qv::UserDefault::resetInstance((root_ / "store.sqlite").string());
        writeLevelFile(1, levelsJson(100));
        for (const char* s : {"1002", "1003", "1004"}) {
            writeText(assets_ / "sound" / (std::string(s) + ".wav"), "RIFF");
        }
        audio_ = std::make_shared<qv::RecordingAudioDevice>();
        qv::AudioEngine::getInstance().setDevice(audio_);

        auto& host = qv::HostMethods::getInstance();
        host.registerMethod(AppActivityCalssName, "addDesignEventWithEventId", "(Ljava/lang/String;)V",
                            [this](const qv::HostArgs& args) {
                                events_.push_back(std::get<std::string>(args.at(0)));
                                return qv::HostValue{};
                            });
    }

    // The record, store, clock, audio device and host go with the game's reset (GameDirs); the
    // time zone after it, so the teardown still runs in the pinned one.
    void TearDown() override {
        GameDirs::TearDown();
        if (hadTz_) setenv("TZ", oldTz_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

    static void pinZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }
    // Seconds since the epoch of a local wall time in the pinned zone.
    static long localTime(int year, int month, int day, int hour, int minute, int second) {
        std::tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_sec = second;
        t.tm_isdst = -1;
        return static_cast<long>(std::mktime(&t));
    }

    ConfigData& data() { return *ConfigData::getInstance(); }
    // The same store read afresh, as after a restart of the game.
    ConfigData& restart() {
        ConfigData::destroyInstance();
        MgrChapter::destroyInstance();
        return data();
    }
    static qv::UserDefault& store() { return qv::UserDefault::getInstance(); }

    // A vivo channel host with a fixed video readiness.
    void hostIsVivo(bool videoReady) {
        auto& host = qv::HostMethods::getInstance();
        host.registerMethod(AppActivityCalssName, "getNativePlatform", "()Ljava/lang/String;",
                            [](const qv::HostArgs&) { return qv::HostValue{std::string("VivoNative")}; });
        host.registerMethod(AppActivityCalssName, "hasVideo", "()Z",
                            [videoReady](const qv::HostArgs&) { return qv::HostValue{videoReady}; });
    }

    std::vector<std::string> takeEvents() {
        std::vector<std::string> out;
        out.swap(events_);
        return out;
    }
    std::vector<std::string> playedSounds() const {
        std::vector<std::string> out;
        for (const auto& c : audio_->plays()) out.push_back(c.sound.name);
        return out;
    }

    std::shared_ptr<qv::FakeClock> clock_;
    std::shared_ptr<qv::RecordingAudioDevice> audio_;
    std::vector<std::string> events_;

private:
    bool hadTz_ = false;
    std::string oldTz_;
};
