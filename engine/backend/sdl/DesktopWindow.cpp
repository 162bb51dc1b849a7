// The desktop game's window and frame loop. Each frame: take SDL's events (mouse as touch 0,
// Escape as the back key, resize, minimise), run the Director for the real time since the last
// frame, draw the scene unless minimised, then wait out the rest of the frame interval.
//
// The Director's frame size is the drawable's when the window opens and stays so: the game lays
// its screens out once, as on a phone. A resized window shows that frame whole, scaled to fit
// and centred between black bars, and the mouse is mapped through the same box.
#include "engine/backend/sdl/DesktopWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/backend/DrawList.h"
#include "engine/backend/sdl/DrawListRenderer.h"
#include "engine/backend/sdl/FramePacer.h"
#include "engine/backend/sdl/Letterbox.h"
#include "engine/backend/sdl/MixerAudioDevice.h"
#include "engine/backend/sdl/PointerInput.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/system/AudioEngine.h"

namespace qv::sdl {

namespace {
// Room for the title bar and frame, which the usable area does not exclude before the window
// exists.
constexpr int kDecorationAllowance = 48;

void fitToDesktop(int& width, int& height) {
    const Size design = Director::getInstance()->getDesignResolutionSize();
    SDL_Rect usable{0, 0, static_cast<int>(design.width), static_cast<int>(design.height)};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 1280, 720};
    const float byHeight = static_cast<float>(usable.h - kDecorationAllowance) / design.height;
    const float byWidth = static_cast<float>(usable.w) / design.width;
    const float scale = std::clamp(std::min(byHeight, byWidth), 0.1f, 1.f);
    width = static_cast<int>(std::lround(design.width * scale));
    height = static_cast<int>(std::lround(design.height * scale));
}
}  // namespace

struct DesktopWindow::Impl {
    WindowOptions options;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<DrawListRenderer> drawer;
    std::shared_ptr<MixerAudioDevice> audio;
    PointerInput pointer;
    FramePacer pacer;
    DrawList list;
    Size frame;  // the Director's frame size, fixed when the window opens
    Letterbox box;
    bool minimised = false;
    bool measurerInstalled = false;

    void setFrameSize();
    void fitFrame();
    bool handle(const SDL_Event& e);  // false: the window was closed
    void goBackground();
    void goForeground();
    void drawFrame();
};

namespace {
// The drawable in pixels, or the window's size where the renderer cannot tell.
Size outputSize(SDL_Window* window, SDL_Renderer* renderer, int& ww, int& wh) {
    int ow = 0, oh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    if (SDL_GetRendererOutputSize(renderer, &ow, &oh) != 0 || ow <= 0 || oh <= 0) {
        ow = ww;
        oh = wh;
    }
    return Size(static_cast<float>(std::max(ow, 0)), static_cast<float>(std::max(oh, 0)));
}
}  // namespace

void DesktopWindow::Impl::setFrameSize() {
    int ww = 0, wh = 0;
    const Size output = outputSize(window, renderer, ww, wh);
    if (output.width > 0.f && output.height > 0.f) {
        frame = output;
        Director::getInstance()->setFrameSize(frame.width, frame.height);
    } else {
        frame = Director::getInstance()->getFrameSize();  // nothing to measure yet
    }
    fitFrame();
}

void DesktopWindow::Impl::fitFrame() {
    int ww = 0, wh = 0;
    const Size output = outputSize(window, renderer, ww, wh);
    if (output.width <= 0.f || output.height <= 0.f) return;  // minimised windows may report nothing
    box = fitLetterbox(frame, output);
    if (ww > 0 && wh > 0)
        pointer.setWindowToOutputScale(output.width / static_cast<float>(ww), output.height / static_cast<float>(wh));
    pointer.setLetterbox(box);
}

void DesktopWindow::Impl::goBackground() {
    if (minimised) return;
    minimised = true;
    pointer.cancel();
    Director::getInstance()->getEventDispatcher()->cancelAllTouches();
    if (options.onBackground) options.onBackground();
    else Director::getInstance()->stopAnimation();
}

