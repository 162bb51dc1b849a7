// The page's frame loop. Each animation frame: run the Director for the real time since the
// last one, draw the scene and put it on the canvas when it differs from the last frame drawn.
// Input and lifecycle arrive between frames from the page's listeners (see canvas.js).
//
// The Director's frame size is the design resolution and stays so: the game lays its screens
// out once, as on a phone. The canvas follows the page's size and shows that frame whole, scaled
// to fit and centred between black bars, and pointers are mapped through the same box.
#include "engine/backend/web/WebCanvas.h"

#include <emscripten.h>

#include "engine/scene/DrawList.h"
#include "engine/backend/common/FramePacer.h"
#include "engine/backend/common/Letterbox.h"
#include "engine/backend/common/PointerInput.h"
#include "engine/backend/common/RedrawGate.h"
#include "engine/backend/web/CanvasDrawer.h"
#include "engine/backend/web/CanvasText.h"
#include "engine/backend/web/WebAudioDevice.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/system/AudioEngine.h"

namespace qv::web {

namespace {
WebCanvas* gCurrent = nullptr;

// clang-format off
EM_JS(void, qv_page_open, (const char* id), {
    const qv = Module.qv;
    qv.open(UTF8ToString(id));
    const canvas = document.getElementById(UTF8ToString(id));
    const send = (kind, e) => {
        const p = qv.cssToPixel(e);
        Module.ccall("qv_web_pointer", null, ["number", "number", "number"], [kind, p[0], p[1]]);
    };
    // Touch 0 is the primary pointer: a mouse's left button or the first finger.
    canvas.addEventListener("pointerdown", e => {
        if (!e.isPrimary || e.button !== 0) return;
        qv.wakeAudio();
        qv.armBack();
        try { canvas.setPointerCapture(e.pointerId); } catch (err) {}
        send(0, e);
        e.preventDefault();
    });
    canvas.addEventListener("pointermove", e => { if (e.isPrimary) send(1, e); });
    canvas.addEventListener("pointerup", e => { if (e.isPrimary && e.button === 0) send(2, e); });
    canvas.addEventListener("pointercancel", e => { if (e.isPrimary) send(3, e); });
    canvas.addEventListener("contextmenu", e => e.preventDefault());
    const key = (down, e) => {
        qv.armBack();
        if (e.key !== "Escape" || e.repeat) return;
        qv.wakeAudio();
        Module.ccall("qv_web_back", null, ["number"], [down ? 1 : 0]);
        e.preventDefault();
    };
    window.addEventListener("keydown", e => key(true, e));
    window.addEventListener("keyup", e => key(false, e));
    // The browser's back: one page of history is kept in hand and turned into the back key. It
    // is pushed at the first touch or key, as browsers skip entries pushed without a gesture.
    let armed = false;
    qv.armBack = () => { if (!armed) { armed = true; history.pushState({ quorvel: 1 }, ""); } };
    window.addEventListener("popstate", () => {
        Module.ccall("qv_web_back", null, ["number"], [1]);
        Module.ccall("qv_web_back", null, ["number"], [0]);
        history.pushState({ quorvel: 1 }, "");
    });
    const shown = () => {
        // A hidden tab may be discarded without a pagehide: what is written goes to IndexedDB now.
        if (document.hidden) qv.sync();
        Module.ccall("qv_web_visible", null, ["number"], [document.hidden ? 0 : 1]);
    };
    document.addEventListener("visibilitychange", shown);
    window.addEventListener("pagehide", () => { qv.sync(); });
    window.addEventListener("blur", () => Module.ccall("qv_web_pointer", null, ["number", "number", "number"], [3, 0, 0]));
    qv.fit();
});
EM_JS(int, qv_page_width, (), { Module.qv.fit(); return Module.qv.width; });
EM_JS(int, qv_page_height, (), { return Module.qv.height; });
EM_JS(int, qv_page_pictures_dirty, (), { const d = !!Module.qv.dirty; Module.qv.dirty = false; return d ? 1 : 0; });
// The first frame is the first one drawn whole: every picture in it decoded.
EM_JS(void, qv_page_first_frame, (), {
    if (!Module.qv.firstFrameAt && !(Module.qv.pendingPictures > 0)) {
        Module.qv.firstFrameAt = performance.now();
        if (Module.onFirstFrame) Module.onFirstFrame(Module.qv.firstFrameAt);
    }
});
// clang-format on
}  // namespace

struct WebCanvas::Impl {
    CanvasOptions options;
    std::shared_ptr<WebAudioDevice> audio;
    backend::PointerInput pointer;
    backend::FramePacer pacer;
    backend::Letterbox box;
    backend::RedrawGate gate;
    DrawList list;
    Size frame;
    Size output;
    unsigned long long presented = 0;
    bool hidden = false;
    bool running = false;

