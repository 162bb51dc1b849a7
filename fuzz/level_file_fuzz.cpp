// Level files: any input is read or refused, never a crash, and the game's read and the level
// tool's read hold the same cells (they share one reader), the game dropping only the boards
// outside the limits and the levels past the 150 a path file holds.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/system/FileUtils.h"
#include "game/data/JsonTool.h"
#include "game/data/LevelFileReader.h"
#include "tools/levels/Board.h"
#include "tools/levels/LevelFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path dir = [] {
        qv::log::setQuiet(true);
        auto d = std::filesystem::temp_directory_path() / ("qv_level_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d / "config");
        qv::FileUtils::getInstance().setSearchPaths({d.string()});
        qv::FileUtils::getInstance().setWritablePath((d / "w").string() + "/");
        return d;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream(dir / "config" / "Level1.json", std::ios::binary | std::ios::trunc) << text;

    const auto tool = qv::levels::parseLevelFile(text);
    for (const auto& level : tool.levels) {
        qv::levels::Board board;
        std::string reason;
        qv::levels::Board::build(level, board, reason);
    }
    JsonTool game;
    const bool read = game.readConfigJsonDataInfo(1);
    if (read != !tool.levels.empty()) std::abort();
    if (!read) return 0;
    const size_t played = std::min(tool.levels.size(), static_cast<size_t>(LevelFileReader::kPathFileLevels));
    if (game.getLevelNums(1) != static_cast<int>(played)) std::abort();
    for (size_t i = 0; i < played; ++i) {
        const auto points = game.copyLevelPoints(static_cast<int>(i));
        const auto& cells = tool.levels[i];
        if (!LevelFileReader::boardLimitProblem(cells).empty()) {
            if (!points.empty()) std::abort();
            continue;
        }
        if (points.size() != cells.size()) std::abort();
        for (size_t c = 0; c < cells.size(); ++c)
            if (points[c].x != static_cast<float>(cells[c].x) || points[c].y != static_cast<float>(cells[c].y))
                std::abort();
    }
    return 0;
}