void DesktopWindow::Impl::goForeground() {
    if (!minimised) return;
    minimised = false;
    fitFrame();
    if (options.onForeground) options.onForeground();
    else Director::getInstance()->startAnimation();
}

bool DesktopWindow::Impl::handle(const SDL_Event& e) {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED: fitFrame(); break;
                case SDL_WINDOWEVENT_MINIMIZED: goBackground(); break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN: goForeground(); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: pointer.cancel(); break;
                case SDL_WINDOWEVENT_CLOSE: return false;
                default: break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT)
                pointer.buttonDown(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            break;
        case SDL_MOUSEMOTION:
            pointer.motion(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT)
                pointer.buttonUp(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if ((e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) && e.key.repeat == 0)
                dispatcher->handleKey(KeyCode::Back, e.type == SDL_KEYDOWN);
            break;
        default:
            break;
    }
    return true;
}

void DesktopWindow::Impl::drawFrame() {
    buildDrawList(list);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    drawer->draw(list, box.frameToOutput() * Director::getInstance()->getDesignToFrameTransform(), box.area);
    SDL_RenderPresent(renderer);
    drawer->endFrame();
}

DesktopWindow::DesktopWindow() : impl_(std::make_unique<Impl>()) {}

DesktopWindow::~DesktopWindow() { close(); }

bool DesktopWindow::isOpen() const { return impl_->window != nullptr; }

bool DesktopWindow::open(const WindowOptions& options) {
    if (isOpen()) return true;
    Impl& d = *impl_;
    d.options = options;
    // A click on the window while another has the focus is a touch too, as on a phone.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        QV_LOG("DesktopWindow: cannot start SDL video: %s", SDL_GetError());
        return false;
    }
    int width = options.width, height = options.height;
    if (width <= 0 || height <= 0) fitToDesktop(width, height);
    d.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!d.window) {
        QV_LOG("DesktopWindow: cannot open a window: %s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    d.renderer = SDL_CreateRenderer(d.window, -1, SDL_RENDERER_ACCELERATED);
    if (!d.renderer) {
        QV_LOG("DesktopWindow: no accelerated renderer (%s); drawing in software", SDL_GetError());
        d.renderer = SDL_CreateRenderer(d.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!d.renderer) {
        QV_LOG("DesktopWindow: cannot make a renderer: %s", SDL_GetError());
        SDL_DestroyWindow(d.window);
        d.window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    d.drawer = std::make_unique<DrawListRenderer>(d.renderer);
    d.setFrameSize();
    d.pacer.setInterval(Director::getInstance()->getAnimationInterval());
    d.measurerInstalled = installFontTextMeasurer();
    d.audio = MixerAudioDevice::open();
    if (d.audio) AudioEngine::getInstance().setDevice(d.audio);
    d.minimised = false;
    return true;
}

DesktopWindow::Exit DesktopWindow::run() {
    if (!isOpen()) return Exit::NotOpen;
    Impl& d = *impl_;
    Director* director = Director::getInstance();
    while (true) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (!d.handle(e)) return Exit::Closed;
        d.pacer.setInterval(director->getAnimationInterval());
        director->mainLoop(d.pacer.beginFrame(SDL_GetTicks64()));
        if (director->hasEnded()) return Exit::Ended;
        if (!d.minimised) d.drawFrame();
        if (const uint32_t wait = d.pacer.delayMs(SDL_GetTicks64())) SDL_Delay(wait);
    }
}

void DesktopWindow::close() {
    Impl& d = *impl_;
    if (d.audio) {
        // Only take our device out if nobody replaced it meanwhile.
        if (AudioEngine::getInstance().device() == d.audio) AudioEngine::getInstance().setDevice(nullptr);
        d.audio.reset();
    }
    if (d.measurerInstalled) {
        removeFontTextMeasurer();
        d.measurerInstalled = false;
    }
    if (!d.window) return;
    d.drawer.reset();
    SDL_DestroyRenderer(d.renderer);
    SDL_DestroyWindow(d.window);
    d.renderer = nullptr;
    d.window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

}  // namespace qv::sdl
