// Sound effects by asset name. The engine finds the file through FileUtils, numbers each play
// and passes it to the current AudioDevice; a missing file logs a line and plays nothing.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "engine/system/AudioDevice.h"

namespace qv {

class AudioEngine {
public:
    static constexpr int kInvalidId = -1;

    static AudioEngine& getInstance();

    // nullptr puts the silent device back.
    void setDevice(std::shared_ptr<AudioDevice> device);
    std::shared_ptr<AudioDevice> device() const;

    // False when the file is missing or the device cannot load it.
    bool preload(const std::string& name);
    // The id of the started sound, or kInvalidId when nothing plays (missing file, disabled).
    // Pitch must be above 0 (else 1), pan is clamped to -1..1 and gain to 0..1.
    int play(const std::string& name, bool loop = false, float pitch = 1.f, float pan = 0.f, float gain = 1.f);
    int playEffect(const std::string& name, bool loop = false, float pitch = 1.f, float pan = 0.f,
                   float gain = 1.f) {
        return play(name, loop, pitch, pan, gain);
    }
    void stop(int id);
    void stopAll();

    // While disabled nothing new starts; sounds already playing are stopped.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

private:
    bool resolve(const std::string& name, SoundFile& out) const;

    mutable std::mutex mutex_;
    std::shared_ptr<AudioDevice> device_;
    std::atomic<bool> enabled_{true};
    std::atomic<int> nextId_{1};
};

}  // namespace qv
