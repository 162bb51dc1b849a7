// The settings file: any input gives settings and error lines, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/shell/GameSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GameSettings settings;
    std::vector<std::string> errors;
    GameSettings::fromText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json", settings, errors);
    return 0;
}
