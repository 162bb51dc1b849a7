// The window on SDL's offscreen video driver and the dummy audio driver, so it runs anywhere:
// what opening installs, the frame loop until the Director ends, and what closing restores; that
// a player's window refuses such a driver, presents only changed frames, fits the desktop and
// goes full screen.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <link.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/backend/sdl/DesktopWindow.h"
#include "engine/backend/sdl/SoundLevels.h"
#include "engine/backend/sdl/VideoDriver.h"
#include "engine/core/EngineTestFixture.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/TextMeasure.h"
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

// What the process writes to its standard error descriptor while `what` runs.
std::string stderrOf(const std::string& file, const std::function<void()>& what) {
    std::fflush(stderr);
    const int saved = ::dup(2);
    const int into = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(into, 2);
    ::close(into);
    what();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
}  // namespace

class DesktopWindowTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::setenv("SDL_RENDER_DRIVER", "software", 1);  // no GL start-up in a unit test
        FileUtils::getInstance().setSearchPaths({dir.path()});
    }
    // The window first: the engine's reset then finds nothing of it left to undo.
    void TearDown() override {
        window.close();
        EngineTest::TearDown();
    }
    // Opens on the offscreen driver, as only a test may.
    bool openForTest(int width = 375, int height = 667) {
        sdl::WindowOptions options;
        options.width = width;
        options.height = height;
        options.allowInvisibleDriver = true;
        const std::set<std::string> before = loadedLibraries();
        const bool opened = window.open(options);
        pinLibrariesLoadedSince(before);
        return opened;
    }
    // Runs the window for n frames on a 1 ms frame interval, calling tick(i) in frame i's update
    // (before it is drawn); the last frame ends the Director and is not drawn.
    void runFrames(int n, const std::function<void(int)>& tick) {
        director->setAnimationInterval(0.001);
        int count = 0;
        director->getScheduler()->scheduleUpdate(this, 0, [&, n](float) {
            tick(count);
            if (++count == n) director->end();
        });
        EXPECT_EQ(window.run(), sdl::DesktopWindow::Exit::Ended);
        EXPECT_EQ(count, n) << "the game ticks every frame, drawn or not";
    }

    qvtest::TempDir dir;
    sdl::DesktopWindow window;
};

TEST(VideoDriverTest, DriversThatShowNothingAreKnownByName) {
    for (const char* name : {"offscreen", "dummy", "evdev", "Offscreen", "DUMMY", "", static_cast<const char*>(nullptr)})
        EXPECT_TRUE(sdl::isInvisibleVideoDriver(name)) << (name ? name : "(none)");
    for (const char* name : {"x11", "wayland", "KMSDRM", "windows", "cocoa", "offscreen2", "dumm"})
        EXPECT_FALSE(sdl::isInvisibleVideoDriver(name)) << name;
}

TEST(VideoDriverTest, OpenGLOnTheProcessorIsKnownByItsRendererString) {
    for (const char* name : {"llvmpipe (LLVM 15.0.6, 256 bits)", "Gallium 0.4 on softpipe", "Software Rasterizer swrast",
                             "LLVMPIPE"})
        EXPECT_TRUE(sdl::isSoftwareRasteriser(name)) << name;
    for (const char* name : {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "AMD Radeon RX 580 (radeonsi, polaris10)",
                             "NVIDIA GeForce GTX 1080/PCIe/SSE2", "", static_cast<const char*>(nullptr)})
        EXPECT_FALSE(sdl::isSoftwareRasteriser(name)) << (name ? name : "(none)");
}

TEST_F(DesktopWindowTest, OnADriverThatShowsNothingThePlayersWindowSaysThereIsNoDisplay) {
    sdl::WindowOptions options;
    options.width = 375;
    options.height = 667;
    const Size frame = director->getFrameSize();
    EXPECT_FALSE(window.open(options));
    EXPECT_FALSE(window.isOpen());
    EXPECT_NE(window.error().find("no display"), std::string::npos) << window.error();
    EXPECT_NE(window.error().find("offscreen"), std::string::npos) << window.error();
    EXPECT_EQ(window.run(), sdl::DesktopWindow::Exit::NotOpen);
    EXPECT_EQ(director->getFrameSize(), frame) << "the frame is left alone";
    // Nothing was left half made: the same window opens when allowed.
    if (!openForTest()) GTEST_SKIP() << "no offscreen video driver in this SDL build";
    EXPECT_TRUE(window.error().empty());
}

