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

// The code is -1 unless the script ran and exited by itself, which keeps a failed start apart from
// both 0 for a pass and 1 for a crossing.
struct CheckResult {
    int code = -1;
    std::string output;
};

// Runs the script on the tree at root and collects everything it prints. Both paths are quoted for
// the shell so that spaces in them do no harm, and error output is merged in because popen reads
// only standard output.
CheckResult checkLayers(const std::string& root) {
    const std::string command = "'" + std::string(QV_SOURCE_DIR) + "/scripts/check-layers' '" + root + "' 2>&1";
    CheckResult r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return r;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe)) r.output += buf;
    // Waits for the script to finish and gives its wait status, from which the exit code has to be
    // extracted.
    const int status = ::pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

using Files = std::vector<std::pair<std::string, std::string>>;

// A screen of the play folder, another screen built on it, and a model that is no screen.
const Files kGameTree = {
    {"game/shell/BaseFrame.h", "#pragma once\n"},
    {"game/shell/GameScene.cpp", "#include \"game/shell/BaseFrame.h\"\n"},
    {"game/play/PlayScreen.h", "#pragma once\n#include \"game/shell/BaseFrame.h\"\n"},
    {"game/screens/SubScreen.h", "#pragma once\n#include  \"game/play/PlayScreen.h\"\n"},
    {"game/play/BoardModel.h", "#pragma once\n#include <vector>\n"},
    {"engine/core/Clock.cpp", "#include \"engine/core/Clock.h\"\n#include <sqlite3.h>\n"},
};

// One change to the game tree and what the script must say about it. An empty file list tests the
// tree as it stands.
struct Case {
    const char* name;
    Files files;         // added to (or replacing files of) the game tree
    const char* fault;   // expected in the output; null when the tree passes
};

}  // namespace

TEST(LayerCheck, NamesEveryCrossingByFileLineAndInclude) {
    // The cases come in pairs of forbidden and allowed. SubScreen.h reaches BaseFrame.h only
    // through PlayScreen.h, so catching it means following includes; BoardModel.h lies in the same
    // folder as a screen but is none, so shell may use it. ScreenFactory.cpp is the one shell file
    // here that may include a screen. The unchanged tree has sqlite3.h in engine code, which is
    // allowed there but not in game code.
    const Case cases[] = {
        {"clean", {}, nullptr},
        {"engine_game", {{"engine/nodes/Node.cpp", "#include <map>\n#include \"game/data/ConfigData.h\"\n"}},
         "engine/nodes/Node.cpp:2: includes game/data/ConfigData.h"},
        {"engine_host", {{"engine/core/A.h", "# include <host/DesktopHost.h>\n"}}, "engine/core/A.h:1: includes host/DesktopHost.h"},
        {"engine_app", {{"engine/core/A.h", "#include \"app/runner/GameSession.h\"\n"}}, "includes app/runner/GameSession.h"},
        {"game_sdl", {{"game/play/Cell.cpp", "#include <SDL2/SDL.h>\n"}}, "game/play/Cell.cpp:1: includes SDL2/SDL.h"},
        {"game_sdl_plain", {{"game/play/Cell.cpp", "#include <SDL.h>\n"}}, "includes SDL.h"},
        {"game_curl", {{"game/platform/Web.cpp", "#include <curl/curl.h>\n"}}, "game/platform/Web.cpp:1: includes curl/curl.h"},
        {"game_sqlite", {{"game/data/Store.cpp", "\n#include <sqlite3.h>\n"}}, "game/data/Store.cpp:2: includes sqlite3.h"},
        {"game_host", {{"game/data/X.cpp", "#include \"host/AdOverlay.h\"\n"}}, "game/data/X.cpp:1: includes host/AdOverlay.h"},
        {"shell_screen", {{"game/shell/GameScene.cpp", "#include \"game/play/PlayScreen.h\"\n"}},
         "game/shell/GameScene.cpp:1: includes game/play/PlayScreen.h"},
        {"shell_screen_through_another", {{"game/shell/Utils.cpp", "#include \"game/screens/SubScreen.h\"\n"}},
         "game/shell/Utils.cpp:1: includes game/screens/SubScreen.h"},
        {"factory_may", {{"game/shell/ScreenFactory.cpp", "#include \"game/play/PlayScreen.h\"\n"}}, nullptr},
        {"shell_model", {{"game/shell/Utils.cpp", "#include \"game/play/BoardModel.h\"\n"}}, nullptr},
        {"commented_out", {{"game/play/Cell.cpp", "// #include <SDL.h>\n"}}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder per case keeps the files of one case from causing faults in the next.
        qvtest::TempDir dir;
        ASSERT_TRUE(dir.ok());
        Files files = kGameTree;
        // The case's files go after the common ones, so where a path occurs twice the later text
        // overwrites the earlier. shell_screen uses this to replace GameScene.cpp.
        files.insert(files.end(), c.files.begin(), c.files.end());
        for (const auto& [path, text] : files) {
            const std::filesystem::path p = std::filesystem::path(dir.path()) / path;
            // The streams do not create folders, so the parents must exist before the file is
            // opened.
            std::filesystem::create_directories(p.parent_path());
            std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
        }
        const CheckResult r = checkLayers(dir.path());
        if (c.fault) {
            // Exactly 1, not just non-zero: a script that crashed or was not found ends with
            // another code and must not count as having caught the crossing.
            EXPECT_EQ(r.code, 1) << r.output;
            EXPECT_NE(r.output.find(c.fault), std::string::npos) << r.output;
        } else {
            // The output is printed on failure, as it names the include that was wrongly refused.
            EXPECT_EQ(r.code, 0) << r.output;
        }
    }
}

TEST(LayerCheck, TheRepositoryPasses) {
    const CheckResult r = checkLayers(QV_SOURCE_DIR);
    EXPECT_EQ(r.code, 0) << r.output;
}
