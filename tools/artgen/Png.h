// Writing pictures as PNG files through SDL_image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/artgen/Canvas.h"

namespace art {

// Starts the PNG writer once (before any thread writes); false with a message when it cannot.
bool initPng();

// Writes 8-bit straight-alpha RGBA rows, creating the folders on the way. False with a message
// on stderr when the file cannot be written.
bool savePng(const std::vector<uint8_t>& rgba, int w, int h, const std::string& path);
inline bool savePng(const Canvas& c, const std::string& path) {
    return savePng(c.toRgba8(), c.width(), c.height(), path);
}

}  // namespace art
