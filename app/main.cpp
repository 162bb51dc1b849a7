// quorvel: the desktop game, or with --headless the same game driven by a script.
#include <iostream>
#include <string>
#include <vector>

#include "app/desktop/QuietAudioLibrary.h"
#include "app/desktop/SdlBackend.h"
#include "app/runner/GameSession.h"
#include "app/runner/HeadlessRunner.h"
#include "app/runner/Options.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "game/platform/NativeCallbacks.h"
#include "game/shell/AppDelegate.h"
#include "game/shell/GameScene.h"
#include "game/shell/GameSettings.h"

namespace {

// --set renderer=NAME is a setting of the window, not a store key: taken out of the store
// assignments here. False with error set for a name the setting does not take.
bool takeRendererSet(runner::AppOptions& options, std::string& renderer, std::string& error) {
    static const std::string kPrefix = "renderer=";
    auto& sets = options.sets;
    for (auto it = sets.begin(); it != sets.end();) {
        if (it->rfind(kPrefix, 0) != 0) {
            ++it;
            continue;
        }
        renderer = it->substr(kPrefix.size());
        if (!isRendererName(renderer)) {
            error = "--set: \"renderer\" is \"auto\", \"software\" or \"accelerated\", not \"" + renderer + "\"";
            return false;
        }
        it = sets.erase(it);
    }
    return true;
}

int runWindowed(const runner::AppOptions& options, const std::string& rendererSet) {
    std::string error;
    const qv::sdlmodule::Api* sdl = frontend::sdlBackend(error);
    if (!sdl) {
        std::cerr << "quorvel: " << error << "; use --headless --script FILE\n";
        return 1;
    }
    qv::log::setQuiet(options.quiet);
    runner::GameSession session;
    std::vector<std::string> errors;
    if (!session.prepare(options, false, errors)) {
        for (const auto& e : errors) std::cerr << "quorvel: " << e << "\n";
        return 2;
    }
    AppDelegate app;
    int64_t leftAt = 0;
    qv::sdl::WindowOptions window;
    window.title = AppDelegate::kTitle;
    window.renderer = rendererSet.empty() ? GameSettings::active().renderer : rendererSet;
    window.icon = "load/tou_00.png";  // the loading screen's cat face
    if (options.frameGiven) {
        window.width = options.frameWidth;
        window.height = options.frameHeight;
    }
    // Minimised and restored: what a phone's host reports about leaving and coming back.
    window.onBackground = [&app, &leftAt] {
        if (GameScene* scene = GameScene::getSharedLayer()) scene->appEnterBackground();
        app.applicationDidEnterBackground();
        leftAt = qv::Clock::get().nowSeconds();
    };
    window.onForeground = [&app, &leftAt] {
        app.applicationWillEnterForeground();
        onCloseStartAppAd(static_cast<long long>(qv::Clock::get().nowSeconds() - leftAt));
    };
    window.quiet = options.quiet;
    // The window opens the audio output: the sound library's own complaints without a card give
    // way to the one line the audio device writes.
    frontend::quietAudioLibrary();
    if (!sdl->runWindow(window, [&session] { session.start(); }, [&session] { session.close(); }, error)) {
        std::cerr << "quorvel: " << error << "; try --headless --script scripts/demo.txt\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    runner::AppOptions options;
    std::string error;
    if (!runner::parseOptions(args, options, error)) {
        std::cerr << "quorvel: " << error << "\n\n" << runner::usageText();
        return 2;
    }
    std::string rendererSet;
    if (!takeRendererSet(options, rendererSet, error)) {
        std::cerr << "quorvel: " << error << "\n";
        return 2;
    }
    if (options.help) {
        std::cout << runner::usageText();
        return 0;
    }
    if (options.headless) {
        runner::HeadlessRunner headless(options, std::cout, std::cerr);
        return headless.run();
    }
    return runWindowed(options, rendererSet);
}
