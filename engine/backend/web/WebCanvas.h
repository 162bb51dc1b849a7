// The browser front end, the only part of the web build that talks to the page:
//
// - WebCanvas: draws the running scene on a canvas of the page (letterboxed like the desktop's
//   resized window, the game's layout untouched), turns pointer events into touch 0, Escape
//   and the browser's back into the back key, page hide / show into background / foreground,
//   plays sounds through WebAudio and measures text with the canvas's fonts; run() hands the
//   frame loop to the browser (requestAnimationFrame) and returns.
// - canvas.js, its page side: the canvas, pictures, text, WebAudio, and the data folder that
//   the page mounts over IndexedDB before the game starts.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace qv::web {

struct CanvasOptions {
    std::string canvasId = "canvas";
    // The page was hidden / shown again. Without them the Director's animation is stopped and
    // started directly.
    std::function<void()> onBackground;
    std::function<void()> onForeground;
    // Called once the Director has ended (the game asked to quit).
    std::function<void()> onEnded;
};

class WebCanvas {
public:
    WebCanvas();
    ~WebCanvas();
    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;

    // Takes the canvas, sets the Director's frame size to the design resolution, installs the
    // canvas text measurer and the WebAudio device. Open it before building scenes.
    void open(const CanvasOptions& options);
    // Starts the frame loop under the browser's animation frames; returns at once.
    void run();
    // Frames drawn since open; a still scene adds none.
    unsigned long long presentedFrames() const;

    // The one canvas of the page (input and lifecycle events are routed to it).
    static WebCanvas* current();

    // From the page's listeners: a pointer (0 down, 1 move, 2 up, 3 cancel) in canvas pixels,
    // and the page hidden or shown.
    void pointerEvent(int kind, float x, float y);
    void setVisible(bool visible);
    // A design-space point (y up) in canvas pixels (y down), through the letterbox.
    void designToCanvas(float x, float y, float& outX, float& outY) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qv::web
