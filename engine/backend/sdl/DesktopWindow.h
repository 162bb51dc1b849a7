// The desktop front end, the only part of the project that sees SDL. Everything else reaches it
// through this header:
//
// - DesktopWindow: a resizable portrait window titled "Quorvel" that draws the running scene
//   (letterboxed once resized, the game's layout untouched), turns the mouse into touch 0 and
//   Escape into the back key, F11 into desktop full screen, plays sounds with SDL_mixer and
//   measures text with the real fonts; run() is the frame loop (60 fps, real dt), presenting a
//   frame only when the picture changed. It needs a display: SDL's offscreen and dummy video
//   drivers are refused.
// - OffscreenRenderer / saveScreenshot: the same drawing on a software surface, for screenshots
//   of a headless run. Needs no display, no window and no video driver.
// - installFontTextMeasurer: real font sizes for layout code without a window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Types.h"

namespace qv::sdl {

struct WindowOptions {
    std::string title = "Quorvel";
    // Window size in screen units; 0 x 0 takes the design resolution's. Either is shrunk, keeping
    // its shape, to fit the desktop's usable area.
    int width = 0;
    int height = 0;
    // A picture (found through FileUtils) for the window's icon; empty or unreadable: SDL's own.
    std::string icon;
    // "auto": SDL's accelerated renderer unless its OpenGL is a software rasteriser (llvmpipe,
    // softpipe, swrast) or there is no graphics device at all, where SDL's own software
    // renderer draws the same far cheaper; "software" or "accelerated" pick one.
    std::string renderer = "auto";
    // Lets the window open on a video driver that shows nothing (SDL's offscreen or dummy), for
    // tests; a player's window refuses them, as it would run unseen.
    bool allowInvisibleDriver = false;
    // What the libraries under SDL write straight to standard error of the machine they start
    // on (a Wayland probe without XDG_RUNTIME_DIR, a GL loader, the sound system) is dropped
    // while the window opens: --quiet.
    bool quiet = false;
    // The window was minimised / restored. Without them the Director's animation is stopped
    // and started directly.
    std::function<void()> onBackground;
    std::function<void()> onForeground;
};

class DesktopWindow {
public:
    enum class Exit { Ended, Closed, NotOpen };

    DesktopWindow();
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Opens the window and its renderer, sets the Director's frame size to the drawable's (later
    // resizes keep it and letterbox the frame in the window instead), and installs the
    // font-backed text measurer and the SDL_mixer audio device (sound stays silent when there is
    // no audio device). Open it before building scenes so layouts measure real text. False, with
    // a log line and error() saying why, when no window can be made (no display among them).
    bool open(const WindowOptions& options);
    bool isOpen() const;
    const std::string& error() const;

    // Runs frames until the Director has ended (Exit::Ended) or the window is closed
    // (Exit::Closed: the Director is left as it is, for the caller to end).
    Exit run();

    // Switches between the window and desktop full screen (what F11 does).
    void toggleFullScreen();
    bool isFullScreen() const;
    // Frames put on screen since the window opened; a still scene adds none.
    uint64_t presentedFrames() const;

    // Puts the silent audio device and the text approximation back and closes the window.
    void close();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Draws the Director's running scene into memory with SDL's software renderer. The output
// shows the Director's frame stretched to width x height, so a caller passes the frame size
// (or the same shape) for an undistorted picture.
class OffscreenRenderer {
public:
    OffscreenRenderer(int width, int height);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    bool ok() const;
    int width() const;
    int height() const;

    // One frame of the current scene over black; false when the renderer is not ok.
    bool render();
    // A pixel of the last render, (0, 0) at the top-left; transparent black outside.
    Color4B pixelAt(int x, int y) const;
    bool savePng(const std::string& path) const;
    // Scaled and tinted picture pieces kept ready between renders (the software renderer's cache).
    size_t cachedPieces() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Renders the running scene and writes it as a PNG. A size not above 0 takes the Director's
// frame size. False, with a log line, when the picture cannot be made or written.
bool saveScreenshot(const std::string& path, int width = 0, int height = 0);

// Makes the engine's text measurer use the real fonts; false (the approximation stays) when no
// font can be opened. removeFontTextMeasurer puts the approximation back.
bool installFontTextMeasurer();
void removeFontTextMeasurer();

}  // namespace qv::sdl
