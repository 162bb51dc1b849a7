/*
 * Checks the path of a sound from its name to the device. The engine resolves the name through the
 * FileUtils search paths, corrects the parameters, gives each play a positive id and passes the
 * call on. A recording device keeps the calls in order, so tests read back what arrived. A missing
 * file, a disabled engine and a refusing device all come back as kInvalidId.
 */
#include "engine/system/AudioEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/system/FileUtils.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using qv::AudioEngine;
using qv::RecordingAudioDevice;
using Kind = RecordingAudioDevice::Kind;

namespace {

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.file("sound"));
        // Four bytes are enough, because the file has to be found but is not decoded by these
        // tests.
        std::ofstream(dir.file("sound/1002.wav")) << "RIFF";
        // The search paths live in a singleton and outlast the fixture, so they are saved before
        // being replaced and put back in TearDown.
        savedPaths = qv::FileUtils::getInstance().getSearchPaths();
        qv::FileUtils::getInstance().setSearchPaths({dir.path()});
        engine.setDevice(device);
    }
    void TearDown() override { qv::FileUtils::getInstance().setSearchPaths(savedPaths); }

    qvtest::TempDir dir;
    std::vector<std::string> savedPaths;
    // Shared with the engine, so the tests can still read the calls after handing the device over.
    std::shared_ptr<RecordingAudioDevice> device = std::make_shared<RecordingAudioDevice>();
    AudioEngine engine;
};

TEST_F(AudioEngineTest, PlaysResolvedFileWithItsParameters) {
    EXPECT_TRUE(engine.preload("sound/1002.wav"));
    const int a = engine.play("sound/1002.wav", false, 1.0f, 0.0f, 1.0f);
    const int b = engine.play("sound/1002.wav", true, 1.5f, -0.5f, 0.25f);
    EXPECT_GT(a, 0);
    EXPECT_GT(b, 0);
    EXPECT_NE(a, b);

    const auto calls = device->calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, Kind::Preload);
    EXPECT_EQ(calls[0].sound.name, "sound/1002.wav");
    // The device gets both the name the game used and the full path found for it.
    EXPECT_EQ(calls[0].sound.path, dir.path() + "/sound/1002.wav");
    EXPECT_EQ(calls[1].kind, Kind::Play);
    EXPECT_EQ(calls[1].id, a);
    EXPECT_FALSE(calls[1].params.loop);
    EXPECT_FLOAT_EQ(calls[1].params.pitch, 1.0f);
    EXPECT_FLOAT_EQ(calls[1].params.pan, 0.0f);
    EXPECT_FLOAT_EQ(calls[1].params.gain, 1.0f);
    EXPECT_EQ(calls[2].id, b);
    EXPECT_TRUE(calls[2].params.loop);
    EXPECT_FLOAT_EQ(calls[2].params.pitch, 1.5f);
    EXPECT_FLOAT_EQ(calls[2].params.pan, -0.5f);
    EXPECT_FLOAT_EQ(calls[2].params.gain, 0.25f);

    engine.stop(a);
    engine.stop(AudioEngine::kInvalidId);  // the id of a play that never started: nothing to stop
    // Four calls, not five: stopping the invalid id does not reach the device.
    ASSERT_EQ(device->calls().size(), 4u);
    EXPECT_EQ(device->calls()[3].kind, Kind::Stop);
    EXPECT_EQ(device->calls()[3].id, a);
}

TEST_F(AudioEngineTest, MissingFileLogsAndPlaysNothing) {
    qvtest::LogCapture log;
    EXPECT_EQ(engine.play("sound/9999.wav"), AudioEngine::kInvalidId);
    EXPECT_FALSE(engine.preload("sound/9999.wav"));
    EXPECT_TRUE(log.contains("AudioEngine: sound file not found: sound/9999.wav"));
    // The lookup fails before the device is involved, for play and preload alike.
    EXPECT_TRUE(device->calls().empty());
}

TEST_F(AudioEngineTest, OutOfRangeParametersAreMadeSafe) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float pitch, pan, gain;
        float wantPitch, wantPan, wantGain;
    };
    // Pitch must be finite and above 0, or it becomes 1. Pan is limited to -1..1 and gain to 0..1,
    // so a pan of -3 gives -1 and a gain of 2 gives 1. Values that are not finite take the default
    // instead of the nearest limit: a pan of minus infinity gives 0, not -1.
    const Case cases[] = {
        {0.f, -3.f, 2.f, 1.f, -1.f, 1.f},
        {-1.f, 3.f, -1.f, 1.f, 1.f, 0.f},
        {nan, nan, nan, 1.f, 0.f, 1.f},
        {inf, -inf, inf, 1.f, 0.f, 1.f},
        {0.5f, 0.25f, 0.f, 0.5f, 0.25f, 0.f},
    };
    qvtest::LogCapture log;
    for (const Case& c : cases) {
        // Leaves just this case's play in the record, which the count of one below depends on.
        device->clear();
        EXPECT_GT(engine.play("sound/1002.wav", false, c.pitch, c.pan, c.gain), 0);
        const auto plays = device->plays();
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_FLOAT_EQ(plays[0].params.pitch, c.wantPitch) << c.pitch;
        EXPECT_FLOAT_EQ(plays[0].params.pan, c.wantPan) << c.pan;
        EXPECT_FLOAT_EQ(plays[0].params.gain, c.wantGain) << c.gain;
    }
}

TEST_F(AudioEngineTest, DisabledEngineStopsAndStartsNothing) {
    engine.play("sound/1002.wav", true);
    engine.setEnabled(false);
    EXPECT_EQ(engine.play("sound/1002.wav"), AudioEngine::kInvalidId);
    const auto calls = device->calls();
    // The first play and the StopAll sent by setEnabled(false). The play asked for while disabled
    // adds no call.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].kind, Kind::StopAll);

    engine.setEnabled(true);
    EXPECT_GT(engine.play("sound/1002.wav"), 0);
}

TEST_F(AudioEngineTest, DeviceRefusalIsReportedAndNullDeviceIsTheDefault) {
    // Refuses every sound, so the failure comes from the device although the file exists.
    struct BrokenDevice : qv::AudioDevice {
        bool preload(const qv::SoundFile&) override { return false; }
        bool play(int, const qv::SoundFile&, const qv::PlayParams&) override { return false; }
        void stop(int) override {}
        void stopAll() override {}
    };
    qvtest::LogCapture log;
    engine.setDevice(std::make_shared<BrokenDevice>());
    EXPECT_FALSE(engine.preload("sound/1002.wav"));
    EXPECT_EQ(engine.play("sound/1002.wav"), AudioEngine::kInvalidId);
    EXPECT_TRUE(log.contains("AudioEngine: cannot play"));

    // A null pointer selects the NullAudioDevice. Plays still get positive ids there, so callers
    // need no separate path for running without sound.
    engine.setDevice(nullptr);
    EXPECT_NE(dynamic_cast<qv::NullAudioDevice*>(engine.device().get()), nullptr);
    EXPECT_GT(engine.play("sound/1002.wav"), 0);
}

}  // namespace
