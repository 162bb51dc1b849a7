// Path files (the player's solved paths): any input is read or refused, never a crash, and what
// was read survives being written back and read again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/core/Log.h"
#include "engine/system/FileUtils.h"
#include "game/data/JsonTool.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path dir = [] {
        qv::log::setQuiet(true);
        auto d = std::filesystem::temp_directory_path() / ("qv_path_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        qv::FileUtils::getInstance().setWritablePath(d.string() + "/");
        return d;
    }();
    std::ofstream(dir / "write1.json", std::ios::binary | std::ios::trunc)
        << std::string(reinterpret_cast<const char*>(data), size);
    JsonTool tool;
    if (!tool.readWriteJsonDataInfo(1)) return 0;
    std::map<int, JsonTool::PointList> paths;
    for (int i = 0; i < tool.getSlotCount(); ++i)
        if (auto p = tool.copyLevelPoints(i); !p.empty()) paths[i] = std::move(p);
    if (paths.empty()) return 0;
    tool.writeDrawPathToJson(1, paths);
    JsonTool again;
    if (!again.readWriteJsonDataInfo(1)) std::abort();
    for (const auto& [i, points] : paths)
        if (again.copyLevelPoints(i) != points) std::abort();
    return 0;
}
