// Pages open in a new tab of the browser the game runs in, with no reference back to the game
// (noopener). The same rule as the desktop (UrlRule.cpp): only http and https addresses without
// blanks or control characters are opened at all.
#include "host/UrlOpener.h"

#include <emscripten.h>

#include <utility>

#include "engine/core/Log.h"

namespace qvhost {

namespace {

// clang-format off
EM_JS(int, qv_web_open_tab, (const char* url), {
    try {
        window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

}  // namespace

UrlOpener::UrlOpener(std::string program) : program_(std::move(program)) {}

UrlOpener::~UrlOpener() = default;

bool UrlOpener::open(const std::string& url) {
    if (!isOpenable(url)) {
        QV_LOG("host: openURL refused: only http and https addresses are opened");
        return false;
    }
    // The session's stand-in opener ("true") records the address and opens nothing, as headless.
    if (program_ == "true") return true;
    if (!qv_web_open_tab(url.c_str())) {
        QV_LOG("host: openURL: the browser would not open a tab");
        return false;
    }
    return true;
}

void UrlOpener::reap() {}

}  // namespace qvhost
