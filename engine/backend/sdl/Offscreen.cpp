// Screenshots without a display: SDL's software renderer draws into a plain surface, which
// needs no video subsystem, so this works the same on a desktop, in CI and in a headless run.
#include <SDL.h>
#include <SDL_image.h>

#include "engine/backend/DrawList.h"
#include "engine/backend/sdl/DesktopWindow.h"
#include "engine/backend/sdl/DrawListRenderer.h"
#include "engine/backend/sdl/PixelFormat.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"

namespace qv::sdl {

namespace {
// Bounds memory: at four bytes a pixel, the largest surface takes 256 MiB.
constexpr int kMaxSide = 8192;
}

// Owns the chain surface, renderer, drawer. Each is built on the one before it, so the destructor
// takes them down from the last.
struct OffscreenRenderer::Impl {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<DrawListRenderer> drawer;
    DrawList list;

    ~Impl() {
        drawer.reset();  // its textures belong to the renderer
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
};

// A failure at any step returns with the drawer still null, which ok() reports; Impl frees
// whatever was made by then.
OffscreenRenderer::OffscreenRenderer(int width, int height) : impl_(std::make_unique<Impl>()) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        QV_LOG("OffscreenRenderer: invalid size %d x %d", width, height);
        return;
    }
    impl_->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kPixelFormat);
    if (!impl_->surface) {
        QV_LOG("OffscreenRenderer: cannot make a %d x %d surface: %s", width, height, SDL_GetError());
        return;
    }
    impl_->renderer = SDL_CreateSoftwareRenderer(impl_->surface);
    if (!impl_->renderer) {
        QV_LOG("OffscreenRenderer: cannot make a software renderer: %s", SDL_GetError());
        return;
    }
    impl_->drawer = std::make_unique<DrawListRenderer>(impl_->renderer);
}

OffscreenRenderer::~OffscreenRenderer() = default;

// The drawer is made last, so having it means the surface and renderer exist too.
bool OffscreenRenderer::ok() const { return impl_->drawer != nullptr; }
int OffscreenRenderer::width() const { return impl_->surface ? impl_->surface->w : 0; }
int OffscreenRenderer::height() const { return impl_->surface ? impl_->surface->h : 0; }

// Draws the current scene over opaque black. The result stays in the surface for pixelAt and
// savePng until the next call.
bool OffscreenRenderer::render() {
    if (!ok()) return false;
    buildDrawList(impl_->list);
    SDL_SetRenderDrawColor(impl_->renderer, 0, 0, 0, 255);
    SDL_RenderClear(impl_->renderer);
    Affine toTarget;
    if (const Director* director = Director::peekInstance()) {
        const Size frame = director->getFrameSize();
        Affine stretch;
        if (frame.width > 0.f && frame.height > 0.f) {
            // Each axis is scaled by itself, so the frame fills the picture without bars and a
            // different shape distorts it. A 375 x 667 shot of a 750 x 1334 frame gets 0.5 on
            // both.
            stretch.a = static_cast<float>(width()) / frame.width;
            stretch.d = static_cast<float>(height()) / frame.height;
        }
        // Design units become frame pixels first and are then stretched to the picture.
        toTarget = stretch * director->getDesignToFrameTransform();
    }
    impl_->drawer->draw(impl_->list, toTarget);
    // SDL queues draw commands; without the flush the surface could be read before they have
    // reached it.
    SDL_RenderFlush(impl_->renderer);
    impl_->drawer->endFrame();
    return true;
}

size_t OffscreenRenderer::cachedPieces() const { return ok() ? impl_->drawer->pieces().count() : 0; }

Color4B OffscreenRenderer::pixelAt(int x, int y) const {
    const SDL_Surface* s = impl_->surface;
    // Outside the picture, or with no surface, the answer is transparent black, which a rendered
    // opaque pixel can't be mistaken for.
    if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return Color4B(0, 0, 0, 0);
    Uint32 v = 0;
    // Rows are pitch bytes apart, pixels four: with a pitch of 400, pixel (3, 2) starts at byte
    // 812.
    SDL_memcpy(&v, static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4, sizeof v);
    Color4B c;
    SDL_GetRGBA(v, s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

bool OffscreenRenderer::savePng(const std::string& path) const {
    if (!impl_->surface) return false;
    if (IMG_SavePNG(impl_->surface, path.c_str()) != 0) {
        QV_LOG("OffscreenRenderer: cannot write \"%s\": %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

bool saveScreenshot(const std::string& path, int width, int height) {
    // One side not above 0 replaces both, so the shot takes the Director's frame size, or 750 x
    // 1334 without a Director.
    if (width <= 0 || height <= 0) {
        const Director* director = Director::peekInstance();
        const Size frame = director ? director->getFrameSize() : Size(750.f, 1334.f);
        // Adding a half before the cut rounds to the nearest pixel: 749.6 gives 750.
        width = static_cast<int>(frame.width + 0.5f);
        height = static_cast<int>(frame.height + 0.5f);
    }
    // One renderer kept across shots of one size, so pictures are read once per run.
    static std::unique_ptr<OffscreenRenderer> shots;
    // A refused size leaves width() at 0, so it never matches here and the next call tries again.
    if (!shots || shots->width() != width || shots->height() != height)
        shots = std::make_unique<OffscreenRenderer>(width, height);
    if (!shots->render()) {
        QV_LOG("saveScreenshot: cannot render \"%s\"", path.c_str());
        return false;
    }
    return shots->savePng(path);
}

}  // namespace qv::sdl
