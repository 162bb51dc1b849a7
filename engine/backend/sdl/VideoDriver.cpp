#include "engine/backend/sdl/VideoDriver.h"

#include <SDL.h>

#include <initializer_list>

namespace qv::sdl {

bool isInvisibleVideoDriver(const char* name) {
    if (!name || !*name) return true;
    for (const char* invisible : {"offscreen", "dummy", "evdev"})
        if (SDL_strcasecmp(name, invisible) == 0) return true;
    return false;
}

bool isSoftwareRasteriser(const char* glRenderer) {
    if (!glRenderer) return false;
    for (const char* soft : {"llvmpipe", "softpipe", "swrast"})
        if (SDL_strcasestr(glRenderer, soft)) return true;
    return false;
}

}  // namespace qv::sdl
