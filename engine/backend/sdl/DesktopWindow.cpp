// The desktop game's window and frame loop. Each frame: take SDL's events (mouse as touch 0,
// Escape as the back key, F11 for full screen, resize, minimise), run the Director for the real
// time since the last frame, draw the scene unless minimised and present it when it differs from
// the last one presented, then wait out the rest of the frame interval.
//
// The Director's frame size is the drawable's when the window opens and stays so: the game lays
// its screens out once, as on a phone. A resized window shows that frame whole, scaled to fit
// and centred between black bars, and the mouse is mapped through the same box.
#include "engine/backend/sdl/DesktopWindow.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/scene/DrawList.h"
#include "engine/backend/common/FramePacer.h"
#include "engine/backend/common/Letterbox.h"
#include "engine/backend/common/PointerInput.h"
#include "engine/backend/common/RedrawGate.h"
#include "engine/backend/sdl/DrawListRenderer.h"
#include "engine/backend/sdl/MixerAudioDevice.h"
#include "engine/backend/sdl/RedrawArea.h"
#include "engine/backend/sdl/VideoDriver.h"
#include "engine/backend/sdl/WindowFit.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/system/AudioEngine.h"
#include "engine/system/FileUtils.h"

namespace qv::sdl {

using backend::fitLetterbox;
using backend::FramePacer;
using backend::Letterbox;
using backend::PointerInput;
using backend::RedrawGate;

namespace {
// While it lives, standard error goes nowhere: those libraries write to the descriptor itself,
// past any handler of ours. Our own messages are made after it is gone.
class MutedStderr {
public:
    explicit MutedStderr(bool on) {
        if (!on) return;
        std::fflush(stderr);
        const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        saved_ = nowhere < 0 ? -1 : ::fcntl(2, F_DUPFD_CLOEXEC, 3);
        if (saved_ >= 0 && ::dup2(nowhere, 2) < 0) {
            ::close(saved_);
            saved_ = -1;
        }
        if (nowhere >= 0) ::close(nowhere);
    }
    ~MutedStderr() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
    }
    MutedStderr(const MutedStderr&) = delete;
    MutedStderr& operator=(const MutedStderr&) = delete;

private:
    int saved_ = -1;
};

// The size to open at: the asked one, or the design's, shrunk to the desktop's usable area.
WindowSize openingSize(const WindowOptions& options) {
    const bool asked = options.width > 0 && options.height > 0;
    const Size design = Director::getInstance()->getDesignResolutionSize();
    const WindowSize wanted = asked ? WindowSize{options.width, options.height}
                                    : WindowSize{static_cast<int>(std::lround(design.width)),
                                                 static_cast<int>(std::lround(design.height))};
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        if (asked) return wanted;
        usable = SDL_Rect{0, 0, 1280, 720};  // a guess that fits nearly any screen
    }
    const WindowSize fitted = fitToArea(wanted, usable.w, usable.h);
    if (asked && !(fitted == wanted))
        QV_LOG("DesktopWindow: %d x %d does not fit the desktop (%d x %d usable); opening at %d x %d", wanted.width,
               wanted.height, usable.w, usable.h, fitted.width, fitted.height);
    return fitted;
}

// GL_RENDERER of the renderer's OpenGL context (current once the renderer is made); null when
// the renderer is no OpenGL one.
const char* glRendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || SDL_strncmp(info.name, "opengl", 6) != 0)
        return nullptr;
    using GetString = const unsigned char* (*)(unsigned int);
    void* address = SDL_GL_GetProcAddress("glGetString");
    if (!address) return nullptr;
    GetString getString = nullptr;
    SDL_memcpy(&getString, &address, sizeof getString);
    constexpr unsigned int kGlRenderer = 0x1F01;
    return reinterpret_cast<const char*>(getString(kGlRenderer));
}

void setIcon(SDL_Window* window, const std::string& picture) {
    if (picture.empty()) return;
    const std::string path = FileUtils::getInstance().fullPathForFilename(picture);
    SDL_Surface* icon = path.empty() ? nullptr : IMG_Load(path.c_str());
    if (!icon) {
        QV_LOG("DesktopWindow: no window icon \"%s\"", picture.c_str());
        return;
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}
}  // namespace

