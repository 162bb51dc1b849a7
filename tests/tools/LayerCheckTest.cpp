// scripts/check-layers on small trees of its own: each crossing it is meant to catch is named by
// file, line and include, and what is allowed passes; the repository itself passes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>

#include "support/TempDir.h"

namespace {

// Outcome of one run of the script. The code stays -1 when the script could not be started or did
// not exit by itself, which matches neither the 0 nor the 1 the tests expect, so such a run fails
// a test whichever result it wanted.
struct CheckResult {
    int code = -1;
    std::string output;
};

// Runs the script through the shell on the tree under root and collects what it prints. The script
// is taken from the source directory in every case, while root picks the tree it judges, so small
// made-up trees and the repository go through the same rules.
CheckResult checkLayers(const std::string& root) {
    // popen hands back standard output alone, so 2>&1 is needed to see messages written to
    // standard error as well. The quotes keep a path with spaces together as one argument.
    const std::string command = "'" + std::string(QV_SOURCE_DIR) + "/scripts/check-layers' '" + root + "' 2>&1";
    CheckResult r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return r;
    // The size does not limit the output: fgets returns a longer line in pieces of up to 511
    // characters, and appending them joins the line again.
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe)) r.output += buf;
    // pclose waits for the script to end and gives its status. It comes after reading to the end,
    // because closing the pipe earlier could stop a script that is still printing and change its
    // exit code.
    const int status = ::pclose(pipe);
    // The value from pclose is a wait status, not the exit code itself: on Linux an exit with 1
    // arrives as 256. A script ended by a signal has no exit code and is given -1.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

using Files = std::vector<std::pair<std::string, std::string>>;

// A screen, another screen built on it, a match screen, and models that are no screen; a host
// and a tool that include what they may.
const Files kGameTree = {
    {"game/shell/BaseFrame.h", "#pragma once\n"},
    {"game/shell/GameScene.cpp", "#include \"game/shell/BaseFrame.h\"\n"},
    {"game/screens/PlayScreen.h", "#pragma once\n#include \"game/shell/BaseFrame.h\"\n#include \"game/play/BoardModel.h\"\n"},
    {"game/screens/SubScreen.h", "#pragma once\n#include  \"game/screens/PlayScreen.h\"\n"},
    {"game/match/MatchScreen.h", "#pragma once\n#include \"game/shell/BaseFrame.h\"\n#include \"game/match/MatchFile.h\"\n"},
    {"game/match/MatchFile.h", "#pragma once\n#include \"game/data/Record.h\"\n"},
    {"game/play/BoardModel.h", "#pragma once\n#include <vector>\n#include \"game/data/Record.h\"\n"},
    {"game/data/Record.h", "#pragma once\n#include \"game/platform/Bridge.h\"\n"},
    {"game/platform/Bridge.h", "#pragma once\n#include \"game/data/Keys.h\"\n"},
    {"host/Host.cpp", "#include \"game/platform/Bridge.h\"\n#include \"engine/core/Clock.h\"\n"},
    {"tools/levels/Check.cpp", "#include \"game/play/BoardModel.h\"\n#include \"game/match/MatchFile.h\"\n"},
    {"engine/core/Clock.cpp", "#include \"engine/core/Clock.h\"\n#include <sqlite3.h>\n"},
};

// One row of the table: what it changes in the game tree and what the script must then say. The
// fault is searched for as a piece of the output, so a row can pin as much as it needs: file, line
// and include in most, the include alone in a few, and the text of the rule as well in others.
struct Case {
    const char* name;
    Files files;         // added to (or replacing files of) the game tree
    const char* fault;   // expected in the output; null when the tree passes
};

}  // namespace