TEST_F(DesktopWindowTest, AStillSceneIsPresentedOnceAndAMovingOneEveryFrame) {
    if (!openForTest()) GTEST_SKIP() << "no offscreen video driver in this SDL build";
    auto* box = LayerColor::create(Color4B(200, 0, 0, 255), 50, 50);
    scene->addChild(box);
    uint64_t afterStill = 0, afterMoving = 0;
    // Frames 0-9 still, 10-19 moving the box, 20-24 still again.
    runFrames(25, [&](int i) {
        if (i == 10) afterStill = window.presentedFrames();
        if (i == 20) afterMoving = window.presentedFrames();
        if (i >= 10 && i < 20) box->setPosition(static_cast<float>(i), 0.f);
    });
    EXPECT_EQ(afterStill, 1u) << "the first frame only";
    EXPECT_EQ(afterMoving, 11u) << "every frame that moved the box";
    EXPECT_EQ(window.presentedFrames(), 11u) << "none once it stands still again";
}

TEST_F(DesktopWindowTest, F11SwitchesToFullScreenAndBackRedrawingTheStillScene) {
    if (!openForTest()) GTEST_SKIP() << "no offscreen video driver in this SDL build";
    scene->addChild(LayerColor::create(Color4B(0, 0, 200, 255), 50, 50));
    std::vector<uint64_t> presented;
    std::vector<bool> full;
    runFrames(12, [&](int i) {
        presented.push_back(window.presentedFrames());
        full.push_back(window.isFullScreen());
        if (i == 2 || i == 6) window.toggleFullScreen();  // what F11 does
    });
    ASSERT_EQ(presented.size(), 12u);
    EXPECT_EQ(presented[2], 1u) << "the still scene was drawn once";
    EXPECT_TRUE(full[3]);
    EXPECT_EQ(presented[3], presented[2] + 1) << "drawn afresh at once after switching";
    EXPECT_FALSE(full[7]);
    EXPECT_EQ(presented[7], presented[6] + 1) << "and after switching back";
    EXPECT_EQ(presented[11], presented[9]) << "still again once the window settled";
    EXPECT_EQ(director->getFrameSize(), Size(375, 667)) << "the game's frame is kept";
}

TEST_F(DesktopWindowTest, AFrameLargerThanTheDesktopOpensShrunkKeepingItsShape) {
    if (!openForTest(7500, 13340)) GTEST_SKIP() << "no offscreen video driver in this SDL build";
    const Size frame = director->getFrameSize();
    EXPECT_LT(frame.height, 13340.f);
    EXPECT_GT(frame.height, 100.f);
    EXPECT_NEAR(frame.width / frame.height, 750.f / 1334.f, 0.01f);
    EXPECT_TRUE(logged("does not fit the desktop"));
}

TEST_F(DesktopWindowTest, OpenRunsFramesUntilTheDirectorEndsAndCloseRestoresTheEngine) {
    if (!openForTest()) GTEST_SKIP() << "no offscreen video driver in this SDL build";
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

TEST_F(DesktopWindowTest, AQuietWindowDropsWhatTheLibrariesUnderSdlWriteToStandardError) {
    // Wayland's client library, probed with no XDG_RUNTIME_DIR, complains straight to the
    // descriptor; the open fails either way, as there is no display for it.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedRuntime = runtime ? runtime : "";
    ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("SDL_VIDEODRIVER", "wayland", 1);
    sdl::WindowOptions options;
    const std::string loud = stderrOf(dir.file("loud.txt"), [&] { EXPECT_FALSE(window.open(options)); });
    options.quiet = true;
    const std::string quiet = stderrOf(dir.file("quiet.txt"), [&] {
        EXPECT_FALSE(window.open(options));
        std::fputs("ours\n", stderr);
    });
    if (runtime) ::setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    if (loud.find("XDG_RUNTIME_DIR") == std::string::npos) GTEST_SKIP() << "no Wayland driver here to complain";
    EXPECT_EQ(quiet, "ours\n") << "standard error is ours again once the window has given up";
    EXPECT_NE(window.error().find("no display"), std::string::npos) << window.error();
}

TEST_F(DesktopWindowTest, WithoutASoundDeviceOneLineSaysSo) {
    ::setenv("SDL_AUDIODRIVER", "qv_no_such_driver", 1);
    if (!openForTest()) GTEST_SKIP() << "no offscreen video driver in this SDL build";
    std::vector<std::string> sound;
    for (const std::string& l : logs)
        if (l.find("sound") != std::string::npos || l.find("audio") != std::string::npos) sound.push_back(l);
    EXPECT_EQ(sound, std::vector<std::string>{"no sound device; playing silent"});
    EXPECT_TRUE(std::dynamic_pointer_cast<NullAudioDevice>(AudioEngine::getInstance().device()) != nullptr)
        << "the window plays silent";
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