namespace {
constexpr uint64_t kIdleAfterFrames = 60;  // a second without input
constexpr uint64_t kIdleStep = 4;  // 15 frames a second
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
    RedrawGate gate;
    std::vector<CommandMark> shown;  // the presented frame's commands
    std::vector<Rect> redrawParts;   // kept between frames for its storage
    uint64_t framesSinceInput = 0;
    uint64_t idleFrames = 0;  // frames in a row in which only a little moved, no input near
    uint64_t presented = 0;
    std::string error;
    bool minimised = false;
    bool measurerInstalled = false;

    bool fail(std::string why);

    void setFrameSize();
    void fitFrame();
    bool handle(const SDL_Event& e);  // false: the window was closed
    void goBackground();
    void goForeground();
    void drawFrame();
    void toggleFullScreen();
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

bool DesktopWindow::Impl::fail(std::string why) {
    error = std::move(why);
    QV_LOG("DesktopWindow: %s", error.c_str());
    return false;
}

void DesktopWindow::Impl::fitFrame() {
    gate.invalidate();  // the box moved, or the window's pixels are new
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
    if (e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP ||
        e.type == SDL_KEYDOWN || e.type == SDL_KEYUP)
        framesSinceInput = 0;
    switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED: fitFrame(); break;
                case SDL_WINDOWEVENT_EXPOSED: gate.invalidate(); break;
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
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            gate.invalidate();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (e.key.keysym.sym == SDLK_F11) {
                if (e.type == SDL_KEYDOWN && e.key.repeat == 0) toggleFullScreen();
                break;
            }
            if ((e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) && e.key.repeat == 0)
                dispatcher->handleKey(KeyCode::Back, e.type == SDL_KEYDOWN);
            break;
        default:
            break;
    }
    return true;
}

void DesktopWindow::Impl::toggleFullScreen() {
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        QV_LOG("DesktopWindow: cannot switch full screen: %s", SDL_GetError());
    fitFrame();  // the size event may come later, or not at all
}

void DesktopWindow::Impl::drawFrame() {
    ++framesSinceInput;
    buildDrawList(list);
    const uint64_t hash = drawListHash(list);
    if (!gate.differs(hash)) return;  // the screen already shows this
    const Affine toOutput = box.frameToOutput() * Director::getInstance()->getDesignToFrameTransform();
    std::vector<CommandMark> marks = markCommands(list);
    // SDL's software renderer draws into the window's own surface, which keeps the last picture:
    // when only small parts changed, only those parts are drawn again.
    std::vector<Rect>& parts = redrawParts;
    bool partial = drawer->software() && !gate.forced() && changedAreas(shown, marks, parts);
    if (partial) {
        for (Rect& part : parts) {
            const Rect out = transformRect(toOutput, part);
            // Whole pixels, and one more on each side for filtering and rounding.
            const float x0 = std::floor(out.minX()) - 1.f, y0 = std::floor(out.minY()) - 1.f;
            const float x1 = std::ceil(out.maxX()) + 1.f, y1 = std::ceil(out.maxY()) + 1.f;
            part = intersectRects(Rect(x0, y0, x1 - x0, y1 - y0), box.area);
        }
        // The pixel boxes may meet once widened; drawn apart they would each be drawn in full.
        mergeAreas(parts, kMaxChangedAreas);
        if (parts.empty()) {
            gate.shouldPresent(hash);
            shown = std::move(marks);  // nothing visible changed
            return;
        }
        float covered = 0.f;
        for (const Rect& part : parts) covered += part.size.width * part.size.height;
        partial = 2.f * covered < box.area.size.width * box.area.size.height;
    }
    // An idle animation (small changes, no input for a while) is shown at a quarter of the rate: the
    // frames between are skipped, and the gate still holds the last one shown, so a screen that
    // comes to rest on a skipped frame shows it on the next.
    idleFrames = partial && framesSinceInput > kIdleAfterFrames ? idleFrames + 1 : 0;
    if (idleFrames % kIdleStep != 0) return;
    gate.shouldPresent(hash);
    ++presented;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    if (partial) {
        for (const Rect& part : parts) {
            const SDL_Rect fill{static_cast<int>(std::lround(part.minX())), static_cast<int>(std::lround(part.minY())),
                                static_cast<int>(std::lround(part.size.width)),
                                static_cast<int>(std::lround(part.size.height))};
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_RenderFillRect(renderer, &fill);
            drawer->draw(list, toOutput, part);
        }
    } else {
        SDL_RenderClear(renderer);
        drawer->draw(list, toOutput, box.area);
    }
    SDL_RenderPresent(renderer);
    drawer->endFrame();
    shown = std::move(marks);
}

