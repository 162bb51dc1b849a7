/*
 * Turns an asset name into a sound on the current device. Playing and preloading both go through
 * resolve(), which fills the SoundFile the device receives; play() then cleans the numbers, takes
 * an id and hands everything over. The device pointer sits behind a mutex, while the enabled flag
 * and the id counter are atomics.
 */
#include "engine/system/AudioEngine.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/MissingAssets.h"
#include "engine/system/FileUtils.h"

namespace qv {

AudioEngine& AudioEngine::getInstance() {
    static AudioEngine engine;
    return engine;
}

AudioEngine::AudioEngine() : device_(std::make_shared<NullAudioDevice>()) {}

void AudioEngine::setDevice(std::shared_ptr<AudioDevice> device) {
    // Together with the constructor this keeps device_ non-null, so callers of device() use the
    // result without a check.
    if (!device) device = std::make_shared<NullAudioDevice>();
    std::lock_guard<std::mutex> lock(mutex_);
    device_ = std::move(device);
}

std::shared_ptr<AudioDevice> AudioEngine::device() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // The returned copy keeps the device alive while a caller uses it, even if setDevice() swaps
    // it meanwhile, and the lock is not held during the device call.
    return device_;
}

bool AudioEngine::resolve(const std::string& name, SoundFile& out) const {
    out.name = name;
    out.path = FileUtils::getInstance().fullPathForFilename(name);
    if (out.path.empty()) {
        QV_LOG("AudioEngine: sound file not found: %s", name.c_str());
        missing::note("sound", name);
        return false;
    }
    return true;
}

bool AudioEngine::preload(const std::string& name) {
    SoundFile sound;
    if (!resolve(name, sound)) return false;
    if (device()->preload(sound)) return true;
    QV_LOG("AudioEngine: cannot load %s", sound.path.c_str());
    return false;
}

int AudioEngine::play(const std::string& name, bool loop, float pitch, float pan, float gain) {
    if (!enabled_) return kInvalidId;
    SoundFile sound;
    if (!resolve(name, sound)) return kInvalidId;

    PlayParams params;
    params.loop = loop;
    // A bad number from a caller must not reach a mixer that may divide by it or wrap it.
    if (!(std::isfinite(pitch) && pitch > 0.f) || !std::isfinite(pan) || !std::isfinite(gain))
        QV_LOG("AudioEngine: bad pitch/pan/gain %f/%f/%f for %s, using defaults where needed",
               static_cast<double>(pitch), static_cast<double>(pan), static_cast<double>(gain), name.c_str());
    params.pitch = std::isfinite(pitch) && pitch > 0.f ? pitch : 1.f;
    params.pan = std::isfinite(pan) ? std::clamp(pan, -1.f, 1.f) : 0.f;
    params.gain = std::isfinite(gain) ? std::clamp(gain, 0.f, 1.f) : 1.f;

    int id = nextId_.fetch_add(1);
    // After INT_MAX the atomic counter wraps to a negative number; that play gets 1 and the next
    // gets 2, so ids handed to the device stay positive.
    if (id <= 0) {  // wrapped after two billion plays
        nextId_ = 2;
        id = 1;
    }
    if (device()->play(id, sound, params)) return id;
    QV_LOG("AudioEngine: cannot play %s", sound.path.c_str());
    return kInvalidId;
}

void AudioEngine::stop(int id) {
    if (id > 0) device()->stop(id);
}

void AudioEngine::stopAll() { device()->stopAll(); }

void AudioEngine::setEnabled(bool enabled) {
    // exchange() yields the old value, so only a change from on to off stops sounds. The flag
    // drops first, so a play() that begins during stopAll() returns early.
    const bool was = enabled_.exchange(enabled);
    if (was && !enabled) stopAll();
}

}  // namespace qv
