/*
 * Looks for the SDL module on disk, checks that it was built for the same interface version and
 * hands out its function table. sdlBackend runs load once and keeps the outcome; load tries its
 * candidate paths in order and takes the first that opens and passes the check. What went wrong
 * with the others is told only when none will do.
 */
#include "app/desktop/SdlBackend.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

namespace frontend {

namespace {

std::filesystem::path programDir() {
    char buf[PATH_MAX];
    // readlink adds no terminator, so one byte of the buffer is held back for it.
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    buf[n] = '\0';
    return std::filesystem::path(buf).parent_path();
}

struct Loaded {
    const qv::sdlmodule::Api* api = nullptr;
    std::string error;
};

Loaded load() {
    Loaded out;
#ifdef QV_SDL_MODULE_NAME
    std::vector<std::string> candidates{(programDir() / QV_SDL_MODULE_NAME).string()};
#ifdef QV_SDL_MODULE_BUILD_PATH
    candidates.emplace_back(QV_SDL_MODULE_BUILD_PATH);
#endif
    std::string reasons;
    for (const auto& path : candidates) {
        std::error_code ec;
        // A path with no regular file adds no reason, so empty reasons after the loop mean that no
        // candidate was there.
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        // Every symbol now: a module that cannot bind fails here, not in the middle of a frame.
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = ::dlerror();
            reasons += (reasons.empty() ? "" : "; ") + std::string(why ? why : path);
            continue;
        }
        using Entry = const qv::sdlmodule::Api* (*)();
        auto entry = reinterpret_cast<Entry>(::dlsym(handle, qv::sdlmodule::kEntryName));
        const qv::sdlmodule::Api* api = entry ? entry() : nullptr;
        // A missing entry point and a null table are reported like a version mismatch.
        if (!api || api->version != qv::sdlmodule::kApiVersion) {
            reasons += (reasons.empty() ? "" : "; ") + path + " is from another build";
            ::dlclose(handle);
            continue;
        }
        out.api = api;  // kept loaded for the rest of the run
        return out;
    }
    out.error = reasons.empty() ? "the SDL back end (" + std::string(QV_SDL_MODULE_NAME) + ") is not installed next to the program"
                                : "the SDL back end cannot be loaded: " + reasons;
#else
    out.error = "this build has no SDL back end";
#endif
    return out;
}

}  // namespace

const qv::sdlmodule::Api* sdlBackend(std::string& error) {
    // A failure is kept too: a module installed later is seen only after a restart.
    static const Loaded loaded = load();
    error = loaded.error;
    return loaded.api;
}

}  // namespace frontend
