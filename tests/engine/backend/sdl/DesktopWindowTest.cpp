// The window on SDL's offscreen video driver and the dummy audio driver, so it runs anywhere:
// what opening installs, the frame loop until the Director ends, and what closing restores.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "engine/backend/sdl/DesktopWindow.h"
#include "engine/backend/sdl/SoundLevels.h"
#include "engine/core/EngineTestFixture.h"
#include "engine/core/Scheduler.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/TextMeasure.h"
#include "engine/system/AudioEngine.h"
#include "engine/system/FileUtils.h"
#include "support/TempDir.h"

using namespace qv;

namespace {
// A short mono 16-bit PCM WAV.
void writeWav(const std::string& path, int samples) {
    auto le = [](std::ofstream& o, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) o.put(static_cast<char>((v >> (8 * i)) & 0xFFu));
    };
    std::ofstream o(path, std::ios::binary);
    const uint32_t data = static_cast<uint32_t>(samples) * 2;
    o << "RIFF";
    le(o, 36 + data, 4);
    o << "WAVEfmt ";
    le(o, 16, 4);
    le(o, 1, 2);      // PCM
    le(o, 1, 2);      // mono
    le(o, 22050, 4);  // rate
    le(o, 44100, 4);  // bytes per second
    le(o, 2, 2);
    le(o, 16, 2);
    o << "data";
    le(o, data, 4);
    for (int i = 0; i < samples; ++i) le(o, (i / 20) % 2 ? 0x2000u : 0xE000u, 2);
}
std::set<std::string> loadedLibraries() {
    std::set<std::string> out;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* set) {
            if (info->dlpi_name && *info->dlpi_name) static_cast<std::set<std::string>*>(set)->insert(info->dlpi_name);
            return 0;
        },
        &out);
    return out;
}

// Keeps the libraries opening the window loaded (the offscreen driver's GL libraries) mapped
// until exit: a leak report from them then names them, and scripts/lsan.supp can suppress them
// by name, where an unloaded library would only show as an unknown module.
void pinLibrariesLoadedSince(const std::set<std::string>& before) {
    for (const std::string& lib : loadedLibraries())
        if (!before.count(lib)) dlopen(lib.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
}  // namespace

class DesktopWindowTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::setenv("SDL_RENDER_DRIVER", "software", 1);  // no GL start-up in a unit test
        savedPaths = FileUtils::getInstance().getSearchPaths();
        FileUtils::getInstance().setSearchPaths({dir.path()});
    }
    void TearDown() override {
        window.close();
        FileUtils::getInstance().setSearchPaths(savedPaths);
        EngineTest::TearDown();
    }
    qvtest::TempDir dir;
    std::vector<std::string> savedPaths;
    sdl::DesktopWindow window;
};

TEST_F(DesktopWindowTest, OpenRunsFramesUntilTheDirectorEndsAndCloseRestoresTheEngine) {
    sdl::WindowOptions options;
    options.width = 375;
    options.height = 667;
    const std::set<std::string> before = loadedLibraries();
    if (!window.open(options)) GTEST_SKIP() << "no offscreen video driver in this SDL build";
    pinLibrariesLoadedSince(before);
    EXPECT_TRUE(window.isOpen());
    EXPECT_EQ(director->getFrameSize(), Size(375, 667));
    EXPECT_NE(measureText("Hello", "Arial", 40.f).width, approximateTextSize("Hello", 40.f).width)
        << "the font measurer is in place";

    writeWav(dir.file("beep.wav"), 2000);
    std::ofstream(dir.file("broken.wav")) << "not a sound";
    auto& audio = AudioEngine::getInstance();
    EXPECT_TRUE(audio.preload("beep.wav"));
    const int id = audio.play("beep.wav", false, 1.f, -0.5f, 0.5f);
    EXPECT_NE(id, AudioEngine::kInvalidId);
    audio.stop(id);
    EXPECT_FALSE(audio.preload("broken.wav"));
    EXPECT_EQ(audio.play("broken.wav"), AudioEngine::kInvalidId);

    scene->addChild(LayerColor::create(Color4B(200, 0, 0, 255)));
    int frames = 0;
    director->getScheduler()->scheduleUpdate(this, 0, [&](float) {
        if (++frames == 2) director->end();  // one drawn frame, one wait, then the end
    });
    EXPECT_EQ(window.run(), sdl::DesktopWindow::Exit::Ended);
    EXPECT_EQ(frames, 2);
    EXPECT_TRUE(director->hasEnded());

    window.close();
    EXPECT_FALSE(window.isOpen());
    EXPECT_EQ(window.run(), sdl::DesktopWindow::Exit::NotOpen);
    EXPECT_EQ(measureText("Hello", "Arial", 40.f).width, approximateTextSize("Hello", 40.f).width);
    EXPECT_EQ(std::dynamic_pointer_cast<NullAudioDevice>(audio.device()) != nullptr, true)
        << "the silent device is back";
}

TEST(SoundLevelsTest, GainAndPanBecomeMixerLevels) {
    EXPECT_EQ(sdl::mixerVolumeFor(1.f), sdl::kMixerMaxVolume);
    EXPECT_EQ(sdl::mixerVolumeFor(0.5f), 64);
    EXPECT_EQ(sdl::mixerVolumeFor(2.f), sdl::kMixerMaxVolume);
    EXPECT_EQ(sdl::mixerVolumeFor(-1.f), 0);
    EXPECT_EQ(sdl::mixerVolumeFor(std::nanf("")), 0);

    struct Case {
        float pan;
        int left, right;
    };
    for (const Case& c : {Case{0.f, 255, 255}, Case{-1.f, 255, 0}, Case{1.f, 0, 255}, Case{0.5f, 128, 255},
                          Case{-0.5f, 255, 128}, Case{3.f, 0, 255}, Case{std::nanf(""), 255, 255}}) {
        uint8_t l = 0, r = 0;
        sdl::mixerPanningFor(c.pan, l, r);
        EXPECT_EQ(l, c.left) << "pan " << c.pan;
        EXPECT_EQ(r, c.right) << "pan " << c.pan;
    }
}
