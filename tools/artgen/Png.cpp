/*
 * Starts SDL_image's PNG support and writes RGBA pixels to disk, wrapping the caller's buffer in a
 * surface. The data goes to a ".part" file beside the target and is renamed only after a complete
 * write, so a failed write leaves an earlier picture at that path untouched.
 */
#include "tools/artgen/Png.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>

namespace art {

bool initPng() {
    // IMG_Init returns a mask of the formats that are ready, so the PNG bit itself is tested.
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        std::fprintf(stderr, "artgen: cannot start the PNG writer: %s\n", IMG_GetError());
        return false;
    }
    return true;
}

bool savePng(const std::vector<uint8_t>& rgba, int w, int h, const std::string& path) {
    std::error_code ec;
    const auto folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "artgen: cannot make folder %s: %s\n", folder.c_str(), ec.message().c_str());
        return false;
    }
    // SDL only reads the pixels, the const_cast never leads to a write.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), w, h, 32, w * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        std::fprintf(stderr, "artgen: no surface for %s: %s\n", path.c_str(), SDL_GetError());
        return false;
    }
    const std::string tmp = path + ".part";
    const bool ok = IMG_SavePNG(s, tmp.c_str()) == 0;
    // Freed before the result is checked, so both outcomes release it; the pixels belong to rgba
    // and stay.
    SDL_FreeSurface(s);
    if (!ok) {
        std::fprintf(stderr, "artgen: cannot write %s: %s\n", path.c_str(), IMG_GetError());
        std::filesystem::remove(tmp, ec);
        return false;
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::fprintf(stderr, "artgen: cannot move %s into place: %s\n", path.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

}  // namespace art
