// quorvel in a web page: the same game session as the desktop, drawn by the web back end. The
// page mounts the data folder (kept in IndexedDB) before this runs; main sets everything up,
// hands the frame loop to the browser and returns, leaving the game running.
#include <emscripten.h>

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/runner/GameSession.h"
#include "app/runner/Options.h"
#include "app/runner/StateDump.h"
#include "engine/backend/web/WebCanvas.h"
#include "engine/core/Clock.h"
#include "engine/scene/Director.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "game/platform/NativeCallbacks.h"
#include "game/play/BoardModel.h"
#include "game/shell/AppDelegate.h"
#include "game/shell/BaseFrame.h"
#include "game/shell/GameScene.h"
#include "game/shell/ScreenRoles.h"

namespace {

// The folder canvas.js mounts over IndexedDB.
constexpr const char* kDataDir = "/data";

struct Page {
    runner::GameSession session;
    AppDelegate app;
    qv::web::WebCanvas canvas;
    int64_t leftAt = 0;
    double startedAt = 0.0;
    // Since the previous state line, as the headless runner reports them.
    std::vector<std::string> log;
    std::streamoff analyticsRead = 0;
};

Page* gPage = nullptr;

}  // namespace

// The debug hook behind window.quorvelState(): the headless runner's state line for the game as
// it stands in the page.
extern "C" EMSCRIPTEN_KEEPALIVE const char* qv_web_state() {
    static std::string line;
    if (!gPage) return "null";
    runner::StateInputs in;
    in.seconds = (emscripten_get_now() - gPage->startedAt) / 1000.0;
    in.log.swap(gPage->log);
    if (qvhost::DesktopHost* host = gPage->session.host()) {
        in.host = host->state();
        std::ifstream file(host->analyticsPath(), std::ios::binary);
        if (file && file.seekg(gPage->analyticsRead)) {
            std::string entry;
            while (std::getline(file, entry)) {
                if (file.eof()) break;  // a line still being written
                gPage->analyticsRead += static_cast<std::streamoff>(entry.size()) + 1;
                const std::string id = runner::eventIdOfAnalyticsLine(entry);
                if (!id.empty()) in.events.push_back(id);
            }
        }
    }
    line = runner::buildStateLine(in);
    return line.c_str();
}

// Where the centre of cell (column, row) of the front screen's board is on the canvas, in
// canvas pixels, as the headless runner's `cell` finds it: 0 when there is no such cell.
extern "C" EMSCRIPTEN_KEEPALIVE int qv_web_cell_point(int column, int row, float* out) {
    GameScene* scene = GameScene::getSharedLayer();
    const int front = scene ? scene->getFrontScreenName() : -1;
    BaseFrame* screen = scene && front >= 0 ? scene->getScreen(static_cast<RegisterLayerName>(front)) : nullptr;
    const auto* board = dynamic_cast<const BoardScreen*>(screen);
    const BoardModel* model = board ? board->getBoardModel() : nullptr;
    if (!model || !gPage) return 0;
    for (const BoardCell& cell : model->getCells()) {
        if (cell.column != column || cell.row != row) continue;
        const qv::Vec2 at = screen->convertToWorldSpace(cell.centre);
        gPage->canvas.designToCanvas(at.x, at.y, out[0], out[1]);
        return 1;
    }
    return 0;
}

namespace {

// The widgets named `name` under node, in drawing order (the front-most last).
void widgetsNamed(qv::Node* node, const std::string& name, std::vector<qv::ui::Widget*>& out) {
    if (!node || !node->isVisible()) return;
    const auto& own = node->getProtectedChildren();
    const auto& children = node->getChildren();
    size_t p = 0, i = 0;
    for (; p < own.size() && own[p]->getLocalZOrder() < 0; ++p) widgetsNamed(own[p], name, out);
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) widgetsNamed(children[i], name, out);
    if (node->getName() == name)
        if (auto* w = dynamic_cast<qv::ui::Widget*>(node)) out.push_back(w);
    for (; p < own.size(); ++p) widgetsNamed(own[p], name, out);
    for (; i < children.size(); ++i) widgetsNamed(children[i], name, out);
}

}  // namespace

// Where the centre of the front-most widget named `name` that a finger could press is on the
// canvas, in canvas pixels, as the headless runner's `press` picks it: 0 when there is none.
// The page's test clicks there with the mouse, so a dialog's mask still takes the click.
extern "C" EMSCRIPTEN_KEEPALIVE int qv_web_widget_point(const char* name, float* out) {
    if (!gPage || !name) return 0;
    std::vector<qv::ui::Widget*> found;
    widgetsNamed(qv::Director::getInstance()->getRunningScene(), name, found);
    const qv::Director* director = qv::Director::getInstance();
    const qv::Rect screen(director->getVisibleOrigin(), director->getVisibleSize());
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        qv::ui::Widget* w = *it;
        if (!w->isRunning() || !w->isTouchEnabled() || !w->isEnabled() || !w->isVisibleInTree() || !w->isAncestorsEnabled())
            continue;
        const qv::Rect bounds = w->getLocalBounds();
        const qv::Vec2 at = w->convertToWorldSpace(qv::Vec2(bounds.midX(), bounds.midY()));
        if (!screen.containsPoint(at) || !w->isClippingParentContainsPoint(at)) continue;
        gPage->canvas.designToCanvas(at.x, at.y, out[0], out[1]);
        return 1;
    }
    return 0;
}

int main() {
    static Page page;
    gPage = &page;
    page.startedAt = emscripten_get_now();
    qv::log::setSink([](const std::string& entry) {
        if (gPage->log.size() < 1000) gPage->log.push_back(entry);
    });
    runner::AppOptions options;
    options.dataDir = kDataDir;
    // The page's language is the browser's; a "zh" one gets Simplified Chinese.
    if (const char* lang = emscripten_run_script_string("navigator.language || ''")) options.systemLocale = lang;
    std::vector<std::string> errors;
    if (!page.session.prepare(options, false, errors)) {
        for (const auto& e : errors) std::cerr << "quorvel: " << e << "\n";
        return 2;
    }
    qv::web::CanvasOptions canvas;
    // Hidden and shown again: what a phone's host reports about leaving and coming back.
    canvas.onBackground = [] {
        if (GameScene* scene = GameScene::getSharedLayer()) scene->appEnterBackground();
        gPage->app.applicationDidEnterBackground();
        gPage->leftAt = qv::Clock::get().nowSeconds();
    };
    canvas.onForeground = [] {
        gPage->app.applicationWillEnterForeground();
        onCloseStartAppAd(static_cast<long long>(qv::Clock::get().nowSeconds() - gPage->leftAt));
    };
    canvas.onEnded = [] { gPage->session.close(); };
    if (qvhost::DesktopHost* host = page.session.host()) {
        std::ifstream file(host->analyticsPath(), std::ios::binary | std::ios::ate);
        if (file) page.analyticsRead = file.tellg();
    }
    page.canvas.open(canvas);
    page.session.start();
    page.canvas.run();
    return 0;
}
