// The one pixel layout of every surface and texture the backend makes. SDL's software blitters
// have their fast paths (tinted and blended copies) for ARGB8888; other layouts run several
// times slower, which is what screenshots would pay.
#pragma once

#include <SDL.h>

namespace qv::sdl {

constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_ARGB8888;

}  // namespace qv::sdl
