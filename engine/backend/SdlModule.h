// The SDL back end as a module of its own, loaded at run time only by a front end that opens a
// window or takes a screenshot: a headless run then never loads SDL and its many companion
// libraries. The module holds the back end only; the engine it draws is the program's (the
// program exports its symbols), so there is one Director, one FileUtils, one texture cache.
//
// This header is what both sides share: no SDL in it.
#pragma once

#include <functional>
#include <string>

#include "engine/backend/sdl/DesktopWindow.h"

namespace qv::sdlmodule {

// Raised whenever Api changes shape: a module of another build is refused, not called.
constexpr int kApiVersion = 2;

// The module's entry point, looked up by this name.
constexpr const char* kEntryName = "qv_sdl_module";

struct Api {
    int version;
    // qv::sdl::saveScreenshot.
    bool (*saveScreenshot)(const std::string& path, int width, int height);
    // Opens a DesktopWindow; when it is open calls started(), runs frames until the game ends or
    // the window is closed, calls stopping() and closes it. False with error set (nothing else
    // called) when no window opens.
    bool (*runWindow)(const sdl::WindowOptions& options, const std::function<void()>& started,
                      const std::function<void()>& stopping, std::string& error);
};

}  // namespace qv::sdlmodule

extern "C" {
// Defined by the module; returns its table (never null).
const qv::sdlmodule::Api* qv_sdl_module();
}
