/*
 * Forwards each sound call to the page's Module.qv object; load and play return 1 or 0, read here
 * as success or failure. The id passed to play is what a later stop names.
 */
#include "engine/backend/web/WebAudioDevice.h"

#include <emscripten.h>

namespace qv::web {

namespace {
// clang-format off
EM_JS(int, qv_audio_load, (const char* path), { return Module.qv.loadSound(UTF8ToString(path)) ? 1 : 0; });
// UTF8ToString copies the path into a JavaScript string, so path.c_str() need only last for the
// call.
EM_JS(int, qv_audio_play, (int id, const char* path, int loop, float pitch, float pan, float gain), {
    return Module.qv.play(id, UTF8ToString(path), loop, pitch, pan, gain) ? 1 : 0;
});
EM_JS(void, qv_audio_stop, (int id), { Module.qv.stop(id); });
EM_JS(void, qv_audio_stop_all, (), { Module.qv.stopAll(); });
// clang-format on
}  // namespace

bool WebAudioDevice::preload(const SoundFile& sound) { return qv_audio_load(sound.path.c_str()) != 0; }

bool WebAudioDevice::play(int id, const SoundFile& sound, const PlayParams& params) {
    return qv_audio_play(id, sound.path.c_str(), params.loop ? 1 : 0, params.pitch, params.pan, params.gain) != 0;
}

void WebAudioDevice::stop(int id) { qv_audio_stop(id); }

void WebAudioDevice::stopAll() { qv_audio_stop_all(); }

}  // namespace qv::web
