// The software renderer's cost for one 750 x 1334 frame of a busy screen: 300 sprites from three
// pictures (some turned and tinted), 50 labels, 20 nine-slice panels, a clipped list and a
// background. Variants: every label's text changing each frame (text rasterised every frame),
// and writing the frame as a PNG (what a headless screenshot costs).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/backend/sdl/DesktopWindow.h"
#include "engine/scene/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/system/FileUtils.h"
#include "engine/ui/Layout.h"

namespace {

using namespace qv;

// Holds the screen that all three benchmarks draw, from setup to cleanup. The constructor makes a
// temporary directory and points the file search at it, runs an empty scene, draws the picture
// files through that scene, then switches to 750 x 1334 and fills the same scene with nodes that
// load the pictures by name. The renderer and the screenshot calls are not passed a scene, so it
// has to be the director's running one first. The label pointers are for use only while the screen
// lives.
struct BusyScreen {
    std::string dir;
    Scene* scene = nullptr;
    std::vector<Label*> labels;

    BusyScreen() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qvbench-XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern holds the real directory name afterwards.
        if (::mkdtemp(pattern.data())) dir = pattern;
        FileUtils::getInstance().setSearchPaths({dir});
        Director* director = Director::getInstance();
        scene = Scene::create();
        director->runWithScene(scene);
        makePictures();
        // Has to follow makePictures, which leaves the director at 64 x 64.
        director->setDesignResolutionSize(750, 1334, ResolutionPolicy::NoBorder);
        director->setFrameSize(750, 1334);
        build();
        AutoreleasePool::getInstance().clear();
    }
    ~BusyScreen() {
        Director::purge();
        AutoreleasePool::getInstance().clear();
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }

    // Three 64 x 64 pictures, drawn by the renderer itself.
    void makePictures() {
        Director* director = Director::getInstance();
        director->setDesignResolutionSize(64, 64, ResolutionPolicy::NoBorder);
        director->setFrameSize(64, 64);
        const Color4B colours[3] = {Color4B(230, 80, 60, 255), Color4B(60, 180, 90, 255), Color4B(70, 90, 220, 255)};
        for (int i = 0; i < 3; ++i) {
            // Clears the previous picture's layers, so each file shows one colour and one dot.
            scene->removeAllChildren();
            scene->addChild(LayerColor::create(colours[i], 64, 64));
            auto* dot = LayerColor::create(Color4B(255, 255, 255, 160), 24, 24);
            dot->setPosition(20, 20);
            scene->addChild(dot);
            sdl::saveScreenshot(dir + "/pic" + std::to_string(i) + ".png");
        }
        scene->removeAllChildren();
    }

    void build() {
        scene->addChild(LayerColor::create(Color4B(30, 40, 60, 255)));
        for (int i = 0; i < 300; ++i) {
            auto* s = Sprite::create("pic" + std::to_string(i % 3) + ".png");
            // 37 shares no factor with 680, so the 300 sprites all get different x values; i = 20
            // gives x = 40 + 740 % 680 = 100.
            s->setPosition(static_cast<float>(40 + (i * 37) % 680), static_cast<float>(60 + (i * 53) % 1220));
            if (i % 4 == 0) s->setRotation(static_cast<float>(i % 90));
            if (i % 5 == 0) s->setColor(Color3B(200, 200, 120));
            if (i % 7 == 0) s->setGrayscale(true);
            scene->addChild(s);
        }
        for (int i = 0; i < 20; ++i) {
            auto* panel = NineSliceSprite::create("pic" + std::to_string(i % 3) + ".png");
            panel->setContentSize(Size(220, 90));
            // Columns are 250 apart for panels 220 wide, and a column repeats after 3 * 60 = 180
            // for panels 90 high, so no two panels overlap.
            panel->setPosition(static_cast<float>(120 + (i % 3) * 250), static_cast<float>(100 + i * 60));
            scene->addChild(panel);
        }
        auto* list = ui::Layout::create();
        list->setContentSize(Size(600, 400));
        list->setPosition(Vec2(75, 450));
        list->setClippingEnabled(true);
        scene->addChild(list);
        for (int i = 0; i < 50; ++i) {
            auto* l = Label::createWithSystemFont("Level " + std::to_string(i + 1), "Arial", 28.f + static_cast<float>(i % 3) * 6.f);
            if (i % 5 == 0) l->enableOutline(Color4B(0, 0, 0, 255), 2.f);
            // Labels 0 to 9 go into the list, in its own coordinates. The fifth of each row sits
            // at x = 100 + 4 * 130 = 620, past the list's width of 600, which puts text across or
            // beyond the clipping edge.
            l->setPosition(static_cast<float>(100 + (i % 5) * 130), static_cast<float>(60 + (i / 5) * 120));
            (i < 10 ? static_cast<Node*>(list) : static_cast<Node*>(scene))->addChild(l);
            labels.push_back(l);
        }
    }
};

void BM_SoftwareRenderBusyScreen(benchmark::State& state) {
    log::setQuiet(true);
    BusyScreen screen;
    // Declared after the screen, so it is destroyed before the director is purged.
    sdl::OffscreenRenderer out(750, 1334);
    if (!out.ok()) state.SkipWithError("no software renderer");
    out.render();  // pictures and texts uploaded once
    for (auto _ : state) out.render();
    log::setQuiet(false);
}
BENCHMARK(BM_SoftwareRenderBusyScreen)->Unit(benchmark::kMillisecond);

void BM_SoftwareRenderBusyScreenNewTexts(benchmark::State& state) {
    log::setQuiet(true);
    BusyScreen screen;
    sdl::OffscreenRenderer out(750, 1334);
    if (!out.ok()) state.SkipWithError("no software renderer");
    // Nothing is rendered ahead of this loop, so the first timed frame also uploads the pictures.
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        // Frame 1 shows 100 to 149, frame 2 shows 200 to 249: no text comes back in a later frame
        // or on another label.
        for (size_t i = 0; i < screen.labels.size(); ++i)
            screen.labels[i]->setString(std::to_string(frame * 100 + static_cast<int>(i)));
        out.render();
    }
    log::setQuiet(false);
}
BENCHMARK(BM_SoftwareRenderBusyScreenNewTexts)->Unit(benchmark::kMillisecond);

void BM_ScreenshotPng(benchmark::State& state) {
    log::setQuiet(true);
    BusyScreen screen;
    // Each pass writes the same file, inside the directory that the screen's destructor removes.
    const std::string path = screen.dir + "/shot.png";
    for (auto _ : state)
        if (!sdl::saveScreenshot(path, 750, 1334)) state.SkipWithError("screenshot failed");
    log::setQuiet(false);
}
BENCHMARK(BM_ScreenshotPng)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