TEST(LayerCheck, NamesEveryCrossingByFileLineAndInclude) {
    const Case cases[] = {
        {"clean", {}, nullptr},
        {"engine_game", {{"engine/scene/Node.cpp", "#include <map>\n#include \"game/data/ConfigData.h\"\n"}},
         "engine/scene/Node.cpp:2: includes game/data/ConfigData.h"},
        {"engine_host", {{"engine/core/A.h", "# include <host/DesktopHost.h>\n"}}, "engine/core/A.h:1: includes host/DesktopHost.h"},
        {"engine_app", {{"engine/core/A.h", "#include \"app/runner/GameSession.h\"\n"}}, "includes app/runner/GameSession.h"},
        {"game_sdl", {{"game/play/Cell.cpp", "#include <SDL2/SDL.h>\n"}}, "game/play/Cell.cpp:1: includes SDL2/SDL.h"},
        {"game_sdl_plain", {{"game/play/Cell.cpp", "#include <SDL.h>\n"}}, "includes SDL.h"},
        {"game_curl", {{"game/platform/Web.cpp", "#include <curl/curl.h>\n"}}, "game/platform/Web.cpp:1: includes curl/curl.h"},
        {"game_sqlite", {{"game/data/Store.cpp", "\n#include <sqlite3.h>\n"}}, "game/data/Store.cpp:2: includes sqlite3.h"},
        {"game_host", {{"game/data/X.cpp", "#include \"host/AdOverlay.h\"\n"}}, "game/data/X.cpp:1: includes host/AdOverlay.h"},
        {"shell_screen", {{"game/shell/GameScene.cpp", "#include \"game/screens/PlayScreen.h\"\n"}},
         "game/shell/GameScene.cpp:1: includes game/screens/PlayScreen.h"},
        {"shell_match_screen", {{"game/shell/GameScene.cpp", "#include \"game/match/MatchScreen.h\"\n"}},
         "game/shell/GameScene.cpp:1: includes game/match/MatchScreen.h"},
        {"shell_match_model", {{"game/shell/GameScene.cpp", "#include \"game/match/MatchFile.h\"\n"}}, nullptr},
        {"shell_screen_through_another", {{"game/shell/Utils.cpp", "#include \"game/screens/SubScreen.h\"\n"}},
         "game/shell/Utils.cpp:1: includes game/screens/SubScreen.h"},
        {"factory_may", {{"game/shell/ScreenFactory.cpp", "#include \"game/screens/PlayScreen.h\"\n"}}, nullptr},
        {"shell_model", {{"game/shell/Utils.cpp", "#include \"game/play/BoardModel.h\"\n"}}, nullptr},
        // The game's folders in their order: data and platform at the bottom, then play.
        {"data_play", {{"game/data/X.cpp", "#include <map>\n#include \"game/play/BoardModel.h\"\n"}},
         "game/data/X.cpp:2: includes game/play/BoardModel.h"},
        {"data_screens", {{"game/data/X.h", "#include \"game/screens/Dialog.h\"\n"}}, "game/data/X.h:1: includes game/screens/Dialog.h"},
        {"data_match", {{"game/data/X.cpp", "#include \"game/match/MatchFile.h\"\n"}},
         "game/data/X.cpp:1: includes game/match/MatchFile.h"},
        {"data_shell", {{"game/data/X.cpp", "#include \"game/shell/Utils.h\"\n"}}, "game/data/X.cpp:1: includes game/shell/Utils.h"},
        {"platform_play", {{"game/platform/Y.cpp", "#include \"game/play/Cell.h\"\n"}},
         "game/platform/Y.cpp:1: includes game/play/Cell.h"},
        {"platform_screens", {{"game/platform/Y.cpp", "#include \"game/screens/SubScreen.h\"\n"}},
         "game/platform/Y.cpp:1: includes game/screens/SubScreen.h"},
        {"platform_match", {{"game/platform/Y.h", "#include \"game/match/MatchConfig.h\"\n"}},
         "game/platform/Y.h:1: includes game/match/MatchConfig.h"},
        {"platform_shell", {{"game/platform/Y.cpp", "\n\n#include \"game/shell/GameScene.h\"\n"}},
         "game/platform/Y.cpp:3: includes game/shell/GameScene.h"},
        {"play_screens", {{"game/play/Cell.cpp", "#include \"game/screens/Dialog.h\"\n"}},
         "game/play/Cell.cpp:1: includes game/screens/Dialog.h"},
        {"play_match", {{"game/play/Cell.cpp", "#include \"game/match/MatchConfig.h\"\n"}},
         "game/play/Cell.cpp:1: includes game/match/MatchConfig.h"},
        {"play_shell", {{"game/play/Cell.h", "#include \"game/shell/BaseFrame.h\"\n"}},
         "game/play/Cell.h:1: includes game/shell/BaseFrame.h"},
        // The host reaches the game through game/platform only; the tools take no shell and no screen.
        {"host_screen", {{"host/Host.cpp", "#include \"game/screens/SubScreen.h\"\n"}},
         "host/Host.cpp:1: includes game/screens/SubScreen.h: host/ never includes a screen"},
        {"host_data", {{"host/Host.cpp", "#include \"game/data/Record.h\"\n"}},
         "host/Host.cpp:1: includes game/data/Record.h: host/ reaches the game only through game/platform"},
        {"tools_shell", {{"tools/levels/Fit.cpp", "#include \"game/shell/AppDelegate.h\"\n"}},
         "tools/levels/Fit.cpp:1: includes game/shell/AppDelegate.h"},
        {"tools_screen", {{"tools/levels/Check.cpp", "#include \"game/screens/SubScreen.h\"\n"}},
         "tools/levels/Check.cpp:1: includes game/screens/SubScreen.h: tools/ never includes a screen"},
        {"tools_match_screen", {{"tools/art/Art.cpp", "#include \"game/match/MatchScreen.h\"\n"}},
         "tools/art/Art.cpp:1: includes game/match/MatchScreen.h: tools/ never includes a screen"},
        // The engine's modules over one core, the back ends over what they share.
        {"core_scene", {{"engine/core/Clock.cpp", "#include \"engine/scene/Node.h\"\n"}},
         "engine/core/Clock.cpp:1: includes engine/scene/Node.h: engine/core includes only modules below it"},
        {"core_ui", {{"engine/core/Types.h", "#include \"engine/ui/Widget.h\"\n"}}, "engine/core/Types.h:1: includes engine/ui/Widget.h"},
        {"system_scene", {{"engine/system/FileUtils.cpp", "#include \"engine/scene/TextureCache.h\"\n"}},
         "engine/system/FileUtils.cpp:1: includes engine/scene/TextureCache.h: engine/system includes only"},
        {"system_draw_list", {{"engine/system/FileUtils.cpp", "#include \"engine/scene/DrawList.h\"\n"}},
         "engine/system/FileUtils.cpp:1: includes engine/scene/DrawList.h"},
        {"scene_ui", {{"engine/scene/Node.cpp", "#include \"engine/ui/Widget.h\"\n"}},
         "engine/scene/Node.cpp:1: includes engine/ui/Widget.h: engine/scene includes only"},
        {"scene_skeleton", {{"engine/scene/Node.h", "#include \"engine/skeleton/SkeletonNode.h\"\n"}},
         "engine/scene/Node.h:1: includes engine/skeleton/SkeletonNode.h"},
        {"scene_state", {{"engine/scene/Director.cpp", "#include \"engine/state/EngineState.h\"\n"}},
         "engine/scene/Director.cpp:1: includes engine/state/EngineState.h"},
        {"ui_skeleton", {{"engine/ui/Widget.cpp", "#include \"engine/skeleton/SkeletonNode.h\"\n"}},
         "engine/ui/Widget.cpp:1: includes engine/skeleton/SkeletonNode.h: engine/ui includes only"},
        {"skeleton_ui", {{"engine/skeleton/SkeletonNode.cpp", "#include \"engine/ui/Widget.h\"\n"}},
         "engine/skeleton/SkeletonNode.cpp:1: includes engine/ui/Widget.h"},
        {"ui_backend_common", {{"engine/ui/Widget.cpp", "#include \"engine/backend/common/Letterbox.h\"\n"}},
         "engine/ui/Widget.cpp:1: includes engine/backend/common/Letterbox.h: engine/ui includes only"},
        {"backend_state", {{"engine/backend/common/PointerInput.cpp", "#include \"engine/state/EngineState.h\"\n"}},
         "engine/backend/common/PointerInput.cpp:1: includes engine/state/EngineState.h: engine/backend includes only"},
        {"module_out_of_order", {{"engine/extra/Thing.cpp", "#include \"engine/core/Types.h\"\n"}},
         "engine/extra/Thing.cpp:1: includes engine/core/Types.h: engine/extra is not in the engine's order"},
        {"each_over_those_below",
         {{"engine/scene/Director.cpp", "#include \"engine/scene/ActionManager.h\"\n#include \"engine/system/FileUtils.h\"\n"},
          {"engine/ui/Widget.cpp", "#include \"engine/scene/Director.h\"\n#include \"engine/scene/DrawList.h\"\n"},
          {"engine/backend/common/PointerInput.cpp", "#include \"engine/scene/DrawList.h\"\n"},
          {"engine/state/EngineState.cpp",
           "#include \"engine/skeleton/SkeletonFactory.h\"\n#include \"engine/ui/Widget.h\"\n"
           "#include \"engine/backend/common/Letterbox.h\"\n"}},
         nullptr},
        {"scene_sdl_backend", {{"engine/scene/Sprite.cpp", "#include \"engine/backend/sdl/Fonts.h\"\n"}},
         "engine/scene/Sprite.cpp:1: includes engine/backend/sdl/Fonts.h"},
        {"common_sdl", {{"engine/backend/common/Pacer.cpp", "#include \"engine/backend/sdl/Fonts.h\"\n"}},
         "engine/backend/common/Pacer.cpp:1: includes engine/backend/sdl/Fonts.h"},
        {"web_sdl", {{"engine/backend/web/Canvas.cpp", "#include \"engine/backend/sdl/DesktopWindow.h\"\n"}},
         "engine/backend/web/Canvas.cpp:1: includes engine/backend/sdl/DesktopWindow.h"},
        {"ui_sdl", {{"engine/ui/Widget.cpp", "#include <SDL2/SDL.h>\n"}}, "engine/ui/Widget.cpp:1: includes SDL2/SDL.h"},
        {"sdl_backend_sdl", {{"engine/backend/sdl/Window.cpp", "#include <SDL.h>\n#include \"engine/backend/common/Letterbox.h\"\n"}},
         nullptr},
        {"commented_out", {{"game/play/Cell.cpp", "// #include <SDL.h>\n"}}, nullptr},
    };
    for (const Case& c : cases) {
        // The rows share the assertions below, so the trace is what tells a reader of a failure
        // which row it came from.
        SCOPED_TRACE(c.name);
        // Each row gets a directory of its own, so a file written for one row cannot cause or hide
        // a fault in the next.
        qvtest::TempDir dir;
        // Without a directory there is nowhere to write, so this ends the whole test. The checks
        // on the result are EXPECTs, which let the remaining rows run after a failure.
        ASSERT_TRUE(dir.ok());
        Files files = kGameTree;
        files.insert(files.end(), c.files.begin(), c.files.end());
        for (const auto& [path, text] : files) {
            const std::filesystem::path p = std::filesystem::path(dir.path()) / path;
            // An ofstream does not create folders, so the parents are made first. For a folder
            // that is already there the call does nothing, which matters as many files share one.
            std::filesystem::create_directories(p.parent_path());
            // The stream is a temporary, so it is flushed and closed at the end of this statement,
            // before the script reads the tree. Truncating lets a row's file replace the base file
            // of the same path instead of leaving part of it behind.
            std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
        }
        const CheckResult r = checkLayers(dir.path());
        if (c.fault) {
            // Exactly 1 is asked for, not just a failure: a shell that cannot find the script
            // exits with 127, and that must not pass for a crossing that was caught.
            EXPECT_EQ(r.code, 1) << r.output;
            // Other lines in the output do not fail the row, so a replaced file may break a second
            // rule as long as the expected fault is named too.
            EXPECT_NE(r.output.find(c.fault), std::string::npos) << r.output;
        } else {
            // A passing row is judged by its exit code alone; the output is shown on failure to
            // tell which include was refused.
            EXPECT_EQ(r.code, 0) << r.output;
        }
    }
}

TEST(LayerCheck, TheRepositoryPasses) {
    // The source directory is both where the script is found and the tree it checks, so a
    // forbidden include added anywhere the script looks fails this test, with the script's own
    // message as the explanation.
    const CheckResult r = checkLayers(QV_SOURCE_DIR);
    EXPECT_EQ(r.code, 0) << r.output;
}
