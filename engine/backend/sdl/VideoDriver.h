// Which of SDL's video drivers put a window on a screen someone can see. With no display (or a
// broken one) SDL falls back to its offscreen driver without a word, and a game window there runs
// unseen for ever; the window refuses those drivers instead. Screenshots need no video driver at
// all (OffscreenRenderer draws on a surface), so they are not affected.
#pragma once

namespace qv::sdl {

// True for a driver that shows nothing: "offscreen", "dummy" and its "evdev" variant, or no
// driver at all (null or empty). Names are compared without regard to case.
bool isInvisibleVideoDriver(const char* name);

// True when an OpenGL renderer string (GL_RENDERER) names one of Mesa's rasterisers that run on
// the processor: llvmpipe, softpipe or swrast. SDL's own software renderer draws the game's
// frames for a fraction of what those spend (they also start a thread per core).
bool isSoftwareRasteriser(const char* glRenderer);

// True when the machine plainly has no graphics device OpenGL could draw on (Linux: nothing in
// /dev/dri, no /dev/nvidia0): its OpenGL can only be a software rasteriser, known without
// starting one (which costs tens of megabytes and a thread per core even when let go at once).
bool hasNoGpuDevice();

}  // namespace qv::sdl
