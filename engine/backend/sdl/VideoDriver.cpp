/*
 * Answers from names and device files alone, without opening a window or a GL context.
 */
#include "engine/backend/sdl/VideoDriver.h"

#include <SDL.h>

#include <filesystem>
#include <initializer_list>
#include <system_error>

namespace qv::sdl {

bool isInvisibleVideoDriver(const char* name) {
    if (!name || !*name) return true;
    for (const char* invisible : {"offscreen", "dummy", "evdev"})
        if (SDL_strcasecmp(name, invisible) == 0) return true;
    return false;
}

bool isSoftwareRasteriser(const char* glRenderer) {
    if (!glRenderer) return false;
    // Matched anywhere in the string, since the renderer string can carry version details around
    // the name.
    for (const char* soft : {"llvmpipe", "softpipe", "swrast"})
        if (SDL_strcasestr(glRenderer, soft)) return true;
    return false;
}

bool hasNoGpuDevice() {
#ifdef __linux__
    std::error_code ec;
    if (std::filesystem::exists("/dev/nvidia0", ec)) return false;
    // If /dev/dri cannot be opened, ec takes the error and the loop runs zero times, giving true;
    // a card0 or renderD128 there gives false.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return false;
    }
    return true;
#else
    return false;
#endif
}

}  // namespace qv::sdl
