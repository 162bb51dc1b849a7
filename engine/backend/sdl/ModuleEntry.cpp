/*
 * Offers the SDL backend as a version number and two function pointers, reached through one
 * exported C symbol whose unmangled name can be looked up at run time.
 */
#include "engine/backend/SdlModule.h"

#include "engine/backend/sdl/DesktopWindow.h"

namespace {

bool runWindow(const qv::sdl::WindowOptions& options, const std::function<void()>& started,
               const std::function<void()>& stopping, std::string& error) {
    qv::sdl::DesktopWindow window;
    if (!window.open(options)) {
        error = window.error().empty() ? "no window could be opened" : window.error();
        return false;
    }
    // started runs once the window is open, and stopping before it closes, so both callbacks have
    // a window.
    if (started) started();
    window.run();
    if (stopping) stopping();
    window.close();
    return true;
}

bool saveScreenshot(const std::string& path, int width, int height) {
    return qv::sdl::saveScreenshot(path, width, height);
}

const qv::sdlmodule::Api kApi{qv::sdlmodule::kApiVersion, &saveScreenshot, &runWindow};

}  // namespace

extern "C" __attribute__((visibility("default"))) const qv::sdlmodule::Api* qv_sdl_module() { return &kApi; }