    void fitFrame() {
        const Size now(static_cast<float>(qv_page_width()), static_cast<float>(qv_page_height()));
        if (now.width == output.width && now.height == output.height) return;
        output = now;
        gate.invalidate();
        box = backend::fitLetterbox(frame, output);
        pointer.setLetterbox(box);
    }

    void frameTick() {
        Director* director = Director::getInstance();
        pacer.setInterval(director->getAnimationInterval());
        director->mainLoop(pacer.beginFrame(static_cast<uint64_t>(emscripten_get_now())));
        if (director->hasEnded()) {
            emscripten_cancel_main_loop();
            running = false;
            if (options.onEnded) options.onEnded();
            return;
        }
        if (hidden) return;
        fitFrame();
        buildDrawList(list);
        // A picture decoded since the last frame changes the pixels though not the list.
        if (qv_page_pictures_dirty()) gate.invalidate();
        if (!gate.shouldPresent(drawListHash(list))) return;
        ++presented;
        drawOnCanvas(list, box.frameToOutput() * director->getDesignToFrameTransform(), box.area);
        qv_page_first_frame();
    }

    void goBackground() {
        if (hidden) return;
        hidden = true;
        pointer.cancel();
        Director::getInstance()->getEventDispatcher()->cancelAllTouches();
        if (options.onBackground) options.onBackground();
        else Director::getInstance()->stopAnimation();
    }

    void goForeground() {
        if (!hidden) return;
        hidden = false;
        gate.invalidate();
        if (options.onForeground) options.onForeground();
        else Director::getInstance()->startAnimation();
    }
};

WebCanvas::WebCanvas() : impl_(std::make_unique<Impl>()) {}

WebCanvas::~WebCanvas() {
    if (impl_->running) emscripten_cancel_main_loop();
    if (impl_->audio && AudioEngine::getInstance().device() == impl_->audio) AudioEngine::getInstance().setDevice(nullptr);
    if (gCurrent == this) gCurrent = nullptr;
}

WebCanvas* WebCanvas::current() { return gCurrent; }

unsigned long long WebCanvas::presentedFrames() const { return impl_->presented; }

void WebCanvas::open(const CanvasOptions& options) {
    Impl& d = *impl_;
    d.options = options;
    gCurrent = this;
    qv_page_open(options.canvasId.c_str());
    Director* director = Director::getInstance();
    const Size design = director->getDesignResolutionSize();
    if (design.width > 0.f && design.height > 0.f) director->setFrameSize(design.width, design.height);
    d.frame = director->getFrameSize();
    d.fitFrame();
    installCanvasTextMeasurer();
    d.audio = std::make_shared<WebAudioDevice>();
    AudioEngine::getInstance().setDevice(d.audio);
}

void WebCanvas::run() {
    impl_->running = true;
    emscripten_set_main_loop_arg([](void* arg) { static_cast<Impl*>(arg)->frameTick(); }, impl_.get(), 0, 0);
}

void WebCanvas::pointerEvent(int kind, float x, float y) {
    backend::PointerInput& p = impl_->pointer;
    switch (kind) {
        case 0: p.buttonDown(x, y); break;
        case 1: p.motion(x, y); break;
        case 2: p.buttonUp(x, y); break;
        default: p.cancel(); break;
    }
}

void WebCanvas::designToCanvas(float x, float y, float& outX, float& outY) const {
    const Vec2 p = (impl_->box.frameToOutput() * Director::getInstance()->getDesignToFrameTransform()).apply(Vec2(x, y));
    outX = p.x;
    outY = p.y;
}

void WebCanvas::setVisible(bool visible) {
    if (visible) impl_->goForeground();
    else impl_->goBackground();
}

}  // namespace qv::web

extern "C" {

EMSCRIPTEN_KEEPALIVE void qv_web_pointer(int kind, float x, float y) {
    if (qv::web::WebCanvas* canvas = qv::web::WebCanvas::current()) canvas->pointerEvent(kind, x, y);
}

EMSCRIPTEN_KEEPALIVE void qv_web_back(int down) {
    qv::Director::getInstance()->getEventDispatcher()->handleKey(qv::KeyCode::Back, down != 0);
}

EMSCRIPTEN_KEEPALIVE void qv_web_visible(int visible) {
    if (qv::web::WebCanvas* canvas = qv::web::WebCanvas::current()) canvas->setVisible(visible != 0);
}
}