DesktopWindow::DesktopWindow() : impl_(std::make_unique<Impl>()) {}

DesktopWindow::~DesktopWindow() { close(); }

bool DesktopWindow::isOpen() const { return impl_->window != nullptr; }

const std::string& DesktopWindow::error() const { return impl_->error; }

uint64_t DesktopWindow::presentedFrames() const { return impl_->presented; }

void DesktopWindow::toggleFullScreen() {
    if (isOpen()) impl_->toggleFullScreen();
}

bool DesktopWindow::isFullScreen() const {
    return isOpen() && (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool DesktopWindow::open(const WindowOptions& options) {
    if (isOpen()) return true;
    Impl& d = *impl_;
    d.options = options;
    d.error.clear();
    const MutedStderr muted(options.quiet);
    // A click on the window while another has the focus is a touch too, as on a phone.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return d.fail(std::string("no display: cannot start SDL video: ") + SDL_GetError());
    // Without a usable display SDL settles on a driver that shows nothing rather than failing.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!options.allowInvisibleDriver && isInvisibleVideoDriver(driver)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return d.fail(std::string("no display: SDL found only its \"") + (driver ? driver : "") +
                      "\" video driver, which shows nothing");
    }
    const WindowSize size = openingSize(options);
    const auto makeWindow = [&] {
        return SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    };
    d.window = makeWindow();
    if (!d.window) {
        d.fail(std::string("cannot open a window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    const bool noGpu = options.renderer == "auto" && hasNoGpuDevice();
    if (noGpu) QV_LOG("DesktopWindow: no graphics device here; using SDL's software renderer");
    if (options.renderer != "software" && !noGpu) {
        d.renderer = SDL_CreateRenderer(d.window, -1, SDL_RENDERER_ACCELERATED);
        if (!d.renderer) {
            QV_LOG("DesktopWindow: no accelerated renderer (%s); drawing in software", SDL_GetError());
        } else if (options.renderer != "accelerated") {
            const char* gl = glRendererName(d.renderer);
            if (isSoftwareRasteriser(gl)) {
                QV_LOG("DesktopWindow: OpenGL draws on the processor here (%s); using SDL's software renderer", gl);
                // A window of its own, without OpenGL: the rasteriser and its threads go with the old one.
                SDL_DestroyRenderer(d.renderer);
                d.renderer = nullptr;
                SDL_DestroyWindow(d.window);
                d.window = makeWindow();
                if (!d.window) {
                    d.fail(std::string("cannot open a window: ") + SDL_GetError());
                    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
                    return false;
                }
            }
        }
    }
    if (!d.renderer) {
        // Straight to the X server: left alone, SDL would show the software renderer's pixels
        // through an OpenGL texture, the very rasteriser this avoids. Other window systems keep
        // SDL's own way (some have no other).
        if (driver && SDL_strcasecmp(driver, "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        d.renderer = SDL_CreateRenderer(d.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!d.renderer) {
        d.fail(std::string("cannot make a renderer: ") + SDL_GetError());
        SDL_DestroyWindow(d.window);
        d.window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    // Set once the renderer exists: making a GL renderer may make the window afresh.
    const WindowSize least = minimumWindowSize(size);
    SDL_SetWindowMinimumSize(d.window, least.width, least.height);
    setIcon(d.window, options.icon);
    d.drawer = std::make_unique<DrawListRenderer>(d.renderer);
    d.setFrameSize();
    d.pacer.setInterval(Director::getInstance()->getAnimationInterval());
    d.measurerInstalled = installFontTextMeasurer();
    d.audio = MixerAudioDevice::open();
    if (d.audio) AudioEngine::getInstance().setDevice(d.audio);
    d.minimised = false;
    d.gate = RedrawGate();
    d.shown.clear();
    d.framesSinceInput = d.idleFrames = 0;
    d.presented = 0;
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
