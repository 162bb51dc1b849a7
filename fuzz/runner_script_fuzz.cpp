// Runner scripts: any input parses or names its first bad line, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/runner/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<runner::Command> commands;
    std::string error;
    runner::parseScript(std::string(reinterpret_cast<const char*>(data), size), "fuzz.txt", commands, error);
    return 0;
}
