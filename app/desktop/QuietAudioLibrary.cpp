#include "app/desktop/QuietAudioLibrary.h"

#include <dlfcn.h>

namespace frontend {

namespace {

// The shape of ALSA's snd_lib_error_handler_t.
extern "C" void dropAlsaMessage(const char* /*file*/, int /*line*/, const char* /*function*/, int /*err*/,
                                const char* /*fmt*/, ...) {}

using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetErrorHandler = int (*)(ErrorHandler);

}  // namespace

bool quietAudioLibrary() {
    // Kept open for the life of the process: the handler must outlive every ALSA call, and SDL
    // opens the same library later.
    void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return false;
    auto set = reinterpret_cast<SetErrorHandler>(::dlsym(alsa, "snd_lib_error_set_handler"));
    if (!set) return false;
    return set(&dropAlsaMessage) == 0;
}

}  // namespace frontend
